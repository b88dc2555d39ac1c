// Tests of kvfront's source lexer: the token of every code it produces, literal conversion,
// messages, and line markers, both hand-written and read back from kvpp's output.
#include "compiler/kvfront/lexparse/Lexer.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/Source.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kvfront;

// Sources are scanned from a file by the process-wide lexer, and each token's code, spelling, file
// and line are compared with what the source should give. Most tests go through lex(), which opens
// the file, scans to the end of input, closes it and keeps what was printed meanwhile. Since the
// lexer holds only the current token, lex() copies everything about a token before it scans the
// next. One test turns recording on and scans by hand, and the last one feeds in files written by
// the kvpp program.
struct Lexed {
    int32_t code;
    std::string text;
    std::string file;
    uint32_t line;
};

// `messages` holds the output of the latest lex() call only, so a test has to look at it before it
// calls lex() again.
class Lexing : public testing::Test {
protected:
    kvtest::ScratchDir dir{"lexer"};
    std::string messages;

    void SetUp() override { ResetMessages(); }
    void TearDown() override { FreeFileNames(); }

    // Every token of the source up to the end of input, with the messages in `messages`.
    std::vector<Lexed> lex(const std::string &source, const std::string &path = "") {
        // With a path given, that file is read as it stands and `source` is ignored; otherwise
        // in.i in the scratch directory is overwritten on each call.
        std::string file = path.empty() ? dir / "in.i" : path;
        if (path.empty())
            kvtest::writeBytes(file, source);
        // Tests call lex() many times, and TearDown frees the names only once at the end. Freeing
        // them here lets each source start with an empty list of files.
        FreeFileNames();
        // Capturing has to start before OpenSource, so that messages printed while the file is
        // opened are kept too.
        testing::internal::CaptureStdout();
        OpenSource(file.c_str());
        std::vector<Lexed> tokens;
        // The bound keeps a lexer that never reaches the end from hanging the test.
        for (int guard = 0; guard < 10000; ++guard) {
            int32_t code = ScanToken();
            if (code == tok::EndOfInput)
                break;
            // The spelling is taken by size and not up to a null, because a string literal's
            // spelling begins with a binary length that contains zero bytes. File and line are
            // read now, as they describe the position of the token just scanned.
            tokens.push_back({code, std::string(TokenSpelling(), TokenSpellingSize()),
                              FileName(LexerFile), CurrentLine()});
        }
        // A parser may look ahead again after the end, so a further scan must give the same code.
        EXPECT_EQ(ScanToken(), tok::EndOfInput) << "the end of input repeats";
        CloseSource();
        messages = testing::internal::GetCapturedStdout();
        return tokens;
    }
};

// Builds the spelling expected of a string literal: a four-byte length in the machine's byte order
// that counts the terminating null, then the characters without that null. "ab" gives the length 3
// and two characters, six bytes in all.
std::string stringText(const std::string &bytes) {
    int32_t length = static_cast<int32_t>(bytes.size() + 1);
    return std::string(reinterpret_cast<const char *>(&length), 4) + bytes;
}

TEST_F(Lexing, EveryOperatorKeywordAndLiteralGivesItsCode) {
    // An empty `text` means that the spelling is not compared, so "(" is checked by its code
    // alone.
    struct Case {
        const char *source;
        int32_t code;
        std::string text;
    };
    // Alternative spellings share the operator's code but keep their own text: `xor` is 363 like
    // `^`. Numbers show the choice of type: decimal 4294967295 gets 393, the code of 1L, while
    // 0xFFFFFFFF gets 392, the code of 2147483648U, because in C++ an unsuffixed decimal does not
    // become unsigned int and a hexadecimal may. Values are converted to one form, so 0x10 and 017
    // read "16" and "15". Adjacent strings join into one token, even across a comment.
    const Case cases[] = {
        {"{", 258, "{"},
        {"<%", 258, "<%"},
        {"%>", 259, "%>"},
        {"(", 260, ""},
        {")", 261, ""},
        {"<:", 262, "<:"},
        {":>", 263, ":>"},
        {",", 264, ""},
        {";", 265, ""},
        {":", 266, ""},
        {"?", 267, ""},
        {"=", 268, ""},
        {"*", 269, ""},
        {">", 270, ""},
        {"&", 271, ""},
        {"~", 272, ""},
        {"++", 273, ""},
        {"--", 274, ""},
        {"!", 359, ""},
        {"&&", 360, ""},
        {"||", 361, ""},
        {"|", 362, ""},
        {"^", 363, ""},
        {"+=", 402, ""},
        {"-=", 403, ""},
        {"*=", 404, ""},
        {"<<=", 405, ""},
        {">>=", 406, ""},
        {"&=", 407, ""},
        {"|=", 408, ""},
        {"^=", 409, ""},
        {"/=", 410, ""},
        {"%=", 411, ""},
        {"==", 412, ""},
        {"!=", 413, ""},
        {"<", 414, ""},
        {"<=", 415, ""},
        {">=", 416, ""},
        {"<<", 417, ""},
        {">>", 418, ""},
        {"+", 419, ""},
        {"-", 420, ""},
        {"/", 421, ""},
        {"%", 422, ""},
        {"->*", 423, ""},
        {".*", 424, ""},
        {".", 462, ""},
        {"->", 463, ""},
        {"::", 464, ""},
        {"...", 465, ""},
        {"xor", 363, "xor"},
        {"bitor", 362, "bitor"},
        {"and_eq", 407, "and_eq"},
        {"not_eq", 413, "not_eq"},
        {"class", 467, "class"},
        {"typename", 481, "typename"},
        {"explicit", 482, "explicit"},
        {"try", 277, "try"},
        {"catch", 275, "catch"},
        {"sizeof", 354, "sizeof"},
        {"wchar_t", 433, "wchar_t"},
        {"while", 444, "while"},
        {"Lx", 473, "Lx"},
        {"_a1", 473, "_a1"},
        {"classy", 473, "classy"},
        {"0x10", 391, "16"},
        {"017", 391, "15"},
        {"0", 391, "0"},
        {"4294967295", 393, "4294967295"},
        {"0xFFFFFFFF", 392, "4294967295"},
        {"2147483648U", 392, "2147483648"},
        {"1L", 393, "1"},
        {"1lu", 394, "1"},
        {"1UL", 394, "1"},
        {"0x8000000000000000", 394, "9223372036854775808"},
        {".5", 396, "0.5"},
        {"1e5", 396, "1E5"},
        {"1.f", 395, "1.0"},
        {"2.5e-3L", 397, "2.5E-3"},
        {"'A'", 398, "A"},
        {"'\\x41'", 398, "A"},
        {"'\\n'", 398, "\n"},
        {"'\\101'", 398, "A"},
        {"\"ab\\\"c\"", 399, stringText("ab\"c")},
        {"\"a\" /* c */ \"b\"", 399, stringText("ab")},
        {"L\"w\"", 401, stringText("w")},
        {"L'ab'", 400, stringText("ab")},
    };
    for (const Case &c : cases) {
        std::vector<Lexed> tokens = lex(std::string(c.source) + "\n");
        // An assertion and not an expectation, since the checks below read tokens[0].
        ASSERT_EQ(tokens.size(), 1u) << c.source;
        EXPECT_EQ(tokens[0].code, c.code) << c.source;
        if (!c.text.empty()) {
            EXPECT_EQ(tokens[0].text, c.text) << c.source;
        }
        // Even a warning fails the case.
        EXPECT_EQ(messages, "") << c.source;
    }
}

TEST_F(Lexing, EveryKeywordHasItsOwnHash) {
    // The keyword table is checked when it is built; here its lookup meets every keyword.
    const char *words[] = {"and",          "asm",       "auto",     "bool",     "break",
                           "case",         "char",      "compl",    "const",    "const_cast",
                           "continue",     "default",   "delete",   "do",       "double",
                           "dynamic_cast", "else",      "enum",     "extern",   "false",
                           "float",        "for",       "friend",   "goto",     "if",
                           "inline",       "int",       "long",     "mutable",  "namespace",
                           "new",          "not",       "operator", "or",       "or_eq",
                           "private",      "protected", "public",   "register", "reinterpret_cast",
                           "return",       "short",     "signed",   "static",   "static_cast",
                           "struct",       "switch",    "template", "this",     "throw",
                           "true",         "typedef",   "typeid",   "union",    "unsigned",
                           "using",        "virtual",   "void",     "volatile", "xor_eq",
                           "bitand"};
    // Each word must at least be found, which takes a code other than 0.
    for (const char *word : words) {
        int32_t code = KeywordLookup(word);
        EXPECT_NE(code, 0) << word;
        std::string text = TokenText(code);
        // Only some words are also compared with their text. Alternative operator names share a
        // code with the symbol, as and_eq does with `&=` (407), so the code cannot lead back to
        // one spelling. The filter also passes over short keywords such as `int` and those with an
        // underscore such as `const_cast`; these are checked by lookup alone.
        if (std::strchr(word, '_') == nullptr && std::strlen(word) > 3 &&
            std::strcmp(word, "bitand") != 0 && std::strcmp(word, "compl") != 0) {
            EXPECT_EQ(text, word);
        }
    }
    // Lookup is case-sensitive, and 0 means that the word is no keyword.
    EXPECT_EQ(KeywordLookup("Class"), 0);
    EXPECT_EQ(HashName(""), 0);
    // With ASCII codes this is 97 * 8 + 98 = 874, below the modulus, so the remainder leaves it
    // unchanged.
    EXPECT_EQ(HashName("ab"), ('a' * 8 + 'b') % 7000);
}

TEST_F(Lexing, FaultyInputReportsAndGoesOn) {
    struct Case {
        const char *source;
        std::vector<int32_t> codes;
        const char *printed;
    };
    // A faulty literal still gives a token, so scanning goes on behind it: `08 x` is 391 and then
    // the identifier. In '\q' the constant breaks off before the q, which becomes an identifier,
    // and the closing quote starts another constant. '\777' is 511, more than a byte holds, and
    // 18446744073709551616 is 2 to the 64th, one more than 64 bits hold.
    const Case cases[] = {
        {"08 x\n", {391, 473}, "line 1: incorrect format of octal number 08\n"},
        {"1e+ x\n", {396, 473}, "line 1: incorrect format of float number \n"},
        {"a # b\n", {473, 476, 473}, "line 1: incorrect character `#'\n"},
        {"a \x01 b\n", {473, 476, 473}, ""},
        {"'\\q'\n", {398, 473, 398}, "line 1: unterminated character constant \n"},
        {"\"abc\n", {399}, "line 1: unterminated string constant \n"},
        {"'\\777'\n", {398}, "line 1: (warning): possible overflow in expression \n"},
        {"a /* open\n\n", {473}, "line 2: unexpected end of source file in long comment\n"},
        {"18446744073709551616\n",
         {394},
         "warning: cannot represent the decimal value of `18446744073709551616'\n"},
    };
    for (const Case &c : cases) {
        std::vector<Lexed> tokens = lex(c.source);
        std::vector<int32_t> codes;
        for (const Lexed &t : tokens)
            codes.push_back(t.code);
        // Comparing the whole list catches an extra or a lost token as well as a wrong one.
        EXPECT_EQ(codes, c.codes) << c.source;
        // An empty `printed` is found in any output, so the case with the \x01 byte checks its
        // codes only.
        EXPECT_NE(messages.find(c.printed), std::string::npos) << c.source << messages;
    }
}

TEST_F(Lexing, LineMarkersSetTheLineAndRegisterTheName) {
    std::vector<Lexed> tokens =
        lex("a\n# 10 \"x.c\"\nb\n#line 20\nc\n\n# 5 \"q\\\"\\\\.h\"\nd\n# 7 \"x.c\"\ne\n");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[0].line, 1u);
    EXPECT_EQ(tokens[0].file, dir / "in.i");
    EXPECT_EQ(tokens[1].line, 10u);
    EXPECT_EQ(tokens[1].file, "x.c");
    EXPECT_EQ(tokens[2].line, 20u);
    EXPECT_EQ(tokens[3].line, 5u);
    // Escapes in the marker's name are undone: q\"\\.h is registered with one quote and one
    // backslash.
    EXPECT_EQ(tokens[3].file, "q\"\\.h");
    EXPECT_EQ(tokens[4].file, "x.c");
    // Here only the messages count. The two good markers come first, and the three faulty
    // directives after them must leave all three warnings in the output of one run.
    lex("# 10 \"x.c\"\na\n# 11 \"x.c\"\nb\n#pragma\n# x\n# 3 \"open\nc\n");
    EXPECT_NE(messages.find("(warning): illegal directive (missing)"), std::string::npos);
    EXPECT_NE(messages.find("(warning): integer expected in #line directive"), std::string::npos);
    EXPECT_NE(messages.find("(warning): unterminated string constant"), std::string::npos);
}

// A marker of line 0 is refused and the lines go on being counted; a number above 2147483647
// (kvpp counts on past it) still sets the file, and it and the lines after it stay at
// 2147483647, and so does the end of input.
TEST_F(Lexing, MarkerNumbersKeepToTheLines) {
    std::vector<Lexed> tokens = lex("a\n# 0 \"z.c\"\nb\n# 2147483649\nc\nd\n# 2147483647\ne\nf\n"
                                    "# 4294967299 \"y.c\"\ng\n");
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[6].file, "y.c");
    EXPECT_EQ(tokens[1].line, 3u);
    EXPECT_EQ(tokens[1].file, dir / "in.i");
    // From c onwards: d and f stand one line below a token already at the limit, and must not
    // count past it.
    for (size_t i = 2; i < tokens.size(); ++i)
        EXPECT_EQ(tokens[i].line, 2147483647u) << tokens[i].text;
    // Read after lex() has closed the source; the number reached at the end of input is still
    // there.
    EXPECT_EQ(CurrentLine(), 2147483647u);
    EXPECT_NE(messages.find("line 2: (warning): integer expected in #line directive"),
              std::string::npos)
        << messages;
}

TEST_F(Lexing, RecordingTurnsMarkersIntoTokens) {
    kvtest::writeBytes(dir / "in.i", "a\n# 9 \"y.c\"\nb\n\nc\n");
    // The scan is written out here because lex() does not switch recording on between opening and
    // scanning.
    testing::internal::CaptureStdout();
    OpenSource((dir / "in.i").c_str());
    SetRecording(1);
    std::vector<std::pair<int32_t, std::string>> seen;
    for (int32_t code; (code = ScanToken()) != tok::EndOfInput;)
        seen.emplace_back(code, TokenSpelling());
    // Recording is global to the lexer, so it is switched off again before other tests scan.
    SetRecording(0);
    CloseSource();
    testing::internal::GetCapturedStdout();
    std::vector<std::pair<int32_t, std::string>> expected = {{478, "1"}, {473, "a"},  {479, "y.c"},
                                                             {473, "b"}, {478, "11"}, {473, "c"}};
    EXPECT_EQ(seen, expected);
}

// kvpp's output read back: every identifier in the sources names its file and line
// (f_L3 is line 3 of f.c), so each token shows whether the markers placed it right.
TEST_F(Lexing, KvppOutputGivesEveryTokenItsFileAndLine) {
    // The variable names the directory that holds bin/kvpp. Without it the test fails and is not
    // skipped.
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> options;
    };
    std::string far(45, '\n');
    const Case cases[] = {
        {"an include in the middle",
         {{"m.c", "m_L1\n#include \"h.h\"\nm_L3 m_L3\n"}, {"h.h", "h_L1\n\nh_L3\n"}},
         {}},
        {"nested includes and a directory",
         {{"m.c", "#include \"sub/a.h\"\nm_L2\n"},
          {"sub/a.h", "a_L1\n#include \"b.h\"\na_L3\n"},
          {"sub/b.h", "\nb_L2\n"}},
         {}},
        {"a skipped block and a far line",
         {{"m.c", "m_L1\n#if 0\n" + far + "#endif\nm_L49\n"}},
         {}},
        {"#line with a name", {{"m.c", "m_L1\n#line 30 \"z\\\"q.c\"\nzq_L30\n"}}, {}},
        // The text after a comment over lines stays on the comment's first line (as gcc -E
        // has it too); the next newline brings the count back.
        {"a spliced line and a comment",
         {{"m.c", "m_L1 \\\nm_L1\n/* two\nlines */ m_L3\nm_L5\n"}},
         {}},
        {"a macro call over lines", {{"m.c", "#define f(x) x\nf(m_L2\n)\nm_L4\n"}}, {}},
        {"kept comments", {{"m.c", "/* a\nb */ m_L2\nm_L3\n"}}, {"-C"}},
    };
    for (const Case &c : cases) {
        // A fresh directory for each case, so that no header left by an earlier one can be
        // included.
        kvtest::ScratchDir work("kvpp");
        for (const auto &[name, text] : c.files) {
            // Names such as sub/a.h need their directory before the file can be written.
            std::filesystem::create_directories(std::filesystem::path(work / name).parent_path());
            kvtest::writeBytes(work / name, text);
        }
        std::vector<std::string> argv = {std::string(kit) + "/bin/kvpp"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("m.c");
        argv.push_back("m.i");
        kvtest::RunOptions options;
        // kvpp runs inside the work directory, which is why m.c and m.i can be given as bare
        // names.
        options.dir = work.path();
        kvtest::Outcome run = kvtest::run(argv, options);
        ASSERT_EQ(run.exit, 0) << c.what << run.out;
        // The source argument is empty because the file named by the path is read instead.
        std::vector<Lexed> tokens = lex("", work / "m.i");
        size_t identifiers = 0;
        for (const Lexed &t : tokens) {
            if (t.code != tok::Identifier)
                continue;
            ++identifiers;
            // m_L49 splits into the stem "m" and the line "49".
            size_t mark = t.text.rfind("_L");
            std::string stem = t.text.substr(0, mark);
            // Leaves the bare name, so sub/b.h becomes "b" after the next step. Without a
            // separator find_last_of gives npos, and npos + 1 is 0, which keeps the whole name.
            std::string file = t.file.substr(t.file.find_last_of("/\\") + 1);
            file = file.substr(0, file.find('.'));
            // An identifier cannot contain a quote, so zq stands for the file z"q.c of the #line
            // case.
            EXPECT_EQ(file, stem == "zq" ? "z\"q" : stem) << c.what << ": " << t.text;
            EXPECT_EQ(std::to_string(t.line), t.text.substr(mark + 2)) << c.what << ": " << t.text;
        }
        // Without this check, output that held no identifiers would pass, as the loop would have
        // compared nothing.
        EXPECT_GT(identifiers, 0u) << c.what;
        EXPECT_EQ(messages, "") << c.what;
    }
}

} // namespace
