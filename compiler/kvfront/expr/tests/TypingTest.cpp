// Tests of expression typing: small units are parsed through the grammar into the declarations
// (with the declarations' test layers, DeclarationFakes.cpp), the first statement of a function
// body is typed, and the result type, the tree the typing left and the messages are checked.
// The result types of the arithmetic rows are compared with g++ on the host, which prints the
// size and the signedness of each expression; the refused rows are given to g++ -fsyntax-only,
// which must refuse them too.

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/lexparse/GrammarActions.h"
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvfront {
std::string DumpTree(const Node *node);
// The first pass, whose temporaries go to the function being parsed; labels keep their names.
int CompilerPass = 1;
void SetLabelName(const char *, Object) {}
} // namespace kvfront

namespace {

using namespace kvfront;

const char *const globals = "int i; long l; unsigned u; unsigned long ul; char c; short s;"
                            " unsigned short us; float f; double d; long double ld; bool b;"
                            " int *p; int *q; const int *cp; long *lp; int a[5]; void *vp;"
                            " const int k = 3; char *str; int **pp; const int **cpp;"
                            " int ***ppp; int *const **qpp; volatile int **vpp; long **lpp;";

// The same objects with values, so that no host expression divides by zero.
const char *const hostGlobals = "int i = 1; long l = 1; unsigned u = 1; unsigned long ul = 1;"
                                " char c = 1; short s = 1; unsigned short us = 1; float f = 1;"
                                " double d = 1; long double ld = 1; bool b = 1; int a[5];"
                                " int *p = a, *q = a; const int *cp = a; long *lp; void *vp;"
                                " const int k = 3; char *str;";

bool hostHas(const char *tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Whether g++ refuses the expression among the globals; -1 when g++ cannot be run here.
int gxxRefuses(const std::string &expression) {
    static const bool present = hostHas("g++");
    if (!present)
        return -1;
    kvtest::ScratchDir dir{"typing"};
    std::string path = dir / "unit.cc";
    kvtest::writeBytes(path, std::string(globals) + " void g() { " + expression + "; }\n");
    std::string command = "g++ -fsyntax-only -w " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0 ? 1 : 0;
}

// The size and signedness of each expression as g++ prints them ("8 1"), in row order; empty
// when g++ cannot be run here.
std::vector<std::string> gxxShapes(const std::vector<std::string> &expressions) {
    if (!hostHas("g++"))
        return {};
    kvtest::ScratchDir dir{"typing"};
    std::string source = std::string("#include <cstdio>\n") + hostGlobals + "\nint main() {\n";
    for (const std::string &e : expressions)
        source += "    std::printf(\"%zu %d\\n\", sizeof(" + e + "), (" + e + ") - (" + e +
                  ") - 1 < 0);\n";
    source += "}\n";
    std::string path = dir / "shapes.cc", program = dir / "shapes";
    kvtest::writeBytes(path, source);
    std::string command = "g++ -w -o " + program + " " + path + " && " + program + " > " +
                          std::string(dir / "out.txt");
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(dir / "out.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The host's size and signedness of a result type code.
std::string hostShape(TpWord code) {
    switch (code) {
    case tpInt:
        return "4 1";
    case tpUInt:
        return "4 0";
    case tpLong:
        return "8 1";
    case tpULong:
        return "8 0";
    case tpFloat:
        return "4 1";
    case tpDouble:
        return "8 1";
    case tpLDouble:
        return "16 1";
    case tpBool:
        return "1 1";
    default:
        return "?";
    }
}

class Typing : public testing_tokens::TokenLayerTest {
protected:
    void SetUp() override {
        TokenLayerTest::SetUp();
        ConvertToTruthValue = MakeCondition;
        ResetTemporaries();
    }
    void TearDown() override {
        ConvertToTruthValue = nullptr;
        XWarn = 1;
        TokenLayerTest::TearDown();
        ResetProgram();
        ReleaseAllBlocks();
    }
    // The body of the last function of the unit.
    static Node *lastBody() {
        Node *body = nullptr;
        for (Node *n = ProgramHead()->next; n != nullptr; n = n->next)
            if (n->kind == 4)
                body = Operand(n, 2);
        return body;
    }
    // Parses the globals and a function whose body is the statement; the body, and what the
    // parse printed.
    Node *parseBody(const std::string &statement, std::string *out) {
        open(std::string(globals) + " void g() { " + statement + " }");
        try {
            ParseUnit();
        } catch (const RunAbandoned &) {
        }
        *out = printed();
        return lastBody();
    }
    // The first statement of the body typed: its type code (0 for none) and the messages.
    struct Typed {
        TpWord code = 0, referred = 0;
        std::vector<TpWord> chain;
        std::string messages, tree;
        int32_t valueCode = 0, lvalue = 0;
        intptr_t scale = 0;
    };
    Typed typeExpression(const std::string &expression) {
        Typed typed;
        Node *body = parseBody(expression + ";", &typed.messages);
        EXPECT_NE(body, nullptr) << expression << typed.messages;
        if (body == nullptr)
            return typed;
        Node *statement = body->next;
        Node *before = statement->previous;
        TypeChain type = nullptr;
        try {
            type = Tree_Type(statement);
        } catch (const RunAbandoned &) {
        }
        statement = before->next;
        typed.code = type != nullptr ? BareType(type)[0] : 0;
        typed.referred = type != nullptr ? ReferredType(type)[0] : 0;
        if (type != nullptr)
            typed.chain.assign(type, type + TypeChainWords(type));
        typed.messages += printed();
        typed.tree = DumpTree(statement);
        typed.valueCode = statement->valueCode;
        typed.lvalue = statement->lvalue;
        typed.scale = statement->scale;
        return typed;
    }
    std::string typeBody(const std::string &statements) {
        std::string out;
        Node *body = parseBody(statements, &out);
        try {
            if (body != nullptr)
                TypeStatements(body);
        } catch (const RunAbandoned &) {
        }
        return out + printed();
    }
};

TEST_F(Typing, ArithmeticResultsFollowTheUsualConversionsAsOnTheHost) {
    struct Row {
        const char *expression;
        TpWord code;
    } rows[] = {
        {"i + l", tpLong},     {"u + l", tpLong},     {"u + ul", tpULong},    {"c + c", tpInt},
        {"s * us", tpInt},     {"u - i", tpUInt},     {"f + i", tpFloat},     {"f * d", tpDouble},
        {"ld / i", tpLDouble}, {"l % u", tpLong},     {"c << l", tpInt},      {"ul >> i", tpULong},
        {"b + b", tpInt},      {"~c", tpInt},         {"-us", tpInt},         {"+f", tpFloat},
        {"i & ul", tpULong},   {"l ^ u", tpLong},     {"i < d", tpBool},      {"p == q", tpBool},
        {"!p", tpBool},        {"i && p", tpBool},    {"p - q", tpInt + 100}, {"b ? i : l", tpLong},
        {"b ? c : c", tpChar}, {"(i, d)", tpDouble},  {"i = d", tpInt},       {"c += 1", tpChar},
        {"d *= i", tpDouble},  {"a[2]", tpReference}, {"*p", tpInt},          {"u++", tpUInt},
        {"k + 1", tpInt},
    };
    std::vector<std::string> expressions;
    for (const Row &row : rows)
        expressions.push_back(row.expression);
    std::vector<std::string> shapes = gxxShapes(expressions);
    for (size_t n = 0; n < std::size(rows); ++n) {
        SCOPED_TRACE(rows[n].expression);
        Typed typed = typeExpression(rows[n].expression);
        EXPECT_EQ(typed.code, rows[n].code % 100) << typed.messages << typed.tree;
        EXPECT_EQ(typed.messages.find("error"), std::string::npos) << typed.messages;
        // A char result is a word here and a byte on the host; a pointer difference is an int
        // here and the host's ptrdiff_t.
        if (!shapes.empty() && typed.referred != tpChar && rows[n].code != tpInt + 100) {
            EXPECT_EQ(shapes[n], hostShape(typed.referred));
        }
        fresh();
    }
}

TEST_F(Typing, ConversionsAreInsertedWhereTheOperandsDiffer) {
    struct Row {
        const char *expression, *tree;
    } rows[] = {
        // 1 + 2L converts only the int; 'a' + 'b' converts both; two ints convert nothing.
        {"i + l", "9(62(57:i) 57:l)"},
        {"c + c", "9(62(57:c) 62(57:c))"},
        {"i + i", "9(57:i 57:i)"},
        // !p compares with a null pointer; && of two ints inserts no comparison, of bools it does
        // (the bool read as an int).
        {"!p", "8(21(57:p 62(40:0)))"},
        {"i && i", "23(57:i 57:i)"},
        {"b && b", "23(21(62(57:b) 40:0) 21(62(57:b) 40:0))"},
        // An integer on the left of [] is swapped to the right.
        {"2[a]", "82(58(57:a) 40:2)"},
        // c *= 2.5 becomes c = (char)(c * 2.5); c += 1 converts the 1 to char.
        {"c *= 2.5", "44(57:c 62(11(62(57:c) 73)))"},
        {"c += 1", "49(57:c 62(40:1))"},
        // p += 2 becomes p = p + 2; a prefix ++ of a pointer becomes += 1 and then p = p + 1.
        {"p += 2", "44(57:p 9(57:p 40:2))"},
        {"++p", "44(57:p 9(57:p 40:1))"},
        // b++ becomes b = 1; &*p collapses.
        {"b++", "44(57:b 40:1)"},
        {"&*p", "2(2(57:p))"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression);
        Typed typed = typeExpression(row.expression);
        EXPECT_EQ(typed.tree, row.tree) << typed.messages;
        fresh();
    }
}

TEST_F(Typing, PointerArithmeticScalesByTheElementAndValueCodesFollowTheOperands) {
    Typed sum = typeExpression("lp + 2");
    EXPECT_EQ(sum.code, tpPointer);
    EXPECT_EQ(sum.scale, 2) << "a long takes two words";
    EXPECT_EQ(sum.valueCode, CoffTypeWord(MakeChain({tpPointer, tpLong})));
    fresh();
    Typed difference = typeExpression("p - cp");
    EXPECT_EQ(difference.code, tpInt) << difference.messages;
    EXPECT_EQ(difference.scale, 1);
    EXPECT_EQ(difference.valueCode, 4);
    fresh();
    Typed index = typeExpression("a[1]");
    EXPECT_EQ(index.code, tpReference);
    EXPECT_EQ(index.lvalue, 1);
    EXPECT_EQ(index.scale, 1);
    fresh();
    Typed literal = typeExpression("&\"abc\"");
    EXPECT_EQ(literal.code, tpPointer);
    fresh();
    Typed conditional = typeExpression("b ? i : *p");
    EXPECT_EQ(conditional.lvalue, 1) << "two int lvalues make an lvalue";
    EXPECT_EQ(conditional.tree.rfind("11(92(", 0), 0u) << conditional.tree;
    fresh();
    Typed mixed = typeExpression("b ? i : l");
    EXPECT_EQ(mixed.lvalue, 0);
}

TEST_F(Typing, PointersThatDifferInInnerQualifiersMeetInTheirCompositeAsInGxx) {
    // The composite takes every level's qualifiers, and const above a level that gains one.
    using Chain = std::vector<TpWord>;
    const Chain constPointerToConstInt = {tpPointer, tpConst, tpPointer, tpConst, tpInt};
    struct Row {
        const char *expression;
        Chain composite;
        int conversions;
    } rows[] = {
        {"b ? pp : cpp", constPointerToConstInt, 2},
        {"b ? cpp : pp", constPointerToConstInt, 2},
        {"b ? ppp : qpp", {tpPointer, tpConst, tpPointer, tpConst, tpPointer, tpInt}, 2},
        {"b ? vpp : cpp", {tpPointer, tpConst, tpPointer, tpConst, tpVolatile, tpInt}, 2},
        {"b ? pp : (int *const *)pp", {tpPointer, tpConst, tpPointer, tpInt}, 1},
    };
    // Failures are collected and printed on stderr, since the fixture captures stdout.
    std::string wrong;
    auto expect = [&wrong](bool holds, const std::string &what) {
        if (!holds)
            wrong += what + "\n";
    };
    for (const Row &row : rows) {
        Typed typed = typeExpression(row.expression);
        std::string name = row.expression;
        expect(typed.messages.find("error") == std::string::npos, name + ": " + typed.messages);
        expect(typed.chain == row.composite, name + ": another composite");
        // The conversions to the composite, besides the condition's to bool.
        int conversions = -1;
        for (size_t at = typed.tree.find("62("); at != std::string::npos;
             at = typed.tree.find("62(", at + 1))
            ++conversions;
        expect(conversions == row.conversions, name + ": conversions in " + typed.tree);
        expect(gxxRefuses(row.expression) != 1, name + ": g++ refuses it");
        fresh();
    }
    for (const char *comparison : {"pp == cpp", "ppp != qpp", "cpp < pp"}) {
        Typed typed = typeExpression(comparison);
        expect(typed.code == tpBool, comparison + (": " + typed.messages));
        expect(gxxRefuses(comparison) != 1, comparison + std::string(": g++ refuses it"));
        fresh();
    }
    if (!wrong.empty())
        std::fputs(wrong.c_str(), stderr);
    EXPECT_TRUE(wrong.empty());
}

TEST_F(Typing, RefusedOperandsReportTheirRowsMessageAsGxxRefusesThem) {
    struct Row {
        const char *expression, *message;
    } rows[] = {
        {"p + q", "type mismatch for +"},
        {"3 - p", "type mismatch for -"},
        {"p - lp", "different pointers in the binary -"},
        {"d % i", "type mismatch for %"},
        {"d << 1", "type mismatch for shift"},
        {"p * 2", "type mismatch for binary *"},
        {"p / 2", "type mismatch for /"},
        {"~d", "type mismatch for bitwise logical operator"},
        {"*i", "type mismatch for unary *"},
        {"i[i]", "type mismatch for []"},
        {"p == 1", "cannot compare `int*' and `int'"},
        {"p < lp", "cannot determine composite type for pointers of different types"},
        {"*vp", "cannot operate with void"},
        {"&1", "invalid lvalue for unary &"},
        {"1 = i", "invalid lvalue for ="},
        {"k = 1", "cannot assign to constant"},
        {"k++", "cannot change constant value"},
        {"i = p", "type mismatch for assign `int*' to `int'"},
        {"p = l", "type mismatch for assign `long' to `int*'"},
        {"i += p", "bad type `int*' in right operand of `+='"},
        {"p *= 2", "bad type `int*' in left operand of `*='"},
        {"d %= 2", "bad type `double' in left operand of `%='"},
        {"b--", "cannot use `--' for type `bool'"},
        {"1++", "invalid lvalue for postfix ++ or --"},
        {"++1", "invalid lvalue for prefix ++ or --"},
        {"b ? p : 1", "incompatible types in ?: operator"},
        {"b ? p : lp", "cannot determine composite type"},
        {"pp == lpp", "cannot determine composite type"},
        {"b ? ppp : cpp", "cannot determine composite type"},
    };
    std::string wrong;
    for (const Row &row : rows) {
        Typed typed = typeExpression(row.expression);
        if (typed.code != 0 || typed.messages.find(row.message) == std::string::npos)
            wrong += std::string(row.expression) + ": " + typed.messages + "\n";
        if (gxxRefuses(row.expression) == 0)
            wrong += std::string(row.expression) + ": g++ accepts it\n";
        fresh();
    }
    if (!wrong.empty())
        std::fputs(wrong.c_str(), stderr);
    EXPECT_TRUE(wrong.empty());
}

TEST_F(Typing, WarningsAndConditionsAreReported) {
    struct Row {
        const char *statements, *message;
    } rows[] = {
        {"a[5];", "warning: index `5' is out of bound in array type `int[5]'"},
        {"a[-1];", "warning: index `-1' is out of bound"},
        {"b++;", "warning: the result of `++' for `bool' is always `true'"},
        {"str = \"abc\";", "warning: string literal has `type const char[]'"},
        {"if (i = 1) ;", "warning: possible incorrect assignment"},
        {"if (1) ;", "warning: condition in `if' is always true"},
        {"while (0) ;", "warning: condition in `while' is always false"},
        {"switch (d) { }", "error: illegal type in condition of `switch' statement"},
    };
    for (const Row &row : rows) {
        std::string out = typeBody(row.statements);
        EXPECT_NE(out.find(row.message), std::string::npos) << row.statements << "\n" << out;
        fresh();
    }
    // An index that is not constant, a switch over a char and a string for a const pointer are
    // silent.
    std::string out = typeBody("a[i]; switch (c) { } cp = 0; if (i) ;");
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
}

TEST_F(Typing, NamedCastsFollowTheirRules) {
    struct Row {
        const char *expression;
        TpWord code;
        const char *message;
    } rows[] = {
        {"const_cast<int *>(cp)", tpPointer, nullptr},
        {"const_cast<long *>(cp)", 0, "const_cast <long*> cannot convert `const int*'"},
        {"reinterpret_cast<long>(p)", tpLong, nullptr},
        {"reinterpret_cast<char>(p)", tpChar, nullptr},
        {"reinterpret_cast<int *>(l)", tpPointer, nullptr},
        {"static_cast<int>(d)", tpInt, nullptr},
        {"static_cast<int *>(vp)", tpPointer, nullptr},
        {"static_cast<long *>(p)", 0, "static_cast <long*> cannot convert `int*'"},
        {"static_cast<const int &>(1)", tpReference, nullptr},
        {"dynamic_cast<int *>(p)", 0, "dynamic_cast <int*> cannot convert `int*'"},
        {"(double)i", tpDouble, nullptr},
        {"(int *)l", tpPointer, nullptr},
        {"(long)p", tpLong, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression);
        Typed typed = typeExpression(row.expression);
        EXPECT_EQ(typed.code, row.code) << typed.messages << typed.tree;
        if (row.message != nullptr) {
            EXPECT_NE(typed.messages.find(row.message), std::string::npos) << typed.messages;
        } else {
            EXPECT_EQ(typed.messages.find("error"), std::string::npos) << typed.messages;
        }
        fresh();
    }
}

TEST_F(Typing, AConstReferenceToAnRvalueBindsToATemporary) {
    Typed typed = typeExpression("static_cast<const int &>(1)");
    EXPECT_EQ(typed.code, tpReference) << typed.messages;
    EXPECT_EQ(typed.tree, "58(44(57:__tmp1 40:1) 24(57:__tmp1))");
}

TEST_F(Typing, ClassPartsAndOtherLayersEndTheRunAsNotAvailable) {
    Typed typed = typeExpression("delete p");
    EXPECT_EQ(typed.code, 0);
    EXPECT_NE(typed.messages.find("delete expressions is not available"), std::string::npos)
        << typed.messages;
}

} // namespace
