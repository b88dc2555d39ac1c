// The table of conversion functions a class offers: its own in declaration order, then those of
// each direct base that the class does not hide. The table is built on the first request and
// kept in the class's layout record, so every later resolution shares it; a base's table is
// built (and kept) on the way.
//
// The table is a null-terminated array from the tree's memory that doubles when it fills, so a
// null slot always follows the last entry.

#include "compiler/front/semantics/ClassConversion.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr int initialRoom = 10;

SmallObject **newTable(int room) {
    auto **table =
        static_cast<SmallObject **>(Malloc(unsigned(sizeof(SmallObject *)) * unsigned(room)));
    std::memset(table, 0, sizeof(SmallObject *) * size_t(room));
    return table;
}

SmallObject *ownerOf(SmallObject *f) { return getMembOwner(PassAccmods(f)); }

} // namespace

int add2table(SmallObject ***table, int *room, int *count, SmallObject *f, SmallObject *cls) {
    SmallObject **entries = *table;
    for (int i = 0; i < *count; ++i) {
        SmallObject *e = entries[i];
        if (e == f)
            return 0;
        SmallObject *d = functionDomination(e, f);
        if (d == nullptr)
            continue;
        // The class's own function hides the inherited one.
        if (sameClass(ownerOf(e), cls))
            return 0;
        SmallObject *loser = d == e ? f : e;
        if (check_class_unambigous(cls, ownerOf(loser), 0, 0) ==
            check_class_unambigous(ownerOf(d), ownerOf(loser), 0, 0)) {
            if (d == f)
                entries[i] = f;
            return 0;
        }
    }
    entries[(*count)++] = f;
    if (*count == *room) {
        SmallObject **grown = newTable(*room * 2);
        std::memcpy(grown, entries, sizeof(SmallObject *) * size_t(*count));
        Free(entries);
        *table = grown;
        *room *= 2;
    }
    return 1;
}

SmallObject **get_class_conversions(SmallObject *cls) {
    // A base that recovery left as no class (an instance of a base whose arguments were refused)
    // has no conversions.
    if (cls == nullptr || cls->kind != ObClass)
        return nullptr;
    cls = getClassReal(cls);
    if (cls == nullptr || cls->kind != ObClass)
        return nullptr;
    if (getForward(cls)) {
        if (templateOfClass(cls) == nullptr) {
            MakeError(errorBaseClassUndefined, nullptr, VerbalizeObject(cls, false, false, false));
            return nullptr;
        }
        if (MakeClassInstantiation(cls, false) != 1)
            return nullptr;
    }
    ClassRepresentation *repr = GiveRepr(cls);
    if (repr == nullptr)
        return nullptr;
    if (repr->conversions != nullptr)
        return repr->conversions;
    int room = initialRoom, count = 0;
    SmallObject **table = newTable(room);
    BlockTables *block = getClassLocals(cls);
    for (SmallObject *f = FindNextConversionFunction(block, nullptr); f != nullptr;
         f = FindNextConversionFunction(block, f))
        add2table(&table, &room, &count, f, cls);
    for (ClassIterator it(cls, IK_DIRECT_BASES); *it != nullptr; ++it) {
        SmallObject **inherited = get_class_conversions(*it);
        for (SmallObject **p = inherited; p != nullptr && *p != nullptr; ++p)
            add2table(&table, &room, &count, *p, cls);
    }
    repr->conversions = table;
    return table;
}

} // namespace QOR::FEC
