// Tests of the command-line parser framework and its slash-style syntax.
//
// A recording parser logs the options and plain arguments it is handed; every other handler
// keeps its default text, which the tests read from the captured standard streams.

#include "compiler/base/shell/MscStyleParser.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QOR::SHL::CommandLineParser;
using QOR::SHL::MscStyleParser;
using QOR::SHL::Parameter;

// Each test feeds command lines to a parser built from a table of options and compares four
// results: the answer of parse, the order in which handlers were called, and the exact texts on
// standard output and standard error. Most command lines are rows of data that play() runs one
// after another, each with a new parser. The tables come before the tests that use them, and their
// flags and masks decide what the rows expect. The last tests write options files to a scratch
// directory and check how their words join the command line.
constexpr uint32_t kAll = 0xFFFFFFFFu;
// With kReq a missing argument is an error, with kOpt it is logged as empty (-O gives O=), and
// with kNone the rest of the word is read as further options.
constexpr uint32_t kReq = CommandLineParser::argumentFlag | 0x10000000;
constexpr uint32_t kOpt = CommandLineParser::optionalArgumentFlag | 0x10000000;
constexpr uint32_t kNone = 0x10000000;

// The names and argument kinds of the compiler's own options.
const Parameter kCompilerTable[] = {
    {"S", kReq, kAll, "source-file", ""},   {"O", kOpt, kAll, "output-file", ""},
    {"L", kOpt, kAll, "listing-file", ""},  {"I", kReq, kAll, "include-path", ""},
    {"l", kNone, kAll, nullptr, ""},        {"p", kNone, kAll, nullptr, ""},
    {"c", kNone, kAll, nullptr, ""},        {"pl", kNone, kAll, nullptr, ""},
    {"C", kReq, kAll, "codepage", ""},      {"E", kReq, kAll, "number", ""},
    {"W", kReq, kAll, "number", ""},        {"w", kNone, kAll, nullptr, ""},
    {"M", kReq, kAll, "codepage", ""},      {"Ib", kReq, kAll, "file", ""},
    {"Ia", kReq, kAll, "file", ""},         {"A", kReq, kAll, "file", ""},
    {"D", kReq, kAll, "macro[=value]", ""}, {"U", kReq, kAll, "macro", ""},
    {"u", kNone, kAll, nullptr, ""},        {"q", kNone, kAll, nullptr, ""},
    {"s", kNone, kAll, nullptr, ""},        {"Xo", kNone, kAll, nullptr, ""},
    {"?", kNone, kAll, nullptr, ""},        {"Tc", kNone, kAll, nullptr, ""},
    {"Tc99", kNone, kAll, nullptr, ""},     {"Tp", kNone, kAll, nullptr, ""},
    {"Tp98", kNone, kAll, nullptr, ""},     {"ta", kNone, kAll, nullptr, ""},
    {"ti", kNone, kAll, nullptr, ""},       {"wd", kReq, kAll, "NNNNN", ""},
    {nullptr, 0, 0, nullptr, nullptr},
};
// Added to the parser after the first table, so names from both compete for a word: -OPT2 is read
// as OPT with 2, although O from the first table fits as well.
const Parameter kApplicationTable[] = {
    {"P", kReq, kAll, "level", ""},  {"OPT", kReq, kAll, "optimization", ""},
    {"debug", kNone, kAll, "", ""},  {"except", kNone, kAll, "", ""},
    {"rtti", kNone, kAll, "", ""},   {"inline", kNone, kAll, "", ""},
    {"nologo", kNone, kAll, "", ""}, {"2104", kNone, kAll, "", ""},
    {"2105", kNone, kAll, "", ""},   {nullptr, 0, 0, nullptr, nullptr},
};

// Redirects a standard stream into a string for the life of the object.
class Capture {
public:
    // rdbuf(new) installs the new buffer and returns the old one, so this one call both redirects
    // the stream and saves what the destructor puts back.
    explicit Capture(std::ostream &stream) : stream_(stream), saved_(stream.rdbuf(text_.rdbuf())) {}
    // The body runs before the members are destroyed, so the stream has left text_ before text_
    // goes away. Two captures of one stream must end in reverse order of their creation, which
    // scoping gives.
    ~Capture() { stream_.rdbuf(saved_); }
    std::string text() const { return text_.str(); }

private:
    std::ostream &stream_;
    // Must stay declared above saved_: members are initialised in declaration order, and the
    // initialiser of saved_ already uses this stream's buffer.
    std::ostringstream text_;
    std::streambuf *saved_;
};

// The handlers here all answer true, so when parse answers false the refusal comes from the
// framework's own checks.
class RecordingParser : public MscStyleParser {
public:
    explicit RecordingParser(const Parameter *table, const Parameter *more = nullptr)
        : MscStyleParser(table, 0) {
        if (more != nullptr)
            acceptParameters(more);
    }

    std::vector<std::string> log;

    // Puts the program name in front of the words, as in main. The pointers are borrowed, so the
    // strings behind them must live until parse returns. No null pointer closes argv, so the count
    // alone marks its end.
    bool run(std::initializer_list<const char *> words, const char *program = "kvcpp") {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program));
        for (const char *word : words)
            argv.push_back(const_cast<char *>(word));
        return parse(static_cast<int>(argv.size()), argv.data());
    }

protected:
    bool handleOption(const Parameter *option, const std::string &argument) override {
        // An option that can carry text is logged with "=" even when the text is empty, so -O
        // gives "O=" and -l just "l". That tells an empty argument from an option that takes none.
        bool takes = hasArgument(option) || hasOptionalArgument(option) || hasModifier(option) ||
                     hasOptionalModifier(option);
        log.push_back(takes ? std::string(option->name) + "=" + argument : option->name);
        // In the compiler's table A names an options file, whose words are then queued for
        // parsing. The framework table has an A without an argument, and the second test keeps
        // that one from being opened as a file.
        if (std::string(option->name) == "A" && hasArgument(option))
            appendFileToCommandLine(argument);
        return true;
    }
    // The prefix keeps a plain word apart from an option of the same name: the word l is logged as
    // "arg:l", the option as "l".
    bool handleArgument(const Parameter *, const std::string &word) override {
        log.push_back("arg:" + word);
        return true;
    }
    // The "end" entry shows that parsing got this far. The rows that expect a refusal have no
    // "end" in their log, because after an error this handler is not reached.
    bool handleEndOfParsing() override {
        log.push_back("end");
        return true;
    }
};

// One command line, without the program name, and what it must lead to. out and err are the
// complete expected texts, so an empty string means that nothing may be printed there.
struct LineCase {
    std::vector<const char *> words;
    std::vector<std::string> log;
    const char *out;
    const char *err;
    bool accepted;
};

// The brackets keep the borders of the entries visible: the entries a and b give "[a][b]", one
// entry ab gives "[ab]". A failed comparison then shows two short strings.
std::string joined(const std::vector<std::string> &log) {
    std::string text;
    for (const std::string &entry : log)
        text += "[" + entry + "]";
    return text;
}

void play(const Parameter *table, const Parameter *more, const std::vector<LineCase> &cases) {
    for (const LineCase &c : cases) {
        // A new parser for each row, so that options seen, errors and queued words of one row
        // cannot affect the next.
        RecordingParser parser(table, more);
        Capture out(std::cout), err(std::cerr);
        // Built here and not through run(), which takes an initializer_list, while the words of a
        // row are in a vector.
        std::vector<char *> argv{const_cast<char *>("kvcpp")};
        for (const char *word : c.words)
            argv.push_back(const_cast<char *>(word));
        bool accepted = parser.parse(static_cast<int>(argv.size()), argv.data());
        std::string label = c.words.empty() ? "(none)" : c.words[0];
        // EXPECT goes on after a failure, so a broken row still reports its log and both streams.
        EXPECT_EQ(accepted, c.accepted) << label;
        EXPECT_EQ(joined(parser.log), joined(c.log)) << label;
        EXPECT_EQ(out.text(), c.out) << label;
        EXPECT_EQ(err.text(), c.err) << label;
    }
}

// An error does not stop the reading: with -S -l the missing argument is reported, l is still
// handled, and only the end handler is left out. A colon closes the argument, so -O: followed by
// x.cpp gives an empty O and a plain word. In -plc the name pl wins over p, and c is then read
// from the rest. Warnings go to standard output and leave the answer true; these errors go to
// standard error.
TEST(SlashStyleParser, CompilerCommandLines) {
    const char *noArgS = "error: option 'S' must have an argument\n";
    play(kCompilerTable, kApplicationTable,
         {
             // Arguments glued, after ':', or in the next word.
             {{"-Sfile"}, {"S=file", "end"}, "", "", true},
             {{"-S:file"}, {"S=file", "end"}, "", "", true},
             {{"-S", "file"}, {"S=file", "end"}, "", "", true},
             {{"-S", "-l"}, {"l"}, "", noArgS, false},
             {{"-l", "-S"}, {"l"}, "", noArgS, false},
             {{"-O:", "x.cpp"}, {"O=", "arg:x.cpp", "end"}, "", "", true},
             {{"-O"}, {"O=", "end"}, "", "", true},
             // The longest name that begins the word wins; options chain within a word.
             {{"-lp"}, {"l", "p", "end"}, "", "", true},
             {{"-pl"}, {"pl", "end"}, "", "", true},
             {{"-plc"}, {"pl", "c", "end"}, "", "", true},
             {{"-Iafile"}, {"Ia=file", "end"}, "", "", true},
             {{"-Ixyz"}, {"I=xyz", "end"}, "", "", true},
             {{"-Tc99", "-Tc", "-Tp98"}, {"Tc99", "Tc", "Tp98", "end"}, "", "", true},
             {{"-OPT2", "-O2", "-P1", "-P", "0"},
              {"OPT=2", "O=2", "P=1", "P=0", "end"},
              "",
              "",
              true},
             {{"-wd151", "-w"}, {"wd=151", "w", "end"}, "", "", true},
             {{"-debug", "-Debug"}, {"debug", "D=ebug", "end"}, "", "", true},
             // Unknown options are only warnings.
             {{"-lzz"}, {"l", "end"}, "warning, ignoring unknown option: 'zz'\n", "", true},
             {{"-"}, {"end"}, "warning, ignoring unknown option: ''\n", "", true},
             {{"-x", "a.cpp"},
              {"arg:a.cpp", "end"},
              "warning, ignoring unknown option: 'x'\n",
              "",
              true},
             // An error stays an error after a later handler that answers true.
             {{"-S", "-zz"}, {}, "warning, ignoring unknown option: 'zz'\n", noArgS, false},
             {{"-Ib"}, {}, "", "error: option 'Ib' must have an argument\n", false},
         });
}

TEST(SlashStyleParser, SlashWordsThatAreNoOptionsArePaths) {
    play(kCompilerTable, kApplicationTable,
         {
             {{"/home/u/x.cpp"}, {"arg:/home/u/x.cpp", "end"}, "", "", true},
             {{"/tmp/kvcc12.cc"}, {"arg:/tmp/kvcc12.cc", "end"}, "", "", true},
             {{"/work/main/x.cpp"}, {"arg:/work/main/x.cpp", "end"}, "", "", true},
             {{"/usr/include/x.h"}, {"arg:/usr/include/x.h", "end"}, "", "", true},
             {{"/lib/x.c"}, {"arg:/lib/x.c", "end"}, "", "", true},
             {{"/"}, {"arg:/", "end"}, "", "", true},
             // A path is no option word, so it can be an option's argument.
             {{"-O", "/tmp/x.asm", "/tmp/x.cc"},
              {"O=/tmp/x.asm", "arg:/tmp/x.cc", "end"},
              "",
              "",
              true},
             {{"-S", "/tmp/x.cc"}, {"S=/tmp/x.cc", "end"}, "", "", true},
             // Slash-style options still work.
             {{"/Ipath/to/include", "/lp", "/Sx.cpp"},
              {"I=path/to/include", "l", "p", "S=x.cpp", "end"},
              "",
              "",
              true},
         });
}

// A modifier is one of the values listed in the entry's fourth field, glued to the name. F must
// have one, while G alone falls back to 1, the first in its list.
const uint32_t kMod = CommandLineParser::modifierFlag;
const uint32_t kOptMod = CommandLineParser::optionalModifierFlag;

// The third field is a mask, and two options go together when their masks share a bit. A (1) and B
// (2) share none, so they exclude each other; Q (3) shares one with either and stays required
// whichever is given. v has all bits and goes with everything but X, whose mask is 0. A new entry
// needs a mask chosen with this in mind, or the rows below change their meaning.
const Parameter kFrameworkTable[] = {
    {"A", CommandLineParser::requiredFlag, 1, nullptr, ""},
    {"B", CommandLineParser::requiredFlag, 2, nullptr, ""},
    {"X", 0, 0, nullptr, ""},
    {"v", 0, kAll, nullptr, ""},
    {"N", CommandLineParser::argumentFlag | CommandLineParser::integerType, kAll, "n", ""},
    {"K", CommandLineParser::optionalArgumentFlag | CommandLineParser::integerType, kAll, "n", ""},
    {"R", CommandLineParser::argumentFlag | CommandLineParser::realType, kAll, "r", ""},
    {"E", CommandLineParser::argumentFlag | CommandLineParser::enumeratedType, kAll, " a | bb |c",
     ""},
    {"F", kMod, kAll, "+|-", ""},
    {"G", kOptMod, kAll, "1|2", ""},
    {"Q", CommandLineParser::argumentFlag | CommandLineParser::requiredFlag, 3, "q", ""},
    {"W", CommandLineParser::categoryPrefixFlag, kAll, nullptr, ""},
    {"Wa", 0, kAll, nullptr, ""},
    {"Wb", 0, kAll, nullptr, ""},
    {"debug", CommandLineParser::caseInsensitiveFlag, kAll, nullptr, ""},
    {nullptr, 0, 0, nullptr, nullptr},
};

// Most rows start with -A -Qq to satisfy the required options, so that the error of the option
// under test stands alone. In -Gv the v is no modifier of G, so G takes its default 1 and v is
// read as the next option. In -Wab the prefix W is used twice, giving Wa and Wb, while W with
// nothing after it is an unknown option. Missed options are listed in reverse table order, B
// before A.
TEST(CommandLineParserFramework, RequiredIncompatibleAndTypedOptions) {
    // One missed option gives the singular heading; two or more give "missed options".
    const char *missedQ = "error: missed option: \n\t'Q'\n";
    play(
        kFrameworkTable, nullptr,
        {
            // A and B are alternatives: giving one removes the other from the required list.
            {{"-A", "-Qq"}, {"A", "Q=q", "end"}, "", "", true},
            {{"-Qq"}, {"Q=q"}, "", "error: missed options: \n\t'B'\n\t'A'\n", false},
            {{"-A"}, {"A"}, "", missedQ, false},
            // A required option with a missing argument is not also reported as missed.
            {{"-A", "-Q"}, {"A"}, "", "error: option 'Q' must have an argument\n", false},
            // A mask of 0 is incompatible with everything, itself included.
            {{"-X", "-X"}, {"X"}, "", "error: option 'X' is incompatible with option 'X'\n", false},
            {{"-X", "-v"}, {"X"}, "", "error: option 'v' is incompatible with option 'X'\n", false},
            {{"-A", "-Qq", "-X"},
             {"A", "Q=q"},
             "",
             "error: option 'X' is incompatible with option 'A'\n",
             false},
            {{"-A", "-Qq", "-v", "-v"}, {"A", "Q=q", "v", "v", "end"}, "", "", true},
            {{"-A", "-Qq", "-N12", "-N", "7", "-K"},
             {"A", "Q=q", "N=12", "N=7", "K=", "end"},
             "",
             "",
             true},
            {{"-A", "-Qq", "-N1x"},
             {"A", "Q=q"},
             "",
             "error: type mismatch; option 'N' must have integer as argument\n",
             false},
            {{"-A", "-Qq", "-Kx"},
             {"A", "Q=q"},
             "",
             "error: type mismatch; option 'K' must have integer as argument\n",
             false},
            {{"-A", "-Qq", "-R1.5", "-R.", "-R1.5.2"},
             {"A", "Q=q", "R=1.5", "R=."},
             "",
             "error: type mismatch; option '--R' must have real number as argument\n",
             false},
            {{"-A", "-Qq", "-Ebb", "-Ea", "-Ec", "-Ed"},
             {"A", "Q=q", "E=bb", "E=a", "E=c"},
             "",
             "error: type mismatch; option 'E' must have one of  a | bb |c as argument\n",
             false},
            // Modifiers: a required one, and an optional one with its default.
            {{"-A", "-Qq", "-F+", "-G", "-G2", "-Gv"},
             {"A", "Q=q", "F=+", "G=1", "G=2", "G=1", "v", "end"},
             "",
             "",
             true},
            {{"-A", "-Qq", "-F"},
             {"A", "Q=q"},
             "",
             "error: option 'F' must have a modifier\n",
             false},
            {{"-A", "-Qq", "-F*"},
             {"A", "Q=q"},
             "",
             "error: option 'F' must have one of +|- as modifier\n",
             false},
            // A category prefix shares its name among the options of one word.
            {{"-A", "-Qq", "-Wab", "-Wb"}, {"A", "Q=q", "Wa", "Wb", "Wb", "end"}, "", "", true},
            {{"-A", "-Qq", "-W"},
             {"A", "Q=q", "end"},
             "warning, ignoring unknown option: 'W'\n",
             "",
             true},
            // An upper-case form matches a case-insensitive name; a mixed one does not.
            {{"-A", "-Qq", "-DEBUG", "-debug", "-Debug"},
             {"A", "Q=q", "debug", "debug", "end"},
             "warning, ignoring unknown option: 'Debug'\n",
             "",
             true},
        });
}

// Modal options count as required alternatives: the masks 1 and 2 share no bit, so giving run also
// settles list, and giving neither reports both as missed. x has all bits and goes with either.
const Parameter kModalTable[] = {
    {"run", CommandLineParser::modalFlag | CommandLineParser::singleArgumentFlag, 1, nullptr, ""},
    {"list", CommandLineParser::modalFlag | CommandLineParser::noArgumentFlag, 2, nullptr, ""},
    {"x", 0, kAll, nullptr, ""},
    {nullptr, 0, 0, nullptr, nullptr},
};

// The argument count covers the whole line, so in a -run b the word a is already the single
// argument of run and b is one too many. After -run, the word list is only warned about as
// unknown, and a still belongs to run. Errors about the number of arguments appear on standard
// output, those about missed options on standard error.
TEST(CommandLineParserFramework, ModalOptions) {
    play(kModalTable, nullptr,
         {
             {{"-run", "a"}, {"run", "arg:a", "end"}, "", "", true},
             {{"-run", "a", "b"},
              {"run", "arg:a"},
              "error: encountered extra argument: 'b'\n",
              "",
              false},
             // Plain words before the modal word count towards its single argument.
             {{"a", "-run", "b"},
              {"arg:a", "run"},
              "error: encountered extra argument: 'b'\n",
              "",
              false},
             {{"-run"}, {"run"}, "error: expected program's argument(s).\n", "", false},
             {{"-list"}, {"list", "end"}, "", "", true},
             // Two modal options whose masks share no bit.
             {{"-run", "-list", "a"},
              {"run", "arg:a", "end"},
              "warning, ignoring unknown option: 'list'\n",
              "",
              true},
             // A modal option is recognised only in the first option word.
             {{"-x", "-run", "a"},
              {"x", "arg:a"},
              "warning, ignoring unknown option: 'run'\n",
              "error: missed options: \n\t'list'\n\t'run'\n",
              false},
             {{"-xrun", "a"},
              {"x", "arg:a"},
              "warning, ignoring unknown option: 'run'\n",
              "error: missed options: \n\t'list'\n\t'run'\n",
              false},
         });
}

TEST(CommandLineParserFramework, ProgramName) {
    RecordingParser parser(kFrameworkTable);
    Capture err(std::cerr);
    // With a count of 0 there is not even a program name, so argv may be null and a placeholder
    // stands in for the name. The parse fails because Q, B and A are all missing.
    EXPECT_FALSE(parser.parse(0, nullptr));
    EXPECT_EQ(parser.programName(), "<program-name>");
    EXPECT_EQ(err.text(), "error: missed options: \n\t'Q'\n\t'B'\n\t'A'\n");
    // The answer is ignored here, as only the name matters. It is cut after the last backslash,
    // but a path with forward slashes is kept whole. Parsing again with the same parser replaces
    // the earlier name.
    parser.run({"-A", "-Qq"}, "C:\\kit\\bin\\kvcpp.exe");
    EXPECT_EQ(parser.programName(), "kvcpp.exe");
    parser.run({"-A", "-Qq"}, "/usr/bin/kvcpp");
    EXPECT_EQ(parser.programName(), "/usr/bin/kvcpp");
}

TEST(CommandLineParserFramework, DefaultHandlersSayWhatTheyMet) {
    class Plain : public MscStyleParser {
    public:
        Plain() : MscStyleParser(kCompilerTable, 0) {}
        bool handleEndOfParsing() override { return true; }
    } parser;
    Capture out(std::cout);
    std::vector<char *> argv{const_cast<char *>("kvcpp"), const_cast<char *>("-Ifoo"),
                             const_cast<char *>("-l"), const_cast<char *>("x.cpp")};
    EXPECT_TRUE(parser.parse(4, argv.data()));
    EXPECT_EQ(out.text(), "encountered option: 'I'\n     with argument: 'foo'\n"
                          "encountered option: 'l'\nencountered argument: 'x.cpp'\n");
}

TEST(CommandLineText, NumbersAndEnumerators) {
    // Blanks in front are skipped and a blank after the digits ends the number, so "12 x" passes
    // and "12a" does not. The empty text passes both tests. Signs and exponents are refused, and a
    // real number may have one dot, even a dot alone.
    struct Case {
        const char *text;
        bool integer, real;
    } cases[] = {
        {"", true, true},      {"12", true, true},      {"  12", true, true},  {"12 x", true, true},
        {"12a", false, false}, {"-1", false, false},    {"1e5", false, false}, {"1.5", false, true},
        {".", false, true},    {"1.2.3", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CommandLineParser::isInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(CommandLineParser::isReal(c.text), c.real) << c.text;
    }
    // The blanks around the names in the list do not count, so "bb" matches " bb ". Blanks in the
    // value do count, and " a" is refused below.
    Parameter entry{"E", 0, kAll, " a | bb |c", ""};
    for (const char *value : {"a", "bb", "c"})
        EXPECT_TRUE(CommandLineParser::isEnumerator(value, &entry)) << value;
    // The comparison on the right is the expected answer: false for the first three values and
    // true for a.bb.
    for (const char *value : {"", " a", "b", "a.bb"})
        EXPECT_EQ(CommandLineParser::isEnumerator(value, &entry), std::string(value) == "a.bb")
            << value;
    // The two bars enclose an empty name, which makes the empty value valid. A null list has no
    // names at all, so there even the empty value is refused.
    Parameter withEmpty{"E", 0, kAll, "x||y", ""};
    EXPECT_TRUE(CommandLineParser::isEnumerator("", &withEmpty));
    Parameter noValues{"E", 0, kAll, nullptr, ""};
    EXPECT_FALSE(CommandLineParser::isEnumerator("", &noValues));
}

TEST(CommandLineText, StripSpaceAndSplit) {
    EXPECT_EQ(CommandLineParser::strip(" \t\b a b \r\n"), "a b");
    EXPECT_EQ(CommandLineParser::strip(" \t "), "");
    // Runs of blanks shrink to one and the ends are trimmed. Quotes give no protection, so the
    // three blanks in "a   b" become one as well.
    EXPECT_EQ(CommandLineParser::space("  -DX \t  #   y  "), "-DX # y");
    EXPECT_EQ(CommandLineParser::space("-D\"a   b\""), "-D\"a b\"");

    // Quotes are dropped and hold blanks together. An opening quote continues the word it stands
    // in, as in -D"a b", but a closing quote ends the word, so "q r"tail gives two. An empty pair
    // gives no word, and an unclosed quote runs to the end of the text.
    struct Case {
        const char *text;
        std::vector<std::string> words;
    } cases[] = {
        {"  a \t b  ", {"a", "b"}},       {"-DX # y", {"-DX", "#", "y"}}, {"-D\"a b\"", {"-Da b"}},
        {"\"q r\"tail", {"q r", "tail"}}, {"x \"\" y", {"x", "y"}},       {"\"only\"", {"only"}},
        {"a \"b c", {"a", "b c"}},        {"a-\"b c", {"a-b c"}},         {"", {}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words;
        CommandLineParser::splitStringLikeCommandLine(c.text, words);
        EXPECT_EQ(words, c.words) << c.text;
    }
}

// GoogleTest builds a new fixture object for each test, so every test works with its own dir_
// member.
class OptionsFiles : public ::testing::Test {
protected:
    std::string file(const std::string &name, const std::string &text) {
        kvtest::writeBytes(dir_ / name, text);
        return dir_ / name;
    }
    // Names a file without creating it. The cycle test needs this, since each file's text holds
    // the path of another that is not written yet.
    std::string path(const std::string &name) const { return dir_ / name; }

    kvtest::ScratchDir dir_{"kvcmdline"};
};

TEST_F(OptionsFiles, WordsComeAfterTheCommandLine) {
    // The line that starts with # after its blanks is skipped, and so is the blank line. A # later
    // in a line is an ordinary word, hence arg:# and arg:y in the log. The last line has no line
    // feed and is still read.
    std::string opts = file("a.opt", "  # a comment\n-DX # y\n-D\"a   b\"\n  \n\"q r\"tail\n-lp");
    RecordingParser parser(kCompilerTable);
    Capture out(std::cout), err(std::cerr);
    EXPECT_TRUE(parser.run({"-A", opts.c_str(), "-c"}));
    // c comes before D=X although -A stands first: the words of the file wait until the command
    // line is used up.
    EXPECT_EQ(joined(parser.log), joined({"A=" + opts, "c", "D=X", "arg:#", "arg:y", "D=a b",
                                          "arg:q r", "arg:tail", "l", "p", "end"}));
    EXPECT_EQ(err.text(), "");
}

TEST_F(OptionsFiles, AFileNamedTwiceIsReadTwice) {
    std::string opts = file("l.opt", "-l");
    RecordingParser parser(kCompilerTable);
    // Both A options are handled before the file is read for the first time, so the log has the
    // two A entries and then l twice. Repeating a file is not a cycle, because neither reading was
    // started from within the other.
    EXPECT_TRUE(parser.run({"-A", opts.c_str(), ("-A" + opts).c_str()}));
    EXPECT_EQ(joined(parser.log), joined({"A=" + opts, "A=" + opts, "l", "l", "end"}));
}

TEST_F(OptionsFiles, AFileThatCannotBeOpenedIsACommandLineError) {
    std::string missing = path("missing.opt");
    RecordingParser parser(kCompilerTable);
    Capture err(std::cerr);
    EXPECT_FALSE(parser.run({"-A", missing.c_str(), "-l"}));
    // The end of the message is the system's own text for the failed open, so this expectation
    // depends on the platform's wording.
    EXPECT_EQ(err.text(),
              "error: cannot open options file '" + missing + "': No such file or directory\n");
    // The option after the failed file is still handled, but the end handler is not.
    EXPECT_EQ(joined(parser.log), joined({"A=" + missing, "l"}));

    RecordingParser again(kCompilerTable);
    // Stacked on the first capture of the same stream. err2 is destroyed first and gives the
    // stream back to err, which then restores the original buffer.
    Capture err2(std::cerr);
    EXPECT_FALSE(again.run({"-A", dir_.path().c_str()}));
    EXPECT_EQ(err2.text(),
              "error: cannot open options file '" + dir_.path() + "': Is a directory\n");
}

TEST_F(OptionsFiles, FilesThatNameEachOtherAreACycle) {
    std::string a = path("a.opt"), b = path("b.opt"), self = path("self.opt");
    // a.opt gives the path as the next word and b.opt glues it to -A, so both spellings go through
    // the cycle check.
    file("a.opt", "-l\n-A " + b + "\n");
    file("b.opt", "-p\n-A" + a + "\n");
    file("self.opt", "-c -A " + self + "\n");

    RecordingParser parser(kCompilerTable);
    Capture err(std::cerr);
    EXPECT_FALSE(parser.run({"-A", a.c_str()}));
    // The chain is a, then b, then a again. The last A entry is there because the handler logs the
    // option before it asks for the file, and the request is what fails.
    EXPECT_EQ(joined(parser.log), joined({"A=" + a, "l", "A=" + b, "p", "A=" + a}));
    EXPECT_EQ(err.text(), "error: options file '" + a +
                              "' is already being read: the options files name each other in a "
                              "cycle\n");

    // The shortest cycle is a file that names itself. The full message was checked above, so here
    // the word "cycle" is enough.
    RecordingParser selfParser(kCompilerTable);
    Capture err2(std::cerr);
    EXPECT_FALSE(selfParser.run({"-A", self.c_str()}));
    EXPECT_EQ(joined(selfParser.log), joined({"A=" + self, "c", "A=" + self}));
    EXPECT_NE(err2.text().find("cycle"), std::string::npos);
}

} // namespace
