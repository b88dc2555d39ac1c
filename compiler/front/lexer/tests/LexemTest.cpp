// Lexem records: code names, spellings, copies and the debug dump.

#include "compiler/front/lexer/Lexem.h"

#include "compiler/front/lexer/tests/LexerFixture.h"
#include "compiler/tree/Ident.h"

#include <cstring>
#include <string>
#include <vector>

using namespace QOR::FEC;
using QOR::FEC::testing::LexerTest;

namespace {

// Checks how a lexem record becomes text: its code's name, its source spelling and its debug line,
// and how records are created, copied and released. The tests build a Lexem on the stack or
// through createLexem, give it text with setText, setOwned or setShared, and compare what the
// reading functions return. Tests on the fixture run with its tree current, while the cell test
// makes its own trees because it checks what carries over from one to the next.
TEST(LexemNameTest, CodeSpacesAndUnknownCodes) {
    // The codes test both sides of the range edges: 257 and 418 lie just outside 258 to 417, 10379
    // and 10529 just outside 10380 to 10528. Code 364 is in range with a blank name, so it gives
    // an empty string and not UNKNOWN.
    const std::pair<int, const char *> cases[] = {
        {257, "UNKNOWN"},
        {418, "UNKNOWN"},
        {10379, "UNKNOWN"},
        {10529, "UNKNOWN"},
        {10380, "bool"},
        {417, "Identifier (lamda-intr)"},
        {258, "{"},
        {283, "asm(\"...\");"},
        {305, "extern\"C\""},
        {346, ">"},
        {364, ""},
        {10488, "\\"},
        {10522, "__property"},
        {10528, "char32_t"},
        {40002, "UNKNOWN"},
    };
    for (auto [code, name] : cases)
        EXPECT_STREQ(lexemName(code), name) << code;
}

class LexemTextTest : public LexerTest {};

TEST_F(LexemTextTest, PunctuatorsDigraphsAndSpecialSpellings) {
    struct Case {
        int code;
        int add;
        const char *text;
    } cases[] = {
        {TOK_LBRACE, 0, "{"},
        {TOK_LBRACE, ADD_DIGRAPH, "<%"},
        {TOK_RBRACE, ADD_DIGRAPH, "%>"},
        {TOK_LBRACKET, ADD_DIGRAPH, "<:"},
        {TOK_RBRACKET, ADD_DIGRAPH, ":>"},
        {LEX_INNER_HASH, ADD_DIGRAPH, "%:"},
        {LEX_STARTING_HASH, 0, "#"},
        {LEX_PASTE, ADD_DIGRAPH, "%:%:"},
        {TOK_ANDAND, 0, "&&"},
        {LEX_SHL_ASSIGN, 0, "<<="},
        {LEX_PRIVATE_INSERTED, 0, "private"},
        {LEX_SUSP_LBRACE, 0, "{"},
        {LEX_THREAD_LOCAL, 0, "thread_local"},
        {LEX_NULLPTR, 0, "nullptr"},
        {LEX_NEW_LINE, 0, "\n"},
        {LEX_EOF, 0, "EOF"},
        {TOK_AUTO, 0, "<unknown>"},
        {TOK_VOID, 0, "<unknown>"},
        {LEX_ELLIPSIS, 0, "<unknown>"},
        {LEX___THREAD, 0, "<unknown>"},
        {TOK_ELLIPSIS, 0, "..."},
        {LEX_INT, 0, "int"},
        {40002, 0, "<unknown>"},
    };
    for (const Case &c : cases) {
        Lexem lexem(c.code);
        lexem.add = c.add;
        EXPECT_STREQ(lexemText(&lexem), c.text) << c.code;
    }
}

// Grammar-only tokens and lexical codes without a source form spell "<unknown>"; every other
// named code, blank as the lexem may be, has a spelling of its own.
TEST_F(LexemTextTest, CodesWithoutSpelling) {
    // Both ends of a range count, and a single code is written with equal ends. 383 falls between
    // two ranges, so it must have a spelling.
    const std::pair<int, int> unknown[] = {
        {279, 349},     {364, 371},     {380, 382},     {384, 405},     {411, 411},
        {413, 414},     {417, 417},     {10460, 10461}, {10464, 10464}, {10468, 10468},
        {10474, 10474}, {10476, 10476}, {10478, 10479}, {10484, 10484}, {10491, 10494},
        {10508, 10521}, {10523, 10525},
    };
    auto listed = [&](int code) {
        for (auto [first, last] : unknown)
            if (code >= first && code <= last)
                return true;
        return false;
    };
    // With feature 56 off the unsigned long long literal has no spelling, which would disagree
    // with the table.
    feature(56, true);
    std::vector<int> codes;
    for (int code = FIRST_TOKEN_CODE; code <= LAST_TOKEN_CODE; ++code)
        codes.push_back(code);
    for (int code = FIRST_LEXEM_CODE; code <= LAST_LEXEM_CODE; ++code)
        codes.push_back(code);
    for (int code : codes) {
        Lexem lexem(code);
        // Comparing two truth values catches a listed code that gained a spelling as well as an
        // unlisted one that lost it.
        EXPECT_EQ(std::string(lexemText(&lexem)) == "<unknown>", listed(code)) << code;
    }
}

TEST_F(LexemTextTest, AlternativeWordsSpellAsWritten) {
    Lexem word(TOK_ANDAND);
    word.setShared(QOR::IRI::find_in_hash("and", true));
    EXPECT_STREQ(lexemText(&word), "and");
    // A text of its own is no word record: the operator spells as its name.
    Lexem own(TOK_NOT, "!", 0, 1, 1);
    EXPECT_STREQ(lexemText(&own), "!");
}

TEST_F(LexemTextTest, IllegalAndTextLexems) {
    Lexem at(LEX_ILLEGAL);
    // An illegal lexem without text keeps the offending character itself in len, so len is no
    // length here.
    at.len = '@';
    EXPECT_STREQ(lexemText(&at), "@");
    Lexem named(LEX_ILLEGAL, "\\u0041", 0, 1, 1);
    EXPECT_STREQ(lexemText(&named), "\\u0041");
    Lexem number(LEX_PP_NUMBER, "0x1F", 0, 1, 1);
    EXPECT_STREQ(lexemText(&number), "0x1F");
    Lexem ident(LEX_IDENTIFIER);
    ident.setShared(QOR::IRI::find_in_hash("name", true));
    EXPECT_STREQ(lexemText(&ident), "name");
}

TEST_F(LexemTextTest, NumberSuffixesFollowFeatures) {
    Lexem ull(LEX_UNSIGNED_LONG_LONG_LITERAL, "7", 0, 1, 1);
    feature(56, true);
    feature(76, false);
    EXPECT_STREQ(lexemText(&ull), "7ull");
    feature(76, true);
    EXPECT_STREQ(lexemText(&ull), "7ui64");
    // Feature 76 is still on here, so this shows that it picks the ui64 form only while feature 56
    // allows the type at all.
    feature(56, false);
    EXPECT_STREQ(lexemText(&ull), "<unknown>");
    Lexem f(LEX_FLOAT_LITERAL, "1.5", 0, 1, 1);
    EXPECT_STREQ(lexemText(&f), "1.5f");
}

TEST_F(LexemTextTest, ConvertedLiteralsWithPrefixAndLongText) {
    // A wide literal holds one 32-bit unit per character; a unit below 256 is a source byte.
    const char32_t wideUnits[] = {U'a', 0xE9, 0x430, 0};
    Lexem wide(LEX_WIDE_STRING);
    wide.setOwned(wideUnits, sizeof wideUnits);
    // len counts units with the terminator, 4 here, while setOwned takes bytes, 16. In the result
    // 0xE9 stays one byte and 0x430 becomes the UTF-8 pair D0 B0.
    wide.len = 4;
    EXPECT_STREQ(lexemText(&wide), "L\"a\xE9\xD0\xB0\"");
    const char32_t units[] = {U'x', 0x430, 0};
    Lexem u32(LEX_UTF32_STRING);
    u32.setOwned(units, sizeof units);
    u32.len = 3;
    EXPECT_STREQ(lexemText(&u32), "U\"x\xD0\xB0\"");
    // Spellings far beyond any fixed buffer are built whole.
    std::string body(20000, 'q');
    Lexem big(LEX_STRING);
    big.setText(body.c_str());
    EXPECT_EQ(std::string(lexemText(&big)), "\"" + body + "\"");
    EXPECT_EQ(std::string(verbalizeLexem(&big, true)),
              "STRING LITERAL\t" + body + "\t\tL=-01  P=-01  F=");
}

TEST_F(LexemTextTest, CopiesFollowOwnership) {
    Lexem *text = createLexem(LEX_PP_STRING, 0, 3, 4);
    text->setText("\"ab\"_x");
    // The suffix pointer aims into the lexem's own text, past the four characters of the quoted
    // part. A copy must aim its pointer into its own buffer at the same offset, or it would dangle
    // once the original is deleted.
    text->ud = static_cast<char *>(text->id) + 4;
    text->spaces = true;
    Lexem *copy = createLexem(text);
    EXPECT_NE(copy->id, text->id);
    EXPECT_STREQ(lexemId(copy), "\"ab\"_x");
    EXPECT_STREQ(lexemUdId(copy), "_x");
    EXPECT_EQ(copy->ud, static_cast<char *>(copy->id) + 4);
    EXPECT_TRUE(copy->spaces);
    EXPECT_EQ(lexemLine(copy), 3);
    deleteLexem(text);
    EXPECT_STREQ(lexemId(copy), "\"ab\"_x");

    Lexem *ident = createLexem(LEX_IDENTIFIER);
    ident->setShared(QOR::IRI::find_in_hash("shared", true));
    Lexem *identCopy = createLexem(ident);
    EXPECT_EQ(identCopy->id, ident->id);

    // These small units are full of zero bytes, so a copy that stopped at the first zero byte
    // would lose data; the copy has to go by len and the unit size.
    const char32_t units[] = {1, 2, 3, 0};
    Lexem *u32 = createLexem(LEX_UTF32_STRING);
    u32->setOwned(units, sizeof units);
    u32->len = 4;
    Lexem *u32Copy = createLexem(u32);
    ASSERT_NE(u32Copy->id, u32->id);
    EXPECT_EQ(std::u32string(lexemId32(u32Copy), 4), std::u32string(units, 4));
    for (Lexem *l : {copy, ident, identCopy, u32, u32Copy})
        deleteLexem(l);
    deleteLexem(nullptr);
}

// Released lexems and short texts give their cells to the next ones; a new tree never gets the
// cells of a tree that is gone (the check build would report the use of freed memory).
TEST(LexemCellsTest, ReleasedCellsAreReusedWithinOneTree) {
    std::vector<void *> seen;
    for (int round = 0; round < 2; ++round) {
        QOR::IRI::TTT tree;
        tree.set_ttt();
        Lexem *first = createLexem(LEX_IDENTIFIER);
        first->setText("short");
        void *cell = first;
        void *text = first->id;
        deleteLexem(first);
        Lexem *second = createLexem(LEX_PP_NUMBER, 0, 1, 1);
        second->setText("12345");
        // The cell just released is handed out again, and so is the text cell, since "short" and
        // "12345" need the same six bytes.
        EXPECT_EQ(static_cast<void *>(second), cell);
        EXPECT_EQ(second->id, text);
        // A long text is tree memory of its own, and a copy never shares the original's cells.
        std::string longText(500, 'x');
        second->setText(longText.c_str());
        Lexem *copy = createLexem(second);
        EXPECT_NE(copy->id, second->id);
        EXPECT_EQ(std::string(lexemId(copy)), longText);
        deleteLexem(copy);
        deleteLexem(second);
        for (int i = 0; i < 100; ++i) {
            Lexem *l = createLexem(LEX_IDENTIFIER);
            l->setText("name");
            // Writing into the text touches its memory, so a cell left over from the previous
            // round's tree would show up here.
            std::memset(l->id, 'n', 4);
            seen.push_back(l);
        }
        for (void *l : seen)
            deleteLexem(static_cast<Lexem *>(l));
        seen.clear();
        // The tree is destroyed at the end of the round, so it must not stay current.
        QOR::IRI::TTT::set_ttt(nullptr);
    }
}

TEST_F(LexemTextTest, VerbalizedLexems) {
    Lexem ident(LEX_IDENTIFIER, "abc", 0, 7, 2);
    EXPECT_STREQ(verbalizeLexem(&ident, false), "abc");
    Lexem par(40002);
    par.len = 3;
    EXPECT_STREQ(verbalizeLexem(&par, false), "par3");
    Lexem semi(TOK_SEMICOLON, 0, 12, 5);
    semi.spaces = true;
    // Line and position are padded to three places, so 12 prints as 012 and an unset -1 as -01.
    // The flag adds the tabs and these fields; without it, name and text run together as in the
    // last check below.
    EXPECT_STREQ(verbalizeLexem(&semi, true), ";\t\t\t\tL=012  P=005  F= SPACES");
    Lexem str(LEX_STRING);
    str.setOwned("ab", 3);
    str.len = 3;
    EXPECT_STREQ(verbalizeLexem(&str, false), "STRING LITERALab");
}

} // namespace
