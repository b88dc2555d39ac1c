// The program loader and the synchronisation exchange, on the simulated board and on the
// scripted one: accepted and refused address ranges, file checks, the staging copies.
#include "board/BoardDevice.h"
#include "board/tests/FakeDriver.h"
#include "board/tests/Scratch.h"
#include "emulator/tests/ProgramFile.h"

#include <gtest/gtest.h>

namespace {

class SimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PB8810SIM", "1", 1);
        PX_SetDriverOpener(nullptr);
        PL_SetTimeout(0);
        ASSERT_EQ(PL_GetBoardDesc(0, &desc), PL_OK);
        ASSERT_EQ(PL_ResetBoard(desc), PL_OK);
        ASSERT_EQ(PL_GetAccess(desc, 0, &access), PL_OK);
    }
    void TearDown() override {
        EXPECT_EQ(PL_CloseAccess(access), PL_OK);
        EXPECT_EQ(PL_CloseBoardDesc(desc), PL_OK);
    }
    // Writes the program and loads it with the loader of the given flavour.
    int load(const ProgramSpec &spec, bool internalFromZero = false) {
        const std::string file = scratch.path("p.abs");
        writeProgram(file, spec);
        PL_ResetBoard(desc);
        return internalFromZero ? PL_LoadProgramFile_Int(access, file.c_str())
                                : PL_LoadProgramFile(access, file.c_str());
    }
    static ProgramSpec segmentAt(uint32_t address, uint32_t words, uint32_t extraBytes = 0) {
        ProgramSpec spec;
        spec.machine = EM_KV_GEN2;
        spec.entry = address;
        spec.segments = {{address, std::vector<uint32_t>(words, 0x50100000u), extraBytes}};
        return spec;
    }

    Scratch scratch;
    PL_BoardDesc *desc = nullptr;
    PL_Access *access = nullptr;
};

TEST_F(SimulatedBoard, AddressRanges) {
    struct Case {
        uint32_t address, words;
        int program, programInt;
    } cases[] = {
        {0x1F0, 16, PL_BAD_ADDRESS, PL_OK}, // below word 512: internal only from word 0
        {0xFFF0, 16, PL_OK, PL_OK},         // ends exactly at the end of internal memory
        {0xFFF0, 17, PL_BAD_ADDRESS, PL_BAD_ADDRESS},
        {0x10000000, 4, PL_BAD_ADDRESS, PL_OK}, // shared from 0x10000008 only for the former
        {0x10000100, 4, PL_OK, PL_OK},
        {0x80000000, 8, PL_OK, PL_OK},
        {0x10FFFFF0, 32, PL_BAD_ADDRESS, PL_BAD_ADDRESS}, // ends beyond shared memory
        {0x20000000, 4, PL_BAD_ADDRESS, PL_BAD_ADDRESS},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(load(segmentAt(c.address, c.words)), c.program) << std::hex << c.address;
        EXPECT_EQ(load(segmentAt(c.address, c.words), true), c.programInt) << std::hex << c.address;
    }
    // A segment whose end wraps past 2^32 in 32-bit arithmetic is refused.
    ProgramSpec wrap = segmentAt(0x10000100, 4);
    wrap.tweak = [](Elf32_Phdr *ph) {
        ph[0].p_paddr = 0xFFFFFF00u;
        ph[0].p_memsz = 0x800;
    };
    EXPECT_EQ(load(wrap, true), PL_BAD_ADDRESS);
}

TEST_F(SimulatedBoard, SharedSegmentsAreWrittenAndZeroFilled) {
    ProgramSpec spec = segmentAt(0x10000100, 2, 8);
    spec.segments[0].words = {0x11, 0x22};
    uint32_t before[4] = {9, 9, 9, 9};
    ASSERT_EQ(PL_WriteMemBlock(access, before, 0x10000100, 4), PL_OK);
    ASSERT_EQ(load(spec), PL_OK);
    uint32_t words[4] = {};
    ASSERT_EQ(PL_ReadMemBlock(access, words, 0x10000100, 4), PL_OK);
    EXPECT_EQ(words[0], 0x11u);
    EXPECT_EQ(words[1], 0x22u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0u);
}

TEST_F(SimulatedBoard, FileChecks) {
    EXPECT_EQ(PL_LoadProgramFile(access, scratch.path("missing.abs").c_str()), PL_FILE);
    EXPECT_EQ(PL_LoadProgramFile(access, nullptr), PL_FAILED);
    ProgramSpec gen1 = returning(5, 0x1000);
    EXPECT_EQ(load(gen1), PL_FAILED); // machine 17
    ProgramSpec object = returning(5, 0x1000);
    object.machine = EM_KV_GEN2;
    object.type = ET_REL;
    EXPECT_EQ(load(object), PL_FAILED);
    ProgramSpec big = returning(5, 0x1000);
    big.machine = EM_KV_GEN2;
    big.bigEndian = true;
    EXPECT_EQ(load(big), PL_OK);
    // The loader must be waiting: a started program is not.
    const std::string file = scratch.path("p.abs");
    EXPECT_EQ(PL_LoadProgramFile(access, file.c_str()), PL_FAILED);
}

TEST_F(SimulatedBoard, ProgramRunsToItsResult) {
    ProgramSpec spec = returning(0xFFFFFFFFu, 0x1000);
    spec.machine = EM_KV_GEN2;
    ASSERT_EQ(load(spec), PL_OK);
    uint32_t status = 0, result = 0;
    for (int i = 0; i < 1000 && !(status & 2); ++i)
        ASSERT_EQ(PL_GetStatus(access, &status), PL_OK);
    EXPECT_TRUE(status & 2);
    EXPECT_EQ(PL_GetMailBox(access, 0, &result), PL_OK);
    EXPECT_EQ(result, 0xFFFFFFFFu);
    // The program does not answer synchronisation requests: the exchange times out.
    PL_SetTimeout(20);
    EXPECT_EQ(PL_Sync(access, 1, &result), PL_TIMEOUT);
    PL_SetTimeout(0);
}

// The scripted board records the copies the loader asks for.
class ScriptedLoader : public ::testing::Test {
protected:
    void SetUp() override {
        PX_SetDriverOpener([this](const char *) -> std::unique_ptr<pb8810::BoardDriver> {
            return std::make_unique<Forward>(fake);
        });
        ASSERT_EQ(PL_GetBoardDesc(0, &desc), PL_OK);
        ASSERT_EQ(PL_GetAccess(desc, 0, &access), PL_OK);
    }
    void TearDown() override {
        PL_CloseAccess(access);
        PL_CloseBoardDesc(desc);
        PX_SetDriverOpener(nullptr);
    }
    struct Forward : FakeDriver {
        explicit Forward(FakeDriver &f) : f(f) {}
        bool control(uint32_t c, const void *in, uint32_t ib, void *out, uint32_t ob) override {
            return f.control(c, in, ib, out, ob);
        }
        FakeDriver &f;
    };
    FakeDriver fake;
    Scratch scratch;
    PL_BoardDesc *desc = nullptr;
    PL_Access *access = nullptr;
};

TEST_F(ScriptedLoader, InternalSegmentsAreStagedAndZeroFilled) {
    ProgramSpec spec;
    spec.machine = EM_KV_GEN2;
    spec.entry = 0x400;
    spec.segments = {{0x400, {1, 2, 3}, 8}};
    const std::string file = scratch.path("p.abs");
    writeProgram(file, spec);
    ASSERT_EQ(PL_LoadProgramFile(access, file.c_str()), PL_OK);
    ASSERT_EQ(fake.board.copies.size(), 1u);
    EXPECT_EQ(fake.board.copies[0].destination, 0x400u);
    EXPECT_EQ(fake.board.copies[0].words, (std::vector<uint32_t>{1, 2, 3, 0, 0}));
    EXPECT_EQ(fake.board.words[12], 0x400u); // the start command's entry
}

TEST_F(ScriptedLoader, SyncExchange) {
    // A program that has its answer ready at once.
    fake.shared[2] = 0x21;
    fake.shared[0] = 0x22;
    fake.shared[1] = 0x23;
    fake.board.loaderAnswers = false;
    fake.board.words[pb8810::PB_CTL_STATUS / 4] = pb8810::PB_ST_SYNC;
    PL_SetTimeout(50);
    uint32_t r1 = 0, r2 = 0, r3 = 0;
    // The command word keeps bit 2 set: the second wait times out after the data were taken.
    EXPECT_EQ(PL_SyncArray(access, 1, 2, 3, &r1, &r2, &r3), PL_TIMEOUT);
    EXPECT_EQ(fake.shared[5], 1u);
    EXPECT_EQ(fake.shared[3], 2u);
    EXPECT_EQ(fake.shared[4], 3u);
    EXPECT_EQ(r1, 0x21u);
    EXPECT_EQ(r2, 0x22u);
    EXPECT_EQ(r3, 0x23u);
    EXPECT_EQ(fake.shared[2], 0u);
    EXPECT_EQ(fake.board.words[pb8810::PB_CTL_STATUS / 4], 0u); // acknowledged
    fake.board.words[pb8810::PB_CTL_STATUS / 4] = pb8810::PB_ST_SYNC;
    fake.board.words[pb8810::PB_CTL_COMMAND / 4] = 0;
    fake.board.loaderAnswers = true; // a command write now clears the command word
    EXPECT_EQ(PL_Sync(access, 1, nullptr), PL_OK);
    PL_SetTimeout(0);
}

TEST_F(ScriptedLoader, SilentLoaderFailsAfterTenSeconds) {
    fake.board.loaderAnswers = false;
    const std::string file = scratch.path("p.abs");
    ProgramSpec spec = returning(1, 0x1000);
    spec.machine = EM_KV_GEN2;
    writeProgram(file, spec);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PL_LoadProgramFile(access, file.c_str()), PL_FAILED);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
