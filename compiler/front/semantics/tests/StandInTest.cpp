// Tests that show what the type foundations answer over the fakes of the templates, the
// constant evaluator and the class layout: what the tree shows is answered, everything else
// fails as not available.

#include "compiler/base/kernel/Unavailable.h"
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
TEST_F(StandInTest, BoundsOtherThanTheSameNeedTheEvaluator) {
    TypeElem *i = t(TP_INT);
    TypeElem *three = addArrayPreType(i, literal("3"), nullptr);
    EXPECT_TRUE(EQTypes(three, three));
    EXPECT_THROW(EQTypes(three, addArrayPreType(i, literal("0x3"), nullptr)), SubsystemUnavailable);
}

// An alias template is never instantiated on a guess.
TEST_F(StandInTest, TemplateServicesAnswerOnlyWhatTheTreeShows) {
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

// Below the semantics library there is no evaluator: every evaluation fails as not available.
TEST_F(StandInTest, EvaluatorIsNotAvailableBelowTheSemantics) {
    int64_t value = 0;
    Node *five = literal("5");
    EXPECT_THROW(integralConstExpression(five, &value, false, nullptr), SubsystemUnavailable);
    EXPECT_THROW(iCalculateTree(five, false, false, nullptr, nullptr, false), SubsystemUnavailable);
    EXPECT_THROW(EQGeneralTypeValues(general_type(), general_type()), SubsystemUnavailable);
}

} // namespace
} // namespace QOR::FEC::testing
