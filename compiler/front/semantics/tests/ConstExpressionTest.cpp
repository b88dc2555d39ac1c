// The constant evaluator over hand-built typed trees: integer folding in 64 bits with the cut to
// the node's type and its warnings, division by zero, short cuts, IEEE real and complex
// folding, conversions, character literals, names, reads through addresses, the nesting limit,
// the entry points' answers, and the switch check with its duplicate and placement errors and
// its dispatch chain.

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

#include <cmath>
#include <cstring>
#include <random>

namespace QOR::FEC::testing {
namespace {

class ConstExpressionTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setTypesDescription(chipDescription(), 0);
        InitTypes2();
        InitConstExpression();
        InitExpressionTyping();
        InitConversions();
        file = addFileName("/src/t.c");
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }

    // A typed node: the typing is already done.
    Node *typed(Node *n, TypeElem *type, int32_t line = 1) {
        NType(n) = type;
        TreeProcessed(n) = true;
        Pos(n) = FTB::SourcePos(file, line, 1);
        host.nodes.insert_or_assign(n, Pos(n));
        return n;
    }
    Node *num(const char *text, TPCODE code = TP_INT) {
        static const std::map<TPCODE, NodeTag> tags = {
            {TP_INT, N_INTEGER},      {TP_UINT, N_U_INTEGER},   {TP_LONG, N_L_INTEGER},
            {TP_ULONG, N_UL_INTEGER}, {TP_LLONG, N_LL_INTEGER}, {TP_ULLONG, N_ULL_INTEGER},
            {TP_BOOL, N_BOOL},        {TP_DOUBLE, N_DOUBLE},    {TP_FLOAT, N_FLOAT}};
        Node *n = CreateNode(tags.at(code));
        Semantic(n) = PutIdent(text);
        return typed(n, t(code));
    }
    // A character literal's value record: a length word and the bytes.
    Node *chars(NodeTag tag, TPCODE code, const void *bytes, int32_t length) {
        Node *n = CreateNode(tag);
        auto *record = static_cast<char *>(place_forever(unsigned(length) + 4));
        std::memcpy(record, &length, sizeof length);
        std::memcpy(record + 4, bytes, size_t(length));
        Semantic(n) = record;
        return typed(n, t(code));
    }
    Node *op(NodeTag tag, TypeElem *type, Node *a, Node *b = nullptr, Node *c = nullptr) {
        Node *n = CreateNode(tag);
        if (c != nullptr)
            CreateTripletTree(n, a, b, c);
        else if (b != nullptr)
            CreateBinTree(n, a, b);
        else
            CreateUnTree(n, a);
        return typed(n, type);
    }
    Node *cast(TypeElem *to, Node *operand) { return op(N_TYPE_CONV, to, operand); }

    general_type eval(Node *n) { return iCalculateTree(n, false, false, nullptr, nullptr, true); }

    int32_t file = 0;
};

struct IntegerRow {
    const char *what;
    Node *expression;
    int64_t value;
    const char *messages; // the warnings shown, in order
};

TEST_F(ConstExpressionTest, IntegersFoldIn64BitsAndAreCutToTheNodesType) {
    TypeElem *i = t(TP_INT), *ll = t(TP_LLONG), *u = t(TP_UINT);
    const IntegerRow rows[] = {
        {"7 / 2", op(N_DIVIDE, i, num("7"), num("2")), 3, ""},
        {"0x1F + 017 + 0b11", op(N_PLUS, i, op(N_PLUS, i, num("0x1F"), num("017")), num("0b11")),
         49, ""},
        {"18446744073709551615ULL / 2 divides unsigned",
         op(N_DIVIDE, t(TP_ULLONG), num("18446744073709551615ULL", TP_ULLONG), num("2", TP_ULLONG)),
         INT64_MAX, ""},
        {"18446744073709551615ULL > 1ULL compares unsigned",
         op(N_GR_THAN, i, num("18446744073709551615ULL", TP_ULLONG), num("1", TP_ULLONG)), 1, ""},
        {"-8LL >> 1 shifts in the sign",
         op(N_RGHT_SHIFT, ll, op(N_UNARY_MINUS, ll, num("8", TP_LLONG)), num("1")), -4, ""},
        {"-7 % 3", op(N_REST, i, op(N_UNARY_MINUS, i, num("7")), num("3")), -1, ""},
        {"-8 >> 1 on a 32-bit int", op(N_RGHT_SHIFT, i, op(N_UNARY_MINUS, i, num("8")), num("1")),
         -4, ""},
        {"2147483647 + 1 wraps in int", op(N_PLUS, i, num("2147483647"), num("1")), INT32_MIN,
         "261"},
        {"4294967295u + 1", op(N_PLUS, u, num("4294967295", TP_UINT), num("1", TP_UINT)), 0, "261"},
        {"2147483647 * 2147483647LL fits",
         op(N_MULT, ll, num("2147483647", TP_LLONG), num("2147483647", TP_LLONG)),
         int64_t(2147483647) * 2147483647, ""},
        {"(1LL << 62) * 4 overflows",
         op(N_MULT, ll, op(N_LEFT_SHIFT, ll, num("1", TP_LLONG), num("62")), num("4", TP_LLONG)), 0,
         "92"},
        {"1LL << 65 counts modulo 64", op(N_LEFT_SHIFT, ll, num("1", TP_LLONG), num("65")), 2, ""},
        {"-(-9223372036854775807LL - 1) overflows",
         op(N_UNARY_MINUS, ll,
            op(N_MINUS, ll, op(N_UNARY_MINUS, ll, num("9223372036854775807", TP_LLONG)),
               num("1", TP_LLONG))),
         INT64_MIN, "92"},
        {"LLONG_MIN / -1 does not trap",
         op(N_DIVIDE, ll,
            op(N_MINUS, ll, op(N_UNARY_MINUS, ll, num("9223372036854775807", TP_LLONG)),
               num("1", TP_LLONG)),
            op(N_UNARY_MINUS, ll, num("1", TP_LLONG))),
         INT64_MIN, "92"},
        {"~0u", op(N_COMPLMNT, u, num("0", TP_UINT)), 4294967295, ""},
        {"5 < 7", op(N_LESS_THAN, i, num("5"), num("7")), 1, ""},
        {"-1 < 0u compares converted operands",
         op(N_LESS_THAN, i, cast(u, op(N_UNARY_MINUS, i, num("1"))), num("0", TP_UINT)), 0, ""},
        {"0 && 1 / 0 stops early", op(N_LOG_AND, i, num("0"), op(N_DIVIDE, i, num("1"), num("0"))),
         0, ""},
        {"1 || 1 / 0 stops early", op(N_LOG_OR, i, num("1"), op(N_DIVIDE, i, num("1"), num("0"))),
         1, ""},
        {"1 ? 5 : 1 / 0 takes the second",
         op(N_QUESTION, i, num("1"), num("5"), op(N_DIVIDE, i, num("1"), num("0"))), 5, ""},
        {"(char)300", cast(t(TP_CHAR), num("300")), 44, "261"},
        {"(unsigned char)-1", cast(t(TP_UCHAR), op(N_UNARY_MINUS, i, num("1"))), 255, ""},
        {"(unsigned char)256", cast(t(TP_UCHAR), num("256")), 0, "261"},
        {"(bool)2", cast(t(TP_BOOL), num("2")), 1, ""},
        {"(int)2.5 drops the fraction", cast(i, num("2.5", TP_DOUBLE)), 2, "237"},
    };
    for (const IntegerRow &row : rows) {
        const general_type g = eval(row.expression);
        EXPECT_EQ(g.kind, CT_INTEGER) << row.what;
        EXPECT_EQ(g._82.value.integer, row.value) << row.what;
        const std::string messages = shown();
        std::string numbers;
        for (std::size_t at = messages.find("warning "); at != std::string::npos;
             at = messages.find("warning ", at + 1))
            numbers += (numbers.empty() ? "" : " ") +
                       std::to_string(std::stoi(messages.substr(at + 8, 4)));
        EXPECT_EQ(numbers, row.messages) << row.what << "\n" << messages;
    }
}

TEST_F(ConstExpressionTest, DivisionByZeroIsNotConstantWithWarning121) {
    TypeElem *i = t(TP_INT);
    for (NodeTag tag : {N_DIVIDE, N_REST}) {
        EXPECT_EQ(eval(op(tag, i, num("1"), num("0"))).kind, CT_NONE);
        EXPECT_NE(shown().find("warning 0121"), std::string::npos);
    }
    int64_t value = 0;
    EXPECT_EQ(integralConstExpression(op(N_DIVIDE, i, num("1"), num("0")), &value, true, nullptr),
              ICE_NOT_CONSTANT);
    const std::string messages = shown();
    EXPECT_NE(messages.find("warning 0121"), std::string::npos);
    EXPECT_NE(messages.find("error 0767"), std::string::npos);
}

TEST_F(ConstExpressionTest, RealsFollowIEEEDouble) {
    TypeElem *d = t(TP_DOUBLE);
    const general_type inf = eval(op(N_DIVIDE, d, num("1.0", TP_DOUBLE), num("0.0", TP_DOUBLE)));
    ASSERT_EQ(inf.kind, CT_REAL);
    EXPECT_TRUE(std::isinf(inf._82.value.real) && inf._82.value.real > 0);
    const general_type nan = eval(op(N_DIVIDE, d, num("0.0", TP_DOUBLE), num("0.0", TP_DOUBLE)));
    EXPECT_TRUE(std::isnan(nan._82.value.real));
    EXPECT_EQ(shown(), "");

    // Random operands against the host's strict double arithmetic.
    std::mt19937_64 random(53);
    std::uniform_real_distribution<double> range(-1e6, 1e6);
    for (int k = 0; k < 200; ++k) {
        const double a = range(random), b = range(random);
        char ta[40], tb[40];
        std::snprintf(ta, sizeof ta, "%.17g", a);
        std::snprintf(tb, sizeof tb, "%.17g", b);
        const double x = std::strtod(ta, nullptr), y = std::strtod(tb, nullptr);
        const struct {
            NodeTag tag;
            double expected;
        } ops[] = {{N_PLUS, x + y}, {N_MINUS, x - y}, {N_MULT, x * y}, {N_DIVIDE, x / y}};
        for (const auto &o : ops) {
            const general_type g = eval(op(o.tag, d, num(ta, TP_DOUBLE), num(tb, TP_DOUBLE)));
            ASSERT_EQ(g.kind, CT_REAL);
            EXPECT_EQ(g._82.value.real, o.expected)
                << ta << " " << NodeName(op(o.tag, d, num("1"))) << " " << tb;
        }
    }
    // Comparisons and negation of reals give integers.
    EXPECT_EQ(eval(op(N_NEGATION, t(TP_INT), num("0.0", TP_DOUBLE)))._82.value.integer, 1);
    EXPECT_EQ(eval(op(N_NEGATION, t(TP_INT), num("2.5", TP_DOUBLE)))._82.value.integer, 0);
    EXPECT_EQ(eval(op(N_LESS_THAN, t(TP_INT), num("1"), num("1.5", TP_DOUBLE)))._82.value.integer,
              1);
}

TEST_F(ConstExpressionTest, ARealWithAComplexOperandBecomesComplex) {
    TypeElem *c = t(TP_CDOUBLE);
    Node *unit = typed(CreateNode(N_IMAGINARY_UNIT), t(TP_CFLOAT));
    const general_type g = eval(op(N_PLUS, c, num("2.0", TP_DOUBLE), unit));
    ASSERT_EQ(g.kind, CT_COMPLEX);
    EXPECT_EQ(g._82.value.complex[0], 2.0);
    EXPECT_EQ(g._82.value.complex[1], 1.0);
    Node *unit2 = typed(CreateNode(N_IMAGINARY_UNIT), t(TP_CFLOAT));
    const general_type p = eval(op(N_MULT, c, unit2, num("3")));
    ASSERT_EQ(p.kind, CT_COMPLEX);
    EXPECT_EQ(p._82.value.complex[0], 0.0);
    EXPECT_EQ(p._82.value.complex[1], 3.0);
}

TEST_F(ConstExpressionTest, AConditionThatIsNoIntegerChoosesByItsTruth) {
    TypeElem *i = t(TP_INT);
    struct {
        const char *what;
        Node *condition;
        int64_t value;
    } rows[] = {
        {"0.5", num("0.5", TP_DOUBLE), 1},
        {"0.0", num("0.0", TP_DOUBLE), 2},
        {"the imaginary unit", typed(CreateNode(N_IMAGINARY_UNIT), t(TP_CFLOAT)), 1},
        {"the null pointer (int*)0", cast(addPtr(t(TP_INT)), num("0")), 2},
    };
    for (auto &row : rows) {
        const general_type g = eval(op(N_QUESTION, i, row.condition, num("1"), num("2")));
        EXPECT_EQ(g.kind, CT_INTEGER) << row.what;
        EXPECT_EQ(g._82.value.integer, row.value) << row.what;
    }
}

TEST_F(ConstExpressionTest, CharacterLiteralsAreZeroExtendedAndAssembledIn64Bits) {
    const uint16_t u16 = 0xFFFF;
    EXPECT_EQ(eval(chars(N_CHAR16, TP_CHAR16, &u16, 2))._82.value.integer, 0xFFFF);
    const uint32_t u32 = 0xFFFFFFFF;
    EXPECT_EQ(eval(chars(N_CHAR32, TP_CHAR32, &u32, 4))._82.value.integer, 0xFFFFFFFF);
    EXPECT_EQ(shown(), "");
    // With 32-bit characters 'ab' needs 64 bits; the cut to int keeps the low character.
    Node *ab = chars(N_CHARACTER, TP_CHAR, "ab", 2);
    NType(ab) = t(TP_INT);
    EXPECT_EQ(eval(ab)._82.value.integer, 'b');
    EXPECT_NE(shown().find("warning 0261"), std::string::npos);

    // The cut to char16_t, char32_t and long long follows the types description.
    int64_t v = 0x12345;
    EXPECT_TRUE(x64cut(&v, t(TP_CHAR16)));
    EXPECT_EQ(v, 0x2345);
    v = -1;
    EXPECT_FALSE(x64cut(&v, t(TP_CHAR32)));
    EXPECT_EQ(v, 0xFFFFFFFF);
    v = INT64_MIN;
    EXPECT_FALSE(x64cut(&v, t(TP_LLONG)));
    EXPECT_EQ(v, INT64_MIN);
}

TEST_F(ConstExpressionTest, IntegralConstantsNeedIntegralStates) {
    TypeElem *i = t(TP_INT);
    int64_t value = 0;
    // (int)(2.5 + 1.0): the conversion's operand is no literal, so the state is arithmetic.
    Node *sum = op(N_PLUS, t(TP_DOUBLE), num("2.5", TP_DOUBLE), num("1.0", TP_DOUBLE));
    EXPECT_EQ(integralConstExpression(cast(i, sum), &value, true, nullptr), ICE_NOT_CONSTANT);
    EXPECT_NE(shown().find("error 0767"), std::string::npos);
    feature(190, true);
    Node *sum2 = op(N_PLUS, t(TP_DOUBLE), num("2.5", TP_DOUBLE), num("1.0", TP_DOUBLE));
    EXPECT_EQ(integralConstExpression(cast(i, sum2), &value, true, nullptr), ICE_CONSTANT);
    EXPECT_EQ(value, 3);
    feature(190, false);
    shown();
    // The value is converted to the target type.
    EXPECT_EQ(integralConstExpression(op(N_UNARY_MINUS, i, num("1")), &value, false, t(TP_UINT)),
              ICE_CONSTANT);
    EXPECT_EQ(value, 4294967295);
    // A dependent expression.
    Node *dependent = num("1");
    ValueDependent(dependent) = true;
    EXPECT_EQ(integralConstExpression(dependent, &value, true, nullptr), ICE_DEPENDENT);

    // vCalculateTree gives all 64 bits, and 3 after error 150.
    EXPECT_EQ(vCalculateTree(num("4294967296", TP_LLONG)), int64_t(4294967296));
    EXPECT_EQ(vCalculateTree(typed(CreateNode(N_EMPTY), i)), 3);
    EXPECT_NE(shown().find("error 0150"), std::string::npos);
    // CalculateEnumerator refuses conversions to floating types while it runs.
    Node *viaDouble = cast(i, cast(t(TP_DOUBLE), num("7")));
    EXPECT_EQ(CalculateEnumerator(viaDouble), 3);
    EXPECT_EQ(cexpr_flag, 0xEBD);
    EXPECT_NE(shown().find("error 0150"), std::string::npos);
}

TEST_F(ConstExpressionTest, NamesAndReadsThroughAddresses) {
    TypeElem *i = t(TP_INT);
    // An enumerator and a named constant whose value node is a literal.
    SmallObject *e = declare(ObEnumConst, "E");
    setEnumConstType(e, i);
    auto *stored = static_cast<long long *>(place_forever(sizeof(long long)));
    *stored = 0x100000000LL;
    setEnumConstValue(e, stored);
    Node *refE = typed(CreateNode(N_DATA_REF), i);
    Semantic(refE) = e;
    EXPECT_EQ(eval(refE)._82.value.integer, 0x100000000LL);
    SmallObject *pending = declare(ObEnumConst, "P");
    setEnumConstType(pending, i);
    Node *refP = typed(CreateNode(N_DATA_REF), i);
    Semantic(refP) = pending;
    EXPECT_EQ(eval(refP).kind, CT_DEPENDENT);

    // A constexpr array of three ints: a[1] reads its element; a[3] and a[0x100000001] are
    // not constant.
    TypeElem *array = addArray(i, 3);
    SmallObject *a = declare(ObVar, "a");
    setVarType(a, array);
    setVarConstexpr(a, true);
    setStorage(a, ST_STATIC);
    const int size = getCValueSize(array);
    ASSERT_EQ(size, 3 * getCValueSize(i));
    auto *image = static_cast<char *>(place_forever(unsigned(size)));
    for (int k = 0; k < 3; ++k) {
        general_type element;
        element.kind = CT_INTEGER;
        element._82.value.integer = 10 + k;
        gtToCValue(element, i, image + k * getCValueSize(i), nullptr);
    }
    setVarCValue(a, image);
    auto index = [&](Node *subscript) {
        Node *ref = typed(CreateNode(N_DATA_REF), array);
        Semantic(ref) = a;
        return op(N_INDEX, i, cast(addPtr(i), ref), subscript);
    };
    EXPECT_EQ(eval(index(num("1")))._82.value.integer, 11);
    EXPECT_EQ(eval(index(num("2")))._82.value.integer, 12);
    EXPECT_EQ(eval(index(num("3"))).kind, CT_NONE);
    EXPECT_EQ(eval(index(num("4294967297", TP_LLONG))).kind, CT_NONE);
    // A variable that is not constexpr is not constant.
    SmallObject *v = declare(ObVar, "v");
    setVarType(v, i);
    Node *refV = typed(CreateNode(N_DATA_REF), i);
    Semantic(refV) = v;
    EXPECT_EQ(eval(refV).kind, CT_NONE);
    // The address of a static object is an acceptable final value, of an automatic one not.
    Node *refA = typed(CreateNode(N_DATA_REF), array);
    Semantic(refA) = a;
    EXPECT_EQ(eval(cast(addPtr(i), refA)).kind, CT_POINTER);
    setStorage(a, ST_AUTO);
    Node *refAuto = typed(CreateNode(N_DATA_REF), array);
    Semantic(refAuto) = a;
    EXPECT_EQ(eval(cast(addPtr(i), refAuto)).kind, CT_NONE);
    // (int*)100 is an address from an integer: true as a condition, not readable.
    EXPECT_EQ(eval(cast(t(TP_BOOL), cast(addPtr(i), num("100"))))._82.value.integer, 1);
    EXPECT_EQ(eval(op(N_UNARY_MUL, i, cast(addPtr(i), num("100")))).kind, CT_NONE);
}

// Array types compare their bounds by value.
TEST_F(ConstExpressionTest, ArrayBoundsCompareByValue) {
    TypeElem *i = t(TP_INT);
    TypeElem *three = addArrayPreType(i, num("3"), nullptr);
    EXPECT_TRUE(EQTypes(three, addArrayPreType(i, num("0x3"), nullptr)));
    EXPECT_TRUE(EQTypes(three, addArrayPreType(i, op(N_PLUS, i, num("1"), num("2")), nullptr)));
    EXPECT_FALSE(EQTypes(three, addArrayPreType(i, num("4"), nullptr)));
}

TEST_F(ConstExpressionTest, NestingBeyondTheLimitIsNotConstant) {
    TypeElem *i = t(TP_INT);
    Node *n = num("1");
    for (int k = 0; k < 199; ++k)
        n = op(N_UNARY_PLUS, i, n);
    EXPECT_EQ(eval(n)._82.value.integer, 1);
    n = op(N_UNARY_PLUS, i, n);
    n = op(N_UNARY_PLUS, i, n);
    EXPECT_EQ(eval(n).kind, CT_NONE);
    EXPECT_EQ(cnt, 0);
    // A call of a function that is not constexpr ends the whole evaluation.
    SmallObject *f = declare(ObFun, "f");
    Node *callee = typed(CreateNode(N_DATA_REF), i);
    Semantic(callee) = f;
    Node *call = op(N_FUN_CALL, i, callee);
    EXPECT_EQ(eval(op(N_PLUS, i, num("1"), call)).kind, CT_NONE);
    EXPECT_EQ(cnt, 0);
}

// A constexpr function with one int parameter whose body returns the expression made of the
// parameter's name by body (set after the function exists, so that the body may call it).
class ConstexprCallTest : public ConstExpressionTest {
protected:
    SmallObject *function(const char *name) {
        SmallObject *f = declare(ObFun, name);
        BlockTables *params = InitFunction(f, 1, nullptr);
        SmallObject *p = GiveObjectByNum(0, params);
        setFormParType(p, t(TP_INT));
        Btype pars[] = {t(TP_INT)};
        setFunType(f, addFunType(1, t(TP_INT), pars, nullptr, false, false, false, LK_CPP, 0,
                                 RQ_NONE, nullptr));
        setFunConstexpr(f, true);
        return f;
    }
    Node *parameter(SmallObject *f) {
        Node *n = typed(CreateNode(N_DATA_REF), t(TP_INT));
        Semantic(n) = GiveObjectByNum(0, getBlock(f));
        return n;
    }
    Node *call(SmallObject *f, Node *argument) {
        Node *callee = typed(CreateNode(N_DATA_REF), t(TP_INT));
        Semantic(callee) = f;
        return op(N_FUN_CALL, t(TP_INT), callee, argument);
    }
    // The first statement of f's body.
    static Node *firstStatementOf(SmallObject *f) {
        Node *n = Operand(getObBackRef(f), 1);
        while (n != nullptr && (Type(n) == N_START_BLCK || Type(n) == N_DECL_BLOCK))
            n = Down(n);
        return n;
    }
    void define(SmallObject *f, Node *returned) {
        Node *block = CreateCmpdNode();
        AddNode(block, op(N_RETURN, t(TP_INT), returned));
        Node *definition = CreateNode(N_FUN_BODY);
        SetSem(definition, f, true);
        CreateBinTree(definition, nullptr, block);
    }
};

// fact(10) recurses with each level reading its own argument; two calls in one expression
// give both results; a body that is no single return, or a call of a function that is not
// constexpr inside, is not constant; an endless recursion ends at the nesting limit.
TEST_F(ConstexprCallTest, CallsBindTheirArgumentsAndEvaluateTheReturnedExpression) {
    TypeElem *i = t(TP_INT);
    SmallObject *fact = function("fact");
    define(fact, op(N_QUESTION, i, op(N_LESS_EQ, t(TP_BOOL), parameter(fact), num("1")), num("1"),
                    op(N_MULT, i, parameter(fact),
                       call(fact, op(N_MINUS, i, parameter(fact), num("1"))))));
    EXPECT_EQ(eval(call(fact, num("10")))._82.value.integer, 3628800);
    EXPECT_EQ(cnt, 0);

    SmallObject *inc = function("inc");
    define(inc, op(N_PLUS, i, parameter(inc), num("1")));
    EXPECT_EQ(eval(op(N_MINUS, i, call(inc, num("2")), call(inc, num("7"))))._82.value.integer, -5);
    EXPECT_EQ(getFormParCValue(GiveObjectByNum(0, getBlock(inc))), nullptr);

    SmallObject *empty = function("empty");
    EXPECT_EQ(eval(call(empty, num("1"))).kind, CT_NONE);

    SmallObject *plain = declare(ObFun, "plain");
    Node *plainCallee = typed(CreateNode(N_DATA_REF), i);
    Semantic(plainCallee) = plain;
    SmallObject *usesPlain = function("usesPlain");
    define(usesPlain, op(N_PLUS, i, parameter(usesPlain), op(N_FUN_CALL, i, plainCallee)));
    EXPECT_EQ(eval(call(usesPlain, num("1"))).kind, CT_NONE);

    SmallObject *endless = function("endless");
    define(endless, call(endless, op(N_PLUS, i, parameter(endless), num("1"))));
    EXPECT_EQ(eval(call(endless, num("0"))).kind, CT_NONE);
    EXPECT_EQ(cnt, 0);
    EXPECT_EQ(getFormParCValue(GiveObjectByNum(0, getBlock(endless))), nullptr);
}

// The checks of constexpr functions: a body holding a declaration, or a second return, is error
// 834 at that statement and the function is no longer constexpr, so a call of it is not
// constant; a return calling a function that is not constexpr is 835; a parameter read in check
// mode is an indeterminate int, so x + 1 passes.
TEST_F(ConstexprCallTest, ChecksOfConstexprFunctionBodies) {
    TypeElem *i = t(TP_INT);
    auto checked = [&](SmallObject *f) {
        checkConstexpr(f, true, false);
        return shown();
    };
    SmallObject *inc = function("inc");
    define(inc, op(N_PLUS, i, parameter(inc), num("1")));
    setConstexpr(GiveObjectByNum(0, getBlock(inc)), true);
    EXPECT_EQ(checked(inc), "");
    EXPECT_TRUE(getFunConstexpr(inc));

    SmallObject *local = function("local");
    define(local, parameter(local));
    Node *body = firstStatementOf(local);
    SmallObject *k = declare(ObVar, "k");
    Node *datum = typed(CreateNode(N_DATUM), i, 4);
    Semantic(datum) = k;
    insert_before(body, datum);
    EXPECT_NE(checked(local).find("(4, 1): error 0834: the body of constexpr function 'local' is "
                                  "not a compound statement containing only a 'return' operator"),
              std::string::npos);
    EXPECT_FALSE(getFunConstexpr(local));
    EXPECT_EQ(eval(call(local, num("1"))).kind, CT_NONE);

    SmallObject *twice = function("twice");
    define(twice, num("1"));
    insert_after(firstStatementOf(twice), typed(op(N_RETURN, i, num("2")), i, 5));
    EXPECT_NE(checked(twice).find("(5, 1): error 0834"), std::string::npos);

    SmallObject *plain = declare(ObFun, "plain");
    Node *callee = typed(CreateNode(N_DATA_REF), i);
    Semantic(callee) = plain;
    SmallObject *calls = function("calls");
    define(calls, op(N_FUN_CALL, i, callee));
    EXPECT_NE(checked(calls).find("error 0835: a potential constant expression required in a "
                                  "'return' statement of a 'constexpr' function ('calls')"),
              std::string::npos);
    EXPECT_EQ(cnt, 0);
}

// A plain class S { int a, b; }, laid out, with a constexpr object s = {1, 2} and constexpr
// member functions whose bodies read the object through this.
class ConstexprMemberTest : public ConstexprCallTest {
protected:
    void SetUp() override {
        ConstexprCallTest::SetUp();
        AlStructValue = SZINT[0];
        cls = makeClass("S");
        setClassAlign(cls, AlStructValue);
        a = member(cls, "a");
        b = member(cls, "b");
        for (SmallObject *m : {a, b}) {
            setVarMembStorage(m, ST_MEMBER);
            setVarMembAccess(m, AC_PUBLIC);
        }
        ASSERT_GT(do_class_offsets(cls), 0);
        classType = getClassType(cls);
        s = declare(ObVar, "s");
        setVarType(s, classType);
        setVarConstexpr(s, true);
        setStorage(s, ST_STATIC);
        const int size = getCValueSize(classType);
        ASSERT_EQ(size, 2 * getCValueSize(t(TP_INT)));
        auto *image = static_cast<char *>(place_forever(unsigned(size)));
        for (SmallObject *m : {a, b}) {
            general_type value;
            value.kind = CT_INTEGER;
            value._82.value.integer = m == a ? 1 : 2;
            gtToCValue(value, t(TP_INT), image + getInnerOffset(m), nullptr);
        }
        setVarCValue(s, image);
    }
    // A constexpr member function of S with the int parameters given, its object parameter
    // first.
    SmallObject *method(const char *name, int parameters) {
        SmallObject *f = declare(ObFunMemb, name, getClassLocals(cls));
        setFunMembOwner(f, cls);
        BlockTables *block = InitFunction(f, parameters + 1, nullptr);
        setFormParType(GiveObjectByNum(0, block), addPtr(classType));
        std::vector<Btype> pars;
        for (int k = 1; k <= parameters; ++k) {
            setFormParType(GiveObjectByNum(k, block), t(TP_INT));
            pars.push_back(t(TP_INT));
        }
        setFunMembType(f, addFunType(parameters, t(TP_INT), pars.data(), nullptr, false, false,
                                     false, LK_CPP, 0, RQ_NONE, nullptr));
        setFunMembConstexpr(f, true);
        return f;
    }
    Node *ref(SmallObject *object, TypeElem *type) {
        Node *n = typed(CreateNode(N_DATA_REF), type);
        Semantic(n) = object;
        return n;
    }
    // this->m inside the member function f.
    Node *thisMember(SmallObject *f, SmallObject *m) {
        return op(N_INDR_PTR, t(TP_INT), ref(GiveObjectByNum(0, getBlock(f)), addPtr(classType)),
                  nullptr, ref(m, t(TP_INT)));
    }
    // object.f(arguments) with the object in the call's semantic word, or through a selection.
    Node *memberCall(SmallObject *f, Node *object, Node *argument = nullptr) {
        Node *call = argument != nullptr ? op(N_FUN_CALL, t(TP_INT), ref(f, getType(f)), argument)
                                         : op(N_FUN_CALL, t(TP_INT), ref(f, getType(f)));
        Semantic(call) = object;
        return call;
    }

    SmallObject *cls = nullptr, *a = nullptr, *b = nullptr, *s = nullptr;
    TypeElem *classType = nullptr;
};

// Member calls read their object through this: s.getB() is 2, s.plusA(5) is 6, and (&s)->getB()
// through a selection callee is 2 too; an object that is not constexpr makes the call not
// constant; a member of the constexpr object reads directly, and its address is a constant.
TEST_F(ConstexprMemberTest, MemberCallsBindTheObjectsAddressToThis) {
    TypeElem *i = t(TP_INT);
    SmallObject *getB = method("getB", 0);
    define(getB, thisMember(getB, b));
    EXPECT_EQ(eval(memberCall(getB, ref(s, classType)))._82.value.integer, 2);
    EXPECT_EQ(getFormParCValue(GiveObjectByNum(0, getBlock(getB))), nullptr);

    SmallObject *plusA = method("plusA", 1);
    define(plusA, op(N_PLUS, i, thisMember(plusA, a), ref(GiveObjectByNum(1, getBlock(plusA)), i)));
    EXPECT_EQ(eval(memberCall(plusA, ref(s, classType), num("5")))._82.value.integer, 6);

    Node *callee =
        op(N_INDR_PTR, getType(getB), op(N_UNARY_AND, addPtr(classType), ref(s, classType)),
           nullptr, ref(getB, getType(getB)));
    EXPECT_EQ(eval(op(N_FUN_CALL, i, callee))._82.value.integer, 2);

    SmallObject *plain = declare(ObVar, "plain");
    setVarType(plain, classType);
    setStorage(plain, ST_STATIC);
    EXPECT_EQ(eval(memberCall(getB, ref(plain, classType))).kind, CT_NONE);

    EXPECT_EQ(eval(op(N_DIR_PTR, i, ref(s, classType), nullptr, ref(b, i)))._82.value.integer, 2);
    general_type address = eval(
        op(N_UNARY_AND, addPtr(i), op(N_DIR_PTR, i, ref(plain, classType), nullptr, ref(b, i))));
    ASSERT_EQ(address.kind, CT_POINTER);
    EXPECT_EQ(address._82.ptr.words[AW_OBJECT], reinterpret_cast<uintptr_t>(plain));
    EXPECT_EQ(int32_t(address._82.ptr.words[AW_TARGET_OFFSET]), 1);
    EXPECT_EQ(cnt, 0);
}

// &S::a is a constant pointer to member of S naming a; pointers to different data members are
// unequal, to the same one equal, and a null pointer constant converts to the null one. &S::k
// of a static member is an ordinary address.
TEST_F(ConstexprMemberTest, PointersToDataMembersAreConstants) {
    TypeElem *pm = addPtrMemb(t(TP_INT), cls, nullptr);
    auto address = [&](SmallObject *m) {
        Node *name = op(N_QUAL_NAME, t(TP_INT), nullptr, ref(cls, classType), ref(m, t(TP_INT)));
        return op(N_UNARY_AND, pm, name);
    };
    general_type pa = eval(address(a));
    ASSERT_EQ(pa.kind, CT_PTRMEMB);
    EXPECT_EQ(pa._82.value.words[0], reinterpret_cast<uintptr_t>(cls));
    EXPECT_EQ(pa._82.value.words[1], reinterpret_cast<uintptr_t>(a));
    TypeElem *b1 = t(TP_BOOL);
    EXPECT_EQ(eval(op(N_EQ, b1, address(a), address(b)))._82.value.integer, 0);
    EXPECT_EQ(eval(op(N_NOT_EQ, b1, address(a), address(b)))._82.value.integer, 1);
    EXPECT_EQ(eval(op(N_EQ, b1, address(b), address(b)))._82.value.integer, 1);
    general_type null = eval(cast(pm, num("0")));
    ASSERT_EQ(null.kind, CT_PTRMEMB);
    EXPECT_EQ(null._82.value.words[1], 0u);
    EXPECT_EQ(eval(op(N_EQ, b1, address(a), cast(pm, num("0"))))._82.value.integer, 0);
    // &S::k of a static member is the address of that object.
    SmallObject *k = member(cls, "k");
    setVarMembStorage(k, ST_STATIC);
    Node *name = op(N_QUAL_NAME, t(TP_INT), nullptr, ref(cls, classType), ref(k, t(TP_INT)));
    general_type pk = eval(op(N_UNARY_AND, addPtr(t(TP_INT)), name));
    ASSERT_EQ(pk.kind, CT_POINTER);
    EXPECT_EQ(pk._82.ptr.words[AW_OBJECT], reinterpret_cast<uintptr_t>(k));
    EXPECT_EQ(cnt, 0);
}

// Where the dialect orders addresses by their paths: members compare by their order in the
// class, elements by their index, members of one element by their order; two different
// objects, or an address compared with an integer, are not constant.
TEST_F(ConstexprMemberTest, AddressesOfOneObjectAreOrderedByTheirPaths) {
    feature(216, true);
    TypeElem *i = t(TP_INT), *pi = addPtr(i);
    SmallObject *sa = declare(ObVar, "sa");
    setVarType(sa, addArray(classType, 3));
    setStorage(sa, ST_STATIC);
    SmallObject *other = declare(ObVar, "other");
    setVarType(other, classType);
    setStorage(other, ST_STATIC);
    auto member = [&](Node *object, SmallObject *m) {
        return op(N_UNARY_AND, pi, op(N_DIR_PTR, i, object, nullptr, ref(m, i)));
    };
    auto element = [&](int k) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", k);
        return op(N_INDEX, classType, cast(addPtr(classType), ref(sa, getType(sa))), num(text));
    };
    auto compare = [&](NodeTag tag, Node *x, Node *y) { return eval(op(tag, t(TP_BOOL), x, y)); };
    const struct {
        const char *what;
        NodeTag tag;
        Node *x, *y;
        int64_t value;
    } rows[] = {
        {"&s.a < &s.b", N_LESS_THAN, member(ref(s, classType), a), member(ref(s, classType), b), 1},
        {"&s.b <= &s.a", N_LESS_EQ, member(ref(s, classType), b), member(ref(s, classType), a), 0},
        {"&s.a == &s.a", N_EQ, member(ref(s, classType), a), member(ref(s, classType), a), 1},
        {"&sa[1].a < &sa[2].a", N_LESS_THAN, member(element(1), a), member(element(2), a), 1},
        {"&sa[1].a < &sa[1].b", N_LESS_THAN, member(element(1), a), member(element(1), b), 1},
        {"&sa[1].a == &sa[1].b", N_EQ, member(element(1), a), member(element(1), b), 0},
        {"&sa[2].a > &sa[1].b", N_GR_THAN, member(element(2), a), member(element(1), b), 1},
    };
    for (const auto &row : rows) {
        const general_type g = compare(row.tag, row.x, row.y);
        ASSERT_EQ(g.kind, CT_INTEGER) << row.what;
        EXPECT_EQ(g._82.value.integer, row.value) << row.what;
    }
    EXPECT_EQ(
        compare(N_LESS_THAN, member(ref(s, classType), a), member(ref(other, classType), b)).kind,
        CT_NONE);
    EXPECT_EQ(compare(N_NOT_EQ, member(ref(s, classType), a), num("0")).kind, CT_NONE);
    feature(216, false);
    EXPECT_EQ(compare(N_NOT_EQ, member(ref(s, classType), a), num("0"))._82.value.integer, 1);
}

// Constexpr constructors of the laid-out S { int a, b; }: each built from its member
// initialisers, defined by a CTOR node over a list of INIT MEMBER nodes and an empty body.
class ConstexprCtorTest : public ConstexprMemberTest {
protected:
    void SetUp() override {
        ConstexprMemberTest::SetUp();
        setClassLiteral(cls, true);
    }
    // A constexpr constructor of the class with the int parameters given, its object parameter
    // first; every parameter carries the constexpr mark, as the declaration gives it.
    SmallObject *ctor(SmallObject *owner, int parameters) {
        SmallObject *f = declare(ObFunMemb, getObIdent(owner), getClassLocals(owner));
        setFunMembOwner(f, owner);
        setFunMembCtorDtor(f, 1);
        BlockTables *block = InitFunction(f, parameters + 1, nullptr);
        setFormParType(GiveObjectByNum(0, block), addPtr(getClassType(owner)));
        std::vector<Btype> pars;
        for (int k = 1; k <= parameters; ++k) {
            setFormParType(GiveObjectByNum(k, block), t(TP_INT));
            pars.push_back(t(TP_INT));
        }
        for (int k = 0; k <= parameters; ++k)
            setConstexpr(GiveObjectByNum(k, block), true);
        setFunMembType(f, addFunType(parameters, t(TP_VOID), pars.data(), nullptr, false, false,
                                     false, LK_CPP, 0, RQ_NONE, nullptr));
        setFunMembConstexpr(f, true);
        return f;
    }
    Node *par(SmallObject *f, int k) { return ref(GiveObjectByNum(k, getBlock(f)), t(TP_INT)); }
    // member(expression), or a base or delegation with the constructor it calls.
    Node *init(SmallObject *member, Node *expression, SmallObject *with = nullptr) {
        Node *n = CreateNode(N_INIT_MEMBER);
        Semantic(n) = member;
        Reserve(n) = with;
        Pos(n) = FTB::SourcePos(file, 2, 1);
        host.nodes.insert_or_assign(n, Pos(n));
        return expression != nullptr ? CreateUnTree(n, expression) : n;
    }
    // The definition: the list of member initialisers and a body of the statements given.
    Node *defineCtor(SmallObject *f, std::vector<Node *> inits, Node *statement = nullptr) {
        Node *list = CreateInitList(N_LIST);
        for (Node *i : inits)
            AddListNode(list, i, false);
        Node *body = CreateCmpdNode();
        if (statement != nullptr)
            body = AddNode(body, statement);
        Node *definition = CreateNode(N_CTOR);
        SetSem(definition, f, true);
        Pos(definition) = FTB::SourcePos(file, 1, 1);
        host.nodes.insert_or_assign(definition, Pos(definition));
        CreateBinTree(definition, list, body);
        return definition;
    }
    Node *construct(SmallObject *f, Node *x = nullptr, Node *y = nullptr) {
        Node *callee = ref(f, getType(f));
        TypeElem *type = getClassType(getMembOwner(f));
        Node *call = y != nullptr   ? op(N_FUN_CALL, type, callee, x, y)
                     : x != nullptr ? op(N_FUN_CALL, type, callee, x)
                                    : op(N_FUN_CALL, type, callee);
        return call;
    }
    Node *dot(Node *object, SmallObject *m) {
        return op(N_DIR_PTR, t(TP_INT), object, nullptr, ref(m, t(TP_INT)));
    }
    // The value of a member of the object an image holds.
    static int64_t memberOf(general_type image, SmallObject *m) {
        return readImage(getType(m), getMemoryStart(image), getInnerOffset(m), nullptr, false)
            ._82.value.integer;
    }
    std::string ctorChecked(SmallObject *f) {
        checkConstexpr(f, true, false);
        return shown();
    }
};

// S(x, y) : a(x), b(y + 1) builds {3, 5} from S(3, 4), and S(3, 4).b reads 5; b(a) reads the
// value a has just received, while a(b) reads b before it is built; a constructor called in a
// member initialiser builds its object in place; the image outlives the evaluator.
TEST_F(ConstexprCtorTest, ConstructorsBuildTheImageFromTheirMemberInitialisers) {
    TypeElem *i = t(TP_INT);
    SmallObject *two = ctor(cls, 2);
    defineCtor(two, {init(a, par(two, 1)), init(b, op(N_PLUS, i, par(two, 2), num("1")))});
    const general_type built = eval(construct(two, num("3"), num("4")));
    ASSERT_EQ(built.kind, CT_OBJECT);
    EXPECT_EQ(memberOf(built, a), 3);
    EXPECT_EQ(memberOf(built, b), 5);
    EXPECT_EQ(eval(dot(construct(two, num("3"), num("4")), b))._82.value.integer, 5);
    EXPECT_EQ(getFormParCValue(GiveObjectByNum(1, getBlock(two))), nullptr);

    SmallObject *copyA = ctor(cls, 1);
    defineCtor(copyA, {init(a, par(copyA, 1)), init(b, thisMember(copyA, a))});
    EXPECT_EQ(eval(dot(construct(copyA, num("7")), b))._82.value.integer, 7);
    SmallObject *early = ctor(cls, 1);
    defineCtor(early, {init(a, thisMember(early, b)), init(b, par(early, 1))});
    EXPECT_EQ(eval(construct(early, num("7"))).kind, CT_NONE);

    // A constexpr object built by the initialiser module's entry, in its own image.
    SmallObject *t2 = declare(ObVar, "t2");
    setVarType(t2, classType);
    setVarConstexpr(t2, true);
    setStorage(t2, ST_STATIC);
    setVarCValue(t2, static_cast<char *>(place_forever(unsigned(getCValueSize(classType)))));
    CalculateTree evaluator(false);
    general_type place = evaluator.setConstructed(t2);
    ASSERT_EQ(
        evaluator.calculateClassInit(construct(two, num("10"), num("20")), &place, false, false)
            .kind,
        CT_OBJECT);
    EXPECT_EQ(eval(dot(ref(t2, classType), b))._82.value.integer, 21);
    EXPECT_EQ(iCalculateClassInit(construct(early, num("1")), nullptr).kind, CT_NONE);

    // constexpr S id(S v) { return v; }: the object passed by value comes back in the result's
    // own place, readable after the call's blocks have died.
    SmallObject *id = declare(ObFun, "id");
    BlockTables *params = InitFunction(id, 1, nullptr);
    SmallObject *v = GiveObjectByNum(0, params);
    setFormParType(v, classType);
    setConstexpr(v, true);
    Btype pars[] = {classType};
    setFunType(id, addFunType(1, classType, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE,
                              nullptr));
    setFunConstexpr(id, true);
    define(id, ref(v, classType));
    Node *passed =
        op(N_FUN_CALL, classType, ref(id, getType(id)), construct(two, num("3"), num("4")));
    EXPECT_EQ(eval(dot(passed, b))._82.value.integer, 5);
    EXPECT_EQ(cnt, 0);
}

// T { S in; int c; } with T(x) : in(x, 2), c(in.b + x), and T(x) : in{x, 3}, c(in.a): a member
// of class type is built by its constructor, or from its braced list, at its place in T's image,
// and a later member reads it there. A derived class D : S builds its base S at the base's place.
TEST_F(ConstexprCtorTest, ClassMembersAndBasesAreBuiltInPlace) {
    TypeElem *i = t(TP_INT);
    SmallObject *two = ctor(cls, 2);
    defineCtor(two, {init(a, par(two, 1)), init(b, par(two, 2))});
    SmallObject *outer = makeClass("T");
    setClassAlign(outer, AlStructValue);
    setClassLiteral(outer, true);
    SmallObject *in = member(outer, "in"), *c = member(outer, "c");
    setVarMembType(in, classType);
    for (SmallObject *m : {in, c}) {
        setVarMembStorage(m, ST_MEMBER);
        setVarMembAccess(m, AC_PUBLIC);
    }
    ASSERT_GT(do_class_offsets(outer), 0);
    TypeElem *outerType = getClassType(outer);
    auto inMember = [&](SmallObject *f, SmallObject *m) {
        Node *self = ref(GiveObjectByNum(0, getBlock(f)), addPtr(outerType));
        return dot(op(N_INDR_PTR, classType, self, nullptr, ref(in, classType)), m);
    };
    SmallObject *byCtor = ctor(outer, 1);
    Node *arguments = CreateInitList(N_LIST);
    AddListNode(arguments, par(byCtor, 1), false);
    AddListNode(arguments, num("2"), false);
    defineCtor(byCtor, {init(in, arguments, two),
                        init(c, op(N_PLUS, i, inMember(byCtor, b), par(byCtor, 1)))});
    general_type t1 = eval(construct(byCtor, num("10")));
    ASSERT_EQ(t1.kind, CT_OBJECT);
    EXPECT_EQ(memberOf(t1, c), 12);
    EXPECT_EQ(
        readImage(i, getMemoryStart(t1), getInnerOffset(in) + getInnerOffset(a), nullptr, false)
            ._82.value.integer,
        10);

    SmallObject *byList = ctor(outer, 1);
    Node *list = CreateNode(N_AGGREGATE);
    CreateBinTree(list, par(byList, 1), num("3"));
    defineCtor(byList, {init(in, typed(list, classType)), init(c, inMember(byList, a))});
    EXPECT_EQ(memberOf(eval(construct(byList, num("6"))), c), 6);
    EXPECT_EQ(ctorChecked(byList), "");

    SmallObject *derived = makeClass("D");
    setClassAlign(derived, AlStructValue);
    setClassLiteral(derived, true);
    addBase(derived, cls);
    SmallObject *d = member(derived, "d");
    setVarMembStorage(d, ST_MEMBER);
    setVarMembAccess(d, AC_PUBLIC);
    ASSERT_GT(do_class_offsets(derived), 0);
    SmallObject *dctor = ctor(derived, 1);
    Node *baseArguments = CreateInitList(N_LIST);
    AddListNode(baseArguments, num("1"), false);
    AddListNode(baseArguments, par(dctor, 1), false);
    defineCtor(dctor, {init(cls, baseArguments, two), init(d, num("9"))});
    general_type built = eval(construct(dctor, num("4")));
    ASSERT_EQ(built.kind, CT_OBJECT);
    const int baseAt = get_inner_offset(derived, cls);
    ASSERT_GE(baseAt, 0);
    EXPECT_EQ(readImage(i, getMemoryStart(built), baseAt + getInnerOffset(b), nullptr, false)
                  ._82.value.integer,
              4);
    EXPECT_EQ(memberOf(built, d), 9);
    // The base's member read through the derived object.
    EXPECT_EQ(eval(dot(construct(dctor, num("4")), b))._82.value.integer, 4);
}

// A union built through its second member reads that member and refuses the first; a delegating
// constructor builds through the one it names; the default initialisation moves the target past
// the object; a trivial copy copies a constexpr object's image but not an object that is not
// constexpr.
TEST_F(ConstexprCtorTest, UnionsDelegationDefaultsAndTrivialCopies) {
    SmallObject *u = makeClass("U");
    setClassMode(u, CM_UNION);
    setClassAlign(u, AlStructValue);
    SmallObject *ui = member(u, "i"), *uj = member(u, "j");
    for (SmallObject *m : {ui, uj}) {
        setVarMembStorage(m, ST_MEMBER);
        setVarMembAccess(m, AC_PUBLIC);
    }
    ASSERT_GT(do_class_offsets(u), 0);
    SmallObject *byJ = ctor(u, 1);
    defineCtor(byJ, {init(uj, par(byJ, 1))});
    EXPECT_EQ(eval(dot(construct(byJ, num("9")), uj))._82.value.integer, 9);
    EXPECT_EQ(eval(dot(construct(byJ, num("9")), ui)).kind, CT_NONE);

    SmallObject *two = ctor(cls, 2);
    defineCtor(two, {init(a, par(two, 1)), init(b, par(two, 2))});
    SmallObject *none = ctor(cls, 0);
    Node *arguments = CreateInitList(N_LIST);
    AddListNode(arguments, num("5"), false);
    AddListNode(arguments, num("6"), false);
    setFunMembNoCtorInits(none, true);
    defineCtor(none, {init(cls, arguments, two)});
    const general_type delegated = eval(construct(none));
    ASSERT_EQ(delegated.kind, CT_OBJECT);
    EXPECT_EQ(memberOf(delegated, a), 5);
    EXPECT_EQ(memberOf(delegated, b), 6);

    SmallObject *seven = ctor(cls, 0);
    defineCtor(seven, {init(a, num("7")), init(b, num("8"))});
    ValueBlock *room = nullptr;
    CalculateTree evaluator(false);
    room = evaluator.allocTemporary(addArray(classType, 2), nullptr, nullptr, false);
    general_type target = createTemporaryGT(classType, room);
    const general_type first = iCalculateDefaultClassInit(seven, &target, nullptr);
    ASSERT_EQ(first.kind, CT_OBJECT);
    EXPECT_EQ(int32_t(target._82.ptr.words[AW_HOST_OFFSET]), getCValueSize(classType));
    EXPECT_EQ(memberOf(first, b), 8);

    // S(const S &), trivial: a copy of the constexpr s, and none of an object that is not one.
    SmallObject *copy = declare(ObFunMemb, "S", getClassLocals(cls));
    setFunMembOwner(copy, cls);
    setFunMembCtorDtor(copy, 1);
    setFunMembTrivial(copy, true);
    BlockTables *block = InitFunction(copy, 2, nullptr);
    TypeElem *source = addRef(addConst(classType));
    setFormParType(GiveObjectByNum(0, block), addPtr(classType));
    setFormParType(GiveObjectByNum(1, block), source);
    Btype pars[] = {source};
    setFunMembType(copy, addFunType(1, t(TP_VOID), pars, nullptr, false, false, false, LK_CPP, 0,
                                    RQ_NONE, nullptr));
    auto copied = [&](SmallObject *from) {
        Node *node = CreateUnTree(CreateNode(N_EMPTY), ref(from, classType));
        Reserve(node) = copy;
        return iCalculateClassInit(node, nullptr);
    };
    const general_type image = copied(s);
    ASSERT_EQ(image.kind, CT_OBJECT);
    EXPECT_EQ(memberOf(image, b), 2);
    SmallObject *plain = declare(ObVar, "plain");
    setVarType(plain, classType);
    setStorage(plain, ST_STATIC);
    EXPECT_EQ(copied(plain).kind, CT_NONE);
}

// The checks of constexpr constructors evaluate their member initialisers over indeterminate
// parameters: a call of a function that is not constexpr is error 843 naming the member, a body
// with a statement is 840 whatever report says, and two constructors that delegate to each other
// are 860.
TEST_F(ConstexprCtorTest, ChecksEvaluateTheMemberInitialisers) {
    TypeElem *i = t(TP_INT);
    SmallObject *fine = ctor(cls, 2);
    defineCtor(fine, {init(a, par(fine, 1)), init(b, op(N_MULT, i, par(fine, 2), num("2")))});
    EXPECT_EQ(ctorChecked(fine), "");
    EXPECT_TRUE(getFunMembConstexpr(fine));

    SmallObject *plain = declare(ObFun, "plain");
    Node *callee = typed(CreateNode(N_DATA_REF), i);
    Semantic(callee) = plain;
    SmallObject *calls = ctor(cls, 1);
    defineCtor(calls, {init(a, par(calls, 1)), init(b, op(N_FUN_CALL, i, callee))});
    EXPECT_NE(ctorChecked(calls).find("error 0843: the initializer for 'b' in the initializer "
                                      "list of constexpr constructor 'S' is not potentially "
                                      "constant expression"),
              std::string::npos);
    EXPECT_FALSE(getFunMembConstexpr(calls));

    SmallObject *body = ctor(cls, 0);
    defineCtor(body, {init(a, num("1")), init(b, num("2"))},
               typed(op(N_RETURN, i, num("0")), i, 3));
    checkConstexpr(body, false, false);
    EXPECT_NE(shown().find("(3, 1): error 0840"), std::string::npos);

    SmallObject *x = ctor(cls, 0), *y = ctor(cls, 1);
    setFunMembNoCtorInits(x, true);
    setFunMembNoCtorInits(y, true);
    defineCtor(x, {init(cls, num("1"), y)});
    defineCtor(y, {init(cls, nullptr, x)});
    EXPECT_NE(ctorChecked(x).find("error 0860: recursive call while processing delegating "
                                  "constructor 'S'"),
              std::string::npos);
    EXPECT_FALSE(getFunMembConstexprBeingChecked(x));
    EXPECT_EQ(cnt, 0);
}

// A braced list of S's type is built into a block of the evaluator's own and read as an object;
// an element moved during aggregate initialisation steps by the element's own size, one unit an
// int on this chip.
TEST_F(ConstexprCtorTest, AggregatesAndElementSteps) {
    auto braced = [&] {
        Node *list = CreateNode(N_AGGREGATE);
        CreateBinTree(list, num("4"), num("5"));
        return typed(list, classType);
    };
    const general_type built = eval(braced());
    ASSERT_EQ(built.kind, CT_OBJECT);
    EXPECT_EQ(memberOf(built, a), 4);
    EXPECT_EQ(memberOf(built, b), 5);
    EXPECT_EQ(eval(cast(classType, braced())).kind, CT_OBJECT);
    EXPECT_EQ(eval(dot(cast(classType, braced()), b))._82.value.integer, 5);

    CalculateTree evaluator(false);
    general_type element = createTemporaryGT(
        classType, evaluator.allocTemporary(addArray(classType, 3), nullptr, nullptr, false));
    evaluator.calculateArrayElemRef(element, classType, 2);
    EXPECT_EQ(int32_t(element._82.ptr.words[AW_TARGET_OFFSET]), 2 * SizeOfType(classType, nullptr));
    EXPECT_EQ(SizeOfType(t(TP_INT), nullptr), 1);
    EXPECT_EQ(int32_t(element._82.ptr.words[AW_HOST_OFFSET]), 2 * getCValueSize(classType));
}

// Differential folding: random expressions over int, unsigned and long long, compared with
// what the host computes for the same expression on 32-bit int and 64-bit long long.
TEST_F(ConstExpressionTest, RandomIntegerExpressionsFoldAsTheHostComputes) {
    std::mt19937 random(5353);
    TypeElem *i = t(TP_INT), *u = t(TP_UINT), *ll = t(TP_LLONG);
    struct Value {
        Node *node;
        int64_t v;
        int kind; // 0 int, 1 unsigned, 2 long long
    };
    auto leaf = [&]() {
        const int kind = int(random() % 3);
        const int64_t v = kind == 2   ? int64_t(random()) * int64_t(random() % 1000) - 50000
                          : kind == 1 ? int64_t(uint32_t(random()))
                                      : int64_t(int32_t(random() % 2000001) - 1000000);
        char text[32];
        std::snprintf(text, sizeof text, "%lld", (long long)(v < 0 ? -v : v));
        Node *n = num(text, kind == 0 ? TP_INT : kind == 1 ? TP_UINT : TP_LLONG);
        if (v < 0)
            n = op(N_UNARY_MINUS, kind == 0 ? i : ll, n);
        return Value{n, v, kind};
    };
    auto typeOf = [&](int kind) { return kind == 0 ? i : kind == 1 ? u : ll; };
    auto convert = [&](Value x, int kind) {
        if (x.kind == kind)
            return x;
        int64_t v = x.v;
        if (kind == 0)
            v = int32_t(uint32_t(v));
        else if (kind == 1)
            v = uint32_t(v);
        return Value{cast(typeOf(kind), x.node), v, kind};
    };
    for (int k = 0; k < 300; ++k) {
        Value a = leaf(), b = leaf();
        const int kind = std::max(a.kind, b.kind) == 2 ? 2 : std::max(a.kind, b.kind);
        a = convert(a, kind);
        b = convert(b, kind);
        const int which = int(random() % 8);
        const NodeTag tags[] = {N_PLUS, N_MINUS, N_MULT,     N_DIVIDE,
                                N_AND,  N_OR,    N_EXCLUSIV, N_LEFT_SHIFT};
        int64_t expected;
        const uint64_t ua = uint64_t(a.v), ub = uint64_t(b.v);
        if (which == 3 && b.v == 0)
            continue;
        if (which == 7)
            b = Value{num(std::to_string(ub % 31).c_str()), int64_t(ub % 31), 0};
        switch (which) {
        case 0:
            expected = int64_t(ua + ub);
            break;
        case 1:
            expected = int64_t(ua - ub);
            break;
        case 2:
            expected = int64_t(ua * ub);
            break;
        case 3:
            if (kind == 1)
                expected = int64_t(uint32_t(ua) / uint32_t(ub));
            else if (a.v == INT64_MIN && b.v == -1)
                continue;
            else
                expected = a.v / b.v;
            break;
        case 4:
            expected = int64_t(ua & ub);
            break;
        case 5:
            expected = int64_t(ua | ub);
            break;
        case 6:
            expected = int64_t(ua ^ ub);
            break;
        default:
            expected = int64_t(ua << b.v);
            break;
        }
        if (kind == 0)
            expected = int32_t(uint32_t(expected));
        else if (kind == 1)
            expected = uint32_t(expected);
        // The 64-bit signed product overflows only where the host's would.
        if (which == 2 && kind == 2 && __builtin_mul_overflow(a.v, b.v, &expected))
            continue;
        if (which == 3 && kind == 0 && (a.v < 0) != (b.v < 0) && a.v % b.v != 0)
            expected = int32_t(a.v / b.v);
        const general_type g = eval(op(tags[which], typeOf(kind), a.node, b.node));
        ASSERT_EQ(g.kind, CT_INTEGER) << k;
        EXPECT_EQ(g._82.value.integer, expected)
            << k << ": " << a.v << " " << NodeName(op(tags[which], i, num("1"))) << " " << b.v
            << " kind " << kind;
        shown();
    }
}

// ---- The switch check ----

class SwitchCheckTest : public ConstExpressionTest {
protected:
    void SetUp() override {
        ConstExpressionTest::SetUp();
        InitGenBlock();
        InitGenLabel();
        InitGenStackFrame();
        InitGenSwitch();
        feature(21, true); // no missing-return check in these bodies
    }
    Node *caseNode(Node *value, int32_t line) {
        Node *c = CreateUnTree(CreateNode(N_CASE), value);
        Pos(c) = FTB::SourcePos(file, line, 1);
        host.nodes.insert_or_assign(c, Pos(c));
        return c;
    }
    Node *defaultNode(int32_t line) {
        Node *d = CreateNode(N_DEFAULT);
        Pos(d) = FTB::SourcePos(file, line, 1);
        host.nodes.insert_or_assign(d, Pos(d));
        return d;
    }
    // A switch on a condition of the type over a block of the statements, checked as a body.
    Node *checkSwitch(TypeElem *conditionType, std::initializer_list<Node *> statements) {
        Node *block = CreateCmpdNode();
        for (Node *s : statements)
            block = AddNode(block, s);
        SmallObject *x = declare(ObVar, "x");
        setVarType(x, conditionType);
        Node *condition = typed(CreateNode(N_DATA_REF), conditionType);
        Semantic(condition) = x;
        Node *sw = CreateBinTree(CreateNode(N_SWITCH), condition, block);
        Node *body = CreateCmpdNode();
        body = AddNode(body, sw);
        cg_block(body);
        return sw;
    }
};

TEST_F(SwitchCheckTest, DuplicateCasesNameTheOtherCase) {
    Node *c1 = caseNode(num("3"), 2), *c2 = caseNode(num("3"), 3), *c3 = caseNode(num("3"), 4);
    Node *c4 = caseNode(num("1"), 5);
    checkSwitch(t(TP_INT), {c1, c2, c3, c4});
    EXPECT_EQ(shown(), "/src/t.cpp (3, 1): error 0036: Duplicate 'case 3' value: another 'case' "
                       "with the same value is at (/src/t.c:2)\n"
                       "/src/t.cpp (4, 1): error 0036: Duplicate 'case 3' value: another 'case' "
                       "with the same value is at (/src/t.c:3)\n");
}

TEST_F(SwitchCheckTest, CasesTakeTheConditionsType) {
    Node *minusOne = caseNode(op(N_UNARY_MINUS, t(TP_INT), num("1")), 2);
    Node *max = caseNode(num("4294967295", TP_UINT), 3);
    checkSwitch(t(TP_UINT), {minusOne, max});
    Node *literal = Operand(minusOne, 0);
    EXPECT_EQ(Type(literal), N_U_INTEGER);
    EXPECT_STREQ(static_cast<const char *>(Semantic(literal)), "4294967295");
    EXPECT_EQ(shown(), "/src/t.cpp (3, 1): error 0036: Duplicate 'case 4294967295' value: another "
                       "'case' with the same value is at (/src/t.c:2)\n");
    // In a switch on a signed type the two values differ.
    Node *a = caseNode(op(N_UNARY_MINUS, t(TP_INT), num("1")), 2);
    Node *b = caseNode(num("4294967295", TP_LLONG), 3);
    checkSwitch(t(TP_LLONG), {a, b});
    EXPECT_EQ(Type(Operand(a, 0)), N_LL_INTEGER);
    EXPECT_STREQ(static_cast<const char *>(Semantic(Operand(a, 0))), "-1");
    EXPECT_EQ(shown(), "");
}

TEST_F(SwitchCheckTest, LabelsOutsideASwitchAndASecondDefault) {
    Node *body = CreateCmpdNode();
    body = AddNode(body, caseNode(num("1"), 2));
    body = AddNode(body, defaultNode(3));
    cg_block(body);
    EXPECT_EQ(shown(), "/src/t.cpp (2, 1): error 0031: Label 'case' must be within a 'switch' "
                       "statement\n/src/t.cpp (3, 1): error 0032: Label 'default' must be within a "
                       "'switch' statement\n");
    checkSwitch(t(TP_INT), {defaultNode(2), defaultNode(3)});
    EXPECT_EQ(shown(), "/src/t.cpp (3, 1): error 0033: Duplicate 'default' label in 'switch' "
                       "statement\n");
    // A case that is not constant, and one that depends on a template parameter.
    SmallObject *v = declare(ObVar, "v");
    setVarType(v, t(TP_INT));
    Node *ref = typed(CreateNode(N_DATA_REF), t(TP_INT), 2);
    Semantic(ref) = v;
    Node *dependentValue = num("1");
    ValueDependent(dependentValue) = true;
    Node *dependent = caseNode(dependentValue, 3);
    checkSwitch(t(TP_INT), {caseNode(ref, 2), dependent});
    EXPECT_EQ(shown(), "/src/t.cpp (2, 1): error 0533: Constant expression required in 'case' "
                       "label\n");
    EXPECT_EQ(Type(dependent), N_CASE_TEMPL);
}

TEST_F(SwitchCheckTest, TheDispatchChainRunsInSourceOrderToTheDefault) {
    Node *d = defaultNode(2);
    Node *c1 = caseNode(num("5"), 3), *c2 = caseNode(num("1"), 4);
    Node *sw = checkSwitch(t(TP_INT), {d, c1, c2});
    EXPECT_EQ(Semantic(sw), c1);
    EXPECT_EQ(Semantic(c1), c2);
    EXPECT_EQ(Semantic(c2), d);
    Node *onlyDefault = defaultNode(2);
    EXPECT_EQ(Semantic(checkSwitch(t(TP_INT), {onlyDefault})), onlyDefault);
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing
