// Section contents: the dispatch by type and name, and the listings of the simple kinds.
//
// Program bits are listed by the prefix of their name: code as instructions, data and anything
// else as hexadecimal, DWARF sections through `process_debug`.

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"
#include "tools/objfile/Elf.h"

#include <cstring>
#include <ostream>

namespace {

// Prints a heading for a section and hands the section to a printer chosen by `sh_type`. Only
// SHT_PROGBITS needs a second choice, which `listingOf` makes from the name. Names are read only
// while `MGlobal::link` is set, so without it program bits go to the plain dump. Kinds with no
// listing of their own also end in `dump`, with 0 as its last argument; `process_data` passes the
// section address instead.
enum class Listing { Code, Data, Debug, Hex };

struct NamePrefix {
    const char *prefix;
    Listing listing;
};

// Checked in this order; the first prefix that matches decides.
constexpr NamePrefix prefixes[] = {
    {".text", Listing::Code},    {".data", Listing::Data}, {".init", Listing::Code},
    {".fini", Listing::Code},    {"text", Listing::Code},  {"data", Listing::Data},
    {".debug_", Listing::Debug},
};

// Only the length of the prefix is compared, so ".text.hot" counts as code and ".debug_line" as
// debug. ".rodata" matches no prefix and falls to Hex, as does a null name.
Listing listingOf(const char *name) {
    if (name)
        for (const NamePrefix &entry : prefixes)
            if (std::strncmp(name, entry.prefix, std::strlen(entry.prefix)) == 0)
                return entry.listing;
    return Listing::Hex;
}

} // namespace

void MDump::process_section(ELF *elf, ELF_SCN *scn) {
    out << '\n' << "Section ";
    // Fetched once, for both the heading and the choice by name below; null when links are off.
    const char *name = MGlobal::link ? scn->GetName() : nullptr;
    if (MGlobal::link)
        out << (name && *name ? name : "NO NAME"); // sh_name 0 reads as the empty name
    else
        out << scn->Shdr.sh_name;
    out << '\n';

    switch (scn->Shdr.sh_type) {
    case SHT_NULL:
        return process_dummy_section(elf, scn);
    case SHT_PROGBITS:
        // The one case that leaves the switch; all others return from the function.
        break;
    case SHT_SYMTAB:
        return process_symtab(elf, scn);
    case SHT_STRTAB:
        return process_strtab(elf, scn);
    case SHT_RELA:
        return process_rela(elf, scn);
    case SHT_HASH:
        return process_hash(elf, scn);
    case SHT_DYNAMIC:
        return process_dynamic(elf, scn);
    case SHT_NOTE:
        return process_note(elf, scn);
    case SHT_NOBITS:
        return process_nobits(elf, scn);
    case SHT_REL:
        return process_rel(elf, scn);
    case SHT_DYNSYM:
        return process_dynsym(elf, scn);
    default:
        return dump(elf, scn, 0);
    }

    // `name` is null here for want of a lookup, so there is nothing to choose by.
    if (!MGlobal::link)
        return dump(elf, scn, 0);
    switch (listingOf(name)) {
    case Listing::Code:
        return process_text(elf, scn);
    case Listing::Data:
        return process_data(elf, scn);
    case Listing::Debug:
        if (MGlobal::DwarfDump)
            return process_debug(elf, scn);
        return dump(elf, scn, 0);
    case Listing::Hex:
        return dump(elf, scn, 0);
    }
}

void MDump::process_data(ELF *elf, ELF_SCN *scn) { dump(elf, scn, scn->Shdr.sh_addr); }

void MDump::process_nobits(ELF *, ELF_SCN *scn) {
    // The size comes from the section header, since a section of this type occupies no bytes in
    // the file.
    out << "Section contain no bits and its size: 0x" << std::hex << scn->Shdr.sh_size << '\n';
}

void MDump::process_dummy_section(ELF *, ELF_SCN *) { out << "NO SECTIONS\n"; }

void MDump::process_hash(ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_dynamic(ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_note(ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_dynsym(ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
