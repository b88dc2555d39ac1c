// The deep copy: a copy reads as its original, shares no node with it, keeps blocks paired and
// gotos aimed at the copied labels, and copies a long straight-line body without deep recursion.

#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeText.h"

#include <set>

namespace QOR::FEC::testing {
namespace {

// Each test builds a small tree by direct calls, runs clone_tree on it and walks the result
// through its raw links. SetUp calls InitTree2 after the base set-up, before a test uses a
// builder. nodes() turns a tree into a set of addresses, so two trees can be compared by identity,
// while VerbalizeTree compares them by text.
class Tree2CopyTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        InitTree2();
    }
    // Every node reachable through the down and right links.
    static std::set<Node *> nodes(Node *n) {
        std::set<Node *> out;
        std::vector<Node *> work{n};
        while (!work.empty()) {
            Node *x = work.back();
            work.pop_back();
            // A null link or a node already in the set is dropped here, so a shared node counts
            // once and a cycle ends. The semantic links are not followed.
            if (x == nullptr || !out.insert(x).second)
                continue;
            work.push_back(x->down);
            work.push_back(x->right);
        }
        return out;
    }
    static Node *op(NodeTag tag, Node *a, Node *b) { return CreateBinTree(CreateNode(tag), a, b); }
};

TEST_F(Tree2CopyTest, CopyEqualsOriginalAndSharesNoNode) {
    Node *inner =
        AddNode(CreateCmpdNode(), op(N_ASSIGN, CreateIntegerNode(1), CreateIntegerNode(2)));
    Node *body = CreateCmpdNode();
    AddNode(body, op(N_PLUS, CreateIntegerNode(3), CreateIntegerNode(4)));
    AddNode(body, CreateUnTree(CreateNode(N_COMPOUND), inner));
    Node *copy = clone_tree(body, false, false);
    EXPECT_EQ(VerbalizeTree(copy), VerbalizeTree(body));
    std::set<Node *> a = nodes(body), b = nodes(copy);
    // Equal counts show that no node was lost or doubled; the loop then shows that the two address
    // sets are disjoint.
    EXPECT_EQ(a.size(), b.size());
    for (Node *n : b)
        EXPECT_EQ(a.count(n), 0u);
    // The copied blocks are paired with their own end nodes.
    Node *end = static_cast<Node *>(copy->semantic);
    EXPECT_EQ(end->tag, N_END_BLOCK);
    EXPECT_EQ(end->semantic, copy);
    // The end node must also be reachable from the copy, so a pairing into some other tree would
    // fail here.
    EXPECT_EQ(b.count(end), 1u);
}

TEST_F(Tree2CopyTest, GotoFollowsTheCopiedLabel) {
    newFunctionScope();
    Node *body = CreateCmpdNode();
    Node *jump = AddLabel(id("L"), CreateNode(N_GOTO));
    Node *label = AddLabel(id("L"), CreateNode(N_LABEL));
    AddNode(body, jump);
    AddNode(body, label);
    // The third argument decides whether the copied label keeps the original's label object or
    // gets another. The goto must aim at the copied label both ways.
    for (bool keep : {false, true}) {
        Node *copy = clone_tree(body, false, keep);
        Node *copiedGoto = copy->down;
        Node *copiedLabel = copiedGoto->down;
        ASSERT_EQ(copiedLabel->tag, N_LABEL);
        EXPECT_EQ(copiedGoto->semantic, copiedLabel);
        if (keep)
            EXPECT_EQ(copiedLabel->semantic, label->semantic);
        else
            EXPECT_NE(copiedLabel->semantic, label->semantic);
    }
}

TEST_F(Tree2CopyTest, LongStraightLineBody) {
    Node *body = CreateCmpdNode();
    constexpr int statements = 200000;
    for (int i = 0; i < statements; ++i)
        AddNode(body, CreateIntegerNode(int32_t(i)));
    Node *copy = clone_tree(body, false, false);
    int count = 0;
    Node *p = copy->down;
    // The statements form one down chain from the start node, so the walk passes 200000 integers
    // and must stop at the end node, not at null.
    for (; p != nullptr && p->tag == N_INTEGER; p = p->down)
        ++count;
    EXPECT_EQ(count, statements);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tag, N_END_BLOCK);
    EXPECT_EQ(copy->semantic, p);
}

} // namespace
} // namespace QOR::FEC::testing
