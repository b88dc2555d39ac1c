// static_assert and noexcept over a scripted evaluator (this program's iCalculateTree answers
// the kind and value a test sets): which value kinds pass, fail with the message, are no
// constant, or keep the assertion for later, and the value a noexcept clause keeps.

#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"

#include <string>

namespace QOR::FEC {

namespace {
IRI::general_type scripted;
} // namespace

IRI::general_type iCalculateTree(IRI::Node *, bool, bool, IRI::general_type *, IRI::SmallObject *,
                                 bool) {
    return scripted;
}

namespace testing {
namespace {

class StaticAssertTest : public SemanticsTest {
protected:
    Node *positioned(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    Node *message(const char *text) {
        Node *n = positioned(CreateNode(N_STRING));
        Semantic(n) = MakeString(text);
        return n;
    }
};

TEST_F(StaticAssertTest, EachValueKindHasItsVerdict) {
    struct Case {
        const_types kind;
        int64_t value;
        const char *shown; // the diagnostic expected, or "" when the assertion passes
    };
    const Case cases[] = {
        {CT_INTEGER, 1, ""},
        {CT_INTEGER, 0, "error 0778: static_assert failed: no"},
        {CT_NONE, 0, "error 0777"},
        {CT_STRING, 0, "error 0777"},
        // A floating value is no integral constant the assertion can test.
        {CT_REAL, 0, "error 0777"},
        {CT_OBJECT, 0, "error 0777"},
        {CT_POINTER, 0, "error 0778"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        scripted = {};
        scripted.kind = c.kind;
        scripted._82.value.integer = c.value;
        EXPECT_EQ(processStaticAssert(positioned(CreateIntegerNode(1)), message("no")), nullptr);
        const std::string text = shown();
        if (*c.shown == 0)
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
}

TEST_F(StaticAssertTest, ADependentConditionIsKeptAndAMissingMessageReported) {
    scripted = {};
    scripted.kind = CT_DEPENDENT;
    Node *kept = processStaticAssert(positioned(CreateIntegerNode(1)), message("later"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Type(kept), N_STATIC_ASSERT);
    EXPECT_EQ(shown(), "");

    scripted.kind = CT_INTEGER;
    scripted._82.value.integer = 1;
    EXPECT_EQ(
        processStaticAssert(positioned(CreateIntegerNode(1)), positioned(CreateIntegerNode(2))),
        nullptr);
    EXPECT_NE(shown().find("error 0776"), std::string::npos);
}

TEST_F(StaticAssertTest, NoexceptKeepsTheTruthOfItsConditionAndDropsTheOperand) {
    struct Case {
        const_types kind;
        int64_t value;
        bool answer;
        bool evaluated;    // the operand is gone and the value word holds the truth
        const char *shown; // the diagnostic expected, or ""
    };
    const Case cases[] = {
        {CT_INTEGER, 2, true, true, ""},
        {CT_INTEGER, 0, false, true, ""},
        {CT_NONE, 0, false, false, "error 0777"},
        {CT_REAL, 0, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        scripted = {};
        scripted.kind = c.kind;
        scripted._82.value.integer = c.value;
        Node *spec = CreateUnTree(CreateNode(N_NOEXCEPT2), positioned(CreateIntegerNode(1)));
        EXPECT_EQ(processNoexceptSpecification(spec), c.answer);
        EXPECT_EQ(Right(spec) == nullptr, c.evaluated);
        if (c.evaluated) {
            EXPECT_EQ(intptr_t(Reserve(spec)), c.answer ? 1 : 0);
        }
        const std::string text = shown();
        if (*c.shown == 0)
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
    // noexcept alone is true, and asking again keeps the answer.
    Node *bare = CreateNode(N_NOEXCEPT2);
    EXPECT_TRUE(processNoexceptSpecification(bare));
    EXPECT_TRUE(processNoexceptSpecification(bare));
    EXPECT_EQ(intptr_t(Reserve(bare)), 1);
}

} // namespace
} // namespace testing
} // namespace QOR::FEC
