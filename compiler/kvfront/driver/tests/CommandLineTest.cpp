// Tests of the -X key parser and of the getopt-style scanner beyond what kvfront's own option
// string reaches; the command line as a whole is tested through the cases in cases/.
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/ScanOption.h"
#include "compiler/kvfront/driver/XOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kvfront;

// The -X variables and the scanner's position are globals, so they are reset on both sides of a
// test: SetUp ignores what ran before, and TearDown leaves nothing behind for the other tests of
// the process.
class CommandLine : public testing::Test {
protected:
    // The options are read before any source line, whatever an earlier run in the process left.
    void SetUp() override {
        SetCurrentFile(0);
        SetCurrentLine(0);
        ResetMessages();
        ResetXOptions();
        ResetScanOption();
    }
    void TearDown() override {
        ResetXOptions();
        ResetScanOption();
    }
};

TEST_F(CommandLine, XValuesAreCIntegersInAnyBase) {
    // accepted is the parser's return value and value is what the variable holds afterwards.
    // Numbers are read as strtol reads them with base 0: "010" gives 8, "1abc" stops at the a and
    // gives 1, and a value beyond 32 bits is held at INT32_MAX or INT32_MIN. A refused argument
    // leaves the default: "Warn=0" does not match the key warn, so XWarn stays 1.
    struct Case {
        const char *argument;
        int accepted;
        int32_t *variable;
        int32_t value;
    } cases[] = {
        {"warn=0x0", 1, &XWarn, 0},
        {"warn=00", 1, &XWarn, 0},
        {"warn=1abc", 1, &XWarn, 1},
        {"old=-3", 1, &XOld, -3},
        {"inline=010", 1, &XInline, 8},
        {"depr=+7", 1, &XDepr, 7},
        {"rtti=99999999999", 1, &XRtti, INT32_MAX},
        {"rtti=-99999999999", 1, &XRtti, INT32_MIN},
        {"uscore=", 0, &XUscore, 1},
        {"uscore=x1", 0, &XUscore, 1},
        {"Warn=0", 0, &XWarn, 1},
        {"warn", 0, &XWarn, 1},
        {"virttab=2=3", 1, &XVirttab, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        // Each case starts from the defaults, so a refused argument is compared with the default
        // and not with a value stored by an earlier case.
        ResetXOptions();
        EXPECT_EQ(ParseXOption(c.argument, XOptionTable), c.accepted);
        EXPECT_EQ(*c.variable, c.value);
    }
}

TEST_F(CommandLine, AnXArgumentOf300CharactersIsRefused) {
    // Four characters of key and 295 zeros make 299, which is still accepted; the zero added below
    // makes 300.
    std::string argument = "old=" + std::string(295, '0');
    EXPECT_EQ(ParseXOption(argument.c_str(), XOptionTable), 1);
    argument += '0';
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseXOption(argument.c_str(), XOptionTable), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: -X option too long\n");
}

TEST_F(CommandLine, TheGivenFlagMarksStoredKeys) {
    ParseXOption("excep=0", XOptionTable);
    for (XOption *row = XOptionTable; row->kind != 0; ++row)
        EXPECT_EQ(row->given, std::string(row->key) == "excep") << row->key;
}

// Scans the words with the option string and returns the letters and arguments it gave.
std::string scan(std::vector<std::string> words, const char *options) {
    // The pointers lead into words, a copy owned by this call, so the strings must not be moved
    // while the scan runs. No null pointer follows the last word: the scanner has to stop by the
    // count.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // The scanner keeps its position in globals between calls, so a new word list needs a reset
    // first.
    ResetScanOption();
    std::string seen;
    int letter;
    while ((letter = ScanOption(static_cast<int>(argv.size()), argv.data(), options)) != -1) {
        seen += static_cast<char>(letter);
        if (OptArgument != nullptr)
            seen += std::string("(") + OptArgument + ")";
    }
    // The index after the @ tells which word the scanner stopped at.
    return seen + " @" + std::to_string(OptIndex);
}

TEST_F(CommandLine, TheScannerFollowsGetopt) {
    // In the first case -cx takes x from its own word and -c takes the next word, y; the scan
    // stops at "file", index 5, so the last -a is not read. A missing argument gives ?, or : when
    // the option string opens with a colon. With d:: only text in the same word counts, so -d
    // leaves y unread at index 3.
    struct Case {
        std::vector<std::string> words;
        const char *options;
        const char *seen;
    } cases[] = {
        {{"p", "-ab", "-cx", "-c", "y", "file", "-a"}, "abc:", "abc(x)c(y) @5"},
        {{"p", "-a", "--", "-b"}, "ab", "a @4"},
        {{"p", "-a", "-", "-b"}, "ab", "a @2"},
        {{"p", "-z:"}, "ab", "?? @2"},
        {{"p", "-c"}, "abc:", "? @2"},
        {{"p", "-c"}, ":abc:", ": @2"},
        {{"p", "-dx", "-d", "y"}, "d::", "d(x)d @3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.words, c.options), c.seen);
}

} // namespace
