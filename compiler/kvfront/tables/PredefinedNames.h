// The predefined name records: the names of operator functions and of a few special identifiers,
// which a source reaches as ordinary identifiers, and the names of the compiler's own objects and
// run-time routines, which are records of their own that no identifier of a source can match.
//
// Each record sits in a slot of its own. The slots are filled at the start of a run (InitNames),
// or on the first use after the tables were reset, so every layer may ask for them at any time.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

enum class Pn {
#define PREDEFINED_NAME(slot, form, text) slot,
#include "compiler/kvfront/tables/PredefinedNames.def"
#undef PREDEFINED_NAME
    Count
};

// Makes every record, in the order of the table. The four external-form names read -Xuscore as
// it stands.
void InitNames();
NameRecord *PredefinedName(Pn slot);

} // namespace kvfront
