// DSP mode: the count that follows the display, the two checks of types and objects, moving a
// type to the DSP side and the pragma lists.

#include "compiler/front/semantics/tests/SemanticsFixture.h"

namespace QOR::FEC::testing {
namespace {

// Each test builds types, objects and scopes by hand, passes them to the DSP routines and compares
// the answer, in places together with the diagnostics that shown() hands over. SetUp() gives the
// tree two kernels before initMulticore(), so the checks are active from the start. A test gets
// into DSP mode by making a function of DSP type the innermost scope, after which an object
// accepted at file scope can be refused.
class MulticoreTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setNKernel(2);
        initMulticore();
    }
    static TypeElem *intType() { return getFundamentalType(TP_INT); }
    // A function whose type is on the DSP side, entered as the innermost scope.
    SmallObject *enterDspFunction() {
        SmallObject *f = declare(ObFun, "kernel");
        setFunType(f, addDsp(addFunType(0, intType(), nullptr, nullptr, false, false, false, LK_CPP,
                                        0, RQ_NONE, nullptr)));
        setFunLocals(f, CreateBlockTables(f, false));
        // The type and the locals are in place before the scope is entered, because callers expect
        // the DSP count to have risen as soon as this returns.
        AddScope(f);
        return f;
    }
};

TEST_F(MulticoreTest, TheCountFollowsDspScopes) {
    EXPECT_TRUE(multicore());
    EXPECT_FALSE(isDspMode());
    enterDspFunction();
    EXPECT_EQ(getDspMode(), 1);
    NewScope(ObCmpd, nullptr, 0); // a block of a DSP function adds nothing
    EXPECT_EQ(getDspMode(), 1);
    // The top scope is now the block, which has no DSP type of its own: with false the query still
    // answers yes, with true it does not.
    EXPECT_TRUE(isDsp(DisplayTop(), false));
    EXPECT_FALSE(isDsp(DisplayTop(), true));
    PredLevel();
    PredLevel();
    EXPECT_EQ(getDspMode(), 0);
}

TEST_F(MulticoreTest, RiscEntitiesInDspMode) {
    SmallObject *riscGlobal = variable("counter", global(), ST_EXTERN);
    SmallObject *dspGlobal = variable("samples", global(), ST_EXTERN);
    setVarType(dspGlobal, addDsp(intType()));
    // At file scope the RISC object is accepted; the identical call fails once the DSP function is
    // entered.
    EXPECT_TRUE(checkDsp(riscGlobal));
    enterDspFunction();
    EXPECT_TRUE(checkDsp(dspGlobal));
    EXPECT_FALSE(checkDsp(riscGlobal));
    EXPECT_NE(shown().find("error 0742: RISC entity counter cannot be used in DSP mode"),
              std::string::npos);
}

TEST_F(MulticoreTest, OneKernelReportsNothing) {
    tree->setNKernel(1);
    initMulticore();
    SmallObject *riscGlobal = variable("counter", global(), ST_EXTERN);
    enterDspFunction();
    EXPECT_TRUE(checkDsp(riscGlobal));
    EXPECT_EQ(shown(), "");
}

TEST_F(MulticoreTest, ClassTypesOnTheWrongSide) {
    SmallObject *risc = makeClass("Risc");
    SmallObject *dsp = makeClass("Dsp");
    setClassType(dsp, addDsp(getClassType(dsp)));
    // The pointer is on the DSP side but the class it points to is not, so the check has to look
    // beneath the pointer.
    EXPECT_FALSE(checkDsp(addDsp(addPtr(getClassType(risc))), true));
    EXPECT_NE(shown().find("error 0742: RISC entity Risc cannot be used in DSP mode"),
              std::string::npos);
    EXPECT_FALSE(checkDsp(getClassType(dsp), false));
    EXPECT_NE(shown().find("error 0741: variables in RISC space cannot designate DSP class "
                           "objects (Dsp)"),
              std::string::npos);
    EXPECT_TRUE(checkDsp(addDsp(addPtr(getClassType(dsp))), true));
    // Empty although two errors came earlier, since shown() returns just the messages added after
    // the previous call.
    EXPECT_EQ(shown(), "");
}

TEST_F(MulticoreTest, PropagateMovesEveryLevel) {
    TypeElem *p = propagateDsp(addPtr(intType()));
    EXPECT_TRUE(isDsp(p));
    EXPECT_TRUE(isDsp(NextCode(p, true, true)));
    // A type that has already been moved comes back as the same pointer.
    EXPECT_EQ(propagateDsp(p), p);

    Btype pars[] = {Btype(addPtr(intType()))};
    TypeElem *f =
        addFunType(1, intType(), pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    TypeElem *moved = propagateDsp(f);
    EXPECT_TRUE(isDsp(moved));
    EXPECT_TRUE(isDsp(getParamType(moved, 0)));
    // The parameter's pointer type moves with the function, while the return type stays as it was.
    EXPECT_EQ(getRetType(moved), intType());

    SmallObject *risc = makeClass("Risc");
    TypeElem *kept = propagateDsp(getClassType(risc));
    // A RISC class cannot be moved: its type comes back unchanged and the error is reported.
    EXPECT_EQ(kept, getClassType(risc));
    EXPECT_NE(shown().find("error 0742: RISC entity Risc"), std::string::npos);
}

TEST_F(MulticoreTest, PragmaListsOfAScope) {
    auto *list = new (AllocTTT) DspNameSet();
    list->push_back(PutIdent("filter"));
    auto *roots = new (AllocTTT) DspNameSet();
    roots->push_back(PutIdent("entry"));
    setDspList(Display[0], list);
    setDspRootList(Display[0], roots);
    // Starts as the opposite of the expected answer, so a call that failed to write it would be
    // noticed.
    bool fromRoot = true;
    EXPECT_TRUE(declaredAsDsp(nullptr, "filter", fromRoot));
    EXPECT_FALSE(fromRoot);
    EXPECT_TRUE(declaredAsDsp(Display[0], "entry", fromRoot));
    EXPECT_TRUE(fromRoot);
    EXPECT_FALSE(declaredAsDsp(nullptr, "other", fromRoot));
    SmallObject *cls = makeClass("C");
    fromRoot = true;
    EXPECT_FALSE(declaredAsDsp(cls, "filter", fromRoot));
    EXPECT_TRUE(fromRoot); // left alone for a scope that is no namespace
}

} // namespace
} // namespace QOR::FEC::testing
