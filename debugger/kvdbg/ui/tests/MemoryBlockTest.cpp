// Memory block load and save without windows: the pattern coder against the cases a user
// meets, the three fields kept consistent, the history in the settings, and the chunked
// transfer between a file and a chip, whole, short and failing.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/dbgcli/ImageChip.h"
#include "debugger/kvdbg/ui/MemblockDialog.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/TextDoc.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace kvdbg;

namespace {

TEST(MemoryBlock, PatternsEncodeAndDecode) {
    BlockParams block;
    block.start = 0x100;
    block.size = 0x100;
    block.sizeChanged();
    EXPECT_EQ(block.end, 0x1ffu);
    EXPECT_EQ(InsertBlock("prog.bin", kDefaultPattern, block), "prog.00000100-000001ff.bin");
    // An encoded name is encoded again from its plain name.
    block.start = 0x200;
    block.startChanged();
    EXPECT_EQ(InsertBlock("prog.00000100-000001ff.bin", kDefaultPattern, block),
              "prog.00000200-000002ff.bin");

    const PatternMatch m = DecodeName("prog.00000100-000001ff.bin", kDefaultPattern);
    ASSERT_TRUE(m.matched);
    EXPECT_TRUE(m.hasStart && m.hasEnd && !m.hasSize);
    EXPECT_EQ(m.start, 0x100u);
    EXPECT_EQ(m.end, 0x1ffu);
    EXPECT_EQ(m.base + m.extension, "prog.bin");

    struct Case {
        const char *name, *pattern;
        int status;
        uint32_t start, end, size;
    };
    // The block before each decode: start 0x10, end 0x1f, size 0x10.
    for (const Case &c : {
             Case{"prog.00000100-000001ff.bin", kDefaultPattern, 0, 0x100, 0x1ff, 0x100},
             Case{"dump", kDefaultPattern, 1, 0x10, 0x1f, 0x10},
             Case{"a_100_1ff_50", "%b_%a_%e_%n", 2, 0x10, 0x1f, 0x10},
             Case{"a_100_1ff_100", "%b_%a_%e_%n", 0, 0x100, 0x1ff, 0x100},
             Case{"m.40", "%b.%n", 0, 0x10, 0x4f, 0x40},
             Case{"m.40", "%b.%e", 0, 0x31, 0x40, 0x10},
             Case{"xyxy.20", "%b%b.%a", 0, 0x20, 0x2f, 0x10},
             Case{"xyxz.20", "%b%b.%a", 1, 0x10, 0x1f, 0x10},
             Case{"50%.bin", "%a%%%x", 0, 0x50, 0x5f, 0x10},
             Case{"a.b.c", "%b%x", 0, 0x10, 0x1f, 0x10},
             Case{"name.x.y", "%b.%a%x", 1, 0x10, 0x1f, 0x10},
         }) {
        BlockParams b;
        b.start = 0x10;
        b.end = 0x1f;
        b.size = 0x10;
        EXPECT_EQ(ExtractBlock(c.name, c.pattern, b), c.status) << c.name << " " << c.pattern;
        EXPECT_EQ(b.start, c.start) << c.name;
        EXPECT_EQ(b.end, c.end) << c.name;
        EXPECT_EQ(b.size, c.size) << c.name;
    }
    // Several %b groups: a later group's text comes first in the base.
    const PatternMatch two = DecodeName("one-two", "%b-%b");
    ASSERT_TRUE(two.matched);
    EXPECT_EQ(two.base, "twoone");
}

TEST(MemoryBlock, TheFieldsFollowEachOther) {
    BlockParams b;
    b.start = 0x1000;
    b.end = 0x10ff;
    b.size = 0x100;
    b.end = 0x800; // below the start: the start moves, the size stays
    b.endChanged();
    EXPECT_EQ(b.start, 0x701u);
    EXPECT_EQ(b.size, 0x100u);
    b.end = 0x50; // the size no longer fits below the end: the block starts at 0
    b.endChanged();
    EXPECT_EQ(b.start, 0u);
    EXPECT_EQ(b.size, 0x51u);
    b.start = 0x100; // past the end: the end follows with the size kept
    b.startChanged();
    EXPECT_EQ(b.end, 0x150u);
    b.start = 0x120;
    b.startChanged();
    EXPECT_EQ(b.size, 0x31u);
    // The top of the address space cuts the block.
    b.start = 0xFFFFFF00u;
    b.size = 0x1000;
    b.sizeChanged();
    EXPECT_EQ(b.end, 0xFFFFFFFFu);
    EXPECT_EQ(b.size, 0x100u);
    b.size = 0;
    b.sizeChanged();
    EXPECT_EQ(b.size, 1u);
    b.start = 0;
    b.end = 0xFFFFFFFFu;
    b.startChanged();
    EXPECT_EQ(b.size, 0xFFFFFFFFu);
    EXPECT_EQ(b.end, 0xFFFFFFFEu);
}

class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
        SetProtocolStore(&store, nullptr);
    }
    void TearDown() override { SetProtocolStore(nullptr, nullptr); }

    std::string protocol() const {
        std::string all;
        for (size_t i = 0; i < store.size(); ++i)
            all += store.line(i) + "\n";
        return all;
    }

    // Runs the model's transfer to its end; the words copied and the model's verdict.
    bool run(MemblockDialogModel &model, const std::string &path, std::string &error,
             std::vector<uint32_t> *progress = nullptr) {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        uint32_t copied = 0;
        std::unique_ptr<char[]> text;
        if (!model.startTransfer(
                &chip, true, path, 4,
                [&](uint32_t soFar) {
                    if (progress)
                        progress->push_back(soFar);
                },
                [&](uint32_t words, std::unique_ptr<char[]> t) {
                    std::lock_guard<std::mutex> lock(mutex);
                    copied = words;
                    text = std::move(t);
                    finished = true;
                    done.notify_all();
                },
                error))
            return false;
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished; });
        lock.unlock();
        return model.transferFinished(copied, text.get(), error);
    }

    kvtest::ScratchDir dir{"kvdbg-memblock"};
    CLineArray store{1000, "", false};
    DBG_IMAGE_CHIP chip{"p"};
};

TEST_F(Transfer, SaveAndLoadTheWordsInChunks) {
    for (uint32_t i = 0; i < 0x10001; ++i)
        chip.writeWord(0x1000 + i, i * 2654435761u);
    const std::string file = dir / "block.bin";
    std::vector<uint32_t> progress;
    {
        MemblockDialogModel save(false);
        save.setStart(0x1000);
        save.setSize(0x10001);
        std::string error;
        ASSERT_TRUE(run(save, file, error, &progress)) << error;
    }
    // Three chunks: two whole ones report, the last does not.
    EXPECT_EQ(progress, (std::vector<uint32_t>{0x8000, 0x10000}));
    const std::string bytes = kvtest::readBytes(file);
    ASSERT_EQ(bytes.size(), 0x10001u * 4);
    EXPECT_EQ(uint8_t(bytes[4]), uint8_t(2654435761u)); // word 1, lowest byte first
    EXPECT_EQ(uint8_t(bytes[7]), uint8_t(2654435761u >> 24));
    EXPECT_NE(protocol().find("[1000,11000]->'" + file + "': "), std::string::npos) << protocol();

    MemblockDialogModel load(true);
    load.setStart(0x30000);
    load.setSize(0x10001);
    std::string error;
    ASSERT_TRUE(run(load, file, error)) << error;
    EXPECT_EQ(chip.readWord(0x30000 + 0x10000), 0x10000u * 2654435761u);
    EXPECT_EQ(chip.readWord(0x30000 + 5), 5u * 2654435761u);
    EXPECT_NE(protocol().find("'" + file + "'->[30000,40000]: 64.001Kслов"), std::string::npos)
        << protocol();
}

TEST_F(Transfer, AShortFileStopsAtTheChunkThatIsNotWhole) {
    const std::string file = dir / "short.bin";
    kvtest::writeBytes(file, std::string(0x30000, '\x11'));
    MemblockDialogModel load(true);
    load.setStart(0x400);
    load.setSize(0x10000);
    std::string error;
    EXPECT_FALSE(run(load, file, error));
    EXPECT_EQ(error, "Преждевременный конец файла (EOF)\n");
    EXPECT_EQ(chip.readWord(0x400 + 0x7fff), 0x11111111u);
    EXPECT_EQ(chip.readWord(0x400 + 0x8000), 0u);
    EXPECT_NE(protocol().find("\tпередано 32.000Кслов из 64.000 (32-разрядных): блок [400,83ff]"),
              std::string::npos)
        << protocol();

    kvtest::writeBytes(file, std::string(0x1000, '\x22'));
    load.setSize(0x800);
    EXPECT_FALSE(run(load, file, error));
    EXPECT_EQ(chip.readWord(0x400), 0x11111111u); // nothing of the short chunk was written
    EXPECT_NE(protocol().find("\tпередано 0.000Кслов из 2.000 (32-разрядных)\n"),
              std::string::npos);

    // A file that cannot be opened starts nothing.
    EXPECT_FALSE(run(load, dir / "none/x.bin", error));
    EXPECT_EQ(error.rfind("Не получилось открыть для чтения: ", 0), 0u) << error;
}

TEST_F(Transfer, AFailingWriteIsReported) {
    const std::string file = dir / "limited.bin";
    const int status = kvtest::exitStatusUnderFileSizeLimit(0x1000, [&] {
        MemblockDialogModel save(false);
        save.setSize(0x10000);
        std::string error;
        const bool whole = run(save, file, error);
        return !whole && error.find("large") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// A save never replaces a file unasked, and names the program being debugged as such; a load
// and a new file ask nothing.
TEST_F(Transfer, ASaveOverAnExistingFileAsksFirst) {
    const std::string program = dir / "prog.abs";
    const std::string other = dir / "other.bin";
    kvtest::writeBytes(program, "ELF");
    kvtest::writeBytes(other, "old");
    MemblockDialogModel save(false), load(true);
    EXPECT_EQ(save.replaceQuestion(program, program.c_str()), 61325);
    EXPECT_EQ(save.replaceQuestion(dir / "./prog.abs", program.c_str()), 61325);
    EXPECT_EQ(save.replaceQuestion(other, program.c_str()), 61324);
    EXPECT_EQ(save.replaceQuestion(other, nullptr), 61324);
    EXPECT_EQ(save.replaceQuestion(dir / "new.bin", program.c_str()), 0);
    EXPECT_EQ(load.replaceQuestion(program, program.c_str()), 0);
}

TEST_F(Transfer, TheDecodeButtonAndTheHistory) {
    {
        MemblockDialogModel load(true);
        EXPECT_EQ(load.pattern, kDefaultPattern);
        load.fileName = "prog.00000100-000001ff.bin";
        EXPECT_EQ(load.apply(), 61316);
        EXPECT_EQ(load.block.size, 0x100u);
        load.pattern = "%b_%a_%e_%n";
        load.fileName = "a_100_1ff_50";
        EXPECT_EQ(load.apply(), 61318);
        load.fileName = "a_1_1_1";
        EXPECT_EQ(load.apply(), 61316);
        load.fileName = "a";
        EXPECT_EQ(load.apply(), 61317);
        load.autoApply = false;
    }
    MemblockDialogModel again(true);
    EXPECT_FALSE(again.autoApply);
    EXPECT_EQ(again.history.patterns, (std::vector<std::string>{"%b_%a_%e_%n", kDefaultPattern}));
    // Saving with auto-apply encodes the name at every change of a field.
    MemblockDialogModel save(false);
    save.autoApply = true;
    save.pattern = kDefaultPattern;
    save.fileName = "x.bin";
    save.setStart(0x20);
    EXPECT_EQ(save.fileName, "x.00000020-00000020.bin");
}

} // namespace
