// Attribute readers over the DWARF reader's DIEs.
#include "debugger/kvdbg/DwarfNames.h"

#include "tools/dump/dwarf/Dwarf.h"

namespace dbgdw {

// Reads single attributes of a DIE for the debugger core. Absence is tested beforehand only in
// flag, while ref and udata let the reader's exceptions through and nameOrNull turns them into
// null.
bool flag(Dwarf_Die *die, uint16_t at) {
    if (!die->hasattr(at))
        return false;
    return die->attr(at)->form_flag() != 0;
}

Dwarf_Die *ref(Dwarf_Die *die, uint16_t at) { return die->attr(at)->form_ref(); }

uint32_t udata(Dwarf_Die *die, uint16_t at) { return die->attr(at)->form_udata(); }

const char *nameOrNull(Dwarf_Die *die) {
    try {
        return die->name();
    } catch (const Dwarf_No_Entry &) {
        return nullptr;
    } catch (const Dwarf_Error &) {
        return nullptr;
    }
}

} // namespace dbgdw
