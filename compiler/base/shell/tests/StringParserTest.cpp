// Tests of the inline-assembly lexer.

#include "compiler/base/shell/StringParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using QOR::SHL::StringParser;
using Tag = StringParser::LexemTag;

struct Piece {
    Tag tag;
    std::string text;

    bool operator==(const Piece &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Piece &piece) {
    return out << piece.tag << ":\"" << piece.text << '"';
}

// Every lexem up to the end of the text, with its text as written.
std::vector<Piece> lex(const std::string &text) {
    StringParser parser(text.data(), static_cast<unsigned>(text.size()));
    std::vector<Piece> pieces;
    for (int guard = 0; guard <= static_cast<int>(text.size()); ++guard) {
        StringParser::Lexem lexem = parser.nextLexem();
        if (lexem.tag == StringParser::EndOfText)
            return pieces;
        pieces.push_back({lexem.tag, std::string(lexem.start, lexem.length)});
    }
    ADD_FAILURE() << "no end of text";
    return pieces;
}

constexpr Tag WS = StringParser::WhiteSpace;
constexpr Tag NL = StringParser::NewLine;
constexpr Tag ID = StringParser::Identifier;
constexpr Tag NUM = StringParser::Number;
constexpr Tag STR = StringParser::StringLiteral;
constexpr Tag CHR = StringParser::CharLiteral;
constexpr Tag OTH = StringParser::OtherChar;

struct Case {
    std::string text;
    std::vector<Piece> pieces;
};

const std::vector<Case> &cases() {
    static const std::vector<Case> table = {
        {"mov r1, x_2", {{ID, "mov"}, {WS, " "}, {ID, "r1"}, {OTH, ","}, {WS, " "}, {ID, "x_2"}}},
        {"\t\v \fa", {{WS, "\t\v "}, {OTH, "\f"}, {ID, "a"}}},
        {"\r\n", {{NL, "\r"}, {NL, "\n"}}},
        {"\n\r\n", {{NL, "\n\r"}, {NL, "\n"}}},
        {"0x1F 3.14f 1e+5 1+5",
         {{NUM, "0x1F"},
          {WS, " "},
          {NUM, "3.14f"},
          {WS, " "},
          {NUM, "1e+5"},
          {WS, " "},
          {NUM, "1"},
          {OTH, "+"},
          {NUM, "5"}}},
        {"1.5E-3x.y-2", {{NUM, "1.5E-3x.y"}, {OTH, "-"}, {NUM, "2"}}},
        {"\"a b\" word", {{STR, "\"a b\""}, {WS, " "}, {ID, "word"}}},
        {"'c'd", {{CHR, "'c'"}, {ID, "d"}}},
        {"\"a\\\"b", {{STR, "\"a\\\""}, {ID, "b"}}},
        {"\"ab 'c\nd",
         {{OTH, "\""}, {ID, "ab"}, {WS, " "}, {OTH, "'"}, {ID, "c"}, {NL, "\n"}, {ID, "d"}}},
        {"'x\r", {{OTH, "'"}, {ID, "x"}, {NL, "\r"}}},
        {"\"open", {{STR, "\"open"}}},
        {"\"a\\\nb\"", {{STR, "\"a\\\nb\""}}},
        {"ab\\\ncd", {{ID, "ab\\\ncd"}}},
        {"ab\\\n\rcd\\\ref", {{ID, "ab\\\n\rcd\\\ref"}}},
        {"\\\n\\\nx+", {{ID, "\\\n\\\nx"}, {OTH, "+"}}},
        {"1\\\n2", {{NUM, "1\\\n2"}}},
        {"\\u00E9t\\U0001F600", {{ID, "\\u00E9t\\U0001F600"}}},
        {"\\u12g", {{ID, "\\u12g"}}},
        {"a\\b", {{ID, "a"}, {OTH, "\\"}, {ID, "b"}}},
        {"\\", {{OTH, "\\"}}},
        {"+\\\n", {{OTH, "+"}, {WS, "\\\n"}}},
        {"#@$", {{OTH, "#"}, {OTH, "@"}, {OTH, "$"}}},
    };
    return table;
}

TEST(StringParser, LexemsOfATable) {
    for (const Case &c : cases())
        EXPECT_EQ(lex(c.text), c.pieces) << '"' << c.text << '"';
}

TEST(StringParser, LexemsJoinedGiveTheTextBack) {
    std::vector<std::string> texts;
    for (const Case &c : cases())
        texts.push_back(c.text);
    for (const char *extra : {"", "\\\n", "\\\r\n", "\\\\\n", "a\\", "'", "\"", "1e", "1e\\\n+2",
                              "\"\\\n", "x\\u", "\\U1234567", "\n\n\r\r", "ld a0,[r1+#2]; c"})
        texts.push_back(extra);
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    texts.push_back(bytes);
    texts.push_back(std::string("a\0b", 3));

    for (const std::string &text : texts) {
        std::string joined;
        for (const Piece &piece : lex(text)) {
            EXPECT_FALSE(piece.text.empty()) << '"' << text << '"';
            joined += piece.text;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(StringParser, EndOfTextRepeats) {
    StringParser empty("", 0);
    for (int i = 0; i < 3; ++i) {
        StringParser::Lexem lexem = empty.nextLexem();
        EXPECT_EQ(lexem.tag, StringParser::EndOfText);
        EXPECT_EQ(lexem.start, nullptr);
        EXPECT_EQ(lexem.length, 0u);
    }
    const char text[] = "ab";
    StringParser parser(text, 2);
    EXPECT_EQ(parser.nextLexem().tag, StringParser::Identifier);
    EXPECT_EQ(parser.nextLexem().tag, StringParser::EndOfText);
    EXPECT_EQ(parser.nextLexem().tag, StringParser::EndOfText);
}

TEST(StringParser, ValueLeavesOutSplices) {
    const std::pair<std::string, std::string> cases[] = {
        {"ab\\\ncd", "abcd"}, {"ab\\\n\rcd\\\ref", "abcdef"}, {"\"a\\\nb\"", "\"ab\""},
        {"\\u12g", "\\u12g"}, {"\\u00E9", "\\u00E9"},         {"\"x\\\\y\"", "\"x\\\\y\""},
    };
    for (const auto &[text, value] : cases) {
        StringParser parser(text.data(), static_cast<unsigned>(text.size()));
        StringParser::Lexem lexem = parser.nextLexem();
        EXPECT_EQ(lexem.length, text.size()) << text;
        EXPECT_EQ(StringParser::getValue(lexem), value) << text;
    }
}

TEST(StringParser, CharacterSteps) {
    const char text[] = "\\\n\\\ra\n\r\\u0041\\uZ";
    StringParser parser(text, sizeof text - 1);
    const char *p = text;
    EXPECT_FALSE(parser.nextChar(p)); // one splice at a time
    EXPECT_EQ(p, text + 2);
    parser.skipBackSlashNewLine(p);
    EXPECT_EQ(p, text + 4);
    EXPECT_FALSE(parser.isDigit(p));
    EXPECT_TRUE(parser.isAlpha(p));
    EXPECT_TRUE(parser.isNewLine(p));
    EXPECT_EQ(p, text + 7);
    EXPECT_TRUE(parser.nextChar(p)); // a whole universal character name
    EXPECT_EQ(p, text + 13);
    EXPECT_TRUE(parser.isAlpha(p)); // a backslash alone
    EXPECT_EQ(p, text + 14);

    StringParser::Lexem lexem = parser.skipLexem(StringParser::OtherChar, text + 4);
    EXPECT_EQ(lexem.start, text);
    EXPECT_EQ(lexem.length, 4u);
    EXPECT_EQ(parser.nextLexem().tag, StringParser::Identifier);
}

} // namespace
