// Walks an ELF image as a linker or a dumper would read it.

#include "fuzz/Walk.h"

#include "tools/objfile/Elf.h"

#include <cstring>
#include <vector>

namespace kvfuzz {

namespace {

// The symbol at `index` of the symbol table section `link`, when there is one.
void symbolName(ELF &elf, Elf32_Word link, Elf32_Word index) {
    ELF_SCN *symtab = elf.GetScn(link);
    if (!symtab || (symtab->Shdr.sh_type != SHT_SYMTAB && symtab->Shdr.sh_type != SHT_DYNSYM))
        return;
    ELF_DATA *data = symtab->GetData(nullptr);
    if (!data || !data->Buffer || index >= data->Size / sizeof(Elf32_Sym))
        return;
    Elf32_Sym sym;
    std::memcpy(&sym, data->Buffer + index * sizeof sym, sizeof sym);
    elf.StrPtr(symtab->Shdr.sh_link, sym.st_name);
}

template <typename Record> void relocations(ELF &elf, ELF_SCN *scn, ELF_DATA *data) {
    for (Elf32_Word i = 0; i < data->Size / sizeof(Record); ++i) {
        Record record;
        std::memcpy(&record, data->Buffer + i * sizeof record, sizeof record);
        symbolName(elf, scn->Shdr.sh_link, ELF32_R_SYM(record.r_info));
    }
}

} // namespace

void walkImage(ELF &elf) {
    Elf32_Ehdr *ehdr = elf.GetEhdr();
    if (ehdr->e_phnum) {
        Elf32_Phdr *phdr = elf.GetPhdr();
        std::vector<unsigned char> segment;
        for (unsigned i = 0; i < ehdr->e_phnum; ++i)
            // A segment's memory image may be far bigger than the file; read the small ones.
            if (phdr[i].p_memsz <= (1u << 20)) {
                segment.assign(phdr[i].p_memsz, 0);
                elf.LoadProgramSegment(&phdr[i], segment.data(), 0);
            }
    }
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn)) {
        scn->GetName();
        for (ELF_DATA *data = scn->GetData(nullptr); data; data = scn->GetData(data)) {
            if (!data->Buffer)
                continue;
            switch (scn->Shdr.sh_type) {
            case SHT_SYMTAB:
            case SHT_DYNSYM:
                for (Elf32_Word i = 0; i < data->Size / sizeof(Elf32_Sym); ++i)
                    symbolName(elf, scn->Index, i);
                break;
            case SHT_REL:
                relocations<Elf32_Rel>(elf, scn, data);
                break;
            case SHT_RELA:
                relocations<Elf32_Rela>(elf, scn, data);
                break;
            default:
                break;
            }
        }
    }
}

} // namespace kvfuzz
