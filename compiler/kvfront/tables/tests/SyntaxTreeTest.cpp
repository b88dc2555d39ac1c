// Tests of syntax-tree building, linking, walking, copying and releasing.
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// Builds small trees by hand and checks the links that the tree routines leave behind. Operands
// hang on cells of kind 2, statements form a chain that starts at a list head and ends at a node
// kept in the head's object field, and the program is one long chain behind a fixed head. The walk
// callback has no argument for a result, so it collects into this shared vector, which must be
// cleared before a walk. Trees are released by the test that made them, mostly with FreeTree.
std::vector<int32_t> visited;
Node *record(Node *node) {
    visited.push_back(node->kind);
    return node;
}

// The statements begin at the head's next link and stop before the closing node, which the head's
// object field names. For an empty list the two coincide and the result is empty. The argument has
// to be a list head, or the loop will not meet its end.
std::vector<int32_t> statementKinds(Node *list) {
    std::vector<int32_t> kinds;
    for (Node *n = list->next; n != list->object; n = n->next)
        kinds.push_back(n->kind);
    return kinds;
}

TEST_F(TablesTest, OperandsHangOnCells) {
    Node *a = NewNode(57), *b = NewNode(57);
    Node *plus = MakeBinaryNode(NewNode(9), a, b);
    // A cell's next link leads to its operand and its firstChild link to the following cell: root,
    // cell, a, and from the same cell to the second cell, then b.
    ASSERT_EQ(2, plus->firstChild->kind);
    EXPECT_EQ(a, plus->firstChild->next);
    EXPECT_EQ(plus->firstChild, a->previous);
    EXPECT_EQ(b, plus->firstChild->firstChild->next);
    EXPECT_EQ(b, Operand(plus, 2));
    EXPECT_EQ(3, a->mode);
    visited.clear();
    WalkTree(plus, record);
    // A node comes before its operands and the cells are visited too, hence 9, then cell and
    // operand twice.
    EXPECT_EQ((std::vector<int32_t>{9, 2, 57, 2, 57}), visited);
    FreeTree(plus, true);
}

TEST_F(TablesTest, StatementListsAppendAndSplice) {
    Node *s = NewNode(29);
    // Without a list to append to, a new head of kind 5 is made around the statement.
    Node *list = AppendStatement(nullptr, s);
    EXPECT_EQ(5, list->kind);
    EXPECT_EQ(std::vector<int32_t>{29}, statementKinds(list));
    Node *pair = AppendStatement(NewNode(30), NewNode(32));
    EXPECT_EQ((std::vector<int32_t>{30, 32}), statementKinds(pair));
    // Appending a list moves its statements over instead of nesting it, so no kind 5 appears among
    // the members and releasing the one list is enough.
    AppendStatement(list, pair);
    EXPECT_EQ((std::vector<int32_t>{29, 30, 32}), statementKinds(list));
    FreeTree(list, true);
}

TEST_F(TablesTest, ElementAndCommaLists) {
    Node *list = NewSelfNode(58);
    // An empty list names itself as its last cell; after an append the object field names the cell
    // of the newest element.
    EXPECT_EQ(list, list->object);
    Node *e = NewNode(57);
    e->line = 42;
    AppendToList(list, e);
    EXPECT_EQ(list->firstChild, list->object);
    // The list takes its line from the appended element.
    EXPECT_EQ(42, list->line);
    Node *comma = MakeUnaryNode(NewNode(58), NewNode(57));
    Node *first = NewNode(40);
    InsertIntoList(comma, first);
    EXPECT_EQ(first, Operand(comma, 1));
    Node *single = NewNode(57);
    // A node that is not a list is wrapped in a new node of kind 58, with the inserted node in
    // front and the old one second. The result must therefore be used in place of the argument.
    Node *made = InsertIntoList(single, NewNode(40));
    EXPECT_EQ(58, made->kind);
    EXPECT_EQ(single, Operand(made, 2));
    printed();
    Node *orphan = NewNode(40);
    // A refused insertion does not take the node over, so the caller still has to release it.
    EXPECT_EQ(nullptr, InsertIntoList(nullptr, orphan));
    FreeNode(orphan);
    EXPECT_NE(std::string::npos, printed().find("NULL list"));
    for (Node *n : {list, comma, made})
        FreeTree(n, true);
}

TEST_F(TablesTest, IntegerConstantsShareTheZeroText) {
    Node *a = MakeIntConstNode(0), *b = MakeIntConstNode(0), *c = MakeIntConstNode(-5);
    // Both zero nodes point at the same text, so that text must not be changed through one of
    // them.
    EXPECT_EQ(a->object, b->object);
    EXPECT_STREQ("-5", static_cast<const char *>(c->object));
    EXPECT_TRUE(IsPureSpecifier(a));
    EXPECT_FALSE(IsPureSpecifier(c));
    EXPECT_NE(std::string::npos,
              printed().find("cannot specify initializer in function declaration"));
    FreeTree(b, true);
}

TEST_F(TablesTest, CopyTreeRedirectsGotosToCopiedLabels) {
    Object label = DeclareObject(FindOrAddName("L"), 12);
    Node *labelStatement = NewNode(39);
    labelStatement->object = label;
    Node *jump = NewNode(31);
    // A goto refers to the label statement, not to the label object, so a copied goto has to be
    // led to the copied statement.
    jump->object = labelStatement;
    Node *body = AppendStatement(AppendStatement(nullptr, labelStatement), jump);
    Node *copy = CopyTree(body);
    Node *copiedLabel = copy->next;
    Node *copiedJump = copiedLabel->next;
    ASSERT_EQ(39, copiedLabel->kind);
    ASSERT_EQ(31, copiedJump->kind);
    EXPECT_EQ(copiedLabel, copiedJump->object);
    // The copied statement also gets a label object of its own, so the copy can be placed in
    // another function without sharing the label.
    EXPECT_NE(label, copiedLabel->object);
    EXPECT_EQ(12, objKind(static_cast<Object>(copiedLabel->object)));
    EXPECT_EQ(copiedJump->next, copy->object);
    // The closing node points back to the head of its own list; in a copy it must name the copied
    // head.
    EXPECT_EQ(copy, static_cast<Node *>(copy->object)->object);
    FreeTree(body, true);
    FreeTree(copy, true);
}

TEST_F(TablesTest, FreeTreeCanKeepTheStartingNode) {
    Node *root = MakeUnaryNode(NewNode(8), NewNode(57));
    root->next = NewNode(29);
    FreeTree(root, false);
    // With false the operands go but the starting node stays, its child link cleared, and it is
    // still the caller's to release.
    EXPECT_EQ(nullptr, root->firstChild);
    FreeNode(root);
}

// Without the constant folder no case value is a constant.
TEST_F(TablesTest, CaseLabelsAndValueChecks) {
    EXPECT_EQ(nullptr, MakeCaseLabel(MakeIntConstNode(7)));
    EXPECT_NE(std::string::npos, printed().find("constant expression required case"));
    // A conversion to void marks the value as dropped on purpose, so the check stays silent; the
    // same kind of operand without it is reported.
    Node *toVoid = MakeConvNode(chain({tpVoid}), NewNode(57));
    CheckValueUsed(toVoid);
    EXPECT_EQ("", printed());
    Node *plain = NewNode(57);
    CheckValueUsed(plain);
    EXPECT_NE(std::string::npos, printed().find("expression value not used"));
    FreeType(static_cast<TypeChain>(toVoid->object));
    for (Node *n : {toVoid, plain})
        FreeTree(n, true);
}

TEST_F(TablesTest, ProgramChainCollectsStatements) {
    SetProgram(nullptr);
    EXPECT_NE(std::string::npos, printed().find("no program"));
    // The list is taken apart on the way in: its two statements and the single node make three,
    // and the list head is not counted.
    AppendToProgram(AppendStatement(NewNode(56), NewNode(56)));
    AppendToProgram(NewNode(4));
    int count = 0;
    for (Node *n = ProgramHead()->next; n != nullptr; n = n->next)
        ++count;
    EXPECT_EQ(3, count);
    // The release starts behind the program's head, which stays in place.
    FreeTree(ProgramHead()->next, true);
}

} // namespace
