// Tests of the parser engine over a small test grammar (EngineGrammar.y), fed by the extended
// lexer through the ambiguity buffer: precedence and associativity as the tables resolve them,
// the declaration-or-expression decision, error recovery with its three-token silence, and the
// stacks' growth up to their limit of 10,000 entries.
#include "compiler/kvfront/lexparse/tests/EngineGrammar.h"
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"

#include "compiler/kvfront/lexparse/ParserEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvfront::enginetest {

namespace {
// The test grammar's actions build each expression as text: a semantic value is an index into
// `texts`, and finished statements are written as lines into `reduced`. A test opens a source,
// runs the engine with the test tables and compares those lines, so the parentheses in them show
// how the operators were grouped. Both variables outlive a parse, so ResetGrammarState has to come
// before each run whose lines are compared.
std::vector<std::string> texts;
std::string reduced;

// Values are indexes and not pointers, because the strings move when the vector grows. An index is
// good until ResetGrammarState.
intptr_t keep(std::string text) {
    texts.push_back(std::move(text));
    return static_cast<intptr_t>(texts.size() - 1);
}
} // namespace

std::string &Reduced() { return reduced; }
void ResetGrammarState() {
    texts.clear();
    reduced.clear();
}
void Log(const std::string &line) { reduced += line + "\n"; }
// An index out of range gives "?" instead of reading outside the vector. The reference into
// `texts` lasts only until the next keep(), so callers build their new string first.
const std::string &Text(intptr_t index) {
    static const std::string none = "?";
    return index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[index] : none;
}
intptr_t NameText(const TokenValue &value) {
    auto *name = reinterpret_cast<NameRecord *>(value.value);
    return keep(name != nullptr ? name->text : "?");
}
// Takes over the literal's node: the text is copied out before the node is freed, so the token
// value must not be used again. NameText, by contrast, leaves its name record alone.
intptr_t LiteralText(const TokenValue &value) {
    auto *node = reinterpret_cast<Node *>(value.value);
    std::string text =
        node != nullptr && node->object != nullptr ? static_cast<const char *>(node->object) : "?";
    if (node != nullptr)
        FreeNode(node);
    return keep(text);
}
// The token carries a node, and the node's kind tells which operator it is. The kind is read
// before the node is freed, and -1 stands for a missing node and ends as "?".
const char *NodeKindText(const TokenValue &value) {
    auto *node = reinterpret_cast<Node *>(value.value);
    int32_t kind = node != nullptr ? node->kind : -1;
    if (node != nullptr)
        FreeNode(node);
    switch (kind) {
    case 8:
        return "!";
    case 9:
        return "+";
    case 10:
        return "-";
    default:
        return "?";
    }
}
// Only binary operations add parentheses of their own, which makes the grouping visible: a - b - c
// becomes ((a-b)-c).
intptr_t Binary(const char *op, intptr_t left, intptr_t right) {
    return keep("(" + Text(left) + op + Text(right) + ")");
}
// No parentheses here, so `!a * b` reads (!a*b); had the operator taken the whole product, it
// would read !(a*b).
intptr_t Prefix(const char *op, intptr_t operand) { return keep(std::string(op) + Text(operand)); }
intptr_t Postfix(const char *op, intptr_t operand) { return keep(Text(operand) + op); }
// 0x400 is the specifier word of a plain `int`; any other word is written as "type".
intptr_t Cast(const TokenValue &type, intptr_t operand) {
    return keep((type.value == 0x400 ? "int" : "type") + ("(" + Text(operand) + ")"));
}

} // namespace kvfront::enginetest

namespace {

using namespace kvfront;
using kvfront::testing_tokens::TokenLayerTest;

class Engine : public TokenLayerTest {
protected:
    void SetUp() override {
        TokenLayerTest::SetUp();
        enginetest::ResetGrammarState();
    }
    // Returns the engine's result: the tests expect 0 for a parse that reaches its end, 1 when
    // recovery finds no semicolon and 2 when the stacks hit their limit.
    int parse(const std::string &source, int32_t context) {
        open(source, context);
        return RunParser(engineTestTables, ExtendedLexerSource());
    }
};

TEST_F(Engine, OperatorsBindAsTheTablesResolveThem) {
    struct Case {
        const char *source;
        const char *reduced;
    };
    const Case cases[] = {
        {"a = b = c;", "expr (a=(b=c))\n"},
        {"a - b - c;", "expr ((a-b)-c)\n"},
        {"a - b * c + d;", "expr ((a-(b*c))+d)\n"},
        {"!a * b;", "expr (!a*b)\n"},
        {"a * b++;", "expr (a*b++)\n"},
        {"(a - b) * 2;", "expr ((a-b)*2)\n"},
    };
    for (const Case &c : cases) {
        enginetest::ResetGrammarState();
        EXPECT_EQ(parse(c.source, ExpressionContext), 0) << c.source;
        EXPECT_EQ(enginetest::Reduced(), c.reduced) << c.source;
    }
    EXPECT_EQ(printed(), "");
}

// The ambiguity buffer decides and the parser reads the buffered tokens again.
TEST_F(Engine, ATypeBeforeAParenthesisIsADeclarationOrAnExpressionByWhatFollows) {
    struct Case {
        const char *source;
        int32_t context;
        const char *reduced;
    };
    // `int (x)` starts alike in both readings, and the token after the parenthesis decides: ";"
    // makes it a declaration of x, "-" a conversion. `int (3)` can only be an expression, since 3
    // is no name to declare.
    const Case cases[] = {
        {"int (x);", ExpressionContext, "decl x\n"},
        {"int ((x));", ExpressionContext, "decl x\n"},
        {"int (3);", ExpressionContext, "expr int(3)\n"},
        {"int (x) - 1;", ExpressionContext, "expr (int(x)-1)\n"},
        {"int (x);", DeclarationContext, "decl x\n"},
        {"{ int (x); }", ExpressionContext, "decl x\nblock\n"},
    };
    for (const Case &c : cases) {
        enginetest::ResetGrammarState();
        EXPECT_EQ(parse(c.source, c.context), 0) << c.source;
        EXPECT_EQ(enginetest::Reduced(), c.reduced) << c.source;
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(Engine, RecoversAtTheNextSemicolonAndStaysSilentForThreeTokens) {
    struct Case {
        const char *source;
        int result;
        int reports;
        const char *reduced;
    };
    // In the case with two reports, four tokens (";", "c", ";" and "d") are shifted between the
    // errors, enough to end the silence. Skipped tokens do not count, so `a b c d;` is reported
    // once. Each recovery is logged even when its error is silent.
    const Case cases[] = {
        {"", 0, 0, ""},
        {"a b; c;", 0, 1, "recovered\nexpr c\n"},
        {"a b c d; e;", 0, 1, "recovered\nexpr e\n"},
        // Only ";" and "c" were shifted before the second error.
        {"a b; c d; e;", 0, 1, "recovered\nrecovered\nexpr e\n"},
        {"a b; c; d e; f;", 0, 2, "recovered\nexpr c\nrecovered\nexpr f\n"},
        {"@ ;", 0, 1, "recovered\n"},
        {"a b", 1, 1, ""},
    };
    for (const Case &c : cases) {
        enginetest::ResetGrammarState();
        ResetMessages();
        EXPECT_EQ(parse(c.source, ExpressionContext), c.result) << c.source;
        EXPECT_EQ(ParserErrorCount, c.reports) << c.source;
        EXPECT_EQ(enginetest::Reduced(), c.reduced) << c.source;
        // Called to empty the captured output, so that one case's messages do not run into the
        // next.
        printed();
    }
}

TEST_F(Engine, ASyntaxErrorNamesTheContextAndTheIdentifiersOwnSpelling) {
    EXPECT_EQ(parse("alpha beta;", ExpressionContext), 0);
    std::string out = printed();
    EXPECT_NE(out.find("syntax error in expression before `beta'"), std::string::npos) << out;
    EXPECT_EQ(ErrorCount, 1);
}

TEST_F(Engine, TheStacksGrowOnTheHeapUpToTenThousandEntries) {
    // Each open block takes two entries: its brace and the unit inside.
    std::string deep = std::string(4000, '{') + std::string(4000, '}');
    // 4000 open blocks take about 8000 entries, which fits under the limit; 6000 would take about
    // 12,000, so the second parse has to give up.
    EXPECT_EQ(parse(deep, DeclarationContext), 0);
    EXPECT_EQ(printed(), "");

    std::string tooDeep = std::string(6000, '{') + std::string(6000, '}');
    EXPECT_EQ(parse(tooDeep, DeclarationContext), 2);
    std::string out = printed();
    EXPECT_NE(out.find("memory exhausted"), std::string::npos) << out;
}

} // namespace
