// The overloading tests' fixture: the chip's type table on a fresh tree, and builders of the
// functions, classes, conversion functions and expression nodes a resolution is offered.
#pragma once

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassConversion.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/FakeEvaluator.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypesDescription.h"

#include <vector>

namespace QOR::FEC {
// Runs overload resolution with no parser: symbols are declared straight into the tree, and
// argument nodes get their type and value category by hand. SetUp comes first, because the
// builders take their types from the description it installs. Candidates and arguments then meet
// in resolve, which feeds them to a matcher the test owns, so its code, conversions and
// diagnostics can still be read afterwards.
void InitTypes2();
}

namespace QOR::FEC::testing {

class OverloadingTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setTypesDescription(chipDescription(), 0);
        InitTypes2();
        // Values are keyed by node, so one left by an earlier test could attach to a new node at
        // the same address.
        constantValues.clear();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    static TypeElem *type(SmallObject *cls) { return getClassType(cls); }
    // A defined class with a layout record, where its conversion-function table is kept.
    static SmallObject *klass(const char *name) {
        SmallObject *cls = makeClass(name);
        SetRepr(cls, new (AllocTTT) ClassRepresentation{});
        return cls;
    }
    static TypeElem *fn(TypeElem *ret, std::initializer_list<TypeElem *> pars,
                        bool ellipsis = false, bool isConst = false, RefQualE ref = RQ_NONE) {
        std::vector<Btype> list(pars.begin(), pars.end());
        return addFunType(int(list.size()), ret, list.data(), nullptr, ellipsis, isConst, false,
                          LK_CPP, 0, ref, nullptr);
    }
    static SmallObject *named(ObModeE kind, const char *name) { return declare(kind, name); }
    // Records base as a public base of derived reached along one path.
    static void derive(SmallObject *derived, SmallObject *base) {
        addBase(derived, base);
        // Only this pair is recorded here, so DerivedToBase also calls derive(D, A) beside
        // derive(D, B) and derive(B, A). The entry looked up next relies on this call.
        add_base_derived(base, derived);
        BDHashElem *e = find_base_derived(base, derived);
        e->unambiguity[0] = 1;
        e->publicAccess = int32_t(AC_PUBLIC);
    }
    std::string messages() { return shown(); }
    SmallObject *function(const char *name, TypeElem *type) {
        SmallObject *f = named(ObFun, name);
        setType(f, type);
        return f;
    }
    // A ctorDtor of 1 makes the converting constructor in the tests, 0 an ordinary member. The
    // block tables are set before getBlock(f) is given its owner.
    SmallObject *method(SmallObject *cls, const char *name, int ctorDtor, TypeElem *type) {
        SmallObject *f = declare(ObFunMemb, name, getClassLocals(cls));
        setFunMembCtorDtor(f, ctorDtor);
        setFunMembType(f, type);
        setFunMembLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        return f;
    }
    SmallObject *conversion(SmallObject *cls, TypeElem *to) {
        SmallObject *f = AddId(NameOperator, ObFunConv, getClassLocals(cls));
        // The type takes no parameters and is const, so a const object can be converted too.
        setFunConvType(f, fn(to, {}, false, true));
        setFunConvLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        return f;
    }
    Node *expr(TypeElem *type, bool lvalue) {
        Node *n = CreateNode(N_EMPTY);
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        NType(n) = type;
        L_Value(n) = lvalue;
        return n;
    }
    // The node keeps the text pointer without copying it, so the text must outlive the node, as a
    // string literal does.
    Node *literal(const char *text) {
        Node *n = CreateNode(N_INTEGER);
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        NType(n) = CreateType(TP_INT);
        Semantic(n) = const_cast<char *>(text);
        return n;
    }
    // Resolves one call of candidates with the arguments; answers the chosen index or -1.
    int resolve(std::vector<SmallObject *> fs, std::vector<Node *> args, Bestmatcher &bm) {
        bm.setArgsNumber(int(args.size()), -1);
        for (size_t i = 0; i < args.size(); ++i)
            bm.setArg(int(i), NType(args[i]), args[i]);
        for (SmallObject *f : fs)
            bm.addFunction(f, nullptr);
        SmallObject *r = bm.run();
        // The winner is found by identity. A null result, as for an ambiguous call, gives -1, and
        // bm.getCode() tells the reasons apart.
        for (size_t i = 0; i < fs.size(); ++i)
            if (fs[i] == r)
                return int(i);
        return -1;
    }
};

} // namespace QOR::FEC::testing
