// Tests that show what the type foundations answer while the templates, the constant
// evaluator and the class layout are not built: what the tree shows is answered, everything
// else fails as not available.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/tests/TypesFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"

namespace QOR::FEC::testing {

// The fixture clears a script that no stand-in reads.
Neighbours &neighbours() {
    static Neighbours unused;
    return unused;
}

namespace {

class StandInTest : public TypesTest {
protected:
    static Node *literal(const char *text) {
        Node *n = CreateNode(N_INTEGER);
        Semantic(n) = const_cast<char *>(text);
        return n;
    }
};

// Integer literals are their own values; any other bound waits for the constant evaluator.
TEST_F(StandInTest, LiteralBoundsCompareByValueOthersNeedTheEvaluator) {
    TypeElem *i = t(TP_INT);
    TypeElem *three = addArrayPreType(i, literal("3"), nullptr);
    EXPECT_TRUE(EQTypes(three, addArrayPreType(i, literal("0x3"), nullptr)));
    EXPECT_FALSE(EQTypes(three, addArrayPreType(i, literal("4"), nullptr)));
    EXPECT_TRUE(EQTypes(three, three));
    Node *sum = CreateNode(N_PLUS);
    EXPECT_THROW(EQTypes(add_node_type(sum), add_node_type(literal("3"))), SubsystemUnavailable);
}

// Dependent trees are the same only as themselves until the templates compare them; an alias
// template is never instantiated on a guess.
TEST_F(StandInTest, TemplateServicesAnswerOnlyWhatTheTreeShows) {
    Node *a = CreateNode(N_EMPTY);
    EXPECT_TRUE(CompareTrees(a, a, nullptr));
    EXPECT_THROW(CompareTrees(a, CreateNode(N_EMPTY), nullptr), SubsystemUnavailable);
    EXPECT_TRUE(CompareTemplateQualifications(a, a, nullptr));
    EXPECT_THROW(CompareTemplateQualifications(a, CreateNode(N_EMPTY), nullptr),
                 SubsystemUnavailable);
    EXPECT_THROW(InstantiateType(t(TP_INT), nullptr, nullptr, InstTypeMode(1, true, false), false),
                 SubsystemUnavailable);
}

// A class instance that is still forward cannot be defined.
TEST_F(StandInTest, ForwardInstancesCannotBeDefined) {
    SmallObject *inst = makeClass("T<int>");
    setClassTmplInfo(inst, makeObject(ObTemplInst));
    setClassForward(inst, 1);
    EXPECT_EQ(CheckForwardAndAbstract(type(inst), useDefine, nullptr), 1);
}

} // namespace
} // namespace QOR::FEC::testing

namespace QOR::FEC::testing {
namespace {

// The evaluator's stand-in: a literal, under casts that keep its value, is an integral constant;
// a variable neither const nor constexpr is none; anything else waits for the evaluator.
TEST_F(StandInTest, EvaluatorAnswersLiteralsAndPlainVariables) {
    auto cast = [](TypeElem *to, Node *operand) {
        Node *conversion = CreateUnTree(CreateNode(N_TYPE_CONV), operand);
        Semantic(conversion) = to;
        return conversion;
    };
    int64_t value = 0;
    EXPECT_EQ(integralConstExpression(cast(t(TP_INT), literal("5")), &value, false, nullptr),
              ICE_CONSTANT);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(
        iCalculateTree(cast(t(TP_BOOL), literal("1000")), false, false, nullptr, nullptr, false)
            ._82.value.integer,
        1);
    // A cast may cut a value it cannot see the width of.
    EXPECT_THROW(integralConstExpression(cast(t(TP_CHAR), literal("1000")), &value, false, nullptr),
                 SubsystemUnavailable);

    SmallObject *plain = named(ObVar, "v");
    setVarType(plain, t(TP_INT));
    Node *ref = CreateNode(N_DATA_REF);
    Semantic(ref) = plain;
    EXPECT_EQ(integralConstExpression(ref, &value, false, nullptr), ICE_NOT_CONSTANT);
    EXPECT_EQ(iCalculateTree(ref, false, false, nullptr, nullptr, false).kind, CT_NONE);
    setVarType(plain, addConst(t(TP_INT)));
    EXPECT_THROW(integralConstExpression(ref, &value, false, nullptr), SubsystemUnavailable);
    setVarType(plain, t(TP_INT));
    setVarConstexpr(plain, true);
    EXPECT_THROW(iCalculateTree(ref, false, false, nullptr, nullptr, false), SubsystemUnavailable);
}

} // namespace
} // namespace QOR::FEC::testing
