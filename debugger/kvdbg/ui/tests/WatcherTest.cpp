// The file-change watcher on a scratch directory: rewrites are reported once each, unwatched
// and deleted files are not, paths keep their letter case, and watches end with StopWatchingAll.
#include "debugger/kvdbg/ui/FileChangeDetector.h"
#include "debugger/kvdbg/ui/tests/RecordingHost.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using kvdbg::FileChangeDetector;
using kvdbgtest::RecordingHost;

class Watcher : public ::testing::Test {
protected:
    // Rewrites the file; the pause lets the file system's coarse clock move on, so that the
    // rewrite has a modification time of its own.
    void rewrite(const std::string &path, const std::string &text) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        kvtest::writeBytes(path, text);
    }
    kvtest::ScratchDir dir{"kvdbg-watch"};
    RecordingHost host;
};

TEST_F(Watcher, EachRewriteOfAWatchedFileIsReported) {
    FileChangeDetector watcher(host, 1027);
    const std::string program = dir / "prog.abs";
    rewrite(program, "one");
    ASSERT_TRUE(watcher.WatchFile(program));
    for (const char *text : {"two", "three"}) {
        rewrite(program, text);
        const kvdbgtest::Posted p = host.next(5000);
        EXPECT_EQ(p.message, 1027);
        EXPECT_EQ(p.text, program);
    }
    rewrite(dir / "other.abs", "unwatched");
    std::filesystem::remove(program);
    EXPECT_EQ(host.next(300).message, 0);
}

TEST_F(Watcher, PathsAreTakenAsTheFileSystemSpellsThem) {
    FileChangeDetector watcher(host, 1027);
    rewrite(dir / "Prog.abs", "a");
    rewrite(dir / "prog.abs", "b");
    // A relative path is made absolute; letter case and backslashes are not folded. The working
    // directory goes back at once, as the scratch folder is removed after the test.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool watched = watcher.WatchFile("Prog.abs");
    std::filesystem::current_path(before);
    ASSERT_TRUE(watched);
    EXPECT_FALSE(watcher.WatchFile(dir / "sub\\prog.abs")); // a file of that very name
    EXPECT_EQ(watcher.spotCount(), 1u);
    rewrite(dir / "prog.abs", "changed, but not watched");
    EXPECT_EQ(host.next(300).message, 0);
    rewrite(dir / "Prog.abs", "changed");
    EXPECT_EQ(host.next(5000).text, dir / "Prog.abs");
}

TEST_F(Watcher, AMissingFileFailsButItsDirectoryStaysWatched) {
    FileChangeDetector watcher(host, 1027);
    EXPECT_FALSE(watcher.WatchFile(dir / "missing.abs"));
    EXPECT_EQ(watcher.spotCount(), 1u);
    rewrite(dir / "late.abs", "x");
    ASSERT_TRUE(watcher.WatchFile(dir / "late.abs"));
    EXPECT_EQ(watcher.spotCount(), 1u);
    EXPECT_FALSE(watcher.WatchFile(dir / "no-such-dir/prog.abs"));
}

TEST_F(Watcher, StopWatchingAllEndsTheReportsUntilTheFileIsWatchedAgain) {
    FileChangeDetector watcher(host, 1027);
    const std::string program = dir / "prog.abs";
    rewrite(program, "one");
    ASSERT_TRUE(watcher.WatchFile(program));
    EXPECT_TRUE(watcher.StopWatchingAll());
    EXPECT_EQ(watcher.spotCount(), 0u);
    rewrite(program, "two");
    EXPECT_EQ(host.next(300).message, 0);
    ASSERT_TRUE(watcher.WatchFile(program));
    rewrite(program, "three");
    EXPECT_EQ(host.next(5000).text, program);
}

} // namespace
