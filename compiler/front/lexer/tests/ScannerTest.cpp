// The scanner over source files: lines, splices, trigraphs, white space, punctuators, comments,
// identifiers, include names and the text services.

#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/tests/ScannerFixture.h"
#include "compiler/tree/Node.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

using namespace QOR::FEC;
using QOR::FEC::testing::FileFrontEnd;
using QOR::FEC::testing::ScannerTest;

namespace {

// Runs the scanner over small texts and compares the codes, spellings, flags and positions of the
// lexems it gives. A test writes its text with source(), which also reads the first line, and then
// takes the lexems until the end of file, so another look needs another source(). Features and
// options are set before the source() call they are meant for. Messages gather in host until
// take() hands them over and empties it. The Sources tests go through openSourceFile() and
// closeSource() instead, where the front end keeps the include-file stack.
class Scanner : public ScannerTest {};

TEST_F(Scanner, SpellingsOfLines) {
    // The backslash inside ?\? keeps the C++ compiler from replacing a trigraph in the literal;
    // the scanner still gets two plain question marks. A comment over several lines gives no NEW
    // LINE lexem, and a number takes a sign only after its exponent letter: 1e+5 is one lexem, 1+5
    // is three.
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
        // The line feed added to each text comes back as the last lexem, hence the " \n" after
        // each expected spelling.
        EXPECT_EQ(spellings(), std::string(spelled) + " \n") << text;
    }
}

TEST_F(Scanner, LastLineWithoutLineFeed) {
    // Without a closing line feed the scanner makes up no NEW LINE lexem, even when a comment runs
    // up to the end of the file.
    const std::pair<const char *, const char *> cases[] = {
        {"a // c", "a"},
        {"a b", "a b"},
        {"a /* c */", "a"},
    };
    for (auto [text, spelled] : cases) {
        source(text);
        EXPECT_EQ(spellings(), spelled) << text;
    }
    LexemList out;
    // ParseLexems() scans a string instead of the current source and keeps the same rule: the
    // comment goes and nothing follows x.
    ParseLexems(&out, "x // y");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(lexemId(out.front()), "x");
}

TEST_F(Scanner, ZeroBytesAreBlanks) {
    const char text[] = "a\0b /* \0 */ c\n";
    // The length is passed because a string built from the pointer alone would stop at the first
    // zero byte; the 1 taken off is the literal's own terminator.
    source(std::string(text, sizeof text - 1));
    EXPECT_EQ(spellings(), "a b c \n");
}

TEST_F(Scanner, Positions) {
    struct Case {
        const char *text;
        size_t index; // of the lexem, NEW LINE lexems counted
        int32_t line, col;
    } cases[] = {
        {"a\\\n  b\n", 1, 2, 3},    // after a splice
        {"\tb\n", 0, 1, 2},         // a tab is one column
        {"/* x\n */ b\n", 0, 2, 5}, // after a comment over two lines
        {"a ?\?= c\n", 2, 1, 7},    // a trigraph takes three columns
        {"a\n\n  b\n", 3, 3, 3},    // an empty line
        {"a\\\nb c\n", 1, 2, 3},    // after a joined identifier
    };
    for (const Case &c : cases) {
        source(c.text);
        std::vector<Lexem *> l = lexems();
        ASSERT_GT(l.size(), c.index) << c.text;
        EXPECT_EQ(lexemLine(l[c.index]), c.line) << c.text;
        EXPECT_EQ(lexemCol(l[c.index]), c.col) << c.text;
    }
}

TEST_F(Scanner, CodesAndFlags) {
    source("#a %:b\n%:c <%\n");
    std::vector<Lexem *> l = lexems();
    // The nine are #, a, %:, b, NEW LINE, %:, c, <% and NEW LINE, so index 5 is the digraph that
    // opens the second line.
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
    // The form feed itself becomes a NEW LINE lexem, and the # behind it counts as the first of a
    // line and may start a directive.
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
    source("a /**/b a/**/ b\n"); // white space around the comment still separates
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_TRUE(l[1]->spaces);
    EXPECT_TRUE(l[3]->spaces);
}

TEST_F(Scanner, ACommentBeforeTheLineEndSpacesNothingAfterIt) {
    source("a /* x */\nb // y\nc\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 6u);
    // Index 2 is b and index 4 is c. The space that a comment stands for must be forgotten at the
    // line end, or the first lexem of the next line would carry it.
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
    // The blank before a kept comment is not recorded on the comment, while the lexem after it
    // does carry the flag.
    EXPECT_FALSE(l[1]->spaces);
    EXPECT_TRUE(l[2]->spaces);
}

TEST_F(Scanner, CLanguageSplitsCppPunctuators) {
    feature(25, true);
    // With feature 25 on, each C++ punctuator falls apart into the longest C ones: ->* gives ->
    // and *, and .* gives a dot and a star.
    source(":: ->* .*\n");
    EXPECT_EQ(spellings(), ": : -> * . * \n");
}

TEST_F(Scanner, BlankSplicesOnlyWithTheFeature) {
    source("x\\  \ny\n");
    // A backslash followed by blanks is a lexem of its own here and the line ends as usual;
    // feature 157 turns the same text into a splice that joins x and y.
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
    // A carriage return directly before the line feed vanishes silently. One inside a line is
    // dropped too, so a and b become one identifier, but it is reported.
    EXPECT_EQ(spellings(), "ab \n");
    EXPECT_NE(host.take().find("error 1066"), std::string::npos);
}

// Both errors name the physical line and the column of the offending character: the first
// carriage return of a run, the first character beyond the limit.
TEST_F(Scanner, LineErrorsAtTheOffendingCharacter) {
    source("x\ny \\\nab\r\rc\n");
    // source() reads just the first line, so the lexems have to be taken for the later lines to be
    // read and their errors to appear.
    spellings();
    EXPECT_EQ(host.take(),
              "/src/t.cpp (3, 3): error 1066: 'CR' in the midst of a line (ignored)\n");
    source("int a;\n" + std::string(65535, 'x') + "\n");
    spellings();
    EXPECT_EQ(
        host.take(),
        "/src/t.cpp (2, 65535): error 0419: Source line length exceeds maximum possible value\n");
    source("int a;\nab \\\n" + std::string(65531, 'x') + "\n");
    // The joined line is counted from its start: "ab ", the backslash and the line feed make 5,
    // and 5 + 65530 = 65535, the same place as in the unspliced line above.
    spellings();
    EXPECT_EQ(
        host.take(),
        "/src/t.cpp (3, 65530): error 0419: Source line length exceeds maximum possible value\n");
}

TEST_F(Scanner, LineLengthLimit) {
    // The longest line accepted has 65534 characters. No lexem needs to be taken here, since
    // source() has already read the line in question.
    source(std::string(65534, 'a') + "\n");
    EXPECT_EQ(host.take(), "");
    source(std::string(65535, 'a') + "\n");
    EXPECT_NE(host.take().find("error 0419"), std::string::npos);
    // A far longer line is cut, never stored past the buffer.
    source(std::string(200000, 'b') + "\nc\n");
    EXPECT_NE(host.take().find("error 0419"), std::string::npos);
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 4u);
    // The cut line keeps 65535 of its 200000 characters, one more than passes without an error.
    // The remainder is skipped up to the line feed, so c still comes third.
    EXPECT_EQ(std::string(lexemId(l[0])).size(), 65535u);
    EXPECT_STREQ(lexemId(l[2]), "c");
}

TEST_F(Scanner, IdentifiersWithUniversalCharacterNames) {
    source("\xE0x \\u0430x \\u0041 $a\n");
    std::vector<Lexem *> l = lexems();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_STREQ(lexemId(l[0]), "\\u0430x");
    EXPECT_STREQ(lexemId(l[1]), "\\u0430x");
    // A universal character name may not stand for a character of the basic set such as A, which
    // is 0041; the whole name becomes one illegal lexem.
    EXPECT_EQ(l[2]->code, LEX_ILLEGAL);
    EXPECT_STREQ(lexemId(l[2]), "\\u0041");
    EXPECT_EQ(l[3]->code, LEX_ILLEGAL); // no dollar without its feature
    // A single illegal character has no text; its code is kept in len.
    EXPECT_EQ(l[3]->len, '$');
    source("\\uD800\n");
    // D800 is a surrogate and no character, which is an error besides giving an illegal lexem.
    EXPECT_EQ(lexems()[0]->code, LEX_ILLEGAL);
    EXPECT_NE(host.take().find("error 1064"), std::string::npos);
}

TEST_F(Scanner, UnterminatedBlockComment) {
    source("a /* b\n");
    // The open comment swallows everything up to the end of the file, the last line feed included,
    // so no NEW LINE lexem follows a.
    EXPECT_EQ(spellings(), "a");
    EXPECT_NE(host.take().find("error 0004"), std::string::npos);
}

TEST_F(Scanner, IncludeNames) {
    // The rest of the line after the name is skipped, comment and x alike, and the next lexem is
    // the NEW LINE. The doubled star checks that the comment's end is found after a star that does
    // not close it.
    source(" \"a.h\" /* comment **/ x\n");
    Lexem *name = QCharSequence();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->code, LEX_IDENTIFIER);
    EXPECT_STREQ(lexemId(name), "a.h");
    EXPECT_EQ(lexem_()->code, LEX_NEW_LINE);
    source("<sys/x.h>\n");
    EXPECT_STREQ(lexemId(HCharSequence()), "sys/x.h");
    source("<x.h\n");
    // A missing > gives null in both cases, but with different errors: 0155 when the line ends
    // first, 0503 when the file does.
    EXPECT_EQ(HCharSequence(), nullptr);
    EXPECT_NE(host.take().find("error 0155"), std::string::npos);
    source("x.h\n");
    EXPECT_EQ(QCharSequence(), nullptr);
    source("<x.h");
    EXPECT_EQ(HCharSequence(), nullptr);
    EXPECT_NE(host.take().find("error 0503"), std::string::npos);

    // A comment after the name that ends at the start of a later line.
    source("\"a.h\" /* x\n*/ y\nz\n");
    ASSERT_NE(QCharSequence(), nullptr);
    EXPECT_EQ(lexem_()->code, LEX_NEW_LINE);
    Lexem *z = lexem_();
    EXPECT_STREQ(lexemId(z), "z");
    EXPECT_EQ(lexemLine(z), 3);
}

TEST_F(Scanner, PasteAndStringize) {
    // By index: 0 and 1 are +, 2 is -, 3 and 4 are /, 5 is *, 6 is ab and 7 is the string.
    source("+ + - / / * ab \"q\\\"\"\n");
    std::vector<Lexem *> l = lexems();
    LexemList out;
    Concatenate(l[0], l[1], &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->code, TOK_INC);
    out.clear();
    Concatenate(l[0], l[2], &out);
    // Spellings that do not form one lexem come back as the two they were.
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    Lexem divAssign(LEX_DIV_ASSIGN, 0, 1, 1);
    // Joined, / and /= would spell //=, whose start reads as a comment, so they stay apart.
    Concatenate(l[3], &divAssign, &out); // never a comment
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    feature(170, true);
    Concatenate(l[3], l[5], &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front()->code, LEX_COMMENT_PASTE);

    // A long joined spelling is scanned whole.
    Lexem longName(LEX_IDENTIFIER, std::string(5000, 'n').c_str(), 0, 1, 1);
    Lexem *pasted[CONCATENATE_CAPACITY];
    // This form fills an array of CONCATENATE_CAPACITY pointers and returns the position after the
    // last one filled.
    Lexem **end = Concatenate(&longName, l[6], pasted);
    ASSERT_EQ(end - pasted, 1);
    EXPECT_EQ(std::string(lexemId(pasted[0])), std::string(5000, 'n') + "ab");

    LexemList in{l[6], l[7]};
    LexemList text;
    Stringize(&in, &text);
    ASSERT_EQ(text.size(), 1u);
    // The blank comes from the spaces flag of the string, and each quote and backslash inside it
    // gains a backslash: "q\"" becomes \"q\\\"\".
    EXPECT_STREQ(lexemId(text.front()), "\"ab \\\"q\\\\\\\"\\\"\"");

    // Placeholders add nothing but their spaces flag, which never puts a blank first.
    Lexem hole(LEX_NO_LEXEM, 0, 1, 1);
    hole.spaces = true;
    const std::pair<LexemList, const char *> spaced[] = {
        {{l[6], &hole, l[0]}, "\"ab +\""},
        {{&hole, l[6], l[0]}, "\"ab+\""},
        {{&hole, &hole}, "\"\""},
    };
    for (auto [list, expected] : spaced) {
        Stringize(&list, &text);
        // The list still holds the result of the call before, so a size of 1 also shows that
        // Stringize() replaces what is there.
        ASSERT_EQ(text.size(), 1u);
        EXPECT_STREQ(lexemId(text.front()), expected);
    }
}

class Sources : public ScannerTest {
protected:
    void SetUp() override {
        ScannerTest::SetUp();
        setDiagnosticsHost(&host); // in place of the kernel's own
        // The path exists only after ScannerTest::SetUp(), so the header's name is formed here.
        included = path + ".h";
        std::ofstream(included) << "x\n";
    }
    void TearDown() override {
        // The tests leave this pointer on the scanner's position; it is cleared so that nothing
        // after the test takes positions through it.
        QOR::IRI::CurrentPosPtr(nullptr);
        std::remove(included.c_str());
        ScannerTest::TearDown();
    }
    FileFrontEnd frontEnd;
    std::string included;
};

TEST_F(Sources, IncludeAndReturn) {
    std::ofstream(path) << "a\nb\n";
    ASSERT_TRUE(openSourceFile(path.c_str(), FrontEndServices::mainModule));
    EXPECT_EQ(QOR::IRI::CurrentPosPtr(), &currPos());
    // Opening a file does not read from it. The three lexems that follow are a, NEW LINE and b.
    readLine(false);
    lexem_();
    lexem_();
    Lexem *b = lexem_();
    const int32_t mainFile = lexemFile(b);
    EXPECT_EQ(lexemLine(b), 2);

    ASSERT_TRUE(openSourceFile(included.c_str(), FrontEndServices::userHeader));
    EXPECT_EQ(QOR::IRI::CurrentPosPtr(), &currPos()); // new nodes take the header's position
    // No line of the header has been read yet, so its count starts at 0.
    EXPECT_EQ(sourceLineNumber(), 0);
    EXPECT_STREQ(currFullFilePath(), included.c_str());
    restartLine();
    readLine(false);
    Lexem *x = lexem_();
    EXPECT_STREQ(lexemId(x), "x");
    EXPECT_EQ(lexemLine(x), 1);
    EXPECT_NE(lexemFile(x), mainFile);

    // Closing the header brings back the main file's name and line; the second close empties the
    // stack, and the front end deletes it.
    closeSource();
    EXPECT_EQ(QOR::IRI::CurrentPosPtr(), &currPos());
    EXPECT_EQ(currFileName(), mainFile);
    EXPECT_EQ(sourceLineNumber(), 2);
    closeSource();
    EXPECT_EQ(currFile(), nullptr);
    // Until the parse is over, the position without a file is where the main source ended.
    EXPECT_EQ(currFileName(), mainFile);
    EXPECT_EQ(currFileLine(), 2);
    leaveSourceEnd();
    EXPECT_EQ(currFileLine(), 0);
    EXPECT_EQ(currFileName(), 0);
}

TEST_F(Sources, MissingFilesAreFatal) {
    const std::string none = path + ".none";
    EXPECT_THROW(openSourceFile(none.c_str(), FrontEndServices::mainModule),
                 QOR::FEC::testing::FakeFatal);
    EXPECT_NE(host.take().find("fatal 0001"), std::string::npos);
    std::ofstream(path) << "a\n";
    // A main source must be open before the headers are tried, because the front end looks them up
    // on its stack.
    openSourceFile(path.c_str(), FrontEndServices::mainModule);
    const std::pair<FrontEndServices::ModuleType, const char *> kinds[] = {
        {FrontEndServices::userHeader, "fatal 0501: Failed to open user include file 'none.h'"},
        {FrontEndServices::systemHeader, "fatal 0502: Failed to open system include file 'none.h'"},
    };
    for (auto [type, message] : kinds) {
        EXPECT_THROW(openSourceFile("none.h", type), QOR::FEC::testing::FakeFatal);
        EXPECT_NE(host.take().find(message), std::string::npos) << message;
    }
}

TEST_F(Sources, FilesIncludedAfterTheMainSource) {
    std::ofstream(path) << "a\n";
    frontEnd.includeAtEnd = included;
    openSourceFile(path.c_str(), FrontEndServices::mainModule);
    closeSource();
    EXPECT_STREQ(currFullFilePath(), included.c_str());
    EXPECT_EQ(QOR::IRI::CurrentPosPtr(), &currPos());

    frontEnd.includeAtEnd = "none.h";
    // The name is given to the file stack when it is created, so a changed includeAtEnd needs a
    // main module opened anew. A missing file shows up only when the main source is closed.
    openSourceFile(path.c_str(), FrontEndServices::mainModule);
    EXPECT_THROW(closeSource(), QOR::FEC::testing::FakeFatal);
    EXPECT_NE(host.take().find("fatal 0501: Failed to open user include file 'none.h'"),
              std::string::npos);
}

TEST_F(Scanner, OutputOfAConvertedString) {
    const std::string out = path + ".i";
    ASSERT_TRUE(preprocessor_output.initialize(out.c_str()));
    Lexem text(LEX_STRING, "C:\\a \"b\"", 0, 1, 1);
    text.spaces = true;
    preprocessor_output.out(&text);
    // The output has to be finished before the file is read back. The lexem holds the bare text,
    // so the writer adds the quotes, the escapes and the blank for the spaces flag.
    preprocessor_output.terminate();
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), " \"C:\\\\a \\\"b\\\"\"");
    std::remove(out.c_str());
}

} // namespace
