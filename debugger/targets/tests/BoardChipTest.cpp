// The board chip object driven as the chip-debug interface, through the binding, the library
// and the monitor link, against the simulated board and its resident monitor.
#include "debugger/targets/BoardChip.h"
#include "debugger/kvrun/tests/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr uint32_t kEntry = 0x1000;

// Start-up code that calls a routine at 0x1100 returning 55 in gr0.
ProgramSpec callingProgram() {
    ProgramSpec spec;
    spec.machine = EM_KV_GEN2;
    spec.entry = kEntry;
    spec.segments = {
        {kEntry,
         {0x41C00000, 0x00008000, 0x4A270000, 0x1100, 0x50100000, 0x50100000, 0x50100000,
          0x50100000}},
        {0x1100, {0x44000000, 55, 0x03F70000, 0x50100000, 0x50100000, 0x50100000}},
    };
    return spec;
}

class BoardChip : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PB8810SIM", "1", 1);
        LIB_SetLevel(1);
        board = LIB_OpenBoard(0, true);
        access = std::make_unique<LIB_ACCESS_BOARD_KV4>(board);
        link = std::make_unique<DBG_UI_PB8810_CONNECTION>(access.get(), "pb8810_mon.abs");
        ASSERT_EQ(link->connect(1, 0), 0);
        chip = std::make_unique<DBG_UNI05_BOARD>(link.get());
        file = (std::filesystem::temp_directory_path() /
                ("boardchip_" + std::to_string(getpid()) + ".abs"))
                   .string();
        writeProgram(file, callingProgram());
        ELF elf(file.c_str(), ELF_CMD_READ);
        chip->loadProgram(elf);
    }
    void TearDown() override {
        chip.reset();
        link.reset();
        access.reset();
        LIB_CloseBoard(board);
        LIB_ReleaseBinding();
        std::filesystem::remove(file);
    }
    LIB_BOARD *board = nullptr;
    std::unique_ptr<LIB_ACCESS_BOARD_KV4> access;
    std::unique_ptr<DBG_UI_PB8810_CONNECTION> link;
    std::unique_ptr<DBG_UNI05_BOARD> chip;
    std::string file;
};

TEST_F(BoardChip, LoadRunToTheEndBreakpoint) {
    EXPECT_EQ(chip->hasProcess(), 1);
    EXPECT_EQ(std::string(chip->getProcessName()), file);
    EXPECT_EQ(chip->getPC(), kEntry);
    EXPECT_EQ(chip->readWord(0x1101), 55u);
    chip->setBreakpoint(kEntry + 6);
    EXPECT_THROW(chip->setBreakpoint(kEntry + 6), DEBUG_ERROR_UBRK_DUPLICATE);
    EXPECT_THROW(chip->setBreakpoint(kEntry + 7), DEBUG_ERROR_UBRK_INTERSECT);
    chip->run();
    const DEBUG_UNIC_EVENT *event = chip->getEvent();
    EXPECT_EQ(event->kind, 1);
    EXPECT_EQ(event->address, kEntry + 6);
    EXPECT_EQ(chip->getRegister(16), 55u);
    EXPECT_EQ(chip->getRegister(7), 0x8000u);
    EXPECT_THROW(chip->getRegister(8), DEBUG_ERROR_REGISTER);
    EXPECT_GT(link->linkReads, 0u);
}

TEST_F(BoardChip, StepRegistersAndMemory) {
    EXPECT_EQ(chip->step()->kind, 3);
    EXPECT_EQ(chip->getPC(), kEntry + 2);
    EXPECT_EQ(chip->isCallAtPC(), 1);
    chip->setRegister(17, 0x1234);
    EXPECT_EQ(chip->getRegister(17), 0x1234u);
    uint32_t high = 0, low = 0;
    chip->getRegister64(33, high, low);
    EXPECT_EQ(high, 0x1234u);
    std::vector<uint32_t> out(0x450), in(0x450);
    for (uint32_t i = 0; i < out.size(); ++i)
        out[i] = i * 7;
    chip->writeBlock(out.data(), 0x2000, uint32_t(out.size())); // two blocks
    chip->readBlock(in.data(), 0x2000, uint32_t(in.size()));
    EXPECT_EQ(in, out);
    uint32_t five[5] = {};
    chip->readBlock(five, 0x2001, 5);
    EXPECT_EQ(five[4], 35u);
    chip->fillBlock(0x2000, 3, 9);
    EXPECT_EQ(chip->readWord(0x2002), 9u);
    chip->writeDword(0x3000, 1, 2);
    chip->readDword(0x3000, low, high);
    EXPECT_EQ(low, 1u);
    EXPECT_EQ(high, 2u);
}

TEST_F(BoardChip, StepOverKeepsOverlappingBreakpoints) {
    chip->step();
    const uint32_t r = chip->returnAddressOfCall();
    EXPECT_EQ(r, kEntry + 6);
    for (uint32_t user : {r + 1, r + 2, r + 3, r - 1}) {
        chip->setPC(kEntry);
        chip->step();
        chip->setBreakpoint(user);
        chip->stepOver();
        EXPECT_EQ(chip->getEvent()->kind, 3) << user;
        EXPECT_EQ(chip->getPC(), r) << user;
        EXPECT_NO_THROW(chip->clearBreakpoint(user)) << user; // it is back
        EXPECT_THROW(chip->clearBreakpoint(r), DEBUG_ERROR);  // the temporary one is gone
    }
}

} // namespace
