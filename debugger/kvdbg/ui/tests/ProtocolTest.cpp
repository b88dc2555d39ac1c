// The protocol's line ring, its joining of partial texts and its copy in a file.
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "testing/Scratch.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using kvdbg::CLineArray;

// Copies the store out oldest first, so a whole ring can be compared with an expected list. The
// open last line comes along as the final entry, even when it is empty.
std::vector<std::string> lines(const CLineArray &store) {
    std::vector<std::string> all;
    for (size_t i = 0; i < store.size(); ++i)
        all.push_back(store.line(i));
    return all;
}

TEST(Protocol, TheRingKeepsTheNewestLinesAndAnOpenLastLine) {
    CLineArray store(100, "", false);
    for (int i = 0; i < 150; ++i)
        store.AppendText(("line " + std::to_string(i) + "\n").c_str());
    ASSERT_EQ(store.size(), 100u);
    EXPECT_EQ(store.line(0), "line 51");
    EXPECT_EQ(store.line(98), "line 149");
    EXPECT_EQ(store.line(99), "");
    EXPECT_EQ(store.dropped(), 51u);
}

TEST(Protocol, TextsJoinUntilALineEnd) {
    // Only a line end closes a line; the end of a text does not. So "a\n\nb\n" gives four entries,
    // the last one empty and open, and an empty text still leaves one open line.
    struct Case {
        std::vector<const char *> prints;
        std::vector<std::string> lines;
    } cases[] = {
        {{"head", " and tail\nnext"}, {"head and tail", "next"}},
        {{"ends\n", "new"}, {"ends", "new"}},
        {{"a\n\nb\n"}, {"a", "", "b", ""}},
        {{""}, {""}},
    };
    for (const Case &c : cases) {
        CLineArray store(10, "", false);
        for (const char *text : c.prints)
            store.AppendText(text);
        EXPECT_EQ(lines(store), c.lines) << c.prints[0];
    }
}

TEST(Protocol, ALimitOfOneKeepsOnlyTheOpenLine) {
    // The limit given is 0, yet the open line must have a place, so the store still holds one
    // entry.
    CLineArray store(0, "", false);
    store.AppendText("one\ntwo\nthree");
    EXPECT_EQ(lines(store), std::vector<std::string>{"three"});
}

TEST(Protocol, TheCopyInTheFileHoldsEveryText) {
    kvtest::ScratchDir dir("kvdbg-protocol");
    const std::string file = dir / "kvdbg.log";
    {
        // With room for two entries the ring has already dropped "first" by the end, while the
        // file must still have it.
        CLineArray store(2, file, true);
        kvdbg::SetProtocolStore(&store, nullptr);
        kvdbg::ProtocolPrint(0, "first", true);
        // The last argument decides whether the line is ended. Here it stays open, so "third"
        // joins it in the file as well.
        kvdbg::ProtocolPrint(0, "second ", false);
        kvdbg::ProtocolPrintLine(0, "third");
        kvdbg::SetProtocolStore(nullptr, nullptr);
        EXPECT_TRUE(store.fileError().empty());
    }
    EXPECT_EQ(kvtest::readBytes(file), "first\nsecond third\n");
    // Without the copy flag nothing is written.
    CLineArray quiet(2, dir / "none.log", false);
    quiet.AppendText("x\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.log"));
}

TEST(Protocol, AFileThatCannotBeWrittenIsReportedOnce) {
    kvtest::ScratchDir dir("kvdbg-protocol");
    // The file limit makes every write past the first bytes fail.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without privileges.
    struct rlimit small = {4, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    CLineArray store(50, dir / "kvdbg.log", true);
    kvdbg::SetProtocolStore(&store, nullptr);
    for (int i = 0; i < 3; ++i)
        kvdbg::ProtocolPrint(0, "a text longer than the limit", true);
    kvdbg::SetProtocolStore(nullptr, nullptr);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(store.fileError().empty());
    int notes = 0;
    // Counts the lines that name the file: three failing prints must leave one such note.
    for (const std::string &line : lines(store))
        notes += line.find(dir / "kvdbg.log") != std::string::npos;
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(store.line(0), "a text longer than the limit");
}

TEST(Protocol, SettingsKeepTheirDefaults) {
    kvdbg::DebuggerSettings s;
    EXPECT_EQ(s.protocolSizeLimit, 100u);
    EXPECT_EQ(s.protocolFile, "kvdbg.log");
    EXPECT_EQ(s.stopTimeout, 5000u);
    EXPECT_EQ(s.alertAboutProgramFilesChange, 1u);
}

} // namespace
