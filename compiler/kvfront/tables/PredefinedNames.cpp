// The predefined name records and their slots.
//
// Operator names and special identifiers come from the identifier table, so the lexer finds the
// very record for a source's "FICT" or "operator +". The other names are private records: a
// source's __return is another record than the compiler's return-value object's name.

#include "compiler/kvfront/tables/PredefinedNames.h"

#include "compiler/kvfront/driver/XOptions.h"

#include <cstdio>
#include <string>

namespace kvfront {

namespace {

enum Form { External, Operator, Interned, Private };

struct Row {
    Form form;
    const char *text;
};

constexpr Row rows[] = {
#define PREDEFINED_NAME(slot, form, text) {form, text},
#include "compiler/kvfront/tables/PredefinedNames.def"
#undef PREDEFINED_NAME
};
constexpr int slotCount = static_cast<int>(Pn::Count);
static_assert(sizeof rows / sizeof rows[0] == slotCount);

NameRecord *slots[slotCount];
bool made = false;

NameRecord *makeName(const Row &row) {
    switch (row.form) {
    case External:
        return NewNameRecord(XUscore != 0 ? ("_" + std::string(row.text)).c_str() : row.text);
    case Operator:
        return FindOrAddName(("operator " + std::string(row.text)).c_str());
    case Interned:
        return FindOrAddName(row.text);
    case Private:
        break;
    }
    return NewNameRecord(row.text);
}

} // namespace

void InitNames() {
    for (int i = 0; i < slotCount; ++i)
        slots[i] = makeName(rows[i]);
    made = true;
}

NameRecord *PredefinedName(Pn slot) {
    if (!made)
        InitNames();
    return slots[static_cast<int>(slot)];
}

void ForgetPredefinedNames() {
    for (NameRecord *&slot : slots)
        slot = nullptr;
    made = false;
}

NameRecord *FictName() { return PredefinedName(Pn::Fict); }
NameRecord *UnnmName() { return PredefinedName(Pn::Unnm); }

bool InUnnamedNamespace(Object o) {
    // A member function that recovery left with a block of its own owns itself: the walk ends.
    for (Object owner = o != nullptr ? getOwner(o) : nullptr, last = o;
         owner != nullptr && owner != last; last = owner, owner = getOwner(owner))
        if (objKind(owner) == 17 && getObjName(owner) == PredefinedName(Pn::Unique))
            return true;
    return false;
}
NameRecord *AssignmentName() { return PredefinedName(Pn::OpAssign); }
NameRecord *ConversionName() { return PredefinedName(Pn::Operator); }

} // namespace kvfront
