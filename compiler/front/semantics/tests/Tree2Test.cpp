// Statement and expression builders, built by direct calls and compared through the trees'
// source-text form.

#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeText.h"

namespace QOR::FEC::testing {
namespace {

// Each test calls a builder and checks the tags, links or text of the node it returns, along with
// what was reported. var() declares an int variable, ref() makes an operand of it and op() joins
// two operands. at() records a position in the host for a node that is expected to draw a
// diagnostic, and shown() gives the reported text to search or to compare with the empty string.
class Tree2Test : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        InitTree2();
    }
    SmallObject *var(const char *name) {
        SmallObject *v = declare(ObVar, name);
        setVarType(v, getFundamentalType(TP_INT));
        return v;
    }
    Node *ref(const char *name) { return CreateDataRefNode(var(name)); }
    static Node *op(NodeTag tag, Node *a, Node *b) { return CreateBinTree(CreateNode(tag), a, b); }
    // Gives the node a position for the diagnostics reported at it.
    Node *at(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    static std::string text(Node *n) { return VerbalizeTree(n); }
};

TEST_F(Tree2Test, IfConvertsItsConditionAndWarnsOfAssignment) {
    Node *assign = at(op(N_ASSIGN, ref("a"), ref("b")));
    Node *tree =
        CreateIfTree(CreateUnTree(CreateNode(N_IF), assign), CreateIntegerNode(1), nullptr);
    EXPECT_NE(shown().find("Possible incorrect assignment"), std::string::npos);
    ASSERT_EQ(tree->tag, N_START_BLCK);
    Node *ifNode = tree->down;
    ASSERT_EQ(ifNode->tag, N_IF);
    // The first right link leads to the holder of the condition. The int assignment now sits below
    // a conversion node whose semantic is the bool type.
    EXPECT_EQ(ifNode->right->down->tag, N_TYPE_CONV);
    EXPECT_EQ(ifNode->right->down->semantic, static_cast<TypeElem *>(getFundamentalType(TP_BOOL)));
    EXPECT_EQ(tree->reserve, CurrentScope());
}

TEST_F(Tree2Test, ComparisonAfterCommaIsLeftUnconverted) {
    Node *list = CreateInitList(N_LIST);
    // The list reads a = b, c < d. Its assignment is not the last element, so no warning is
    // expected, and the closing comparison must not be wrapped in a conversion.
    AddListNode(list, op(N_ASSIGN, ref("a"), ref("b")), false);
    AddListNode(list, op(N_LESS_THAN, ref("c"), ref("d")), false);
    EXPECT_EQ(ExtendCondition(list), list);
    EXPECT_EQ(shown(), "");
    // Two right links reach the holder of the second element, and down leads to the comparison
    // itself.
    EXPECT_EQ(list->right->right->down->tag, N_LESS_THAN);
}

TEST_F(Tree2Test, EmptyForLoop) {
    Node *tree = CreateForTree(CreateNode(N_FOR), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(tree->tag, N_COMPOUND);
    Node *init = tree->right->down;
    ASSERT_EQ(init->tag, N_START_BLCK);
    Node *forNode = init->down;
    ASSERT_EQ(forNode->tag, N_FOR);
    // With no condition given, the builder supplies a bool constant with the text 1, so the loop
    // runs as if its condition were true.
    Node *cond = forNode->right->down;
    EXPECT_EQ(cond->tag, N_BOOL);
    EXPECT_STREQ(static_cast<const char *>(cond->semantic), "1");
    // The holder after the condition stays empty, while the one after that has a block although no
    // body was passed.
    EXPECT_EQ(forNode->right->right->down, nullptr);
    EXPECT_EQ(forNode->right->right->right->down->tag, N_START_BLCK);
}

TEST_F(Tree2Test, IntegerTexts) {
    // Zero, a negative value and the largest int32_t cover the sign and the upper end of the
    // range.
    const std::pair<int32_t, const char *> cases[] = {
        {0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}};
    for (auto [value, textForm] : cases) {
        Node *n = CreateIntegerNode(value);
        EXPECT_EQ(n->tag, N_INTEGER);
        EXPECT_EQ(text(n), textForm);
    }
}

TEST_F(Tree2Test, UndefinedValueTags) {
    // The specifier mask alone picks the tag; int and unsigned share N_INTEGER. The constant
    // carries no value, hence the null semantic.
    const std::pair<uint64_t, NodeTag> cases[] = {
        {SP_INT, N_INTEGER},    {SP_UNSIGNED, N_INTEGER}, {SP_WCHAR, N_WCHAR},
        {SP_CHAR, N_CHARACTER}, {SP_LONG, N_L_INTEGER},   {SP_LONG_LONG, N_LL_INTEGER},
        {SP_DOUBLE, N_DOUBLE},  {SP_BOOL, N_BOOL},        {SP_CHAR32, N_CHAR32}};
    for (auto [mask, tag] : cases) {
        Node *n = UndefinedValue(mask);
        EXPECT_EQ(n->tag, tag);
        EXPECT_EQ(n->semantic, nullptr);
    }
}

TEST_F(Tree2Test, PureSpecifier) {
    EXPECT_TRUE(CheckPureSpecifier(CreateIntegerNode(0)));
    EXPECT_EQ(shown(), "");
    // Only the constant 0 passes. The 1 is refused with a message, so it needs a position, and a
    // null initializer is refused too.
    EXPECT_FALSE(CheckPureSpecifier(at(CreateIntegerNode(1))));
    EXPECT_NE(shown().find("An initializer is not allowed for function"), std::string::npos);
    EXPECT_FALSE(CheckPureSpecifier(nullptr));
}

TEST_F(Tree2Test, GotosBeforeAndAfterTheirLabel) {
    newFunctionScope();
    XSYM *name = id("L");
    Node *firstGoto = AddLabel(name, CreateNode(N_GOTO));
    Node *label = AddLabel(name, CreateNode(N_LABEL));
    Node *secondGoto = AddLabel(name, CreateNode(N_GOTO));
    // The first goto was built before its label, so adding the label has to fill in the target;
    // the second finds the label already there.
    EXPECT_EQ(firstGoto->semantic, label);
    EXPECT_EQ(secondGoto->semantic, label);
    ASSERT_NE(label->semantic, nullptr);
    EXPECT_EQ(static_cast<SmallObject *>(label->semantic)->kind, ObLabel);
    // A second definition yields null instead of a node, so a caller must check the result before
    // linking it into a tree.
    EXPECT_EQ(AddLabel(name, at(CreateNode(N_LABEL))), nullptr);
    EXPECT_NE(shown().find("Duplicate definition of label 'L'"), std::string::npos);
}

} // namespace
} // namespace QOR::FEC::testing
