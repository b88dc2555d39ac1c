// Statement actions that no whole unit reaches in this build, run on hand-made values: a do loop
// (whose condition is an expression), structured exception handling with and without its
// dialect feature, and nested function definitions with and without theirs.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace QOR::FEC {
namespace {

using namespace IRI;

class StatementActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<TTT>();
        tree->set_ttt();
        InitErrors();
        setDiagnosticsHost(&host);
    }
    void TearDown() override {
        setDiagnosticsHost(nullptr);
        for (int32_t f : {63, 142})
            setFeature(f, false);
        TTT::set_ttt(nullptr);
        tree.reset();
    }

    std::unique_ptr<TTT> tree;
    testing::FakeFrontEnd host;
    SemanticValue result{};
    SemanticValue rhs[6]{};
};

// A do body that is a single statement is wrapped in a block that carries the loop's scope; the
// condition follows the body.
TEST_F(StatementActionsTest, DoLoopWrapsASingleStatementBody) {
    BlockTables *scope = CreateBlockTables(nullptr, false);
    Node *loop = CreateNode(N_DO);
    struct {
        BlockTables *scope;
        Node *node;
    } keyword{scope, loop};
    std::memcpy(&rhs[0], &keyword, sizeof keyword);
    rhs[1].node = CreateNode(N_BREAK);
    Node *list = CreateInitList(N_LIST);
    AddListNode(list, CreateNode(N_BOOL), false);
    rhs[3].node = list;
    ASSERT_EQ(grammarAction(585, result, rhs), 0);
    ASSERT_EQ(result.node, loop);
    Node *body = Operand(loop, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Type(body), N_START_BLCK);
    EXPECT_EQ(Reserve(body), scope);
    EXPECT_EQ(Type(Down(body)), N_BREAK);
    ASSERT_NE(Operand(loop, 1), nullptr);
    EXPECT_EQ(Type(Operand(loop, 1)), N_TYPE_CONV);
}

TEST_F(StatementActionsTest, StructuredExceptionHandlingNeedsItsFeature) {
    ASSERT_EQ(grammarAction(627, result, rhs), 0);
    EXPECT_EQ(result.node, nullptr);
    EXPECT_NE(host.take().find("error 0024: SEH statements is not supported"), std::string::npos);
    setFeature(63, true);
    ASSERT_EQ(grammarAction(627, result, rhs), 0);
    ASSERT_NE(result.node, nullptr);
    EXPECT_EQ(Type(result.node), N_LEAVE);
    EXPECT_EQ(host.take(), "");
}

TEST_F(StatementActionsTest, NestedDefinitionsStayOnlyWithNestedFunctions) {
    rhs[0].node = CreateNode(N_FUN_BODY);
    ASSERT_EQ(grammarAction(543, result, rhs), 0);
    EXPECT_EQ(result.node, nullptr);
    setFeature(142, true);
    ASSERT_EQ(grammarAction(543, result, rhs), 0);
    EXPECT_EQ(result.node, rhs[0].node);
}

} // namespace
} // namespace QOR::FEC
