/*
 * Defines the two prefixes that begin the reader's error texts.
 */
#include "tools/dump/dwarf/DwarfError.h"

namespace Dwarf {

const char *const DWARFERR = "Dwarf error - ";
const char *const DWARF_PRO_ERR = "Dwarf producer error - ";

} // namespace Dwarf
