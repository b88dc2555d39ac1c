// The DWARF 2 reader: everything a dumper or a debugger needs of it.
#pragma once

#include "tools/dump/dwarf/Abbrev.h"
#include "tools/dump/dwarf/Aranges.h"
#include "tools/dump/dwarf/Attribute.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/DwarfTab.h"
#include "tools/dump/dwarf/Frame.h"
#include "tools/dump/dwarf/Globals.h"
#include "tools/dump/dwarf/Leb128.h"
#include "tools/dump/dwarf/Line.h"
#include "tools/dump/dwarf/Location.h"
#include "tools/dump/dwarf/Unit.h"
