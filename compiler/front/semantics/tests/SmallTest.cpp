// Tests of the declarator cells and small declaration operations, and of the semantic context
// and the construction and destruction predicates.

#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/Declarator.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {
namespace {

using SmallTest = TypesTest;

TEST_F(SmallTest, DeclaratorCells) {
    for (int32_t code : {1005, 1011, 1017})
        for (int32_t flag : {0, functionCodeFlag})
            EXPECT_TRUE(grpFUNCTION(code | flag)) << (code | flag);
    EXPECT_FALSE(grpFUNCTION(1004));
    EXPECT_FALSE(grpFUNCTION(1018 | functionCodeFlag));
    TCCODE cells[2];
    NUM(cells[0]) = 1005 | functionCodeFlag;
    EXPECT_EQ(NUMF(cells[0]), 1005);
    TYP(cells[1]) = t(TP_INT);
    EXPECT_EQ(cells[1].type, t(TP_INT)) << "a view is the cell's word";
    EXPECT_TRUE(NotIn(0, 0));
    EXPECT_TRUE(NotIn(0x10, 0x01));
    EXPECT_FALSE(NotIn(uint64_t(1) << 40, uint64_t(3) << 39));
    EXPECT_EQ(getDefaultLinkage(), 1);
    setFeature(featureCLinkageDefault, true);
    EXPECT_EQ(getDefaultLinkage(), 2);
    Level = 3;
    SetDepth(7);
    EXPECT_EQ(Depths[3], 7);
    Level = 0;
}

TEST_F(SmallTest, SemanticContext) {
    InitCompareTypes();
    EXPECT_EQ(GetContext(), nullptr);
    EXPECT_FALSE(lambdaContext());
    SmallObject *call = named(ObFunMemb, "operator()");
    SetContext(call);
    EXPECT_FALSE(lambdaContext());
    setFunMembLambda(call, true);
    EXPECT_TRUE(lambdaContext());
    PassNo = 2;
    ContextEx ex = GetContextEx();
    EXPECT_EQ(ex.passNo, 2);
    EXPECT_EQ(ex.context, call);
    InitCompareTypes();
    EXPECT_EQ(GetContext(), nullptr);
}

TEST_F(SmallTest, ConstructionAndDestruction) {
    SmallObject *c = makeClass("C");
    SmallObject *dtor = named(ObFunMemb, "~C");
    neighbours().layouts[c] = FakeLayout{32, 32, 32, dtor};
    EXPECT_TRUE(DestructableType(addArray(type(c), 4)));
    EXPECT_FALSE(DestructableType(addArray(t(TP_INT), 4)));
    EXPECT_FALSE(ConstructableType(type(c))) << "no constructors, no virtual bases";
    neighbours().layouts[c].virtualBases = true;
    EXPECT_TRUE(ConstructableType(type(c)));

    SmallObject *d = makeClass("D");
    setClassForward(d, 1);
    EXPECT_FALSE(DestructableType(type(d))) << "an incomplete class";
    SmallObject *ctor = ReserveObject(getClassLocals(d), ObFunMemb);
    ctor->ident = find_in_hash("D", true);
    setFunMembCtorDtor(ctor, 1);
    setFunMembTrivial(ctor, true);
    EXPECT_FALSE(ConstructableType(type(d)));
    setFunMembTrivial(ctor, false);
    EXPECT_TRUE(ConstructableType(addArray(type(d), 2))) << "its declared constructor";
    EXPECT_FALSE(ConstructableType(t(TP_INT)));
}

} // namespace
} // namespace QOR::FEC::testing
