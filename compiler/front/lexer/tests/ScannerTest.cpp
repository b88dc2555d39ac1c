// The scanner over source files: lines, splices, trigraphs, white space, punctuators, comments,
// identifiers, include names and the text services.

#include "compiler/front/lexer/tests/ScannerFixture.h"

#include <string>
#include <utility>

using namespace QOR::FEC;
using QOR::FEC::testing::ScannerTest;

namespace {

class Scanner : public ScannerTest {};

TEST_F(Scanner, SpellingsOfLines) {
    const std::pair<const char *, const char *> cases[] = {
        {"a?\?=b", "a # b"},
        {"?\?x", "? ? x"},
        {"x\\\ny", "xy"},
        {"a.b a...b a..b", "a . b a ... b a . . b"},
        {"x<%y%>", "x <% y %>"},
        {"a->*b .5 x+=++y", "a ->* b .5 x += ++ y"},
        {"<<= >>= <: :> %:%: ::", "<<= >>= <: :> %:%: ::"},
        {"a // c\nb", "a \n b"},
        {"a /* x\ny */ b", "a b"},
        {"a /*\n*/ b", "a b"}, // a line that starts with the comment's end
        {"/* x\n\n*/b", "b"},
        {"1e+5 1+5", "1e+5 1 + 5"},
    };
    for (auto [text, spelled] : cases) {
        source(std::string(text) + "\n");
        EXPECT_EQ(spellings(), std::string(spelled) + " \n") << text;
    }
}

TEST_F(Scanner, CodesAndFlags) {
    source("#a %:b\n%:c <%\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0]->code, LEX_STARTING_HASH);
    EXPECT_EQ(l[2]->code, LEX_INNER_HASH);
    EXPECT_EQ(l[2]->add, ADD_DIGRAPH);
    EXPECT_EQ(l[5]->code, LEX_INNER_HASH); // a digraph never starts a directive
    EXPECT_EQ(l[7]->code, TOK_LBRACE);
    EXPECT_EQ(l[7]->add, ADD_DIGRAPH);
    EXPECT_TRUE(l[7]->spaces);
    EXPECT_EQ(lexemLine(l[7]), 2);
    EXPECT_EQ(lexemCol(l[7]), 5);
}

TEST_F(Scanner, FormFeedEndsTheLine) {
    source("a\f#b\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1]->code, LEX_NEW_LINE);
    EXPECT_EQ(l[2]->code, LEX_STARTING_HASH);
}

TEST_F(Scanner, CommentsSetTheSpacesFlagUnlessMicrosoftMode) {
    source("a/**/b\n");
    EXPECT_TRUE(lexems()[1]->spaces);
    feature(62, true);
    source("a/**/b\n");
    EXPECT_FALSE(lexems()[1]->spaces);
}

TEST_F(Scanner, ACommentBeforeTheLineEndSpacesNothingAfterIt) {
    source("a /* x */\nb // y\nc\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_FALSE(l[2]->spaces);
    EXPECT_FALSE(l[4]->spaces);
}

TEST_F(Scanner, KeptCommentsAreLexems) {
    options.setKeepComments(true);
    setOptions(&options);
    source("a /* x */ b\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1]->code, LEX_COMMENT);
    EXPECT_STREQ(lexemId(l[1]), "/* x */");
    EXPECT_FALSE(l[1]->spaces);
    EXPECT_TRUE(l[2]->spaces);
}

TEST_F(Scanner, CLanguageSplitsCppPunctuators) {
    feature(25, true);
    source(":: ->*\n");
    EXPECT_EQ(spellings(), ": : -> * \n");
}

TEST_F(Scanner, BlankSplicesOnlyWithTheFeature) {
    source("x\\  \ny\n");
    EXPECT_EQ(spellings(), "x \\ \n y \n");
    feature(157, true);
    source("x\\  \ny\n");
    EXPECT_EQ(spellings(), "xy \n");
}

TEST_F(Scanner, CarriageReturns) {
    source("a\r\nb\n");
    EXPECT_EQ(spellings(), "a \n b \n");
    EXPECT_EQ(host.take(), "");
    source("a\rb\n");
    EXPECT_EQ(spellings(), "ab \n");
    EXPECT_NE(host.take().find("error 1066"), std::string::npos);
}

TEST_F(Scanner, LineLengthLimit) {
    source(std::string(65534, 'a') + "\n");
    EXPECT_EQ(host.take(), "");
    source(std::string(65535, 'a') + "\n");
    EXPECT_NE(host.take().find("error 0419"), std::string::npos);
    // A far longer line is cut, never stored past the buffer.
    source(std::string(200000, 'b') + "\nc\n");
    EXPECT_NE(host.take().find("error 0419"), std::string::npos);
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(std::string(lexemId(l[0])).size(), 65535u);
    EXPECT_STREQ(lexemId(l[2]), "c");
}

TEST_F(Scanner, IdentifiersWithUniversalCharacterNames) {
    source("\xE0x \\u0430x \\u0041 $a\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_STREQ(lexemId(l[0]), "\\u0430x");
    EXPECT_STREQ(lexemId(l[1]), "\\u0430x");
    EXPECT_EQ(l[2]->code, LEX_ILLEGAL);
    EXPECT_STREQ(lexemId(l[2]), "\\u0041");
    EXPECT_EQ(l[3]->code, LEX_ILLEGAL); // no dollar without its feature
    EXPECT_EQ(l[3]->len, '$');
    source("\\uD800\n");
    EXPECT_EQ(lexems()[0]->code, LEX_ILLEGAL);
    EXPECT_NE(host.take().find("error 1064"), std::string::npos);
}

TEST_F(Scanner, UnterminatedBlockComment) {
    source("a /* b\n");
    EXPECT_EQ(spellings(), "a");
    EXPECT_NE(host.take().find("error 0004"), std::string::npos);
}

TEST_F(Scanner, IncludeNames) {
    source(" \"a.h\" /* comment **/ x\n");
    Lexem *name = QCharSequence();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->code, LEX_IDENTIFIER);
    EXPECT_STREQ(lexemId(name), "a.h");
    EXPECT_EQ(lexem_()->code, LEX_NEW_LINE);
    source("<sys/x.h>\n");
    EXPECT_STREQ(lexemId(HCharSequence()), "sys/x.h");
    source("<x.h\n");
    EXPECT_EQ(HCharSequence(), nullptr);
    EXPECT_NE(host.take().find("error 0155"), std::string::npos);
    source("x.h\n");
    EXPECT_EQ(QCharSequence(), nullptr);
}

TEST_F(Scanner, PasteAndStringize) {
    source("+ + - / / * ab \"q\\\"\"\n");
    std::vector<Lexem *> l = lexems();
    LexemList out;
    Concatenate(l[0], l[1], &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->code, TOK_INC);
    out.clear();
    Concatenate(l[0], l[2], &out);
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    feature(170, true);
    Concatenate(l[3], l[5], &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->code, LEX_COMMENT_PASTE);

    // A long joined spelling is scanned whole.
    Lexem longName(LEX_IDENTIFIER, std::string(5000, 'n').c_str(), 0, 1, 1);
    Lexem *pasted[CONCATENATE_CAPACITY];
    Lexem **end = Concatenate(&longName, l[6], pasted);
    ASSERT_EQ(end - pasted, 1);
    EXPECT_EQ(std::string(lexemId(pasted[0])), std::string(5000, 'n') + "ab");

    LexemList in{l[6], l[7]};
    LexemList text;
    Stringize(&in, &text);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_STREQ(lexemId(text.front()), "\"ab \\\"q\\\\\\\"\\\"\"");
}

} // namespace
