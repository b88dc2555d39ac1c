// Symbol tables, string tables and relocation tables.
//
// Names are looked up through the object-file library, which checks every section index and
// string offset; a relocation's symbol index is checked against the symbol table before it is
// used, and an index outside it prints a marker instead of a name.

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"
#include "tools/dump/SectionData.h"

#include <iomanip>
#include <ostream>
#include <type_traits>

using std::hex;
using std::setw;

namespace {

// The name of section `index`, or nothing when it has none.
void sectionName(std::ostream &out, ELF *elf, uint32_t index) {
    if (const char *name = elf->GetScn(index)->GetName())
        out << name;
}

// The symbols of the table that a relocation section links to; none when the link does not
// lead to a symbol table.
struct LinkedSymbols {
    LinkedSymbols(ELF *elf, uint32_t link) : table(elf->GetScn(link)) {
        if (link != 0 && table->Shdr.sh_type == SHT_SYMTAB)
            bytes = SectionBytes(table);
    }

    uint32_t count() const { return bytes.type == ELF_T_SYM ? bytes.size / 16 : 0; }

    ELF_SCN *table;
    SectionBytes bytes;
};

} // namespace

void MDump::process_symtab(ELF *elf, ELF_SCN *scn) {
    const SectionBytes bytes(scn);
    const uint32_t count =
        bytes.type == ELF_T_SYM ? bytes.size / Elf32Fsize(ELF_T_SYM, 1, EV_CURRENT) : 0;
    out.fill('0');
    for (uint32_t i = 0; i < count; ++i) {
        const Elf32_Sym sym = bytes.record<Elf32_Sym>(i);
        const unsigned type = ELF32_ST_TYPE(sym.st_info);
        if (!MGlobal::link) {
            out << "Index: " << hex << i << ", Name: " << hex << sym.st_name;
        } else if (sym.st_name == 0 && type == STT_SECTION) {
            out << "Section ";
            if (sym.st_shndx == SHN_UNDEF)
                out << "undefined";
            else
                sectionName(out, elf, sym.st_shndx);
        } else {
            try {
                out << elf->StrPtr(scn->Shdr.sh_link, sym.st_name);
            } catch (const ELF_ERROR_TYPE &) {
                out << "Invalid name.";
            }
        }
        out << ":value: " << hex << setw(8) << sym.st_value << ",size: " << hex << setw(8)
            << sym.st_size << ", binding: " << MGlobal::Sym::Bind(ELF32_ST_BIND(sym.st_info))
            << '\n'
            << "\t, type: " << MGlobal::Sym::Type(type) << ",other: " << hex << setw(2)
            << unsigned(sym.st_other);
        switch (sym.st_shndx) {
        case SHN_ABS:
            out << ",absolute symbol\n\n";
            break;
        case SHN_COMMON:
            out << ",common symbol\n\n";
            break;
        case SHN_UNDEF:
            out << ",undefined\n\n";
            break;
        default:
            out << ",defined in ";
            if (MGlobal::link)
                sectionName(out, elf, sym.st_shndx);
            else
                out << sym.st_shndx;
            out << '\n';
            break;
        }
    }
}

void MDump::process_strtab(ELF *, ELF_SCN *scn) {
    const SectionBytes bytes(scn);
    for (uint32_t offset = 1; offset < bytes.size;) {
        const char *text = reinterpret_cast<const char *>(bytes.data) + offset;
        uint32_t length = 0;
        while (offset + length < bytes.size && text[length] != '\0')
            ++length;
        out.write(text, length) << '\n';
        offset += length + 1;
    }
}

void MDump::relocationSymbol(ELF *elf, ELF_SCN *scn, uint32_t index, bool sectionRule) {
    const LinkedSymbols symbols(elf, scn->Shdr.sh_link);
    if (index >= symbols.count()) {
        out << "<invalid symbol index 0x" << hex << index << '>';
        return;
    }
    const Elf32_Sym sym = symbols.bytes.record<Elf32_Sym>(index);
    if (sectionRule && sym.st_name == 0 && ELF32_ST_TYPE(sym.st_info) == STT_SECTION)
        sectionName(out, elf, sym.st_shndx);
    else
        out << elf->StrPtr(symbols.table->Shdr.sh_link, sym.st_name);
}

void MDump::process_rel(ELF *elf, ELF_SCN *scn) {
    if (scn->Shdr.sh_link == 0) {
        out << "Relocation section ill-formed: null symbol table link\n";
        MGlobal::link = 0;
    }
    relocations<Elf32_Rel>(elf, scn, "Relocate section ", ELF_T_REL, true);
}

void MDump::process_rela(ELF *elf, ELF_SCN *scn) {
    relocations<Elf32_Rela>(elf, scn, "Relocate with addend section ", ELF_T_RELA, false);
}

// REL and RELA records print alike; a RELA record adds its addend at the end of the line.
template <typename Record>
void MDump::relocations(ELF *elf, ELF_SCN *scn, const char *title, Elf_Type type,
                        bool sectionRule) {
    out << title;
    if (MGlobal::link)
        sectionName(out, elf, scn->Shdr.sh_info);
    else
        out << scn->Shdr.sh_info;
    out << '\n';

    const SectionBytes bytes(scn);
    const uint32_t count = bytes.type == type ? bytes.size / Elf32Fsize(type, 1, EV_CURRENT) : 0;
    out.fill('0');
    for (uint32_t i = 0; i < count; ++i) {
        const Record rel = bytes.record<Record>(i);
        const uint32_t symbol = (rel.r_info >> 8) & 0xFFFF;
        out << "Offset: 0x" << hex << setw(8) << rel.r_offset << ", bind to symbol:";
        if (MGlobal::link)
            relocationSymbol(elf, scn, symbol, sectionRule);
        else
            out << symbol;
        out << ", Rel Type: " << MGlobal::Rel::Type(ELF32_R_TYPE(rel.r_info));
        if constexpr (std::is_same_v<Record, Elf32_Rela>)
            out << ", Addend:" << hex << setw(8) << static_cast<uint32_t>(rel.r_addend);
        out << '\n';
    }
}
