// A current tree with the scope display started, a diagnostics host that collects the shown
// messages, and small builders of the objects the lookup and scope tests declare directly.
#pragma once

#include "compiler/app/kernel/FrontEndDiags.h"
#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/app/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace QOR::FEC::testing {

using namespace IRI;

class SemanticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<TTT>();
        tree->set_ttt();
        // The pool of type-specifier records lives in the tree's memory: it starts empty with
        // each new tree, as a compilation's module resets start it.
        InitTypes();
        InitErrors();
        diagnosticFormats().set_encoding("en_US.850");
        setDiagnosticsHost(&host);
        InitNames();
        InitLookUp();
        InitRunTime();
        initMulticore();
        StartTables();
    }
    void TearDown() override {
        setDiagnosticsHost(nullptr);
        for (auto [number, on] : savedFeatures)
            setFeature(number, on);
        size_t_type = nullptr;
        tree.reset();
    }
    void feature(int32_t number, bool on) {
        savedFeatures.try_emplace(number, getFeature(number));
        setFeature(number, on);
    }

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

    // The diagnostics shown since the last call.
    std::string shown() { return host.take(); }

    std::unique_ptr<TTT> tree;
    FakeFrontEnd host;
    std::map<int32_t, bool> savedFeatures;
};

} // namespace QOR::FEC::testing
