// Tests of kvfront's message table and reporters: texts, positions, counters and the limit.
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace kvfront;

// The standard output is captured for the whole of each test, because the reporters print there.
// XWarn is set to 1 so that warnings count unless a test turns them off.
class Reporters : public testing::Test {
protected:
    void SetUp() override {
        ResetMessages();
        FreeFileNames();
        SetCurrentFile(0);
        SetCurrentLine(0);
        XWarn = 1;
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // The capture must be ended even if the test read everything. What is left goes to stderr
        // only when the test failed, where it helps to explain the failure.
        std::string rest = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::fputs(rest.c_str(), stderr);
        FreeFileNames();
        ReleasePools();
    }
    // What the reporters printed since the last call.
    std::string printed() {
        // Reading the captured text ends the capture, so a new one starts at once; otherwise later
        // reports would go to the real output and the next read would have no capture to end.
        std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return out;
    }
};

TEST(MessageTable, HoldsEveryCodeAndTheTokenTextsAfterIt) {
    EXPECT_STREQ(MessageText(0), "%s");
    EXPECT_STREQ(MessageText(85), "cannot open file '%s' for intermediate code");
    EXPECT_STREQ(MessageText(155), "");
    EXPECT_STREQ(MessageText(376), "functions `%s' with \"C\" linkage cannot be overloaded");
    EXPECT_STREQ(MessageText(405), "too many errors - compilation abandoned");
    EXPECT_STREQ(MessageText(415), "cannot instantiate type %s");
    EXPECT_STREQ(MessageText(416), "");
    EXPECT_STREQ(MessageText(-1), "");
    EXPECT_STREQ(TokenText(258), "{");
    EXPECT_STREQ(TokenText(457), "private'");
    EXPECT_STREQ(TokenText(482), "explicit");
    EXPECT_STREQ(TokenText(483), "???");
    EXPECT_STREQ(TokenText(100), "???");
    // The blanks at the end belong to the stored text.
    EXPECT_EQ(std::string(TokenText(278)), "xlxmMemberName          ");
}

TEST_F(Reporters, ThePositionComesFromThePlaceOrTheCurrentLine) {
    // No file is registered and the current line is 0, so the message has no position at all.
    Error(178, nullptr);
    EXPECT_EQ(printed(), "error: multiple -o options\n");
    RegisterFile("x.i");
    RegisterFile("x.cpp");
    // The place holds a file number and a line; 2 is x.cpp, the second name registered.
    SourcePlace place{2, 14};
    Error(19, &place, "abc");
    EXPECT_EQ(printed(), "file x.cpp line 14 error: unknown identifier `abc'\n");
    // A file without a name keeps the name of the report before.
    place = {9, 3};
    Warning(37, &place);
    EXPECT_EQ(printed(), "file x.cpp line 3 warning: expression value not used\n");
    // Without a line the kind word follows the name directly.
    SetCurrentFile(1);
    SetCurrentLine(0);
    Warning(38, nullptr);
    EXPECT_EQ(printed(), "file x.iwarning: unreachable code\n");
    SetCurrentLine(5);
    // A message with an empty text is still printed with its position and counted. The three
    // errors are 178, 19 and this one.
    Error(155, nullptr);
    EXPECT_EQ(printed(), "file x.i line 5 error: \n");
    EXPECT_EQ(ErrorCount, 3);
    EXPECT_EQ(WarningCount, 2);
}

TEST_F(Reporters, TheShorthandsFillTheirMessages) {
    // With no file and no line set, each shorthand prints only its kind and text. UnexpectedNode
    // takes no name and prints XXXXX in its place.
    Sorry(nullptr, "templates");
    InternalErrorIn(nullptr, "bad kind", "Walk");
    IncorrectMode("Fold");
    InternalError(nullptr, "oops");
    UnexpectedType(nullptr, "int");
    UnexpectedNode(nullptr);
    UnexpectedTpCode("pointer");
    EXPECT_EQ(printed(), "error: (sorry) templates are not implemented yet\n"
                         "error: (internal) bad kind in Walk() function\n"
                         "error: (internal) incorrect mode in Fold() function\n"
                         "error: (internal) oops\n"
                         "error: (internal) unexpected type `int'\n"
                         "error: (internal) unexpected node `XXXXX'\n"
                         "error: (internal) unexpected tp-code; expected:  `pointer'\n");
}

TEST_F(Reporters, TheTwentyFifthErrorIsPrintedAndThenAbandonsTheRun) {
    // The loop stops one short of the limit, at 24 errors. The 50 warnings after it show that
    // warnings do not use up the limit.
    for (int i = 1; i < ErrorLimit; ++i)
        Error(121, nullptr);
    for (int i = 0; i < 50; ++i)
        Warning(151, nullptr);
    EXPECT_EQ(ErrorCount, 24);
    printed();
    // The 25th error is printed in full before the fatal line and the exception. The fatal message
    // is not counted itself, so ErrorCount ends at 25.
    EXPECT_THROW(Error(121, nullptr), RunAbandoned);
    EXPECT_EQ(printed(),
              "error: division by zero\nfatal: too many errors - compilation abandoned\n");
    EXPECT_EQ(ErrorCount, 25);
}

TEST_F(Reporters, WarningsOffPrintAndCountNothing) {
    XWarn = 0;
    Warning(151, nullptr);
    // The lexer's warnings obey the same switch but have their own counter, so both counters are
    // checked.
    LexWarning(15, "a__b", 3, 1);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(WarningCount, 0);
    EXPECT_EQ(LexWarningCount, 0);
}

TEST_F(Reporters, OverlongTextsAreCutToTheirBuffer) {
    std::string name(1000, 'n');
    // Message 0 is just "%s", so the name is the whole text. An error keeps 399 characters and the
    // other reporters 199, one less than 400 and 200, which leaves room for the NUL. PlainMessage
    // adds no newline, so "fatal: " follows it on the same line.
    Error(0, nullptr, name.c_str());
    Warning(0, nullptr, name.c_str());
    PlainMessage(12, "%s", name.c_str());
    EXPECT_THROW(Fatal(0, name.c_str()), RunAbandoned);
    EXPECT_EQ(printed(), "error: " + name.substr(0, 399) + "\nwarning: " + name.substr(0, 199) +
                             "\n" + name.substr(0, 199) + "fatal: " + name.substr(0, 199) + "\n");
}

TEST_F(Reporters, TheSourcePrinterPrintsTheMessageTextAsItStands) {
    RegisterFile("in.i");
    SetCurrentLine(12);
    // The arguments are code, text, line and file number; line -1 stands for the current line, 12.
    // The message is not used as a format: its %s is printed as it stands and the text follows
    // after a space. File -1 prints as (undefined), and 7, which is not registered, as (stdin).
    LexError(19, "x", -1, 1);
    LexWarning(15, "a__b", 4, 1);
    LexError(14, "", 2, -1);
    LexError(13, "$", 2, 7);
    EXPECT_EQ(printed(), "\"in.i\", line 12: unknown identifier `%s' x\n"
                         "\"in.i\", line 4: (warning): identifiers containing `__' should be "
                         "avoided by users a__b\n"
                         "\"(undefined)\", line 2: undefined lexem \n"
                         "\"(stdin)\", line 2: incorrect character $\n");
    // Lexer errors add to the same ErrorCount as the others, while lexer warnings go to
    // LexWarningCount.
    EXPECT_EQ(ErrorCount, 3);
    EXPECT_EQ(LexWarningCount, 1);
}

TEST_F(Reporters, SourceAndSemanticErrorsShareTheLimit) {
    for (int i = 1; i < ErrorLimit; ++i)
        Error(121, nullptr);
    printed();
    // After 24 errors from Error this is the 25th, so the run is abandoned. The closing message
    // takes the form and position of the source error and not the "fatal:" form.
    EXPECT_THROW(SourceError("a.cpp", 9, "incorrect character", "#"), RunAbandoned);
    EXPECT_EQ(printed(), "\"a.cpp\", line 9: incorrect character #\n"
                         "\"a.cpp\", line 9: too many errors - compilation abandoned \n");
}

TEST(FileNameTable, NumbersNamesInOrderFromOne) {
    EXPECT_EQ(RegisterFile("a")->number, 1);
    EXPECT_EQ(RegisterFile("b")->number, 2);
    // A name registered twice gets a new number and is not looked up, so "a" is both 1 and 3. The
    // newest entry also becomes the current file.
    EXPECT_EQ(RegisterFile("a")->number, 3);
    EXPECT_EQ(CurrentFile(), 3);
    EXPECT_STREQ(FileName(2), "b");
    EXPECT_EQ(FileName(4), nullptr);
    FreeFileNames();
    EXPECT_EQ(FileName(1), nullptr);
    EXPECT_EQ(RegisterFile("c")->number, 1);
    // No fixture cleans up here, so the test empties the table itself before it ends.
    FreeFileNames();
    ReleasePools();
}

} // namespace
