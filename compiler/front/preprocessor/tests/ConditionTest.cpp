// #if conditions: the defined operator, replacement, the grammar and its errors.

#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"

#include "compiler/front/lexer/tests/TypeWidths.h"

namespace {

using QOR::FEC::testing::PreprocessorTest;
using namespace QOR::FEC;

// Evaluates #if conditions given as text and checks both their truth and the diagnostics they
// leave. A string goes through the scanner into a small input of its own, and doIfOrElifDirective
// reads that input as if it stood at a directive word. Macros defined earlier in a test stay
// visible to its later conditions, and feature 56 chooses between 32-bit and 64-bit arithmetic.
// Reading the diagnostics also empties them, so a check covers just what was reported since the
// previous one.
class Conditions : public PreprocessorTest {
protected:
    // The text begins at the word `if` because the directive handler starts after the `#`, and the
    // newline supplies the line end at which the condition stops.
    bool condition(const std::string &expression) {
        LexemList lexems;
        scanner.parseLexems(("if " + expression + "\n").c_str(), lexems);
        Input in(lexems);
        return preprocessor().doIfOrElifDirective(&in);
    }
};

TEST_F(Conditions, ValuesInBothWidths) {
    // Mixed signedness goes unsigned: in `-3 % 2u`, -3 becomes 4294967293 in 32 bits, which is
    // odd, so the remainder is 1. Precedence is covered too: `2 * 3 + 4 << 1` is 10 << 1, or 20,
    // before the comparison.
    struct Case {
        const char *expression;
        bool value;
    } cases[] = {
        {"-1 < 0u", false},
        {"-1 < 0", true},
        {"(-1 >> 0) < 0", true},
        {"-3 % 2u == 1", true},
        {"(-8 >> 1) > 0", true},
        {"'ab' == 24930", true},
        {"'\\xff' == -1", true},
        {"1.9", true},
        {"0.5", false},
        {"1 ? 0 : 2", false},
        {"0 ? 1 : 2u > -1", false},
        {"!0 && ~0 == -1", true},
        {"0x10 == 16 && 010 == 8", true},
        {"2 * 3 + 4 << 1 == 20", true},
        {"0 || 1 ^ 1 | 2 & 3", true},
    };
    for (bool wide : {false, true}) {
        feature(56, wide);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(condition(c.expression), c.value);
        }
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Conditions, DefinedAndReplacement) {
    define("FOO 3");
    define("SELF SELF"); // stays a name through its own replacement
    // The `defined` that this replacement produces must reach the condition unresolved, with its
    // operand intact; only then is SELF looked up as a macro name.
    define("D defined(SELF)");
    define("E defined(BAR)");
    EXPECT_TRUE(condition("defined FOO && FOO > 2"));
    EXPECT_FALSE(condition("defined BAR && BAR > 2"));
    EXPECT_TRUE(condition("D"));
    EXPECT_FALSE(condition("E"));
    EXPECT_TRUE(condition("defined(FOO)"));
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Conditions, ErrorsMakeTheConditionFalse) {
    struct Case {
        const char *expression;
        const char *codes;
    } cases[] = {
        {"", " 1024"},
        {"1 2", " 1024"},
        {"(1", " 1025"},
        {"1 ? 2", " 1025"},
        {"defined 3", " 1009 1023"},
        {"defined", " 1009"},
        {"defined(X", " 1009"},
        {"1 / 0", " 0121"},
        {"1 % (2 - 2)", " 0121"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_FALSE(condition(c.expression));
        // Taken in each round, so that one expression's reports can't count for the next.
        std::string shown = host.take();
        std::string codes;
        // Codes are collected in the order of this list, not in the order reported, so the
        // expected strings must follow it: `defined 3` is written as 1009, then 1023.
        for (const char *code : {"1009", "1023", "1024", "1025", "0121"})
            if (shown.find(std::string(" ") + code + ":") != std::string::npos)
                codes += std::string(" ") + code;
        EXPECT_EQ(codes, c.codes) << shown;
    }
}

// Numbers are typed as the compiler types them: a decimal beyond int is a long long with 64-bit
// arithmetic, a hexadecimal beyond int's sign bit is unsigned.
TEST_F(Conditions, NumbersTakeTheirLiteralTypes) {
    feature(56, true);
    EXPECT_TRUE(condition("4294967295 > 2147483647"));
    // In 64 bits -1 converts to 0xFFFFFFFFFFFFFFFF, which is greater than 0xFFFFFFFF.
    EXPECT_TRUE(condition("0xFFFFFFFF > 0 && -1 > 0xFFFFFFFF"));
    EXPECT_TRUE(condition("0xFFFFFFFFFFFFFFFF == -1 && 077ll == 63"));
    EXPECT_TRUE(condition("1ull - 2 > 0 && 2ul - 3 > 0 && 1.5e1 == 15"));
    // A long of 64 bits keeps its value.
    tree->setTypesDescription(new QOR::FEC::testing::Widths(32, 64), 0);
    EXPECT_FALSE(condition("9223372036854775807L == 2147483647"));
    EXPECT_TRUE(condition("9223372036854775807L > 4294967295 && 18446744073709551615UL == -1"));
    EXPECT_EQ(diagnostics(), "");
    feature(56, false);
    EXPECT_TRUE(condition("0xFFFFFFFF == -1u"));
    EXPECT_EQ(diagnostics(), "");
    // The leading zero makes the number octal, where 8 is no digit.
    EXPECT_FALSE(condition("08"));
    EXPECT_EQ(diagnostics(), " 1055");
}

TEST_F(Conditions, KeywordsWarnAndCountAsZero) {
    feature(19, false);
    EXPECT_FALSE(condition("true"));
    EXPECT_EQ(diagnostics(), " 1026");
    // An ordinary name that is no macro counts as zero silently, unlike the keyword above.
    EXPECT_FALSE(condition("unknown_name"));
    EXPECT_EQ(diagnostics(), "");
}

} // namespace
