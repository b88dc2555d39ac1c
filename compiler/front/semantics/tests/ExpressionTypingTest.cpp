// The typing of hand-built expression trees: the types of literals and string literals in C and
// C++ (a literal of several characters as the constant of its value), names of objects with
// their value categories, comma lists, sizeof of a type, and the built-in operator rule.

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/FakeEvaluator.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"

#include <cstring>

namespace QOR::FEC::testing {
namespace {

class ExpressionTypingTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setTypesDescription(chipDescription(), 0);
        InitTypes2();
        InitExpressionTyping();
        InitConversions();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    // A literal node whose value record holds a length word and the bytes.
    static Node *literal(NodeTag tag, const char *bytes, int32_t length) {
        Node *n = CreateNode(tag);
        auto *record = static_cast<char *>(place_forever(size_t(length) + 4));
        std::memcpy(record, &length, sizeof length);
        std::memcpy(record + 4, bytes, size_t(length));
        Semantic(n) = record;
        return n;
    }
    static Node *number(NodeTag tag, const char *text) {
        Node *n = CreateNode(tag);
        Semantic(n) = PutIdent(text);
        return n;
    }
};

TEST_F(ExpressionTypingTest, LiteralsHaveTheTypesOfTheirForms) {
    struct Row {
        NodeTag tag;
        TPCODE code;
    } rows[] = {
        {N_INTEGER, TP_INT},           {N_U_INTEGER, TP_UINT},
        {N_L_INTEGER, TP_LONG},        {N_UL_INTEGER, TP_ULONG},
        {N_LL_INTEGER, TP_LLONG},      {N_ULL_INTEGER, TP_ULLONG},
        {N_FLOAT, TP_FLOAT},           {N_DOUBLE, TP_DOUBLE},
        {N_LONG, TP_LDOUBLE},          {N_BOOL, TP_BOOL},
        {N_CHAR16, TP_CHAR16},         {N_CHAR32, TP_CHAR32},
        {N_IMAGINARY_UNIT, TP_CFLOAT},
    };
    for (const Row &row : rows) {
        Node *n = number(row.tag, "1");
        EXPECT_EQ(Tree_Type(n, false), t(row.code)) << NodeName(n);
        EXPECT_TRUE(TreeProcessed(n));
        EXPECT_FALSE(L_Value(n));
    }
    // A literal without value is given the value 0.
    Node *empty = CreateNode(N_INTEGER);
    Tree_Type(empty, false);
    EXPECT_STREQ(static_cast<const char *>(Semantic(empty)), "0");
    // 'a' is a char; 'ab' is an int and becomes the integer constant of its value.
    EXPECT_EQ(Tree_Type(literal(N_CHARACTER, "a", 1), false), t(TP_CHAR));
    Node *two = literal(N_CHARACTER, "ab", 2);
    constantValues[two] = 0x6162;
    EXPECT_EQ(Tree_Type(two, false), t(TP_INT));
    EXPECT_EQ(Type(two), N_INTEGER);
    EXPECT_STREQ(static_cast<const char *>(Semantic(two)), "24930");
}

// L'a' is a wchar_t in C++; in C, where wchar_t is no keyword, it has the underlying integer
// type, and when that is int the literal becomes an integer constant.
TEST_F(ExpressionTypingTest, WideCharactersByDialect) {
    const auto savedType = WCHAR_TYPE[0];
    WCHAR_TYPE[0] = TP_WCHAR;
    // A wide character's record holds one 32-bit unit.
    Node *cpp = literal(N_WCHAR, std::string("a\0\0\0", 4).c_str(), 4);
    EXPECT_EQ(Tree_Type(cpp, false), t(TP_WCHAR));
    EXPECT_EQ(Type(cpp), N_WCHAR);
    WCHAR_TYPE[0] = TP_INT;
    Node *c = literal(N_WCHAR, std::string("a\0\0\0", 4).c_str(), 4);
    constantValues[c] = 97;
    EXPECT_EQ(Tree_Type(c, false), t(TP_INT));
    EXPECT_EQ(Type(c), N_INTEGER);
    EXPECT_STREQ(static_cast<const char *>(Semantic(c)), "97");
    WCHAR_TYPE[0] = savedType;
}

// noexcept of a constant operand is true; of a dependent one, value-dependent.
TEST_F(ExpressionTypingTest, NoexceptOfAConstantIsTrue) {
    Node *constant = CreateUnTree(CreateNode(N_NOEXCEPT), number(N_INTEGER, "3"));
    EXPECT_EQ(Tree_Type(constant, false), t(TP_BOOL));
    EXPECT_EQ(ReserveOffset(constant), 1);
    EXPECT_TRUE(TreeProcessed(constant));
    Node *operand = CreateNode(N_INCOMPLETE);
    Node *dependent = CreateUnTree(CreateNode(N_NOEXCEPT), operand);
    EXPECT_EQ(Tree_Type(dependent, false), t(TP_BOOL));
    EXPECT_TRUE(ValueDependent(dependent));
    EXPECT_FALSE(TreeProcessed(dependent));
}

// A string literal is an lvalue: it names its array object.
TEST_F(ExpressionTypingTest, StringsAreArraysConstOutsideC) {
    for (bool c : {false, true}) {
        feature(6, c);
        TypeElem *element = c ? t(TP_CHAR) : addConst(t(TP_CHAR));
        Node *s = literal(N_STRING, "ab", 3);
        EXPECT_EQ(Tree_Type(s, false), static_cast<TypeElem *>(addArray(element, 3))) << c;
        EXPECT_TRUE(L_Value(s));
        EXPECT_FALSE(X_Value(s));
    }
    // A char16_t string counts its elements in 2-byte units and is always const.
    feature(6, true);
    EXPECT_EQ(Tree_Type(literal(N_STRING16, "a\0\0\0", 4), false),
              static_cast<TypeElem *>(addArray(addConst(t(TP_CHAR16)), 2)));
}

TEST_F(ExpressionTypingTest, NamesGiveTheObjectTypeAndCategory) {
    SmallObject *x = variable("x", global(), ST_AUTO);
    Node *ref = CreateDataRefNode(x);
    EXPECT_EQ(Tree_Type(ref, false), t(TP_INT));
    EXPECT_TRUE(L_Value(ref));
    EXPECT_TRUE(TreeProcessed(ref));
    // Typing is idempotent: a typed node answers its type without looking again.
    setVarType(x, t(TP_LONG));
    EXPECT_EQ(Tree_Type(ref, false), t(TP_INT));
    // A failed declaration abandons the expression.
    Node *failed = CreateDataRefNode(declare(ObUndefined, "u"));
    EXPECT_THROW(Tree_Type(failed, false), Btype);
}

TEST_F(ExpressionTypingTest, ListsTakeTheLastElement) {
    feature(39, true);
    SmallObject *x = variable("x", global(), ST_AUTO);
    Node *list = CreateInitList(N_LIST);
    AddListNode(list, number(N_DOUBLE, "1.0"), false);
    AddListNode(list, CreateDataRefNode(x), false);
    Node *comma = ConvertListToComma(list);
    EXPECT_EQ(Tree_Type(comma, false), t(TP_INT));
    EXPECT_TRUE(L_Value(comma));
    EXPECT_TRUE(TreeProcessed(comma));
}

// A node of no expression rule (a SYNC left by a pseudo-destructor call) has no type: typing it
// answers null, reports nothing and leaves it visited, not processed.
TEST_F(ExpressionTypingTest, ANodeOfNoRuleHasNoType) {
    Node *sync = CreateNode(N_SYNC);
    EXPECT_EQ(Tree_Type(sync, false), nullptr);
    EXPECT_TRUE(Visited(sync));
    EXPECT_FALSE(TreeProcessed(sync));
    EXPECT_EQ(shown(), "");
}

TEST_F(ExpressionTypingTest, SizeofMeasuresATypeAndRejectsVoid) {
    Node *ok = CreateUnTree(CreateNode(N_SIZEOF), CreateTypeIdNode(t(TP_INT), false));
    EXPECT_EQ(Tree_Type(ok, false), t(TP_UINT));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Reserve(ok)), SizeOfType(t(TP_INT), nullptr));
    EXPECT_EQ(unevaluatedContext, 0);
    Node *bad = CreateUnTree(CreateNode(N_SIZEOF), CreateTypeIdNode(t(TP_VOID), false));
    feature(82, false);
    host.nodes.insert_or_assign(bad, Pos(bad));
    EXPECT_THROW(Tree_Type(bad, false), Btype);
    EXPECT_EQ(Type(bad), N_INTEGER);
    EXPECT_NE(shown().find("0203"), std::string::npos);
}

// An operator node of arithmetic operands takes the built-in rule: the usual arithmetic
// conversions give the result type, and the node is complete once its operands are.
TEST_F(ExpressionTypingTest, ArithmeticOperatorsTakeTheBuiltInRule) {
    struct Row {
        NodeTag left;
        NodeTag right;
        TPCODE result;
    } rows[] = {
        {N_INTEGER, N_INTEGER, TP_INT},
        {N_U_INTEGER, N_INTEGER, TP_UINT},
        {N_INTEGER, N_U_INTEGER, TP_UINT},
    };
    for (const Row &row : rows) {
        Node *sum =
            CreateBinTree(CreateNode(N_PLUS), number(row.left, "1"), number(row.right, "2"));
        EXPECT_EQ(Tree_Type(sum, false), t(row.result));
        EXPECT_EQ(NType(sum), t(row.result));
        EXPECT_TRUE(TreeProcessed(sum));
    }
}

} // namespace
} // namespace QOR::FEC::testing
