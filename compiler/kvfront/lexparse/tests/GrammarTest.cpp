// Tests of the grammar with its actions and the name classifiers: small units are parsed with the
// tests' own declaration layers, which log each declaration with its specifier word and the tree
// of its initialiser, and each function body's tree. The trees show the precedence of the
// expression rules, the statement nodes, names that classify as typedefs, variables or unknown
// names, and where a syntax error is reported.
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarActions.h"
#include "compiler/kvfront/lexparse/tests/GrammarFakes.h"
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"
#include "compiler/kvfront/numbers/Folding.h"

#include <gtest/gtest.h>

namespace {

using namespace kvfront;
using namespace kvfront::testing_grammar;

class Grammar : public testing_tokens::TokenLayerTest {
protected:
    // Case values fold with the constant folder, as in the front end.
    void SetUp() override {
        TokenLayerTest::SetUp();
        InstallFolding();
    }
    // The trees of the program chain go with the pools' blocks.
    void TearDown() override {
        Buffers.clear();
        Log.clear();
        TokenLayerTest::TearDown();
        ResetProgram();
        ReleaseAllBlocks();
    }
    // Parses the unit; the log, then what was printed.
    std::string parse(const std::string &source) {
        open(source);
        Log.clear();
        ParseUnit();
        return Log + printed();
    }
};

TEST_F(Grammar, ExpressionsFollowTheirPrecedence) {
    struct {
        const char *source, *log;
    } cases[] = {
        {"int a, b, c; int x = a + b * c;", "declare x 0x400 9(57:a 11(57:b 57:c))"},
        {"int a, b, c; int x = (a + b) * c;", "declare x 0x400 11(58(9(57:a 57:b)) 57:c)"},
        {"int a, b, c; int x = a = b = c;", "declare x 0x400 44(57:a 44(57:b 57:c))"},
        {"int a, b; int x = a++ + ++b;", "declare x 0x400 9(78(57:a) 76(57:b))"},
        {"int a, b; int x = a[b];", "declare x 0x400 82(57:a 58(57:b))"},
        {"int a, b, c; int x = a ? b : c;", "declare x 0x400 92(57:a 58(57:b) 57:c)"},
        {"int a, b, c; int x = a ? b : c ? a : b;",
         "declare x 0x400 92(57:a 58(57:b) 92(57:c 58(57:a) 57:b))"},
        {"int a, b, c; int f() { return a ? b : c; }", "body {32(58(92(57:a 58(57:b) 57:c)))}"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.source);
        std::string out = parse(c.source);
        EXPECT_NE(out.find(std::string(c.log) + "\n"), std::string::npos) << out;
        EXPECT_EQ(ErrorCount, 0) << out;
        ResetMessages();
        ResetTables();
        ResetProgram();
        FreeAllBlocks();
        InitScopes();
    }
}

TEST_F(Grammar, ATypedefNameClassifiesAsAType) {
    std::string out = parse("typedef int T; T x; T y = 1;");
    EXPECT_NE(out.find("declare T 0x10000400 -\n"), std::string::npos) << out;
    EXPECT_NE(out.find("declare x 0x400000 -\n"), std::string::npos) << out;
    EXPECT_NE(out.find("declare y 0x400000 40:1\n"), std::string::npos) << out;
    EXPECT_EQ(ErrorCount, 0);
}

TEST_F(Grammar, AnUnknownNameInAnExpressionIsReportedAndStandsForAPlaceholder) {
    std::string out = parse("int x = y + 1;");
    EXPECT_NE(out.find("declare x 0x400 9(57:y 40:1)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("error: unknown identifier `y'"), std::string::npos) << out;
}

TEST_F(Grammar, AFunctionBodyIsAStatementTree) {
    std::string out = parse("int f(int n) { int i; i = 2; if (i) return i; else return 0;"
                            " while (i) i = i - 1; for (;;) break; return i; }");
    EXPECT_NE(out.find("parameter n 0x400\nfunction of 1\ndefine f\ndeclare i 0x400 -\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("body {44(57:i 40:2) 27(58(57:i) 32(58(57:i)) 32(58(40:0)))"
                       " 33(58(57:i) {44(57:i 10(57:i 40:1))}) 35(- - - 29) 32(58(57:i))}\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(ErrorCount, 0) << out;
}

TEST_F(Grammar, LabelsAndCaseLabelsTakeTheirColons) {
    // A case value is an expression up to its colon, so a conditional after it still reads its
    // names as expressions, and a label after it is a label.
    std::string out = parse("int n; void f() { switch (n) { case 1: out: n = n ? n : 1; default:"
                            " break; } goto out; }");
    EXPECT_NE(out.find("body {36(58(57:n) 28({39 37 44(57:n 92(57:n 58(57:n) 40:1)) 38 29})) 31}"),
              std::string::npos)
        << out;
    EXPECT_EQ(ErrorCount, 0) << out;
}

// A case value is whatever the constant folder makes of it: a negative value, arithmetic and a
// character are case labels; a variable is no constant.
TEST_F(Grammar, CaseValuesAreFolded) {
    std::string out = parse("int n; void f() { switch (n) { case -1: case 2 * 3: case 'a': case n:"
                            " break; } }");
    EXPECT_NE(out.find("body {36(58(57:n) 28({37 37(37) 29}))}"), std::string::npos) << out;
    EXPECT_NE(out.find("constant expression required case"), std::string::npos) << out;
    EXPECT_EQ(ErrorCount, 1) << out;
}

// A case value cut short by a syntax error leaves no conditional open: a name with a colon after
// it is a label again in the next function.
TEST_F(Grammar, ACaseValueWithASyntaxErrorLeavesLaterLabelsLabels) {
    std::string out = parse("int n; void f() { switch (n) { case 1 + ; } }\n"
                            "; void g() { out: n = n ? n : 1; goto out; }");
    EXPECT_NE(out.find("body {39 44(57:n 92(57:n 58(57:n) 40:1)) 31}"), std::string::npos) << out;
    EXPECT_EQ(out.find("unknown identifier `out'"), std::string::npos) << out;
}

TEST_F(Grammar, ASyntaxErrorInAnInitialiserNamesTheExpressionContext) {
    std::string out = parse("int a;\nint x = a + ;\n");
    EXPECT_NE(out.find("line 2 error: syntax error in expression before `;'\n"), std::string::npos)
        << out;
    EXPECT_EQ(ErrorCount, 1);
}

TEST_F(Grammar, AnUnknownNameBeforeTheColonOfAConditionalIsReported) {
    std::string out = parse("int a, c; int x = a ? b : c;");
    EXPECT_NE(out.find("declare x 0x400 92(57:a 58(57:b) 57:c)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("error: unknown identifier `b'"), std::string::npos) << out;
    EXPECT_EQ(ErrorCount, 1) << out;
}

TEST_F(Grammar, TheDeclarationAfterASyntaxErrorIsDeclaredWhereTheFailedOneBegan) {
    struct {
        const char *source, *log;
    } cases[] = {
        {"int a;\nint x = a + ;\nint y;\n", "declare y 0x400 -\n"},
        {"int a;\nint x[a + ];\nint y = y;\n", "declare y 0x400 57:y\n"},
        // The stray "}" costs the tokens up to the next ";".
        {"int a; int f() { a = ; }\n; int y; int z = y;",
         "declare y 0x400 -\ndeclare z 0x400 57:y\n"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.source);
        std::string out = parse(c.source);
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        EXPECT_EQ(ErrorCount, 1) << out;
        EXPECT_EQ(ScopeLevel(), 0);
        ResetMessages();
        ResetTables();
        ResetProgram();
        FreeAllBlocks();
        InitScopes();
    }
}

TEST_F(Grammar, AClassStopsAtTheClassLayer) {
    open("struct S { int f() { return 1; } };");
    EXPECT_THROW(ParseUnit(), PassMissing);
}

} // namespace
