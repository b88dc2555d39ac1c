// The output-file object: what it writes, what it removes, and what it never touches.

#include "tools/outfile/OutputFile.h"

#include "testing/PlantedNode.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kvfile::OutputFile;
using kvfile::PathState;
using kvfile::Replacement;
using kvtest::NodeKind;

// Abandoned before or after its commit, a file the run created goes.
TEST(OutputFile, ANewFileIsWrittenOnCommitAndRemovedOnAbandon) {
    kvtest::ScratchDir dir;
    OutputFile kept, dropped, withdrawn;
    ASSERT_TRUE(kept.open(dir / "kept"));
    ASSERT_TRUE(dropped.open(dir / "dropped"));
    ASSERT_TRUE(withdrawn.open(dir / "withdrawn"));
    // This file is committed and then withdrawn: commit leaves created() true and the recorded
    // identity in place, so the abandon after it still finds and removes the file.
    EXPECT_TRUE(withdrawn.write("complete\n"));
    EXPECT_TRUE(withdrawn.commit());
    withdrawn.abandon();
    EXPECT_TRUE(kept.created());
    EXPECT_TRUE(kept.write("text\n"));
    // Goes through the same stdio stream as write, so the two texts land in call order without a
    // flush between them.
    std::fputs("more\n", kept.stream());
    EXPECT_TRUE(kept.commit());
    EXPECT_TRUE(dropped.write("partial"));
    dropped.abandon();
    EXPECT_EQ(kvtest::readBytes(dir / "kept"), "text\nmore\n");
    // Also shows that neither the committed file that was withdrawn nor the partial one left
    // anything behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept"});
}

TEST(OutputFile, AnUncommittedFileGoesWithTheObject) {
    kvtest::ScratchDir dir;
    {
        OutputFile file;
        // Neither commit nor abandon is called; the destructor at the end of this block does the
        // removal.
        ASSERT_TRUE(file.open(dir / "out"));
    }
    EXPECT_TRUE(dir.entries().empty());
}

TEST(OutputFile, AnExistingFileIsTruncatedAndNeverRemoved) {
    kvtest::ScratchDir dir;
    kvtest::writeBytes(dir / "old", "old contents\n");
    OutputFile file;
    ASSERT_TRUE(file.open(dir / "old"));
    EXPECT_FALSE(file.created());
    file.write("new");
    file.abandon();
    // The old contents went at open, and "new" is there because abandon closes the stream, which
    // flushes it, before it decides about removal. With created() false the removal is skipped.
    EXPECT_EQ(kvtest::readBytes(dir / "old"), "new");
}

// A node the run did not make stays, of its type, whether the run commits or abandons.
TEST(OutputFile, NodesThatWereThereStay) {
    for (NodeKind kind : {NodeKind::Device, NodeKind::Fifo, NodeKind::Link, NodeKind::ReadOnly})
        for (bool commit : {false, true}) {
            kvtest::ScratchDir dir, outside;
            kvtest::PlantedNode node(kind, dir / "out", outside.path());
            if (node.skipped())
                continue;
            OutputFile file;
            ASSERT_TRUE(file.open(dir / "out")) << int(kind);
            // The exclusive create fails with EEXIST on each of these nodes, so open takes its
            // second path and records no identity; that is what keeps abandon from unlinking them.
            EXPECT_FALSE(file.created());
            EXPECT_TRUE(file.write("written\n"));
            if (commit) {
                EXPECT_TRUE(file.commit()) << int(kind);
            } else {
                file.abandon();
            }
            EXPECT_EQ(node.check(), "") << int(kind) << " commit " << commit;
        }
}

TEST(OutputFile, AFileThatTookTheNameMeanwhileStays) {
    kvtest::ScratchDir dir;
    OutputFile file;
    ASSERT_TRUE(file.open(dir / "out"));
    // The rename keeps the inode of the created file in use under "moved", so the file written
    // next at "out" must get a different inode. The lstat in abandon then shows a regular file on
    // the same device that still fails sameNode.
    ASSERT_EQ(std::rename((dir / "out").c_str(), (dir / "moved").c_str()), 0);
    kvtest::writeBytes(dir / "out", "someone else's\n");
    file.abandon();
    EXPECT_EQ(kvtest::readBytes(dir / "out"), "someone else's\n");
}

TEST(OutputFile, ALinkIsRefusedWhenLinksAreNotFollowed) {
    kvtest::ScratchDir dir, outside;
    kvtest::PlantedNode node(NodeKind::Link, dir / "out", outside.path());
    OutputFile file;
    EXPECT_FALSE(file.open(dir / "out", false));
    // The exclusive create does not follow the link and reports EEXIST; the second open, with
    // O_NOFOLLOW, is the one that gives ELOOP.
    EXPECT_EQ(file.error(), ELOOP);
    EXPECT_EQ(node.check(), "");
}

TEST(OutputFile, ADirectoryCannotBeOpened) {
    kvtest::ScratchDir dir;
    OutputFile file;
    EXPECT_FALSE(file.open(dir.path()));
    // The exclusive create reports EEXIST for a directory as well, so this error comes from the
    // second open, which asks for write access.
    EXPECT_EQ(file.error(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

// In a child whose files may not grow past a few bytes: the commit fails and the new file goes,
// while an existing file that the run truncated stays with what reached it.
TEST(OutputFile, AFailedWriteIsReported) {
    kvtest::ScratchDir dir;
    kvtest::writeBytes(dir / "old", "old\n");
    const auto commitTooMuch = [&] {
        int failures = 0;
        for (const char *name : {"new", "old"}) {
            OutputFile file;
            if (!file.open(dir / name))
                return 10;
            // The result is not checked here: 100 bytes normally fit in stdio's buffer, so the
            // size limit is met only when commit flushes.
            file.write(std::string(100, 'x'));
            // Adds 1 for each name whose commit fails with EFBIG, so 2 means both the new and the
            // existing file reported it. The distinct exit codes 10 and 11 tell a failed open from
            // a missing report.
            failures += !file.commit() && file.error() == EFBIG;
            file.abandon();
        }
        return failures == 2 ? 0 : 11;
    };
    EXPECT_EQ(kvtest::exitStatusUnderFileSizeLimit(16, commitTooMuch), 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old"});
    // The 4 old bytes were truncated at open, then 16 of the 100 reached the file before the limit
    // stopped the write.
    EXPECT_EQ(kvtest::readBytes(dir / "old"), std::string(16, 'x'));
}

// A stream over the file's buffer writes a text many times the buffer's size whole and in order;
// in a child whose files may not grow past a few bytes, the stream itself reports the failure.
TEST(OutputFileBuffer, AStreamWritesThroughInBlocksAndFailsWithTheFile) {
    kvtest::ScratchDir dir;
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += std::to_string(i) + '\n';
    {
        OutputFile file;
        ASSERT_TRUE(file.open(dir / "long"));
        kvfile::OutputFileBuffer buffer(file);
        std::ostream out(&buffer);
        out << text.substr(0, 1000);
        // Single characters reach overflow through put: when the 65536-byte buffer is full, the
        // next character is passed in, the block is drained, and that character becomes the first
        // of the new block. Losing or doubling it would show in the comparison below.
        for (char c : text.substr(1000, 99000))
            out.put(c);
        out << text.substr(100000);
        // Needed before commit: the buffer has no destructor that drains it, and once commit has
        // closed the stream a drain would fail with EBADF.
        out.flush();
        EXPECT_TRUE(out.good());
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(kvtest::readBytes(dir / "long"), text);
    const auto writeTooMuch = [&] {
        OutputFile file;
        if (!file.open(dir / "short"))
            return 10;
        kvfile::OutputFileBuffer buffer(file);
        std::ostream out(&buffer);
        out << text;
        out.flush();
        // The text exceeds one buffer, so a drain fails while it is being inserted; overflow
        // returns eof, the stream turns that into its bad state, and fail() covers that state. The
        // file object keeps the errno.
        const bool reported = out.fail() && file.error() == EFBIG;
        file.abandon();
        return reported ? 0 : 11;
    };
    EXPECT_EQ(kvtest::exitStatusUnderFileSizeLimit(16, writeTooMuch), 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"long"});
}

TEST(PathState, RemovalGoesOnlyToARegularFileThatIsNew) {
    kvtest::ScratchDir dir, outside;
    // Taken before the file is written, as a caller must do: the state from before the run is the
    // only evidence that the file is new.
    const PathState absent = PathState::of(dir / "made");
    kvtest::writeBytes(dir / "made", "made by a tool\n");
    kvtest::writeBytes(dir / "old", "there before\n");
    const PathState old = PathState::of(dir / "old");
    // Refused on the earlier state alone, although the path names a regular file now.
    EXPECT_FALSE(kvfile::removeNewFile(dir / "old", old));
    EXPECT_TRUE(kvfile::removeNewFile(dir / "made", absent));
    for (NodeKind kind : {NodeKind::Device, NodeKind::Fifo, NodeKind::Link}) {
        kvtest::ScratchDir work;
        // The path is empty at this point, so the check on the earlier state passes and the
        // refusal below rests on the node's type. For the link, lstat reports the link itself and
        // not the file it names.
        const PathState before = PathState::of(work / "out");
        kvtest::PlantedNode node(kind, work / "out", outside.path());
        EXPECT_FALSE(kvfile::removeNewFile(work / "out", before));
        EXPECT_EQ(node.check(), "");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"old"});
}

TEST(Replacement, OnlyARegularFileOrNothingIsReplaced) {
    kvtest::ScratchDir dir, outside;
    EXPECT_EQ(kvfile::replaceableBy(dir / "none"), Replacement::Rename);
    kvtest::writeBytes(dir / "file", "x");
    EXPECT_EQ(kvfile::replaceableBy(dir / "file"), Replacement::Rename);
    kvtest::PlantedNode link(NodeKind::Link, dir / "link", outside.path());
    // A rename would replace the link itself, so a link to a regular file gets its own answer.
    EXPECT_EQ(kvfile::replaceableBy(dir / "link"), Replacement::InPlace);
    kvtest::PlantedNode fifo(NodeKind::Fifo, dir / "fifo", outside.path());
    EXPECT_EQ(kvfile::replaceableBy(dir / "fifo"), Replacement::Refuse);
    EXPECT_EQ(kvfile::replaceableBy(dir.path()), Replacement::Refuse);
    ASSERT_EQ(symlink((dir / "none").c_str(), (dir / "dangling").c_str()), 0);
    // "none" was never created, so stat through this link fails, while lstat still sees a node.
    // The path therefore does not count as free, unlike "none" itself above.
    EXPECT_EQ(kvfile::replaceableBy(dir / "dangling"), Replacement::Refuse);
    kvtest::PlantedNode device(NodeKind::Device, dir / "device", outside.path());
    if (!device.skipped()) {
        EXPECT_EQ(kvfile::replaceableBy(dir / "device"), Replacement::Refuse);
    }
}

} // namespace
