// Tests that show what the type foundations answer while the templates, the constant
// evaluator and the class layout are not built: expressions inside types compare only as the
// same tree, classes cannot be measured, and nothing needs destruction.

#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {

// The fixture clears a script that no stand-in reads.
Neighbours &neighbours() {
    static Neighbours unused;
    return unused;
}

namespace {

using StandInTest = TypesTest;

TEST_F(StandInTest, ExpressionBoundsAreNeverEqualWithoutTheEvaluator) {
    TypeElem *i = t(TP_INT);
    Node *three = CreateNode(N_EMPTY);
    Node *alsoThree = CreateNode(N_EMPTY);
    TypeElem *a = addArrayPreType(i, three, nullptr);
    EXPECT_FALSE(EQTypes(a, addArrayPreType(i, alsoThree, nullptr)));
    EXPECT_FALSE(EQTypes(add_node_type(three), add_node_type(three)))
        << "no value, so not even one tree matches itself";
    EXPECT_TRUE(EQTypes(a, a));
}

TEST_F(StandInTest, ClassesCannotBeMeasuredOrDestroyed) {
    SmallObject *c = makeClass("C");
    int32_t ir = 0, size = 0, align = 0;
    EXPECT_EQ(get_sizes(type(c), &ir, &size, &align), -1);
    EXPECT_EQ(SizeOfType(type(c), nullptr), 0);
    EXPECT_FALSE(DestructableType(type(c)));
    SmallObject *v = named(ObVar, "v");
    setVarType(v, type(c));
    EXPECT_FALSE(IsDestructable(v));
    SmallObject *inst = makeClass("T<int>");
    setClassTmplInfo(inst, makeObject(ObTemplInst));
    setClassForward(inst, 1);
    EXPECT_EQ(CheckForwardAndAbstract(type(inst), useDefine, nullptr), 1);
}

} // namespace
} // namespace QOR::FEC::testing
