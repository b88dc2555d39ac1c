/*
 * Builds test executables in two passes over one ELF object. Sections and program headers are
 * created first, a layout pass then gives the sections their file offsets, and these are copied
 * into the headers before the file is written. A small helper supplies the description of a
 * program with a chosen result.
 */
#include "emulator/tests/ProgramFile.h"

#include "emulator/tests/Encode.h"

void writeProgram(const std::string &path, const ProgramSpec &spec) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN1);
    ehdr->e_machine = spec.machine;
    ehdr->e_type = spec.type;
    ehdr->e_entry = spec.entry;
    ehdr->e_ident[EI_DATA] = spec.bigEndian ? ELFDATA2MSB : ELFDATA2LSB;
    Elf32_Phdr *phdr = elf.NewPhdr(uint32_t(spec.segments.size()));
    std::vector<ELF_SCN *> sections;
    for (size_t i = 0; i < spec.segments.size(); ++i) {
        const ProgramSegment &s = spec.segments[i];
        const uint32_t bytes = uint32_t(s.words.size() * 4);
        ELF_SCN *scn = nullptr;
        if (bytes) {
            scn = elf.NewScn();
            scn->Shdr.sh_type = SHT_PROGBITS;
            scn->NewData()->Assign(s.words.data(), bytes, ELF_T_WORD, 4);
            scn->AttachName((".seg" + std::to_string(i)).c_str());
        }
        sections.push_back(scn);
        // The offset is filled in after the layout. A segment without words has no section and
        // keeps offset 0.
        phdr[i] = Elf32_Phdr{PT_LOAD, 0, s.address, s.address, bytes, bytes + s.extraBytes, 7, 4};
    }
    elf.Update(ELF_CMD_NULL);
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i])
            phdr[i].p_offset = sections[i]->Shdr.sh_offset;
    // Runs after the offsets are set, so a test can override them too.
    if (spec.tweak)
        spec.tweak(phdr);
    elf.Update(ELF_CMD_WRITE);
}

ProgramSpec returning(uint32_t result, uint32_t entry) {
    using namespace enc;
    ProgramSpec spec;
    spec.entry = entry;
    // Eight words in all; tests rely on this length and on word 2 being a skip.
    spec.segments = {{entry, {loadConst(16), result, skip(), skip(), skip(), skip(), 0, 0}}};
    return spec;
}
