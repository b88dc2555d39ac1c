// Function declarations met directly, as the declarator actions hand them over: C's implicit
// declaration of a called function and the later declarations that must merge with it.

#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"

namespace QOR::FEC::testing {
namespace {

class FunctionsDeclarationTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        // The C dialect's own table: implicit declarations, unprototyped lists, C linkage.
        feature(22, true);
        feature(23, true);
        feature(30, true);
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    // Declares ret name(int p) at file scope, as "ret name(int p);" would (unnamed p for null).
    static SmallObject *declareWithInt(const char *name, TPCODE ret, const char *param = "p") {
        // Reserved under its name, not yet found by lookup.
        SmallObject *f = ReserveObject(global(), ObReserved);
        setObXIdent(f, id(name));
        BlockTables *params = InitFunction(f, 1, nullptr);
        SmallObject *p = GiveObjectByNum(0, params);
        setObXIdent(p, param != nullptr ? id(param) : nullptr);
        setFormParType(p, t(TP_INT));
        IncludeInHashChain(params, p);
        Btype pars[] = {t(TP_INT)};
        TypeElem *type =
            addFunType(1, t(ret), pars, nullptr, false, false, false, LK_C, 0, RQ_NONE, nullptr);
        return FunctionDeclaration(f, nullptr, 0, type, params, nullptr, false, 0, kNoLexem,
                                   nullptr);
    }
};

// The implicit declaration is unprototyped, so a later prototype with its return type merges
// into it: one function, with the prototype's type and parameter.
TEST_F(FunctionsDeclarationTest, ALaterPrototypeMergesWithTheImplicitDeclaration) {
    SmallObject *implicit = CreateUnknownFunction(id("foo"));
    EXPECT_TRUE(getFunFromCall(implicit));
    EXPECT_EQ(getNumPars(getType(implicit)), 0);
    EXPECT_TRUE(getEllipsis(getType(implicit)));
    EXPECT_EQ(getFunLinkage(implicit), LK_C);

    SmallObject *merged = declareWithInt("foo", TP_INT);
    EXPECT_EQ(merged, implicit);
    EXPECT_FALSE(getFunFromCall(implicit));
    EXPECT_EQ(getNumPars(getType(implicit)), 1);
    EXPECT_FALSE(getEllipsis(getType(implicit)));
    ASSERT_NE(getBlock(implicit), nullptr);
    EXPECT_EQ(getObXIdent(FunctionParam(implicit, 1)), id("p"));
    EXPECT_EQ(FindInScope(global(), id("foo"), SK_ORDINARY, false, false, true, false), implicit);
    EXPECT_EQ(shown(), "");
}

// A later declaration with another return type is a mismatch, as for any declaration.
TEST_F(FunctionsDeclarationTest, ALaterDeclarationWithAnotherReturnTypeIsAMismatch) {
    SmallObject *implicit = CreateUnknownFunction(id("bar"));
    SmallObject *later = declareWithInt("bar", TP_DOUBLE);
    EXPECT_NE(later, implicit);
    EXPECT_EQ(getObMode(later), ObRejectedFun);
    EXPECT_NE(shown().find("error 0200"), std::string::npos);
}

// A redeclaration names the earlier declaration's parameters; the earlier object stays.
TEST_F(FunctionsDeclarationTest, ARedeclarationNamesTheEarlierParameters) {
    feature(22, false);
    feature(23, false);
    SmallObject *first = declareWithInt("g", TP_INT, nullptr);
    EXPECT_EQ(getObXIdent(FunctionParam(first, 1)), nullptr);
    EXPECT_EQ(declareWithInt("g", TP_INT, "q"), first);
    EXPECT_EQ(getObXIdent(FunctionParam(first, 1)), id("q"));
    EXPECT_EQ(FindInScope(getBlock(first), id("q"), SK_ORDINARY, false, false, true, false),
              FunctionParam(first, 1));
    EXPECT_EQ(shown(), "");
}

// A function without linkage takes the earlier declaration's, in the object and in its type;
// without an earlier one, the default.
TEST_F(FunctionsDeclarationTest, AdjustedLinkageComesFromTheEarlierDeclaration) {
    feature(30, false);
    SmallObject *earlier = declare(ObFun, "e");
    setFunLinkage(earlier, LK_C);
    setFunType(earlier, addFunType(0, t(TP_VOID), nullptr, nullptr, false, false, false, LK_C, 0,
                                   RQ_NONE, nullptr));
    SmallObject *f = declare(ObFun, "f");
    setFunType(f, addFunType(0, t(TP_VOID), nullptr, nullptr, false, false, false, LK_NONE, 0,
                             RQ_NONE, nullptr));
    adjustFunLinkage(f, earlier);
    EXPECT_EQ(getFunLinkage(f), LK_C);
    EXPECT_EQ(getFunLink(getType(f)), LK_C);
    SmallObject *g = declare(ObFun, "g");
    setFunType(g, getType(f));
    adjustFunLinkage(g, nullptr);
    EXPECT_EQ(getFunLinkage(g), Linkage(getDefaultLinkage()));
}

// For a target of two kernels, a function that a pragma of its scope names works in the DSP
// space: its parameters move there, and one of the root list is marked a DSP root. Any other
// function keeps its RISC parameters.
TEST_F(FunctionsDeclarationTest, AFunctionNamedByADspPragmaMovesItsParametersThere) {
    tree->setNKernel(2);
    initMulticore();
    auto *list = new (AllocTTT) DspNameSet();
    list->push_back(PutIdent("filter"));
    auto *roots = new (AllocTTT) DspNameSet();
    roots->push_back(PutIdent("entry"));
    setDspList(Display[0], list);
    setDspRootList(Display[0], roots);
    struct Row {
        const char *name;
        bool dsp, root;
    } rows[] = {{"filter", true, false}, {"entry", true, true}, {"plain", false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SmallObject *f = declareWithInt(row.name, TP_INT);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(isDsp(getParamType(Btype(getType(f)), 0)), row.dsp);
        EXPECT_EQ(getFunDspRoot(f), row.root);
    }
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing
