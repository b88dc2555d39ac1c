// The chip's names: the escape table, the text rule of mangle, demangle, and the round trip of
// the escapes over random printable texts.

#include "compiler/chip/ChipMangler.h"

#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <random>

namespace QOR::LCG::KV {
namespace {

TEST(ChipMangler, TextRuleAndDemangle) {
    IRI::TTT tree;
    KorvaneCMangler c(&tree);
    KorvaneCPPMangler cpp(&tree);
    const struct {
        const char *text;
        const char *name;
    } cases[] = {
        {"main", "__main"},
        {"", "_"},
        {"a b", "_a._b"},
        {"x.y", "_x..y"},
        {"A::f(int)", "_A.8.8f.1int.2"},
        {"f", "_f"},
        {"operator~", "_operator.a"},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(c.mangle(std::string(row.text)), row.name) << row.text;
        EXPECT_EQ(cpp.mangle(std::string(row.text)), row.name) << row.text;
    }
    EXPECT_EQ(c.demangle("_A.8.8f.1int.2"), "A::f(int)");
    EXPECT_EQ(cpp.demangle(""), "");
    EXPECT_EQ(c.demangle("__main"), "_main");
    EXPECT_EQ(foldUCN("x..y"), "x.y");
}

// Every printable ASCII text survives the escapes, and the escaped form holds only letters,
// digits, "_" and ".".
TEST(ChipMangler, FoldUndoesConvertOnPrintableTexts) {
    std::mt19937 random(61);
    std::uniform_int_distribution<int> length(0, 24), character(0x20, 0x7E);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        for (int i = length(random); i > 0; --i)
            s += char(character(random));
        std::string escaped = convertToUCN(s);
        for (char ch : escaped)
            ASSERT_TRUE(isIdentSymbol(ch) || ch == '.') << s;
        ASSERT_EQ(foldUCN(escaped), s) << s;
    }
}

// Characters outside the table and texts cut short never read past the end.
TEST(ChipMangler, BytesOutsideTheTableAndCutEscapes) {
    std::string odd = "a\n\xe9";
    EXPECT_EQ(convertToUCN(odd), "a.x0a.xe9");
    EXPECT_EQ(foldUCN(convertToUCN(odd)), odd);
    EXPECT_EQ(foldUCN("ab."), "ab.");
    EXPECT_EQ(foldUCN("ab.x4"), "ab.x4");
    EXPECT_EQ(foldUCN(".Q"), ".Q");
    EXPECT_EQ(convertToUCN(std::string("a\0b", 3)), "a");
}

} // namespace
} // namespace QOR::LCG::KV
