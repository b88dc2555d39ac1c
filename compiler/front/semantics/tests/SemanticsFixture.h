// A current tree with the scope display started, a diagnostics host that collects the shown
// messages, and the builders of the objects the lookup and scope tests declare directly.
#pragma once

#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/tests/ScopeBuilders.h"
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

class SemanticsTest : public ::testing::Test, public ScopeBuilders {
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

    // The diagnostics shown since the last call.
    std::string shown() { return host.take(); }

    std::unique_ptr<TTT> tree;
    FakeFrontEnd host;
    std::map<int32_t, bool> savedFeatures;
};

// A class S whose body is being declared: entered as the current scope, not yet complete.
class ClassBodyTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        cls = makeClass("S");
        setClassForward(cls, 1);
        AddScope(cls);
    }
    static IRI::TypeElem *t(IRI::TPCODE code) { return getFundamentalType(code); }

    IRI::SmallObject *cls = nullptr;
};

} // namespace QOR::FEC::testing
