// The test image writer: each section becomes one data block of the object-file writer, which
// lays out the file, the section-name table and the headers.

#include "testing/ElfImage.h"

#include "tools/objfile/ElfFile.h"

namespace kvtest {

void writeImage(const std::string &path, const Image &image) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    Elf32_Ehdr *ehdr = elf.NewEhdr(image.machine);
    ehdr->e_ident[EI_DATA] = image.encoding;
    ehdr->e_type = image.type;
    ehdr->e_entry = image.entry;
    if (!image.segments.empty()) {
        Elf32_Phdr *table = elf.NewPhdr(image.segments.size());
        for (size_t i = 0; i < image.segments.size(); ++i)
            table[i] = image.segments[i];
    }
    std::vector<ELF_SCN *> made;
    for (const Section &section : image.sections) {
        ELF_SCN *scn = elf.NewScn();
        Elf32_Shdr &shdr = scn->Shdr;
        shdr.sh_type = section.type;
        shdr.sh_addr = section.addr;
        shdr.sh_link = section.link;
        shdr.sh_info = section.info;
        shdr.sh_addralign = section.align;
        const bool bits = section.type == SHT_PROGBITS || section.type == SHT_NOBITS;
        if (section.flags != ~0u)
            shdr.sh_flags = section.flags;
        else if (bits)
            shdr.sh_flags = Elf32_Word(ELF::sectionFlagsFromName(section.name.c_str()));
        ELF_DATA *data = scn->NewData();
        if (section.type == SHT_NOBITS) {
            data->Type = ELF_T_BYTE;
            data->Size = section.size;
            data->Align = section.align;
        } else {
            data->Assign(section.bytes.data(), Elf32_Word(section.bytes.size()), section.kind,
                         section.kind == ELF_T_BYTE ? section.align : 8);
        }
        made.push_back(scn);
    }
    // Names go in once every section exists, so that the name table comes last.
    for (size_t i = 0; i < made.size(); ++i)
        if (!image.sections[i].name.empty())
            made[i]->AttachName(image.sections[i].name.c_str());
    elf.Update(ELF_CMD_WRITE);
}

} // namespace kvtest
