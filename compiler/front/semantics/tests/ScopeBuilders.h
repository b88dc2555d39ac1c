// Small builders of the objects that tests declare directly through the scope services: named
// objects in a block, defined classes with their bases and members, namespaces and variables.
#pragma once

#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"

namespace QOR::FEC::testing {

using namespace IRI;

struct ScopeBuilders {
    static XSYM *id(const char *text) { return find_in_hash(text, true); }
    static BlockTables *global() { return getBlock(Display[0]); }

    // A named object of the kind in the block (the current one when null), findable by name.
    static SmallObject *declare(ObModeE kind, const char *name, BlockTables *block = nullptr) {
        return AddId(id(name), kind, block != nullptr ? block : CurrLevel);
    }
    // A defined class with its member block.
    static SmallObject *makeClass(const char *name, BlockTables *block = nullptr) {
        SmallObject *cls = declare(ObClass, name, block);
        setClassLocals(cls, CreateBlockTables(cls, false));
        setClassMode(cls, CM_STRUCT);
        setClassType(cls, createClassType(cls));
        return cls;
    }
    // Base entries come first in a class block; add them before any member. The base/derived
    // relations are recorded as the class code records them, each path to a base counted.
    static void addBase(SmallObject *derived, SmallObject *base) {
        DuplicateObjectToBlock(getClassLocals(derived), base);
        incClassNumBase(derived);
        add_base_derived(base, derived);
        countPaths(base, derived);
    }
    static void countPaths(SmallObject *base, SmallObject *derived) {
        BDHashElem *e = find_base_derived(base, derived);
        if (e == nullptr)
            return;
        if (e->unambiguity[0] < 2)
            ++e->unambiguity[0];
        BlockTables *block = getClassLocals(base);
        for (int i = 0; i < getClassNumBase(base) && i < GiveBlockSize(block); ++i)
            if (SmallObject *entry = GiveObjectByNum(i, block); entry->kind == ObClass)
                countPaths(entry, derived);
    }
    static SmallObject *member(SmallObject *cls, const char *name) {
        SmallObject *m = declare(ObVarMemb, name, getClassLocals(cls));
        setVarMembOwner(m, cls);
        setVarMembType(m, getFundamentalType(TP_INT));
        return m;
    }
    static SmallObject *makeNamespace(const char *name, BlockTables *block = nullptr) {
        SmallObject *ns = declare(ObNamsp, name, block);
        setNamspLocals(ns, CreateBlockTables(ns, false));
        return ns;
    }
    static SmallObject *variable(const char *name, BlockTables *block, StorageE storage) {
        SmallObject *v = declare(ObVar, name, block);
        setVarStorage(v, storage);
        setVarType(v, getFundamentalType(TP_INT));
        return v;
    }
};

} // namespace QOR::FEC::testing
