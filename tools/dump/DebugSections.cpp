// The sections whose names begin with ".debug_", while DWARF sections are decoded.
//
// The DWARF reader of an image is built at the image's first debug section and released when
// the image is finished (`release_debug`). Until the decoded listings are in place, every debug
// section is listed as hexadecimal from address 0, as with "-w".

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"

void MDump::process_debug(ELF *elf, ELF_SCN *scn) { dump(elf, scn, 0); }

void MDump::release_debug() {
    MGlobal::Dwarf = nullptr;
    MGlobal::DwarfBad = 0;
}
