// Tests of the numbered diagnostics: positions, counting, limits, trial parses and the result
// word, through a fake front end.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/base/shell/MessageTranslator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace QOR::FEC;
using QOR::FEC::testing::FakeFatal;
using QOR::FEC::testing::FakeFrontEnd;
using QOR::IRI::Node;

// The diagnostic functions run against a fake front end that supplies positions and collects the
// output, which each test reads back with take() and compares as exact text. The counters, last
// codes and result word are checked beside it. Options, counters, the trial flag, the language and
// the registered host are global state, so they are set before and restored after each test. While
// postpone is on, errors and warnings go to host.held, and commit() shows and counts them.
class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        setOptions(&given);
        InitErrors();
        postpone = false;
        diagnosticFormats().set_encoding("en_US.850");
        setDiagnosticsHost(&host);
        // A position is file index, line and column. Index 0 is the source and 1 the header in the
        // fake's file table, column 0 stands for an unknown column, and index 7 lies outside the
        // table.
        host.nodes.insert_or_assign(at12col5, QOR::FTB::SourcePos(0, 12, 5));
        host.nodes.insert_or_assign(at12, QOR::FTB::SourcePos(0, 12, 0));
        host.nodes.insert_or_assign(inHeader, QOR::FTB::SourcePos(1, 40, 2));
        host.nodes.insert_or_assign(badFile, QOR::FTB::SourcePos(7, 1, 1));
    }
    void TearDown() override {
        // The host is a member of the fixture and dies with it, so it is unregistered here before
        // its address becomes invalid.
        setDiagnosticsHost(nullptr);
        postpone = false;
        diagnosticFormats().set_encoding("en_US.850");
        Options defaults;
        setOptions(&defaults);
    }

    // Nodes and tokens are only addresses to the diagnostics.
    Node *node(int i) { return reinterpret_cast<Node *>(&cells[i]); }
    // Tokens use cells 8 to 15 and nodes the first ones, so the two kinds never share an address.
    // The index must stay within 0 to 7.
    Lexem *lexem(int i) { return reinterpret_cast<Lexem *>(&cells[8 + i]); }

    FakeFrontEnd host;
    Options given;
    // Sixteen aligned cells of eight bytes give distinct addresses that serve as keys in the
    // host's position maps.
    alignas(8) char cells[16][8] = {};
    Node *at12col5 = node(0);
    Node *at12 = node(1);
    Node *inHeader = node(2);
    Node *badFile = node(3);
};

TEST_F(Diagnostics, PositionsOfTheLine) {
    MakeError(ErrorCode(19), at12col5, "x");
    EXPECT_EQ(host.take(), "/src/t.cpp (12, 5): error 0019: Identifier 'x' is undefined\n");
    // A zero column leaves only the line in the parentheses. The code is padded to four digits, so
    // 151 prints as 0151.
    MakeWarning(ErrorCode(151), at12);
    EXPECT_EQ(host.take(), "/src/t.cpp (12): warning 0151: Possible incorrect assignment\n");
    MakeError(ErrorCode(19), inHeader, "y");
    EXPECT_EQ(host.take(), "/src/t.h (40, 2): error 0019: Identifier 'y' is undefined\n");
    // Without a node: the place the scanner reads.
    MakeError(ErrorCode(89));
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): error 0089: Unnecessary comma\n");
    // After the last source is closed the scanner's place is file 0 with no line.
    host.scanner = {0, 0, 0};
    MakeError(ErrorCode(89));
    EXPECT_EQ(host.take(), "/src/t.cpp: error 0089: Unnecessary comma\n");
    // A file index the table does not hold, and no tree at all, give "command line".
    MakeError(ErrorCode(89), badFile);
    EXPECT_EQ(host.take(), "command line: error 0089: Unnecessary comma\n");
    // The same fallback is checked for the scanner's place: index 2 is just past the two files of
    // the table.
    host.scanner = {2, 9, 9};
    MakeError(ErrorCode(89));
    EXPECT_EQ(host.take(), "command line: error 0089: Unnecessary comma\n");
    host.treeExists = false;
    // File and line are valid again, so only the absent tree can explain the "command line" text.
    host.scanner = {0, 5, 5};
    MakeError(ErrorCode(89));
    EXPECT_EQ(host.take(), "command line: error 0089: Unnecessary comma\n");
}

TEST_F(Diagnostics, PositionsOfTokens) {
    host.lexems.insert_or_assign(lexem(0), QOR::FTB::SourcePos(0, 7, 2));
    host.lexems.insert_or_assign(lexem(1), QOR::FTB::SourcePos(0, 0, 0));
    host.lexems.insert_or_assign(lexem(2), QOR::FTB::SourcePos(1, 0, 0));
    MakeErrorLexem(ErrorCode(427), lexem(0), ";");
    EXPECT_EQ(host.take(), "/src/t.cpp (7, 2): error 0427: Syntax error before ';'\n");
    // A token with no position of its own takes the scanner's.
    MakeErrorLexem(ErrorCode(427), lexem(1), ";");
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): error 0427: Syntax error before ';'\n");
    MakeErrorLexem(ErrorCode(427), nullptr, ";");
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): error 0427: Syntax error before ';'\n");
    MakeErrorLexem(ErrorCode(427), lexem(2), ";");
    EXPECT_EQ(host.take(), "/src/t.h: error 0427: Syntax error before ';'\n");
    EXPECT_EQ(ErrStatistics.errors, 4);
}

TEST_F(Diagnostics, WarningsAtTokensAreGatedAndCountedAsWarnings) {
    host.lexems.insert_or_assign(lexem(0), QOR::FTB::SourcePos(0, 7, 2));
    MakeWarningLexem(ErrorCode(888), lexem(0), "vendor");
    EXPECT_EQ(host.take(),
              "/src/t.cpp (7, 2): warning 0888: unknown attribute 'vendor' is ignored\n");
    EXPECT_EQ(ErrStatistics.warnings, 1);
    EXPECT_EQ(ErrStatistics.errors, 0);
    // LastMessage keeps the code of the latest message of each kind, while ErrStatistics keeps how
    // many there were.
    EXPECT_EQ(LastMessage.warnings, 888);

    // In a trial the warning is held with the token's position and not counted yet.
    postpone = true;
    MakeWarningLexem(ErrorCode(888), lexem(0), "held");
    postpone = false;
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(ErrStatistics.warnings, 1);
    ASSERT_EQ(host.held.size(), 1u);
    EXPECT_EQ(host.held[0].text, "unknown attribute 'held' is ignored");
    EXPECT_EQ(host.held[0].line, 7);
    EXPECT_EQ(host.held[0].col, 2);

    // A silenced code, and every code under -w, is neither shown nor counted.
    Options quiet;
    quiet.setQuiets(888, true);
    setOptions(&quiet);
    MakeWarningLexem(ErrorCode(888), lexem(0), "quiet");
    // This changes the process-wide copy, not the local object. The next warning has code 151,
    // which is not silenced, so only the general switch can hold it back.
    optSetWarnings(false);
    MakeWarningLexem(ErrorCode(151), lexem(0));
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(ErrStatistics.warnings, 1);
    setOptions(&given);
}

TEST_F(Diagnostics, FatalErrorsAreShownCountedAndEndTheCompilation) {
    // With no files in the table even the scanner's place cannot be named, which gives the
    // "command line" prefix.
    host.files.clear();
    // The fake's way of ending a compilation is to throw FakeFatal, so the test can go on and look
    // at what was shown before it.
    EXPECT_THROW(FatalError(1, "x.c"), FakeFatal);
    EXPECT_EQ(host.take(), "command line: fatal 0001: Source file 'x.c' cannot be opened\n");
    host.files = {"/src/t.cpp"};
    // Code 45 has an empty text: the line ends after the kind word.
    EXPECT_THROW(FatalError(45, ""), FakeFatal);
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): fatal 0045: \n");
    EXPECT_EQ(ErrStatistics.fatals, 2);
    // The result word is the last code of the gravest kind times 256 plus that kind: 1 for
    // warnings, 2 for errors, 3 for fatal errors. Here 45 * 256 + 3 is 11523, so the later fatal
    // error replaced code 1.
    EXPECT_EQ(makeErrorLevel(), 45 * 256 + 3);
    EXPECT_EQ(makeErrorLevel(), 11523);
}

TEST_F(Diagnostics, ResultWord) {
    EXPECT_EQ(makeErrorLevel(), 0);
    MakeWarning(ErrorCode(151), nullptr);
    MakeWarning(ErrorCode(37), nullptr);
    // The latest warning counts, not the first: 37 * 256 + 1 is 9473. Warnings alone do not make
    // wereErrors true.
    EXPECT_EQ(makeErrorLevel(), 37 * 256 + 1);
    EXPECT_FALSE(wereErrors(false));
    MakeError(ErrorCode(89));
    MakeWarning(ErrorCode(151), nullptr);
    // The warning raised after the error does not displace it, since the graver kind decides: 89 *
    // 256 + 2 is 22786.
    EXPECT_EQ(makeErrorLevel(), 89 * 256 + 2);
    EXPECT_TRUE(wereErrors(false));
    EXPECT_THROW(FatalError(4), FakeFatal);
    EXPECT_EQ(makeErrorLevel(), 4 * 256 + 3);
    // Graver messages leave the warning count and the last warning code untouched, although the
    // result word no longer shows them.
    EXPECT_EQ(ErrStatistics.warnings, 3);
    EXPECT_EQ(LastMessage.warnings, 151);
    InitErrors();
    EXPECT_EQ(makeErrorLevel(), 0);
    // Codes are taken modulo 65536.
    EXPECT_THROW(FatalError(-1), FakeFatal);
    // -1 becomes 65535, so the word is 16776963 and stays positive.
    EXPECT_EQ(makeErrorLevel(), 65535 * 256 + 3);
}

TEST_F(Diagnostics, TheErrorLimitEndsTheCompilationWith405) {
    int raised = 0;
    try {
        // The counter moves only after a report returns, so the one that throws is not included.
        // The bound of 30 merely ends the loop should the default limit of 25 not act.
        for (; raised < 30; ++raised)
            MakeError(ErrorCode(89));
    } catch (const FakeFatal &) {
    }
    EXPECT_EQ(raised, 24); // the 25th report threw
    std::string text = host.take();
    std::string error = "/src/t.cpp (3, 4): error 0089: Unnecessary comma\n";
    std::string expected;
    // The error that reaches the limit is itself shown before the fatal line, hence 25 copies and
    // not 24.
    for (int i = 0; i < 25; ++i)
        expected += error;
    expected += "/src/t.cpp (3, 4): fatal 0405: Too many errors and/or warnings - compilation "
                "abandoned\n";
    EXPECT_EQ(text, expected);
    // The closing 405 is a fatal error like any other, so it takes over the result word: 405 * 256
    // + 3 is 103683.
    EXPECT_EQ(makeErrorLevel(), 405 * 256 + 3);
}

TEST_F(Diagnostics, LimitsFromTheOptions) {
    struct Case {
        int32_t maxErrors, maxWarnings;
        bool warning;
        // The limit is compared after counting, so a limit of 2 ends at the second report. Zero
        // and negative limits are already reached by the first one and act like 1.
        int shownBeforeFatal;
    } cases[] = {
        {0, 100000, false, 1}, // -E0: the first error ends it
        {-3, 100000, false, 1},
        {2, 100000, false, 2},
        {25, 3, true, 3}, // -W3
    };
    for (const Case &c : cases) {
        Options limits;
        limits.setMaxNumberOfErrors(c.maxErrors).setMaxNumberOfWarnings(c.maxWarnings);
        setOptions(&limits);
        // The counters live on from one row to the next, so they are cleared along with the
        // collected text. Otherwise the second row would start with an error already counted.
        InitErrors();
        host.take();
        int shown = 0;
        try {
            for (; shown < 10;) {
                // Counted before the call, so the report that throws is included, unlike in the
                // test of the default limit. With three warnings allowed, the third throws and
                // shown is 3.
                ++shown;
                if (c.warning)
                    MakeWarning(ErrorCode(151), nullptr);
                else
                    MakeError(ErrorCode(89));
            }
        } catch (const FakeFatal &) {
        }
        EXPECT_EQ(shown, c.shownBeforeFatal) << c.maxErrors << " " << c.maxWarnings;
        EXPECT_EQ(LastMessage.fatals, 405);
    }
}

TEST_F(Diagnostics, SilencedWarnings) {
    Options quiet;
    // With a limit of one warning, a silenced warning that was still counted would throw at once.
    // The unsilenced code 37 then does.
    quiet.setQuiets(151, true).setMaxNumberOfWarnings(1);
    setOptions(&quiet);
    MakeWarning(ErrorCode(151), nullptr);
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(ErrStatistics.warnings, 0);
    EXPECT_THROW(MakeWarning(ErrorCode(37), nullptr), FakeFatal);

    InitErrors();
    // Drops the lines of the warning and the fatal error that just ended the first half. The limit
    // of one stays in force, so the five warnings below would throw if they were counted.
    host.take();
    optSetWarnings(false); // -w: nothing shown, nothing counted, no limit reached
    for (int i = 0; i < 5; ++i)
        MakeWarning(ErrorCode(37), nullptr);
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(makeErrorLevel(), 0);
    // Errors cannot be silenced.
    MakeError(ErrorCode(89));
    EXPECT_NE(host.take(), "");
}

// The warnings of a body the compiler wrote are neither shown nor counted, while the user's
// option stays on for the next body.
TEST_F(Diagnostics, GeneratedBodiesHoldTheirWarningsBack) {
    generatedBody = true;
    MakeWarning(ErrorCode(151), at12);
    // SetUp and TearDown do not name this flag, so the test clears it itself before the ordinary
    // warning.
    generatedBody = false;
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(ErrStatistics.warnings, 0);
    EXPECT_TRUE(optWarnings());
    MakeWarning(ErrorCode(151), at12);
    EXPECT_EQ(host.take(), "/src/t.cpp (12): warning 0151: Possible incorrect assignment\n");
    EXPECT_EQ(ErrStatistics.warnings, 1);
}

TEST_F(Diagnostics, TrialParsesHoldDiagnosticsUntilCommit) {
    postpone = true;
    MakeError(ErrorCode(19), at12col5, "x");
    MakeWarning(ErrorCode(151), at12);
    EXPECT_EQ(host.take(), "");
    EXPECT_EQ(ErrStatistics.errors + ErrStatistics.warnings, 0);
    // With false, only diagnostics already shown are considered; with true, held ones count as
    // well. A trial can thus find out that it failed while nothing has been reported.
    EXPECT_FALSE(wereErrors(false));
    EXPECT_TRUE(wereErrors(true));
    ASSERT_EQ(host.held.size(), 2u);
    EXPECT_EQ(host.held[0].text, "Identifier 'x' is undefined");
    EXPECT_EQ(host.held[0].file, "/src/t.cpp");
    EXPECT_EQ(host.held[0].line, 12);
    EXPECT_EQ(host.held[0].col, 5);

    // An undone trial drops them.
    std::vector<QOR::FEC::testing::HeldMessage> saved = host.held;
    host.held.clear();
    postpone = false;
    EXPECT_EQ(makeErrorLevel(), 0);

    // A committed one shows them once, where they were raised, and counts them then.
    host.held = saved;
    // The scanner is moved to another file and line, so the lines below prove that held messages
    // keep the place where they were raised.
    host.scanner = {1, 99, 9};
    host.commit();
    EXPECT_EQ(host.take(), "/src/t.cpp (12, 5): error 0019: Identifier 'x' is undefined\n"
                           "/src/t.cpp (12): warning 0151: Possible incorrect assignment\n");
    EXPECT_EQ(ErrStatistics.errors, 1);
    EXPECT_EQ(ErrStatistics.warnings, 1);
    // Counting at commit also sets the last codes, so the error decides the word: 19 * 256 + 2 is
    // 4866.
    EXPECT_EQ(makeErrorLevel(), 19 * 256 + 2);
}

TEST_F(Diagnostics, ALimitReachedAtCommitShows405AtOnce) {
    Options limits;
    limits.setMaxNumberOfErrors(1);
    setOptions(&limits);
    postpone = true;
    // The limit of one error does not act here, because a held error is not counted. It is checked
    // when commit() counts the message, so the exception comes from there.
    MakeError(ErrorCode(89));
    postpone = false;
    EXPECT_THROW(host.commit(), FakeFatal);
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): error 0089: Unnecessary comma\n"
                           "/src/t.cpp (3, 4): fatal 0405: Too many errors and/or warnings - "
                           "compilation abandoned\n");
}

TEST_F(Diagnostics, AFatalErrorInATrialIsShownAtOnce) {
    postpone = true;
    MakeError(ErrorCode(89));
    // A fatal error is not held back by a trial. The earlier error stays in the held list, unshown
    // and uncounted, and the result word is 428 * 256 + 3, or 109571.
    EXPECT_THROW(FatalError(428), FakeFatal);
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): fatal 0428: Parser stack overflow\n");
    EXPECT_EQ(host.held.size(), 1u);
    EXPECT_EQ(makeErrorLevel(), 428 * 256 + 3);
}

TEST_F(Diagnostics, HeldTextsAreNotCut) {
    // The full text is 20026 characters long, so a fixed buffer of ordinary size on the way into
    // the held list or out to the line would show as a shortened name.
    std::string name(20000, 'n');
    postpone = true;
    MakeError(ErrorCode(19), at12col5, name.c_str());
    ASSERT_EQ(host.held.size(), 1u);
    EXPECT_EQ(host.held[0].text, "Identifier '" + name + "' is undefined");
    postpone = false;
    host.commit();
    EXPECT_EQ(host.take(),
              "/src/t.cpp (12, 5): error 0019: Identifier '" + name + "' is undefined\n");
}

TEST_F(Diagnostics, AHeldDiagnosticKeepsTheLanguageItWasHeldIn) {
    setMessagesLanguage("ru");
    postpone = true;
    MakeError(ErrorCode(89));
    postpone = false;
    // The language changes between raising and committing. The text was already formatted in
    // Russian when it was held, so the change does not reach it; the kind word stays English in
    // either language.
    setMessagesLanguage("en");
    host.commit();
    EXPECT_EQ(host.take(), "/src/t.cpp (3, 4): error 0089: \xCB\xE8\xF8\xED\xFF\xFF "
                           "\xE7\xE0\xEF\xFF\xF2\xE0\xFF\n");
}

TEST_F(Diagnostics, InternalErrorsAreCountedErrors) {
    // These helpers fill in fixed codes: 254 for unexpected things, 252 for a failure in a named
    // function, 253 for a bare text and 245 for missing features. Only this first call has a node
    // with a position; the rest take the scanner's place. All seven count as ordinary errors and
    // do not throw.
    UnExpectedNode(at12col5);
    UnExpectedCode("int");
    UnExpectedType(nullptr, "T");
    InternalErrorIn(nullptr, "what", "fn");
    IncorrectModeIn("fn");
    InternalError(nullptr, "broken");
    NotImplemented(nullptr, "Templates");
    EXPECT_EQ(host.take(), "/src/t.cpp (12, 5): error 0254: (internal) unexpected 'node' 'XXXXX'\n"
                           "/src/t.cpp (3, 4): error 0254: (internal) unexpected "
                           "'tp-code; expected: ' 'int'\n"
                           "/src/t.cpp (3, 4): error 0254: (internal) unexpected 'type' 'T'\n"
                           "/src/t.cpp (3, 4): error 0252: (internal) 'what' in 'fn()' function\n"
                           "/src/t.cpp (3, 4): error 0252: (internal) 'incorrect mode' in 'fn()' "
                           "function\n"
                           "/src/t.cpp (3, 4): error 0253: (internal) 'broken'\n"
                           "/src/t.cpp (3, 4): error 0245: Templates are not implemented yet\n");
    EXPECT_EQ(ErrStatistics.errors, 7);
}

TEST_F(Diagnostics, RussianMessagesInEachByteForm) {
    const char *cp1251 = "command line: fatal 0001: \xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE "
                         "\xEE\xF2\xEA\xF0\xFB\xF2\xFC \xE8\xF1\xF5\xEE\xE4\xED\xFB\xE9 "
                         "\xF4\xE0\xE9\xEB 'x.c'\n";
    // The same text as above in code page 866, where Н is 0x8D instead of 0xCD.
    const char *cp866 = "command line: fatal 0001: \x8D\xA5\xA2\xAE\xA7\xAC\xAE\xA6\xAD\xAE "
                        "\xAE\xE2\xAA\xE0\xEB\xE2\xEC \xA8\xE1\xE5\xAE\xA4\xAD\xEB\xA9 "
                        "\xE4\xA0\xA9\xAB 'x.c'\n";
    const char *utf8 = "command line: fatal 0001: Невозможно открыть исходный файл 'x.c'\n";
    struct Case {
        const char *language;
        const char *expected;
    } cases[] = {
        {"ru", cp1251},
        {"ru_RU.1251", cp1251},
        {"ru_RU.866", cp866},
        {"ru_RU.UTF-8", utf8},
        {"en_US.850", "command line: fatal 0001: Source file 'x.c' cannot be opened\n"},
        {"de", "command line: fatal 0001: Source file 'x.c' cannot be opened\n"},
    };
    // With no files the line starts with plain ASCII, so the cases differ only in the message
    // text.
    host.files.clear();
    for (const Case &c : cases) {
        // The two settings do different work. The translator decides the byte form in which the
        // line comes out, and setMessagesLanguage decides between the English and Russian formats,
        // which is why the three Russian byte forms come from one stored text.
        QOR::SHL::DefaultMessageTranslator translator(c.language);
        host.setTranslator(&translator);
        setMessagesLanguage(c.language);
        EXPECT_THROW(FatalError(1, "x.c"), FakeFatal);
        EXPECT_EQ(host.take(), c.expected) << c.language;
        // The translator lives for one pass of the loop, so the host must let go of it before it
        // is destroyed.
        host.setTranslator(nullptr);
    }
}

TEST_F(Diagnostics, CountsGoToTheTreeMessageHook) {
    MakeWarning(ErrorCode(151), nullptr);
    MakeError(ErrorCode(89));
    MakeError(ErrorCode(89));
    printErrors();
    // Both counts arrive in a single message to the tree hook, not in one for each kind.
    ASSERT_EQ(host.treeMessages.size(), 1u);
    EXPECT_EQ(host.treeMessages[0], "8:\nWARNINGS: 1\nERRORS  : 2\n");
}

TEST(DiagnosticsWithoutFrontEnd, IsAProgrammingError) {
    // This test does without the fixture, whose SetUp would register a host. Clearing the host
    // first keeps the result independent of the tests that ran before.
    ASSERT_EQ(setDiagnosticsHost(nullptr), nullptr);
    // Reporting without a host throws std::logic_error, a different type from the FakeFatal that a
    // fatal diagnostic raises.
    EXPECT_THROW(MakeError(ErrorCode(89)), std::logic_error);
}

} // namespace
