// The language-linkage stack and the encoded-name builders: type, function, class and
// whole-function signatures against known encodings, and names far longer than any fixed
// buffer would hold.

#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"

namespace QOR::FEC::testing {
namespace {

// Builds types, classes and functions by hand, runs the encoders on them and compares the strings
// character for character, starting from an empty string for each result. A class is written as
// the length of its name and the name; a nested one gets Q and the depth in front, outermost class
// first. A whole function name joins the identifier, two underscores, the enclosing class or
// namespace, F and the parameter codes. The linkage stack is tested on its own and is set up
// afresh by SetUp().
class NameManglingTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        InitExternSpecs();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    static TypeElem *fun(std::vector<TypeElem *> pars, TypeElem *ret, bool ellipsis,
                         bool isConst = false, bool isVolatile = false, Linkage linkage = LK_CPP) {
        std::vector<Btype> b(pars.begin(), pars.end());
        return addFunType(int(b.size()), ret, b.data(), nullptr, ellipsis, isConst, isVolatile,
                          linkage, 0, RQ_NONE, nullptr);
    }
    static std::string type(TypeElem *type) {
        std::string out;
        MakeTypeSignature(out, type);
        return out;
    }
    // A class nested in the given one (at file scope when null).
    static SmallObject *nested(const char *name, SmallObject *outer) {
        SmallObject *cls = makeClass(name, outer != nullptr ? getClassLocals(outer) : nullptr);
        setClassOwner(cls, outer);
        return cls;
    }
};

TEST_F(NameManglingTest, LanguageLinkagesNestAndEndWithTheirBraces) {
    EXPECT_EQ(ExternSpec(), int(LK_NONE));
    EXPECT_TRUE(IsExternSpecAggregate());
    BeginExternSpec(LK_C);
    EXPECT_TRUE(AtExternC());
    EXPECT_FALSE(IsExternSpecAggregate());
    // Marks the innermost linkage specification as one with braces; until then the pushed one
    // counts as a single declaration.
    TopExternSpecAggregate();
    EXPECT_TRUE(IsExternSpecAggregate());
    BeginExternSpec(LK_CPP);
    EXPECT_EQ(ExternSpec(), int(LK_CPP));
    EndExternSpec();
    EXPECT_EQ(ExternSpec(), int(LK_C));
    EndExternSpec();
    EndExternSpec(); // nothing left to end
    EXPECT_EQ(ExternSpec(), int(LK_NONE));
    // The C dialects give every declaration C linkage.
    feature(30, true);
    // The stack is empty again here, so C linkage comes from the feature and not from a pushed
    // specification.
    EXPECT_EQ(ExternSpec(), int(LK_C));
}

TEST_F(NameManglingTest, TypeSignatures) {
    TypeElem *c = t(TP_CHAR);
    // Reads from the outside in: pointer to const pointer to const char gives P, C, P, C, c.
    EXPECT_EQ(type(addPtr(addConst(addPtr(addConst(c))))), "PCPCc");
    EXPECT_EQ(type(addArray(t(TP_INT), 10)), "A10_i");
    // The e stands for the ellipsis. The void return type is not written.
    EXPECT_EQ(type(addPtr(fun({t(TP_INT)}, t(TP_VOID), true))), "PFie");
    EXPECT_EQ(type(addRef(addVolat(t(TP_ULONG)))), "RVUl");
    // An rvalue reference gets the same R as an lvalue reference, so the two encodings do not
    // differ.
    EXPECT_EQ(type(addRRef(t(TP_LLONG))), "Rq");
    SmallObject *a = nested("A", nullptr);
    EXPECT_EQ(type(addPtr(getClassType(a))), "P1A");
    bool created = false;
    // The class comes before the type of the member: M, 1A, then i.
    EXPECT_EQ(type(addPtrMemb(t(TP_INT), a, &created)), "M1Ai");
    // An unnamed class is named by the unnamed-entity name.
    SmallObject *unnamed = makeClass("x");
    setObXIdent(unnamed, nullptr);
    EXPECT_EQ(type(getClassType(unnamed)), "5UNNAM");
}

TEST_F(NameManglingTest, ATypeWithoutCodeWritesNothingAndIsReported) {
    // Even the P of the pointer is missing: one type without a code leaves the whole signature
    // empty.
    EXPECT_EQ(type(addPtr(t(TP_CHAR16))), "");
    EXPECT_NE(shown().find("unknown type"), std::string::npos);
}

TEST_F(NameManglingTest, FunctionSignatures) {
    std::string out;
    MakeFunctionSignature(out, fun({}, t(TP_VOID), false));
    // An empty parameter list is written as v, not as nothing.
    EXPECT_EQ(out, "v");
    out.clear();
    MakeFunctionSignature(out, fun({t(TP_INT)}, t(TP_VOID), false, false, true));
    EXPECT_EQ(out, "il");
    out.clear();
    MakeFunctionSignature(out, fun({t(TP_DOUBLE)}, t(TP_INT), false, true, false, LK_C));
    // After the parameter d come c for the const function and x for C linkage.
    EXPECT_EQ(out, "dcx");
}

TEST_F(NameManglingTest, OperatorMnemonics) {
    // Some spellings begin with another one, such as new and new[], so matching a prefix alone
    // would pick the wrong code.
    for (auto [op, code] : std::vector<std::pair<const char *, const char *>>{{"+=", "_apl"},
                                                                              {"->*", "_rm"},
                                                                              {"()", "_cl"},
                                                                              {"new", "_nw"},
                                                                              {"new[]", "_nwa"},
                                                                              {"delete", "_dl"},
                                                                              {"delete[]", "_dla"},
                                                                              {"<<=", "_als"},
                                                                              {",", "_cm"}}) {
        std::string out;
        MakeOperatorSignature(out, op);
        EXPECT_EQ(out, code) << op;
    }
}

TEST_F(NameManglingTest, WholeFunctionNames) {
    SmallObject *a = nested("A", nullptr);
    SmallObject *b = nested("B", a);
    SmallObject *f = declare(ObFunMemb, "f", getClassLocals(b));
    setFunMembOwner(f, b);
    setFunMembType(f, fun({t(TP_INT), addPtr(t(TP_CHAR))}, t(TP_VOID), false, true));
    std::string out;
    MangleFunction(out, f);
    // In parts: f, two underscores, Q2 with 1A and 1B, F, then i and Pc for the parameters and c
    // for the const member function.
    EXPECT_EQ(out, "f__Q21A1BFiPcc");
    SmallObject *g = declare(ObFun, "g");
    setFunType(g, fun({t(TP_DOUBLE)}, t(TP_INT), false));
    out.clear();
    MangleFunction(out, g);
    EXPECT_EQ(out, "g__Fd");
    SmallObject *n = member(b, "n");
    CreateDistortedMember(b, n);
    // A data member has no F part; the name ends after its class.
    EXPECT_STREQ(getVarMembModName(n), "n__Q21A1B");
}

// Ten classes deep the chain is counted; three thousand deep the name is past 20,000
// characters and still whole.
TEST_F(NameManglingTest, DeeplyNestedClassesKeepTheirWholeSignature) {
    SmallObject *cls = nullptr;
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        // The previous class becomes the outer one, so cls ends as the innermost while expected
        // grows from the outermost inwards.
        cls = nested("C", cls);
        expected += "1C";
    }
    std::string out;
    MakeClassSignature(out, cls, 1);
    EXPECT_EQ(out, "Q10" + expected);
    for (int i = 10; i < 3000; ++i) {
        cls = nested("Nested", cls);
        expected += "6Nested";
    }
    SmallObject *m = member(cls, "m");
    CreateDistortedMember(cls, m);
    const std::string name = getVarMembModName(m);
    // The 2,990 added classes give 7 characters each, 20,930 in all; the first ten give 20 more
    // and the prefix 8.
    EXPECT_GT(name.size(), 20000u);
    EXPECT_EQ(name, "m__Q3000" + expected);
}

// The scope signature names the open scopes: counted without skipping, functions and compound
// blocks left out with it.
TEST_F(NameManglingTest, ScopeSignaturesNameTheOpenScopes) {
    std::string out;
    MakeClassSignature(out, nullptr, 0);
    EXPECT_EQ(out, "");
    SmallObject *n = makeNamespace("N");
    NextLevel(n, getNamspLocals(n));
    SmallObject *g = declare(ObFun, "g");
    NextLevel(g, CreateBlockTables(g, false));
    out.clear();
    MakeClassSignature(out, nullptr, 0);
    EXPECT_EQ(out, "Q21N1g");
    out.clear();
    MakeClassSignature(out, nullptr, 1);
    // With the function skipped a single name is left, so Q and the count disappear too.
    EXPECT_EQ(out, "1N");
    SmallObject *h = declare(ObFun, "h");
    setFunType(h, fun({}, t(TP_VOID), false));
    out.clear();
    MangleFunction(out, h);
    // h is declared while g is open, yet its name carries the namespace alone; v is its empty
    // parameter list.
    EXPECT_EQ(out, "h__1NFv");
    // Two levels were opened above, the namespace and the function, and both are closed again.
    RemoveScope(false);
    RemoveScope(false);
}

} // namespace
} // namespace QOR::FEC::testing
