// Tests of the tree dumps: small trees built through the tree's builders, dumped through a debug
// hook that collects the text, compared with the exact expected lines.

#include "compiler/tree/TreeDump.h"

#include "compiler/tree/Verbalize.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// Text gathered from the debug hook, through which the dumps send their output. The fixture
// installs the hook for each test, and dump() empties this string, prints one tree and returns
// what arrived. Expected lines contain node numbers, so the order of creation matters: the root is
// node 1, the first node a test makes is 2, and builders use up numbers for the slots they add.
// Inserting or moving a node in a test shifts the numbers after it.
std::string collected;

// Appends, so the pieces of a dump add up to one text. A single piece longer than 1023 characters
// would be cut and fail the comparison.
void collect(int level, const char *format, va_list args) {
    EXPECT_EQ(level, 3);
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    collected += buffer;
}

class TreeDumpTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        collected.clear();
        DebugMessage = collect;
    }
    void TearDown() override {
        // The hook goes first, so that nothing sent while the tree is destroyed reaches collect.
        DebugMessage = nullptr;
        TreeTest::TearDown();
    }

    static std::string dump(Node *n, int w) {
        collected.clear();
        PrintTree(n, w);
        return collected;
    }

    // A number literal with its text.
    static Node *literal(const char *text) {
        Node *n = node(N_INTEGER);
        n->state = NS_PART_DEFINED;
        // Only the pointer is stored, so the text must outlive the node; the string literals
        // passed here do.
        n->semantic = const_cast<char *>(text);
        return n;
    }
};

TEST_F(TreeDumpTest, MissingSubtreeAndNoHook) {
    EXPECT_EQ(dump(nullptr, 0), " NO SUB-TREE\n");
    // The width is the column of the text, except that width 0 still gives one blank. Children are
    // printed 4 deeper.
    EXPECT_EQ(dump(nullptr, 4), "    NO SUB-TREE\n");

    DebugMessage = nullptr;
    EXPECT_EQ(dump(literal("1"), 0), "");
    PrintNodes();
    EXPECT_EQ(collected, "");
}

TEST_F(TreeDumpTest, HeaderCarriesNamePaddingNumberPositionAndFlags) {
    // The root START node is node 1.
    for (int i = 0; i < 5; ++i)
        node(N_UNKNOWN);
    // The five fillers took numbers 2 to 6, so this node is 7 and prints as .007.
    Node *n = literal("42");
    n->pos.line = 3;
    n->pos.col = 5;
    EXPECT_EQ(dump(n, 4), "    INTEGER   .007(3,5) Literal: 42\n");

    n->treeProcessed = true;
    // The flags print in a fixed order, not the order they are set in: L-VALUE comes after TD.
    n->lValue = true;
    n->typeDependent = true;
    EXPECT_EQ(dump(n, 0), " INTEGER   .007(3,5) Procd; TD L-VALUE; Literal: 42\n");
}

TEST_F(TreeDumpTest, BlockWithStatementsAndOperands) {
    Node *block = CreateCmpdNode(); // 2 and its END BLOCK 3
    Node *a = literal("1");
    Node *b = literal("2");
    Node *plus = node(N_PLUS);
    AddNode(block, CreateBinTree(plus, a, b)); // slots 7 and 8
    Node *ret = node(N_RETURN);
    AddNode(block, CreateUnTree(ret, nullptr));
    // The operand slots 7 and 8 use up numbers but get no lines, which is why RETURN is 9 and the
    // operands stand directly under PLUS.
    EXPECT_EQ(dump(block, 0), " START BLCK.002(0,0) its END.3; its BLOCK == NULL; Enclosed = NULL\n"
                              "    PLUS      .006(0,0) State =0();\n"
                              "        INTEGER   .004(0,0) Literal: 1\n"
                              "        INTEGER   .005(0,0) Literal: 2\n"
                              "    RETURN    .009(0,0)\n"
                              " END BLOCK .003(0,0) its START.002\n");
}

TEST_F(TreeDumpTest, EmptySlotShowsDownAndRightDeeper) {
    Node *slot = node(N_EMPTY);
    // An empty slot that is itself the root of the dump is shown, with both its links; the missing
    // right one prints as a missing subtree.
    BindNodes(slot, literal("7"), 0);
    EXPECT_EQ(dump(slot, 4), "    EMPTY     .002(0,0) EMPTY\n"
                             "    DOWN\n"
                             "        INTEGER   .003(0,0) Literal: 7\n"
                             "    RIGHT\n"
                             "        NO SUB-TREE\n");
}

TEST_F(TreeDumpTest, StringLiteralEscapesQuoteAndUnprintables) {
    Node *s = node(N_STRING);
    // The characters have no terminating zero after them. The quote comes out with a backslash and
    // the newline as \xa, without a leading zero.
    static const char record[] = {4, 0, 0, 0, 'a', '"', '\n', 'b'};
    s->semantic = const_cast<char *>(record);
    EXPECT_EQ(dump(s, 0), " STRING    .002(0,0) Literal: \"a\\\"\\xab\"\n");
    s->semantic = nullptr;
    EXPECT_EQ(dump(s, 0), " STRING    .002(0,0) Literal: NULL");
}

TEST_F(TreeDumpTest, CallArgumentsShowTheirCopyConstructors) {
    Node *callee = literal("5");
    Node *call = node(N_FUN_CALL);
    Node *argument = literal("6");
    Node *arguments = list(N_LIST, {argument}); // 5 and its element 6
    CreateBinTree(call, callee, arguments);
    SmallObject *copy = makeObject(ObFun);
    // The copy constructor hangs on the list slot above the argument, not on the argument node.
    argument->up->reserve = copy;
    std::string copyText = VerbalizeObject(copy, false, false, false);

    EXPECT_EQ(dump(call, 0), " FUN-CALL  .003(0,0) TYPE=NULL; First param: NULL\n"
                             "    INTEGER   .002(0,0) Literal: 5\n"
                             "    LIST      .005(0,0) LAST=.006\n"
                             "        CopyCtor=" +
                                 copyText +
                                 "\n"
                                 "        INTEGER   .004(0,0) Literal: 6\n");
    // The flag is global, so it must be off again after the call, or the next dump of a bare list
    // would show copy constructors too.
    EXPECT_FALSE(seeCopyCtor);
    // Outside a call the same list shows no copy constructors.
    EXPECT_EQ(dump(arguments, 0), " LIST      .005(0,0) LAST=.006\n"
                                  "    INTEGER   .004(0,0) Literal: 6\n");
}

TEST_F(TreeDumpTest, NodeLinesShowLinksByNumber) {
    Node *lone = literal("1");
    collected.clear();
    EXPECT_EQ(print_node(lone), lone);
    EXPECT_EQ(collected,
              "  2 INTEGER   : PART DEFINED; right:NONE; left:NONE; up:NONE; down:NONE\n");

    Node *op = node(N_NEGATION);
    CreateUnTree(op, lone); // slot 4
    collected.clear();
    PrintNodes(op);
    // The walk goes from the operator to its slot and then down to the operand. Binding changed
    // node 2 as well: its up link was NONE above and is now 4.
    EXPECT_EQ(collected, "  3 NEGATION  : NOT DEFINED ; right:4; left:NONE; up:NONE; down:NONE\n"
                         "  4 EMPTY     : NOT DEFINED ; right:NONE; left:3; up:NONE; down:2\n"
                         "  2 INTEGER   : PART DEFINED; right:NONE; left:NONE; up:4; down:NONE\n");
    EXPECT_EQ(print_node(nullptr), nullptr);
}

} // namespace
} // namespace QOR::IRI
