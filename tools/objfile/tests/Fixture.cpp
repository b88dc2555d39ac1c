// Helpers of the object-file tests.
#include "tools/objfile/tests/Fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace objtest {

Elf32_Word Word(const std::string &bytes, size_t offset, unsigned encoding) {
    unsigned char b[4];
    std::memcpy(b, bytes.data() + offset, 4);
    if (encoding == ELFDATA2MSB)
        return Elf32_Word(b[0]) << 24 | Elf32_Word(b[1]) << 16 | Elf32_Word(b[2]) << 8 | b[3];
    return Elf32_Word(b[3]) << 24 | Elf32_Word(b[2]) << 16 | Elf32_Word(b[1]) << 8 | b[0];
}

void WriteObject(const std::string &path, const ObjectSpec &spec) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    Elf32_Ehdr *ehdr = elf.NewEhdr(spec.machine);
    ehdr->e_ident[EI_DATA] = spec.encoding;
    ehdr->e_type = ET_REL;

    auto section = [&](const char *name, Elf32_Word type, const void *bytes, Elf32_Word size,
                       Elf_Type kind, Elf32_Word align) {
        ELF_SCN *scn = elf.NewScn();
        scn->Shdr.sh_type = type;
        if (type == SHT_PROGBITS || type == SHT_NOBITS)
            scn->Shdr.sh_flags = Elf32_Word(ELF::sectionFlagsFromName(name));
        ELF_DATA *data = scn->NewData();
        if (bytes)
            data->Assign(bytes, size, kind, align);
        else {
            data->Type = kind;
            data->Size = size;
            data->Align = align;
        }
        scn->AttachName(name);
        return scn;
    };
    const unsigned char code[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    section(".text", SHT_PROGBITS, code, 8, ELF_T_BYTE, 4);
    section(".data", SHT_PROGBITS, "abcdef", 6, ELF_T_BYTE, 1);
    section(".bss", SHT_NOBITS, nullptr, 16, ELF_T_BYTE, 4);
    if (!spec.withSymtab)
        return void(elf.Update(ELF_CMD_WRITE));

    std::string strings(1, '\0');
    std::vector<Elf32_Sym> symbols(1, Elf32_Sym{});
    Elf32_Word firstGlobal = 1;
    for (const Symbol &s : spec.symbols) {
        symbols.push_back(Elf32_Sym{Elf32_Word(strings.size()), s.value, s.size,
                                    ELF32_ST_INFO(s.bind, s.type), 0, s.shndx});
        strings += s.name;
        strings += '\0';
        if (s.bind == STB_LOCAL)
            firstGlobal = Elf32_Word(symbols.size());
    }
    Elf32_Rel rel{4, ELF32_R_INFO(Elf32_Word(symbols.size() - 1), 1)};
    ELF_SCN *relText = section(".rel.text", SHT_REL, &rel, sizeof rel, ELF_T_REL, 4);
    ELF_SCN *symtab = section(".symtab", SHT_SYMTAB, symbols.data(),
                              Elf32_Word(symbols.size() * sizeof(Elf32_Sym)), ELF_T_SYM, 4);
    ELF_SCN *strtab =
        section(".strtab", SHT_STRTAB, strings.data(), Elf32_Word(strings.size()), ELF_T_BYTE, 1);
    relText->Shdr.sh_link = symtab->Index;
    relText->Shdr.sh_info = 1;
    symtab->Shdr.sh_link = strtab->Index;
    symtab->Shdr.sh_info = firstGlobal;
    elf.Update(ELF_CMD_WRITE);
}

} // namespace objtest
