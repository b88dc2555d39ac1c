// The sections whose names begin with ".debug_", while DWARF sections are decoded.
//
// The DWARF reader of an image is built at the image's first debug section and released when
// the image is finished (`release_debug`). When building it fails, its error is printed once
// and every debug section of the image says that it could not be read. A reader failure is a
// failure of the run: it shows in the exit status, while the listing goes on with the next
// section.

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <cstring>
#include <ostream>

namespace {

using Printer = void (MDump::*)(Dwarf_Debug &, ELF *, ELF_SCN *);

struct DebugListing {
    const char *name;
    Printer printer;
};

constexpr DebugListing listings[] = {
    {".debug_info", &MDump::process_debug_info},
    {".debug_frame", &MDump::process_debug_frame},
    {".debug_pubnames", &MDump::process_debug_pubnames},
    {".debug_aranges", &MDump::process_debug_aranges},
    {".debug_line", &MDump::process_debug_line},
    {".debug_abbrev", &MDump::process_debug_abbrev},
    {".debug_loc", &MDump::process_debug_loc},
    {".debug_macinfo", &MDump::process_debug_macinfo},
    {".debug_str", &MDump::process_debug_str},
};

} // namespace

void MDump::process_debug(ELF *elf, ELF_SCN *scn) {
    if (!MGlobal::Dwarf && !MGlobal::DwarfBad) {
        try {
            MGlobal::Dwarf = new Dwarf_Debug(elf);
        } catch (const Dwarf_Error &error) {
            out << error;
            MGlobal::DwarfBad = 1;
            anyFailed = true;
        } catch (...) {
            MGlobal::DwarfBad = 1;
            anyFailed = true;
        }
    }
    if (MGlobal::DwarfBad) {
        out << "Error reading DWARF information\n";
        return;
    }
    const char *name = scn->GetName();
    if (!name)
        return;
    for (const DebugListing &listing : listings)
        if (std::strcmp(name, listing.name) == 0)
            return (this->*listing.printer)(*MGlobal::Dwarf, elf, scn);
}

void MDump::release_debug() {
    delete MGlobal::Dwarf;
    MGlobal::Dwarf = nullptr;
    MGlobal::DwarfBad = 0;
}

bool MDump::debugHolds(ELF_SCN *scn) const {
    return MGlobal::Dwarf && scn->Data && MGlobal::Dwarf->points_into(scn->Data->Buffer);
}

void MDump::debugFailure(const ELF_ERROR &error, bool prefixed) {
    if (prefixed)
        out << "Error in DWARF information: " << error << '\n';
    else
        out << error;
    anyFailed = true;
}

// These sections are not decoded: the units, frames and line programs that refer to them are.
void MDump::process_debug_abbrev(Dwarf_Debug &, ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_debug_loc(Dwarf_Debug &, ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_debug_macinfo(Dwarf_Debug &, ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
void MDump::process_debug_str(Dwarf_Debug &, ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }
