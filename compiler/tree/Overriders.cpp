// Final overriders from the virtual-function tables, the walk over completed classes and the
// numbering of members.

#include "compiler/tree/Overriders.h"

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"

#include <cstring>

namespace QOR::IRI {

SmallObject *find_overriding_vf(SmallObject *cls, SmallObject *caller_class, SmallObject *vf) {
    if (sameClass(caller_class, cls))
        return vf;
    SmallObject *declaring = getMembOwner(vf);
    ClassRepresentation *repr = GiveRepr(cls, nullptr);
    ClassVirtualTable *table = repr != nullptr ? repr->virtualTable : nullptr;
    if (table == nullptr)
        return nullptr;
    int slot = getIndexVT(vf) + get_vt_offset(declaring, cls);
    if (slot < 0 || std::size_t(slot) >= table->slots.size())
        return nullptr;
    return table->slots[std::size_t(slot)].overrider;
}

void add_overrider(SmallObject *, SmallObject *, SmallObject *, SmallObject *) {}

void add_overriders(SmallObject *) {}

void doAddOverriders(BlockTables *block, VisitedObjects &visited) {
    for (int i = 0; i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == nullptr)
            continue;
        if (o->kind == ObClass)
            o = getClassReal(o);
        if (!visited.insert(o).second || o->kind > ObNamsp)
            continue;
        BlockTables *inner = getBlock(o);
        if (o->kind == ObClass && !isInTemplate(o) && inner != nullptr &&
            GiveRepr(o, nullptr) != nullptr)
            add_overriders(o);
        switch (o->kind) {
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
        case ObClass:
        case ObCmpd:
        case ObNamsp:
            if (inner != nullptr)
                doAddOverriders(inner, visited);
            break;
        default:
            break;
        }
    }
}

int enumerate_members(SmallObject *cls) {
    BlockTables *block = getClassLocals(cls);
    int size = block != nullptr ? GiveBlockSize(block) : 0;
    int bases = getClassNumBase(cls);
    if (bases > size)
        bases = size;
    for (int i = 0; i < bases; ++i)
        if (SmallObject *entry = GiveObjectByNum(i, block); entry->kind == ObClass)
            setClassIndex(entry, i);
    int number = bases;
    for (int i = bases; i < size; ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o->kind == ObBitField && o->ident != nullptr) {
            setBitFieldIndex(o, number++);
        } else if (o->kind == ObVarMemb && getVarMembStorage(o) != ST_STATIC) {
            const char *name = getObIdentString(o);
            if (std::strcmp(name, "_vtbl") != 0 && std::strcmp(name, "_vbase") != 0)
                setVarMembIndex(o, number++);
        }
    }
    return number - 1;
}

} // namespace QOR::IRI
