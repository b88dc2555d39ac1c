// The constant folder: integer and floating expressions against the values gcc computes for the
// same C expressions on this machine, and the folder's own rules (messages, the 128-bit logical
// right shift, literal rewriting, fitting to a machine mode, case labels).

#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/numbers/F80.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace kvfront::testing_tables {
namespace {

// Expressions are written in prefix form, "(+ 7 (* 5 3))", so that the test builds the tree the
// parser would and prints the C text for gcc from the same description.
struct Built {
    Node *node;
    // The same expression as C text, with each operator application in parentheses, so gcc's
    // precedence rules cannot regroup it.
    std::string c;
};

// Operator spelling to node kind. Kinds 9, 10 and 24 also serve as unary plus, minus and
// address-of; the number of operands given to the node tells them apart.
const std::map<std::string, int32_t> binaryKinds = {
    {"+", 9},   {"-", 10}, {"*", 11},  {"/", 12},  {"%", 13},  {"<<", 14}, {">>", 15},
    {"<", 16},  {">", 17}, {"<=", 18}, {">=", 19}, {"==", 20}, {"!=", 21}, {"||", 22},
    {"&&", 23}, {"&", 24}, {"|", 25},  {"^", 26},  {",", 58},
};

// The literal is stored as saved text, not as a number, and turns into a value when it is folded.
// The tests use kind 40 for integers, 41 for characters and 73 for floating literals.
Node *literalNode(int32_t kind, const std::string &text) {
    Node *node = NewNode(kind);
    node->object = SaveString(text.c_str());
    return node;
}

// A recursive-descent reader with one token of lookahead. Nodes and C text are built bottom-up
// together, so both describe the same expression.
class Reader {
public:
    explicit Reader(const std::string &text) : in(text) {}
    // A token other than an opening parenthesis is a literal. "(+ 7 (* 5 3))" reads the operator,
    // the leaf 7 and then, by recursion, the product, giving the C text "(7LL + (5LL * 3LL))".
    // Parentheses must balance, because the operand loop ends at the closing one.
    Built read() {
        std::string token = next();
        if (token != "(")
            return leaf(token);
        std::string op = next();
        std::vector<Built> operands;
        while (peek() != ")")
            operands.push_back(read());
        // peek left the closing parenthesis in pending; it is consumed here so that an enclosing
        // read does not take it for its own end.
        next();
        return apply(op, operands);
    }

private:
    std::istringstream in;
    // The token peek has read ahead and next has not yet handed out; empty when there is none.
    std::string pending;

    // A token is a single parenthesis or a run of other characters up to white space or a
    // parenthesis. The end of the text gives an empty token.
    std::string next() {
        if (!pending.empty())
            return std::exchange(pending, std::string());
        std::string token;
        char c;
        // The cast matters because isspace is undefined for negative char values other than EOF.
        while (in.get(c) && std::isspace(static_cast<unsigned char>(c))) {
        }
        if (!in)
            return token;
        if (c == '(' || c == ')')
            return std::string(1, c);
        token += c;
        while (in.get(c) && !std::isspace(static_cast<unsigned char>(c)) && c != '(' && c != ')')
            token += c;
        // The loop has read one character too many. Putting it back lets "3)" yield "3" and then
        // ")"; at the end of the text there is nothing to put back.
        if (in)
            in.unget();
        return token;
    }
    std::string peek() { return pending.empty() ? pending = next() : pending; }

    // The quote is tested first, since a character such as 'e' would otherwise pass for a floating
    // literal. A leading minus stays part of the literal, so "-5" makes one node and no negation.
    static Built leaf(const std::string &token) {
        if (token[0] == '\'')
            return {literalNode(41, token.substr(1, 1)), token};
        if (token.find('.') != std::string::npos || token.find('e') != std::string::npos)
            return {literalNode(73, token), token};
        // The LL suffix makes gcc compute in long long; (<< 1 40) and (* 1000000 1000000) would
        // not fit an int.
        return {literalNode(40, token), token + "LL"};
    }
    // Negation and unary plus are spelled neg and pos, since "-" and "+" mean the binary operators
    // here. The parentheses keep (neg (neg 5)) as (-(-5LL)); without them C would read a
    // decrement.
    static Built apply(const std::string &op, std::vector<Built> &a) {
        if (op == "neg" || op == "pos")
            return {MakeUnaryNode(NewNode(op == "neg" ? 10 : 9), a[0].node),
                    "(" + std::string(op == "neg" ? "-" : "+") + a[0].c + ")"};
        if (op == "~" || op == "!")
            return {MakeUnaryNode(NewNode(op == "~" ? 75 : 8), a[0].node), "(" + op + a[0].c + ")"};
        if (op == "?")
            return {MakeTernaryNode(NewNode(92), a[0].node, a[1].node, a[2].node),
                    "(" + a[0].c + " ? " + a[1].c + " : " + a[2].c + ")"};
        // at throws for an operator missing from the table, so a misspelled expression fails its
        // test and does not fold as something else.
        return {MakeBinaryNode(NewNode(binaryKinds.at(op)), a[0].node, a[1].node),
                "(" + a[0].c + " " + op + " " + a[1].c + ")"};
    }
};

class FoldingTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // The fold options, the status word and the division mode are globals, so each test starts
        // them from the same values. Tests that need the second pass switch to 0x2ff themselves.
        SetFoldOptions(ParseFoldMode);
        f80status = 1;
        x64divmode = 1;
    }
    void TearDown() override {
        // A test may end with 0x2ff in force; the parsing mode is put back before the tables are
        // torn down.
        SetFoldOptions(ParseFoldMode);
        TablesTest::TearDown();
    }
    // Folding can rewrite the tree it is given. Tests that look at the node afterwards keep it and
    // call this overload; the one taking text discards the tree.
    static ConstValue fold(Node *node) {
        ConstValue value{};
        FoldExpression(&value, node);
        return value;
    }
    static ConstValue fold(const std::string &text) { return fold(Reader(text).read().node); }
    static int occurrences(const std::string &text, const std::string &what) {
        int count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // A result of another kind becomes text such as "kind 0", which matches no expected number, so
    // a failed comparison shows the kind and never reads an unset integer.
    static std::string integerText(const ConstValue &value) {
        char buffer[X64TOA_BUFFER_SIZE];
        return value.kind == IntegerConstant ? x64toa(&value.integer, buffer)
                                             : "kind " + std::to_string(value.kind);
    }
};

// Rows fold to what gcc computes: integer rows during parsing, floating rows in the second
// pass, where floating literals stay floating.
struct OracleRow {
    const char *expression;
    // Chooses the printf format, the fold options and the expected constant kind together. It
    // describes the result, not the operands: comparing two floating values still gives an integer
    // row.
    bool floating;
};
const OracleRow oracleRows[] = {
    {"(+ 7 (* 5 3))", false},
    {"(/ (- 7 12) 4)", false},
    {"(% (neg 7) 3)", false},
    {"(% 7 (neg 3))", false},
    {"(<< 1 40)", false},
    {"(* 1000000 1000000)", false},
    {"(+ (+ (< 3 5) (<= 5 5)) (+ (== 7 7) (!= 2 2)))", false},
    {"(+ (> 3 5) (>= 5 6))", false},
    {"(~ 5)", false},
    {"(+ (! 0) (! 7))", false},
    {"(| (& 6 3) (^ 8 1))", false},
    {"(+ (&& 1 0) (|| 0 5))", false},
    {"(+ (? 2 10 20) (? 0 100 200))", false},
    {"(>> 255 4)", false},
    {"(+ 'a' 1)", false},
    {"(neg (neg 5))", false},
    {"(pos 9)", false},
    {"(- 0 (* 123456789 1000))", false},
    {"(+ 1.5 2.25)", true},
    {"(/ 1.0 3.0)", true},
    {"(* 2.5 4)", true},
    {"(- 1 0.1)", true},
    {"(neg 2.5)", true},
    {"(? 0.0 3.5 4.5)", true},
    {"(+ (< 1.5 2) (== 0.1 0.1))", false},
    {"(+ (! 0.0) (! 2.5))", false},
};

// gcc compiles one program that prints a line for each row, and the second loop reads the lines
// back in the same order. Both loops must therefore walk the whole table without skipping a row.
TEST_F(FoldingTest, ExpressionsFoldToTheValuesGccComputes) {
    if (!kvtest::haveProgram("gcc"))
        GTEST_SKIP() << "gcc is not installed";
    std::string program = "#include <stdio.h>\nint main(void) {\n";
    for (const OracleRow &row : oracleRows) {
        std::string c = Reader(row.expression).read().c;
        // %a prints a double exactly in hexadecimal, so strtod recovers the same bits and the
        // results can be compared for equality.
        program += row.floating ? "    printf(\"%a\\n\", (double)" + c + ");\n"
                                : "    printf(\"%lld\\n\", (long long)" + c + ");\n";
    }
    program += "    return 0;\n}\n";
    kvtest::ScratchDir dir("kvfront-folding");
    kvtest::writeBytes(dir / "oracle.c", program);
    kvtest::Outcome built =
        kvtest::shell("gcc -o '" + dir / "oracle" + "' '" + dir / "oracle.c" + "'");
    ASSERT_EQ(0, built.exit) << built.out << built.err;
    kvtest::Outcome ran = kvtest::run({dir / "oracle"});
    ASSERT_EQ(0, ran.exit);
    std::istringstream expected(ran.out);
    for (const OracleRow &row : oracleRows) {
        std::string line;
        std::getline(expected, line);
        // The mode is set for each row because both sorts are mixed in the table. In parsing mode
        // 2.5 would be cut to 2 before the multiplication.
        SetFoldOptions(row.floating ? 0x2ff : ParseFoldMode);
        ConstValue value = fold(row.expression);
        if (row.floating) {
            ASSERT_EQ(FloatingConstant, value.kind) << row.expression;
            EXPECT_EQ(std::strtod(line.c_str(), nullptr), value.floating) << row.expression;
        } else {
            EXPECT_EQ(line, integerText(value)) << row.expression;
        }
    }
    EXPECT_EQ("", printed());
}

TEST_F(FoldingTest, DivisionByZeroStaysUnfolded) {
    EXPECT_EQ(NotConstant, fold("(/ 7 0)").kind);
    EXPECT_EQ(NotConstant, fold("(% 7 0)").kind);
    SetFoldOptions(0x2ff);
    EXPECT_EQ(NotConstant, fold("(/ 7.0 0.0)").kind);
    // Each of the three folds above reports once, the floating one included.
    EXPECT_EQ(3, occurrences(printed(), "division by zero"));
}

TEST_F(FoldingTest, NegationAndTheArithmeticRightShift) {
    EXPECT_EQ("0", integerText(fold("(neg 0)")));
    EXPECT_EQ("", printed());
    // The operand is one literal, -2^127. Its negation, 2^127, lies outside the signed range, so
    // the value stays as it is and the overflow is reported.
    EXPECT_EQ("-170141183460469231731687303715884105728",
              integerText(fold("(neg -170141183460469231731687303715884105728)")));
    EXPECT_NE(printed().find("internal 64-bit arithmetic overflow"), std::string::npos);

    // A negative value shifts right arithmetically, with or without a machine mode, and fits.
    printed();
    // A logical shift of the 128-bit pattern would bring a zero into the sign bit and turn -8 into
    // 2^127 - 4 instead of -4.
    EXPECT_EQ("-4", integerText(fold(Reader("(>> (neg 8) 1)").read().node)));
    EXPECT_EQ("-10", integerText(fold(Reader("(>> (neg 40) 2)").read().node)));
    Node *shift = Reader("(>> (neg 8) 1)").read().node;
    // Mode 4 is the 32-bit signed mode, so the shifted value also passes through the fitting step,
    // which must find nothing to change.
    shift->valueCode = 4;
    EXPECT_EQ("-4", integerText(fold(shift)));
    EXPECT_EQ("7", integerText(fold(Reader("(>> 15 1)").read().node)));
    EXPECT_EQ(printed().find("possible overflow in expression"), std::string::npos);
}

TEST_F(FoldingTest, FloatingLiteralsDuringParsingAndAfter) {
    // In parsing mode a floating literal is truncated to an integer without a message. 1e40 does
    // not fit 128 bits: it still yields an integer constant, but with a warning.
    EXPECT_EQ("2", integerText(fold("2.9")));
    EXPECT_EQ("", printed());
    EXPECT_EQ(IntegerConstant, fold("1e40").kind);
    EXPECT_NE(
        printed().find("possible incorrect rounding floating value (1.00000000000000003e+40)"),
        std::string::npos);

    struct Row {
        const char *expression;
        // The result once 1.5 has been cut to 1: 1 % 2 is 1, 1 << 1 is 2, and 1 && 1 and 1 & 1 are
        // 1. In the second pass the operand stays floating and the operator refuses it.
        const char *parsed;
        const char *message;
    } rows[] = {
        {"(% 1.5 2)", "1", "type mismatch for %"},
        {"(<< 1.5 1)", "2", "type mismatch for shift"},
        {"(&& 1.5 1)", "1", "type mismatch for &&, || or !"},
        {"(& 1.5 1)", "1", "type mismatch for bitwise logical operator"},
    };
    for (const Row &row : rows) {
        SetFoldOptions(ParseFoldMode);
        EXPECT_EQ(row.parsed, integerText(fold(row.expression))) << row.expression;
        SetFoldOptions(0x2ff);
        EXPECT_EQ(NotConstant, fold(row.expression).kind) << row.expression;
        // Each printed() call returns what was reported since the previous one, so this holds the
        // output of both folds of the row and none of the row before.
        std::string out = printed();
        EXPECT_NE(out.find(row.message), std::string::npos) << row.expression << ": " << out;
    }
}

// The negation node itself is turned into an integer literal with the sign in its text and no
// child. A second minus removes the first, giving "5" and not "--5".
TEST_F(FoldingTest, SignedLiteralsBecomeLiteralNodes) {
    Node *minus = Reader("(neg 5)").read().node;
    fold(minus);
    EXPECT_EQ(40, minus->kind);
    EXPECT_STREQ("-5", static_cast<const char *>(minus->object));
    EXPECT_EQ(nullptr, minus->firstChild);
    Node *twice = Reader("(neg (neg 5))").read().node;
    fold(twice);
    EXPECT_STREQ("5", static_cast<const char *>(twice->object));
}

TEST_F(FoldingTest, FittingToTheMachineMode) {
    struct Row {
        int32_t mode;
        const char *value;
        const char *fitted;
        // Whether fitting changes the value and must say so. 300 keeps its low 8 bits, 300 - 256 =
        // 44; 40000 in 16 signed bits is 40000 - 65536 = -25536; 4294967295 fits unsigned mode 14
        // untouched.
        bool message;
    } rows[] = {
        {2, "300", "44", true},
        {12, "-1", "255", true},
        {4, "2147483648", "-2147483648", true},
        {14, "4294967295", "4294967295", false},
        {4, "-5", "-5", false},
        {3, "40000", "-25536", true},
        {5, "-9223372036854775808", "-9223372036854775808", false},
    };
    for (const Row &row : rows) {
        Node *node = literalNode(40, row.value);
        node->valueCode = row.mode;
        EXPECT_EQ(row.fitted, integerText(fold(node))) << row.value;
        EXPECT_EQ(row.message, printed().find("possible overflow") != std::string::npos)
            << row.value;
    }
}

TEST_F(FoldingTest, AddressConstantsIndexArraysWithinTheirBounds) {
    Object a = DeclareObject(FindOrAddName("a"), 1);
    setType(a, chain({tpArray, 4, tpInt}));
    setStorage(a, 3);
    Object open = DeclareObject(FindOrAddName("open"), 1);
    setType(open, chain({tpArray, 0, tpInt}));
    setStorage(open, 4);
    SetFoldOptions(0x2ff);
    // Kind 82 is array indexing. A new tree is built for each call because folding may rewrite the
    // previous one.
    auto element = [](Object array, const char *index) {
        return MakeBinaryNode(NewNode(82), CreateDataRefNode(array), Reader(index).read().node);
    };
    ConstValue third = fold(element(a, "3"));
    EXPECT_EQ(AddressConstant, third.kind);
    EXPECT_EQ(a, third.object);
    EXPECT_EQ(3, third.offset);
    EXPECT_EQ("", printed());
    // For four elements the valid indexes are 0 to 3, so 4 and -1 lie just outside either end and
    // each is reported.
    fold(element(a, "4"));
    fold(element(a, "(neg 1)"));
    EXPECT_EQ(2, occurrences(printed(), "index is out of array `a' bound"));
    // A declared length of 0 means the bound is unknown, so no index is checked against it.
    fold(element(open, "9"));
    EXPECT_EQ("", printed());

    // During parsing neither the array nor its address is a constant.
    SetFoldOptions(ParseFoldMode);
    EXPECT_EQ(NotConstant, fold(element(a, "1")).kind);
}

// In the second pass an array stands for its address; a scalar variable, a static data member
// as much as any other, stands for its value, which is no constant, and so does a comparison of
// it.
TEST_F(FoldingTest, OnlyArraysAmongStaticObjectsFoldToTheirAddresses) {
    SetFoldOptions(0x2ff);
    struct Row {
        const char *what;
        int32_t kind;
        TypeChain type;
        ConstKind folded;
    };
    const Row rows[] = {
        {"static variable", 1, chain({tpInt}), NotConstant},
        {"static data member", 3, chain({tpInt}), NotConstant},
        {"static array member", 3, chain({tpArray, 4, tpInt}), AddressConstant},
        {"static array", 1, chain({tpArray, 4, tpInt}), AddressConstant},
    };
    // A scalar gets a second check: the comparison with 2 must stay unfolded too, or the
    // variable's address would have been used in place of its value. It uses a new reference node.
    for (const Row &row : rows) {
        Object o = DeclareObject(FindOrAddName(row.what), row.kind);
        setType(o, row.type);
        setStorage(o, 3);
        ConstValue value = fold(CreateDataRefNode(o));
        EXPECT_EQ(row.folded, value.kind) << row.what;
        if (row.folded == AddressConstant)
            EXPECT_EQ(o, value.object) << row.what;
        else
            EXPECT_EQ(
                NotConstant,
                fold(MakeBinaryNode(NewNode(21), CreateDataRefNode(o), literalNode(40, "2"))).kind)
                << row.what;
    }
}

TEST_F(FoldingTest, StringLiteralsBecomeStaticArraysInTheSecondPass) {
    // During parsing, and with addresses but without strings, a string is no constant.
    EXPECT_EQ(NotConstant, fold(CreateStringNode("abc")).kind);
    // With the strings bit alone removed from the second-pass options, addresses still fold but a
    // string literal does not.
    SetFoldOptions(0x2ff & ~FoldStrings);
    EXPECT_EQ(NotConstant, fold(CreateStringNode("abc")).kind);

    SetFoldOptions(0x2ff);
    Node *string = CreateStringNode("abc");
    ConstValue value = fold(string);
    ASSERT_EQ(AddressConstant, value.kind);
    EXPECT_EQ(0, value.offset);
    Object array = value.object;
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(1, objKind(array));
    EXPECT_EQ(3, getStorage(array));
    TypeChain type = getType(array);
    // Three characters and the terminator make the length 4.
    EXPECT_EQ((std::vector<TpWord>{tpArray, 4, tpChar}), std::vector<TpWord>(type, type + 3));
    // Cell 7 of the new array holds its initial value, a string node separate from the one that
    // was folded.
    Node *copy = cellPtr<Node>(array, 7);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(string, copy);
    EXPECT_EQ(43, copy->kind);
    // The node's object points to a leading cell, and the characters start right after it.
    EXPECT_STREQ("abc", reinterpret_cast<const char *>(static_cast<Cell *>(copy->object) + 1));
    // Its address and an element's address step through the new array, by the scale the typing
    // leaves: the element's size in words.
    Node *sum = MakeBinaryNode(NewNode(9), CreateStringNode("xyz"), literalNode(40, "2"));
    // The index is multiplied by the scale before it is added: 2 * 1 gives offset 2, and the
    // subtraction below gives -(3 * 2) = -6.
    sum->scale = 1;
    ConstValue moved = fold(sum);
    EXPECT_EQ(AddressConstant, moved.kind);
    EXPECT_EQ(2, moved.offset);
    Node *wide = MakeBinaryNode(NewNode(10), CreateStringNode("xyz"), literalNode(40, "3"));
    wide->scale = 2;
    EXPECT_EQ(-6, fold(wide).offset);
    EXPECT_EQ(AddressConstant, fold(MakeUnaryNode(NewNode(24), CreateStringNode("q"))).kind);
}

TEST_F(FoldingTest, NamedConstantsAndRewrittenOperands) {
    ConstValue five{};
    five.kind = IntegerConstant;
    itox64(&five.integer, 300);
    Object n = DeclareObject(FindOrAddName("n"), 2);
    // A named constant, object kind 2, keeps its value record in cell 7; folding a reference to it
    // reads 300 from there and adds 1. Despite its name, five holds 300.
    setCellPtr(n, 7, ConstantValueRecord(five, chain({tpConst, tpInt})));
    EXPECT_EQ("301", integerText(fold(
                         MakeBinaryNode(NewNode(9), CreateDataRefNode(n), literalNode(40, "1")))));
    int32_t kind = 0;
    EXPECT_STREQ("300", LiteralText(CreateDataRefNode(n), &kind));
    EXPECT_EQ(1, kind);
    // A char constant keeps the value fitted to its type.
    Object c = DeclareObject(FindOrAddName("c"), 2);
    // The record is made with the type at hand, so 300 is already cut to 300 - 256 = 44 when it is
    // stored.
    setCellPtr(c, 7, ConstantValueRecord(five, chain({tpConst, tpChar})));
    EXPECT_STREQ("44", LiteralText(CreateDataRefNode(c), &kind));
    // The record is an integer constant node of the constant's type.
    Node *record = ConstantRecordOf(c);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(40, record->kind);
    EXPECT_EQ(2, record->valueCode);
    // Only an integer value makes a record: a floating value, an address and a member pointer
    // are no integer constants.
    for (ConstKind refused : {FloatingConstant, AddressConstant, MemberPointerConstant}) {
        ConstValue value{};
        value.kind = refused;
        // Both payload fields are filled in, so the refusal must come from the kind and not from
        // an empty value.
        value.floating = 2.5;
        value.offset = 3;
        EXPECT_EQ(nullptr, ConstantValueRecord(value, chain({tpConst, tpInt}))) << refused;
    }
    // A value tree in the cell (a value that depends on a template parameter) is no record.
    Object t = DeclareObject(FindOrAddName("t"), 2);
    // The same cell can hold a tree instead of a record. It must not be read as a number, and a
    // reference to the constant folds to a dependent value.
    setCellPtr(t, 7, NewNode(107));
    EXPECT_EQ(nullptr, ConstantRecordOf(t));
    EXPECT_EQ(DependentConstant, fold(CreateDataRefNode(t)).kind);

    Object x = DeclareObject(FindOrAddName("x"), 1);
    setType(x, chain({tpInt}));
    setStorage(x, 1);
    SetFoldOptions(0x2ff);
    // The sum cannot fold because x is an automatic variable, but its constant right operand is
    // still replaced by the literal 5.
    Node *sum = MakeBinaryNode(NewNode(9), CreateDataRefNode(x), Reader("(+ 2 3)").read().node);
    EXPECT_EQ(NotConstant, fold(sum).kind);
    Node *right = Operand(sum, 2);
    EXPECT_EQ(40, right->kind);
    EXPECT_STREQ("5", static_cast<const char *>(right->object));
    // Replacing an operand must keep the sibling links whole: the new literal still points back to
    // the left operand.
    EXPECT_EQ(sum->firstChild->firstChild, right->previous);

    // An address operand in a pointer mode becomes an address node that folds back to it.
    Object a = DeclareObject(FindOrAddName("a"), 1);
    setType(a, chain({tpArray, 4, tpInt}));
    setStorage(a, 3);
    Node *base = CreateDataRefNode(a);
    base->valueCode = 20;
    // The variable index keeps the element unfolded, while the array operand is replaced by a kind
    // 40 node that carries the object's address as an integer in scale. Folding that node must
    // lead back to the same object at offset 0.
    Node *element = MakeBinaryNode(NewNode(82), base, CreateDataRefNode(x));
    EXPECT_EQ(NotConstant, fold(element).kind);
    Node *address = Operand(element, 1);
    EXPECT_EQ(40, address->kind);
    EXPECT_EQ(reinterpret_cast<intptr_t>(a), address->scale);
    ConstValue back = fold(address);
    EXPECT_EQ(AddressConstant, back.kind);
    EXPECT_EQ(a, back.object);
    EXPECT_EQ(0, back.offset);
}

TEST_F(FoldingTest, CaseLabelsAndTextResults) {
    InstallFolding();
    // A constant label becomes a kind 37 node with the value as text. A non-constant one gives
    // null and a message, and a dependent one gets kind 112, without a value.
    Node *label = MakeCaseLabel(Reader("(* 6 7)").read().node);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(37, label->kind);
    EXPECT_STREQ("42", static_cast<const char *>(label->object));
    Object x = DeclareObject(FindOrAddName("x"), 1);
    setStorage(x, 1);
    EXPECT_EQ(nullptr, MakeCaseLabel(CreateDataRefNode(x)));
    EXPECT_NE(printed().find("constant expression required case"), std::string::npos);
    Node *dependent = MakeCaseLabel(NewNode(98));
    ASSERT_NE(nullptr, dependent);
    EXPECT_EQ(112, dependent->kind);
    // The hook is global, so it is cleared to keep the folder from staying installed for later
    // tests.
    CaseValueFolder = nullptr;

    char buffer[X64TOA_BUFFER_SIZE] = "";
    EXPECT_EQ(IntegerConstant, sCalculateTree(buffer, Reader("(- 2 9)").read().node));
    EXPECT_STREQ("-7", buffer);
    SetFoldOptions(0x2ff);
    // The returned kind and the text can differ: 2.9 * 1 is reported as floating, but the buffer
    // receives the truncated integer "2".
    EXPECT_EQ(FloatingConstant, sCalculateTree(buffer, Reader("(* 2.9 1)").read().node));
    EXPECT_STREQ("2", buffer);
    // A null tree is accepted and counts as not constant.
    EXPECT_EQ(NotConstant, sCalculateTree(buffer, nullptr));
}

} // namespace
} // namespace kvfront::testing_tables
