// Keyword tables, identifier conversion, the primary feed and the preprocessed output.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/tests/ScannerFixture.h"

#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

using namespace QOR::FEC;
using QOR::FEC::testing::ScannerTest;

namespace {

// Checks how identifier lexems become keywords, operators or names, and what the feed built on
// that conversion delivers or writes. InitWords() builds the main keyword table from the features
// set at that moment, so a test that switches a word list calls it again before looking.
// WordTables does without a source file because its lookups run in child processes. The Output
// tests turn compiling off and let the feed write to a file through preprocessor_output, whose
// text is then compared.
class Words : public ScannerTest {
protected:
    void SetUp() override {
        ScannerTest::SetUp();
        options.setDoCompile(true);
        setOptions(&options);
        InitWords();
    }
    // The lexem comes from the tree's memory and is converted in place, so there is nothing to
    // free here; the code alone is returned.
    int32_t convert(const char *name) {
        Lexem *l = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, name, 0, 1, 1);
        return ConvertIdentifier(l)->code;
    }
};

// Bytes count as signed characters, and the product wraps at 32 bits before the slot is taken.
TEST(IdsHashTest, Slots) {
    // In the last name the byte E9 counts as -23, not 233.
    const std::pair<const char *, unsigned> cases[] = {
        {"", 0}, {"and", 476}, {"__VA_ARGS__", 160}, {"\xe9t", 2003}};
    for (auto [name, slot] : cases)
        EXPECT_EQ(IdsHash(name), slot) << name;
}

TEST_F(Words, DialectKeywords) {
    EXPECT_EQ(convert("class"), LEX_CLASS);
    EXPECT_EQ(convert("nullptr"), LEX_NULLPTR);
    EXPECT_EQ(convert("and"), TOK_ANDAND);
    EXPECT_EQ(convert("inline"), LEX_INLINE);
    feature(25, true);
    // Without this call the C++ keywords would still be in the table. In C, class, true and inline
    // are plain names until feature 154 brings inline back.
    InitWords();
    EXPECT_EQ(convert("class"), LEX_IDENTIFIER);
    EXPECT_EQ(convert("true"), LEX_IDENTIFIER);
    EXPECT_EQ(convert("inline"), LEX_IDENTIFIER);
    feature(154, true);
    InitWords();
    EXPECT_EQ(convert("inline"), LEX_INLINE);
    EXPECT_EQ(convert("nullptr"), LEX_IDENTIFIER);
    // The flag takes effect at the conversion, with no new table. It is a global, so it has to be
    // cleared again before the next conversions.
    InAsmStatment = true;
    EXPECT_EQ(convert("int"), LEX_IDENTIFIER);
    EXPECT_EQ(convert("and"), LEX_IDENTIFIER);
    InAsmStatment = false;
    feature(42, true);
    EXPECT_EQ(convert("and"), LEX_IDENTIFIER);
    // Without compiling, keywords stay identifiers.
    options.setDoCompile(false);
    setOptions(&options);
    EXPECT_EQ(convert("int"), LEX_IDENTIFIER);
}

// Each optional word list is part of the main table exactly while its feature says so.
TEST_F(Words, OptionalKeywordLists) {
    // The expected code is due when the state of the feature equals onAdds. For wchar_t, with
    // onAdds false, that is while feature 9 is off; switched on, it makes the lookup give 0.
    struct Case {
        int feature;
        bool onAdds; // false: the feature removes the words
        const char *word;
        int32_t code;
    } cases[] = {
        {63, true, "__try", 369},
        {63, true, "__inline", LEX_INLINE},
        {9, false, "wchar_t", LEX_WCHAR_T},
        {136, true, "_xhuge", LEX__XHUGE},
        {137, true, "sfr", TOK_SFR},
        {52, true, "__asm", LEX___ASM},
        {139, true, "sbit", TOK_SBIT},
        {57, true, "__int64", TOK___INT64},
        {145, true, "restrict", LEX_RESTRICT},
        {154, true, "inline", LEX_INLINE},
        {155, true, "_Bool", LEX_BOOL},
        {146, true, "_Imaginary", LEX__IMAGINARY},
    };
    feature(25, true); // C, so that no C++ keyword hides a missing list
    for (const Case &c : cases) {
        // Off comes first and on last, so each feature stays on for the cases after it. A word
        // that two lists share would therefore still be found on the off pass of the later case.
        for (bool on : {false, true}) {
            feature(c.feature, on);
            InitWords();
            EXPECT_EQ(Keyword(c.word, nullptr), on == c.onAdds ? c.code : 0)
                << c.word << " feature " << c.feature << (on ? " on" : " off");
        }
    }
    // The built table stays until InitWords.
    feature(145, false);
    InitWords();
    EXPECT_EQ(Keyword("restrict", nullptr), 0);
    feature(145, true);
    EXPECT_EQ(Keyword("restrict", nullptr), 0);
    InitWords();
    EXPECT_EQ(Keyword("restrict", nullptr), LEX_RESTRICT);
}

TEST_F(Words, AlternativeWordsSpellAsWritten) {
    const std::pair<const char *, int32_t> cases[] = {
        {"and", TOK_ANDAND}, {"bitand", TOK_AMP},        {"compl", TOK_TILDE},
        {"not", TOK_NOT},    {"xor_eq", LEX_XOR_ASSIGN}, {"not_eq", LEX_NE},
    };
    for (auto [word, code] : cases) {
        Lexem *l = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, word, 0, 1, 1);
        ConvertIdentifier(l);
        EXPECT_EQ(l->code, code) << word;
        // The code is that of the operator, but the text stays the word from the source: and is
        // not rewritten as its symbol.
        EXPECT_STREQ(lexemText(l), word);
    }
}

TEST_F(Words, ConvertedLexems) {
    Lexem *name = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, "value", 0, 1, 1);
    ConvertIdentifier(name);
    // After the conversion id refers to the name's record instead of to text, and a length of 0
    // goes with that.
    EXPECT_EQ(name->len, 0);
    EXPECT_EQ(lexemXId(name), QOR::IRI::find_in_hash("value", false));
    Lexem *word = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, "and", 0, 1, 1);
    EXPECT_STREQ(lexemText(ConvertIdentifier(word)), "and");
    // A converted identifier that comes round again keeps its record.
    const void *record = name->id;
    // Taking id for text a second time would look up a wrong name, so a repeated conversion must
    // leave the lexem as it is.
    EXPECT_EQ(ConvertIdentifier(name)->id, record);

    // A keyword keeps the length of its text and shares the keyword's record with its copies.
    Lexem *keyword = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, "while", 0, 1, 1);
    ConvertIdentifier(keyword);
    EXPECT_EQ(keyword->code, LEX_WHILE);
    // Five letters and the terminating zero.
    EXPECT_EQ(keyword->len, 6);
    QOR::IRI::XSYM *keywordRecord = nullptr;
    EXPECT_EQ(Keyword("while", &keywordRecord), LEX_WHILE);
    ASSERT_NE(keywordRecord, nullptr);
    EXPECT_EQ(lexemXId(keyword), keywordRecord);
    Lexem *copy = createLexem(keyword);
    // The copy points to the same record although its len is not 0; a copy that went by len alone
    // would duplicate the record's bytes as if they were text.
    EXPECT_EQ(copy->id, keyword->id);
    EXPECT_EQ(copy->len, 6);
    EXPECT_STREQ(lexemText(copy), "while");
    // The dump gives the code's name, then the record's name (never the record as text).
    EXPECT_STREQ(verbalizeLexem(copy, false), "whilewhile");
    deleteLexem(copy);
    // Deleting the copy must leave the shared record alone, or the first lexem would lose its
    // name.
    EXPECT_STREQ(lexemIdent(keyword), "while");
}

TEST_F(Words, VaArgsOutsideMacros) {
    feature(151, true);
    // Outside a macro the word is reported but remains an identifier, so the caller can go on.
    EXPECT_EQ(convert("__VA_ARGS__"), LEX_IDENTIFIER);
    EXPECT_NE(host.take().find("error 1060"), std::string::npos);
}

TEST_F(Words, WordTables) {
    // Unknown words and null give UNKNOWN_WORD in this table, while the attribute lookup answers 0
    // for an unknown name, a null name or a namespace that does not have the attribute.
    EXPECT_EQ(KeywordCpp("foo"), UNKNOWN_WORD);
    EXPECT_EQ(KeywordCpp("defined"), 2);
    EXPECT_EQ(KeywordCpp(nullptr), UNKNOWN_WORD);
    EXPECT_EQ(KeywordPragma("message"), 1);
    EXPECT_EQ(getAttrCode(nullptr, "noreturn"), 1);
    EXPECT_EQ(getAttrCode("gnu", "noreturn"), 0);
    EXPECT_EQ(getAttrCode(nullptr, "dsp"), 0);
    EXPECT_EQ(getAttrCode("gnu", nullptr), 0);
}

// The word tables without a source file: each child process of a death test sets its fixture up
// again and ends without taking it down, so it must leave no file behind.
class WordTables : public QOR::FEC::testing::LexerTest {
protected:
    // The same start as for the Words tests, but on LexerTest, which spares the temporary source
    // file.
    void SetUp() override {
        LexerTest::SetUp();
        options.setDoCompile(true);
        setOptions(&options);
        InitWords();
    }
    void TearDown() override {
        Options defaults;
        setOptions(&defaults);
        LexerTest::TearDown();
    }
    Options options;
};

// The preprocessor, pragma and attribute tables are built once per process, with the dialect
// of their first use, so each dialect is tried in a fresh process.
TEST_F(WordTables, OnceBuiltTablesFollowTheirFirstUse) {
    // In this style each child starts the test program afresh. A plain fork would inherit tables
    // that the parent process may already have built for another dialect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        int feature; // 0: none; -1: a multicore target
        int32_t (*look)();
        // The value travels as the exit status of the child, which holds 0 to 255, so only codes
        // in that range can be checked this way.
        int expected;
    } cases[] = {
        {"_Pragma", 152, [] { return KeywordCpp("_Pragma"); }, 21},
        {"_Pragma", 0, [] { return KeywordCpp("_Pragma"); }, UNKNOWN_WORD},
        {"class in C", 25, [] { return KeywordCpp("class"); }, UNKNOWN_WORD},
        {"pack", 55, [] { return KeywordPragma("pack"); }, 18},
        {"pack", 0, [] { return KeywordPragma("pack"); }, UNKNOWN_WORD},
        {"dsp pragma", -1, [] { return KeywordPragma("dsp_root"); }, 22},
        {"dsp pragma", 0, [] { return KeywordPragma("dsp"); }, UNKNOWN_WORD},
        {"dsp attribute", -1, [] { return getAttrCode(nullptr, "dsp"); }, 3},
        {"risc attribute", 0, [] { return getAttrCode(nullptr, "risc"); }, 0},
    };
    for (const Case &c : cases) {
        // The child switches on at most one of the three features: for pack with 55, features 25
        // and 152 go off and 55 on, while 0 and -1 match none. Two kernels stand for a multicore
        // target. The lookup is the first use of its table in that process, and _Exit() ends it at
        // once with the answer as status, without TearDown() or destructors.
        EXPECT_EXIT(
            {
                for (int f : {25, 55, 152})
                    feature(f, f == c.feature);
                tree->setNKernel(c.feature == -1 ? 2 : 1);
                std::_Exit(c.look());
            },
            ::testing::ExitedWithCode(c.expected), "")
            << c.what << " " << c.feature;
    }
}

TEST_F(Words, InternalNames) {
    InitNames();
    EXPECT_STREQ(NameLE->text, "operator <=");
    EXPECT_EQ(NameMain, QOR::IRI::find_in_hash("main", false));
    EXPECT_STREQ(NameArrayCtorIt->text, "_ArrayCtorIterator");
    // An identifier spelled __this must not reach the record that NameThis refers to.
    EXPECT_NE(NameThis, QOR::IRI::find_in_hash("__this", false));
    // Both stay null until feature 207 is on and InitNames() has run again.
    EXPECT_EQ(NameFinal, nullptr);
    EXPECT_EQ(NameOverride, nullptr);
    EXPECT_TRUE(isUnnamed(QOR::IRI::find_in_hash("UNNAMED_3", true)));
    // The first four letters are enough to count as unnamed; three are not.
    EXPECT_TRUE(isUnnamed(QOR::IRI::find_in_hash("UNNA", true)));
    EXPECT_FALSE(isUnnamed(QOR::IRI::find_in_hash("UNN", true)));
    feature(207, true);
    InitNames();
    EXPECT_EQ(NameFinal, QOR::IRI::find_in_hash("final", false));
    EXPECT_EQ(NameOverride, QOR::IRI::find_in_hash("override", false));
}

TEST_F(Words, FeedReportsIllegalCharacters) {
    source("a @ b\n");
    // With false the feed reports the illegal character, drops it and goes on, so the second call
    // already gives b. With true the caller receives the illegal lexem itself.
    EXPECT_EQ(PrimaryLexem(false)->code, LEX_IDENTIFIER);
    EXPECT_EQ(lexemXId(PrimaryLexem(false)), QOR::IRI::find_in_hash("b", false));
    EXPECT_NE(host.take().find("error 0013"), std::string::npos);
    source("@\n");
    EXPECT_EQ(PrimaryLexem(true)->code, LEX_ILLEGAL);
}

TEST_F(Words, MicrosoftSplitComments) {
    // Joins the texts of all lexems up to the end of file without blanks, with a bar for each NEW
    // LINE, so that a lost line end can be seen.
    auto names = []() {
        std::string out;
        for (Lexem *l = PrimaryLexem(false); l->code != LEX_EOF; l = PrimaryLexem(false))
            out += l->code == LEX_NEW_LINE ? std::string("|") : std::string(lexemText(l));
        return out;
    };
    source("a / / b c\nx / y / * z * / w\n");
    EXPECT_EQ(names(), "a//bc|x/y/*z*/w|");
    feature(62, true);
    source("a / / b c\nx / y / * z * / w\n");
    // Two slashes parted by a blank now open a comment that takes the rest of the line and its
    // line end too, so x follows a with no bar between. The slash before y stays a division, and
    // the parts from / * to * / disappear.
    EXPECT_EQ(names(), "ax/yw|");
}

class Output : public Words {
protected:
    // Returns what the feed writes for a text. The options have to be in place before the source
    // is read and the output opened. With compiling off, a single PrimaryLexem() call runs through
    // the whole text, writes it and comes back with the end of file. The file is read right after
    // that, without terminate(), so the feed must have written out everything by then.
    std::string preprocess(const std::string &text, bool keepComments) {
        std::string out = path + ".i";
        options.setDoCompile(false)
            .setDoPreprocess(false)
            .setKeepComments(keepComments)
            .setOutputFilename(out);
        setOptions(&options);
        source(text);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this function
        // has one to give.
        EXPECT_TRUE(preprocessor_output.initialize(out.c_str()));
        EXPECT_EQ(PrimaryLexem(false)->code, LEX_EOF);
        std::ifstream in(out);
        std::string written{std::istreambuf_iterator<char>(in), {}};
        std::remove(out.c_str());
        return written;
    }
};

TEST_F(Output, WhiteSpaceAndComments) {
    // The blanks on both sides and the comment between them shrink to one blank. When the comment
    // is kept, the blanks before it are lost and those after it become one.
    EXPECT_EQ(preprocess("a   /* x */  b\n", false), "a b\n");
    EXPECT_EQ(preprocess("a   /* x */  b\n", true), "a/* x */ b\n");
    // Digraphs are written as they were spelled, and nothing is put between lexems that cannot run
    // together.
    EXPECT_EQ(preprocess("x<%y%>\n", false), "x<%y%>\n");
}

TEST_F(Output, UnwritableFileIsAnError) {
    EXPECT_FALSE(preprocessor_output.initialize("/nonexistent-dir/out.i"));
    EXPECT_NE(host.take().find("error 0085"), std::string::npos);
    // Besides the message the error must be counted, so that the run does not pass for a success.
    EXPECT_GT(ErrStatistics.errors, 0);
    Lexem a(LEX_IDENTIFIER, "a", 0, 1, 1);
    preprocessor_output.out(&a); // writes nothing, no crash
}

// The writer answers the pairs it meets most without running the scanner; those answers must be
// the scanner's own, for every pair of spellings.
TEST_F(Output, QuickJoinAnswersAsTheScanner) {
    // Each spelling stands with the code the writer would see. L and u8 are there because they can
    // become the prefix of a string or character, 1e and 0x1p because they can take a following
    // sign into the number, and the comments and bytes above ASCII because they are less usual
    // neighbours.
    const std::pair<const char *, int32_t> spellings[] = {
        {"a", LEX_IDENTIFIER},
        {"x1", LEX_IDENTIFIER},
        {"L", LEX_IDENTIFIER},
        {"u8", LEX_IDENTIFIER},
        {"and", TOK_ANDAND},
        {"1", LEX_PP_NUMBER},
        {"1e", LEX_PP_NUMBER},
        {"0x1p", LEX_PP_NUMBER},
        {".5", LEX_PP_NUMBER},
        {"+", LEX_PLUS},
        {"-", LEX_MINUS},
        {"->", LEX_ARROW},
        {".", LEX_DOT},
        {"...", TOK_ELLIPSIS},
        {"<", LEX_LESS},
        {"<:", TOK_LBRACKET},
        {"%:", LEX_INNER_HASH},
        {"%", LEX_PERCENT},
        {"#", LEX_INNER_HASH},
        {"##", LEX_PASTE},
        {"=", TOK_ASSIGN},
        {"&", TOK_AMP},
        {"|", TOK_OR},
        {"*", TOK_STAR},
        {"/", LEX_SLASH},
        {":", TOK_COLON},
        {"?", TOK_QUESTION},
        {"!", TOK_NOT},
        {"~", TOK_TILDE},
        {"^", TOK_XOR},
        {">>", LEX_SHR},
        {"@", LEX_ILLEGAL},
        {"$", LEX_ILLEGAL},
        {"(", TOK_LPAREN},
        {"_", LEX_IDENTIFIER},
        {"e", LEX_IDENTIFIER},
        {"1.e+5", LEX_PP_NUMBER},
        {"'a'", LEX_PP_CHARACTER},
        {"\"s\"", LEX_PP_STRING},
        {"u8\"s\"", LEX_PP_STRING},
        {"\\u00e9", LEX_IDENTIFIER},
        {"x\xe9", LEX_IDENTIFIER},
        {"\"s\"_x", LEX_PP_STRING},
        {"// c", LEX_COMMENT},
        {"/* c */", LEX_COMMENT},
    };
    // The dollar feature changes which characters make up an identifier, so $ next to a name may
    // join in one round and not in the other.
    for (bool dollar : {false, true}) {
        feature(featureDollar, dollar);
        // Each spelling is tried on the left and on the right of each other one and of itself,
        // since the order matters: < before : can form <:, the reverse cannot. The last argument
        // allows the quick answer or rules it out, and both answers must agree.
        for (auto [left, leftCode] : spellings)
            for (auto [right, rightCode] : spellings)
                EXPECT_EQ(wouldJoin(left, leftCode, right, rightCode, true),
                          wouldJoin(left, leftCode, right, rightCode, false))
                    << left << " " << right << (dollar ? " with $" : "");
    }
}

// More text than the writer gathers before writing: every byte arrives, in order.
TEST_F(Output, LongOutputArrivesWhole) {
    std::string text, expected;
    // The text grows to at least three times FLUSH_SIZE, so the writer has to empty its buffer
    // several times. The running number in each line makes a lost, doubled or misplaced block
    // visible.
    for (int i = 0; text.size() < 3 * PreprocessorOutput::FLUSH_SIZE; ++i) {
        text += "f" + std::to_string(i) + "(a,b)-1;  /* c */ x\n";
        expected += "f" + std::to_string(i) + "(a,b)-1; x\n";
    }
    EXPECT_EQ(preprocess(text, false), expected);
}

// A file that stops growing (a full disk, a file-size limit) fails the run, reported once.
TEST_F(Output, WriteBeyondTheFileSizeLimitIsAnError) {
    std::string out = path + ".i";
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of this signal ends the process. Ignored, it lets the write beyond the
    // limit fail with an error that the writer can report.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_TRUE(preprocessor_output.initialize(out.c_str()));
    struct rlimit limited = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Lexem a(LEX_IDENTIFIER, "abcdefgh", 0, 1, 1);
    a.spaces = true;
    // A lexem takes 9 bytes, a blank and eight letters, so the loop produces 9/8 of twice
    // FLUSH_SIZE and the buffer fills more than once.
    for (size_t i = 0; i < 2 * PreprocessorOutput::FLUSH_SIZE / 8; ++i)
        preprocessor_output.out(&a);
    // Asked before terminate(), because the point is that the writer gave up by itself when the
    // write failed.
    const bool closedEarly = !preprocessor_output.isOpen();
    preprocessor_output.terminate();
    // The limit and the handler are put back before the checks, as a failed ASSERT leaves the test
    // at once and later tests would run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    std::remove(out.c_str());
    EXPECT_TRUE(closedEarly);
    const std::string messages = host.take();
    const size_t first = messages.find("error 0085");
    ASSERT_NE(first, std::string::npos);
    // Neither the lexems written after the failure nor terminate() may report it a second time.
    EXPECT_EQ(messages.find("error 0085", first + 1), std::string::npos) << messages;
    EXPECT_GT(ErrStatistics.errors, 0);
}

} // namespace
