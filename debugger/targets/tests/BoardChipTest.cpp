// The board chip object driven as the chip-debug interface, through the binding, the library
// and the monitor link, against the simulated board and its resident monitor: a run, steps,
// registers and memory, step over, the call tests, replies that fail their checks, attaching to
// the running monitor, and the lost state after a stop that is never answered.
#include "debugger/targets/BoardChip.h"
#include "emulator/tests/ProgramFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kEntry = 0x1000;

// Start-up code that calls a routine at 0x1100 returning 55 in gr0, in second-generation words.
ProgramSpec callingProgram() {
    ProgramSpec spec;
    spec.machine = EM_KV_GEN2;
    spec.entry = kEntry;
    spec.segments = {
        {kEntry,
         {0x41C00000, 0x00008000, 0x4A270000, 0x1100, 0x50100000, 0x50100000, 0x50100000,
          0x50100000}},
        {0x1100, {0x46000000, 55, 0x0BF70000, 0x50100000, 0x50100000, 0x50100000}},
    };
    return spec;
}

// goto 0x2000 with its delay slots: a program that runs until it is stopped.
const std::vector<uint32_t> kLoop = {0x48270000, 0x2000,     0x50100000,
                                     0x50100000, 0x50100000, 0x50100000};

// The tests' link: it can change each reply as it is read, can swallow the interrupts of a stop
// (as a monitor would that never answers one), and tells when a run's request has gone out.
class ProbeLink : public DBG_UI_PB8810_CONNECTION {
public:
    using DBG_UI_PB8810_CONNECTION::DBG_UI_PB8810_CONNECTION;
    void readReply(uint32_t *reply) override {
        DBG_UI_PB8810_CONNECTION::readReply(reply);
        if (tamper)
            tamper(reply);
    }
    void send(const uint32_t *request) override {
        DBG_UI_PB8810_CONNECTION::send(request);
        if (request[0] == 7)
            runSent = true;
    }
    int interrupt() override { return deaf ? 0 : DBG_UI_PB8810_CONNECTION::interrupt(); }

    std::function<void(uint32_t *)> tamper;
    std::atomic<bool> deaf{false};
    std::atomic<bool> runSent{false};
};

class BoardChip : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PB8810SIM", "1", 1);
        LIB_SetLevel(1);
        board = LIB_OpenBoard(0, true);
        access = std::make_unique<LIB_ACCESS_BOARD_KV4>(board);
        link = std::make_unique<ProbeLink>(access.get(), "pb8810_mon.abs");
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
    std::unique_ptr<ProbeLink> link;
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

TEST_F(BoardChip, ReturnAddressOnlyAtACall) {
    // At the entry a load, then a jump: neither has a return address.
    EXPECT_EQ(chip->isCallAtPC(), 0);
    EXPECT_THROW(chip->returnAddressOfCall(), DEBUG_ERROR);
    chip->writeBlock(kLoop.data(), 0x2000, uint32_t(kLoop.size()));
    chip->setPC(0x2000);
    EXPECT_EQ(chip->isJumpAtPC(), 1);
    EXPECT_EQ(chip->isCallAtPC(), 0);
    EXPECT_THROW(chip->returnAddressOfCall(), DEBUG_ERROR);
    chip->setPC(kEntry + 2);
    EXPECT_EQ(chip->returnAddressOfCall(), kEntry + 6);
}

TEST_F(BoardChip, RepliesThatFailTheirChecks) {
    uint32_t five[5] = {};
    const uint32_t received = link->userReceived;
    chip->readBlock(five, 0x1100, 5);
    EXPECT_EQ(link->userReceived - received, 20u); // five words come as twenty
    EXPECT_EQ(five[1], 55u);
    // A block reply that announces 19 words.
    link->tamper = [](uint32_t *reply) {
        if (reply[0] == 3)
            reply[2] = 19;
    };
    try {
        chip->readBlock(five, 0x1100, 5);
        ADD_FAILURE() << "no error";
    } catch (const DEBUG_ERROR_RESIDENT &error) {
        EXPECT_STREQ(error.what(), "error in resident message");
    }
    // A block whose checksum is off: the words are in the buffer all the same.
    link->tamper = [](uint32_t *reply) {
        if (reply[0] == 3)
            reply[1] += 1;
    };
    uint32_t got[5] = {};
    EXPECT_THROW(chip->readBlock(got, 0x1100, 5), DEBUG_ERROR_RESIDENT_CHECKSUM);
    EXPECT_EQ(got[1], 55u);
    // A word read whose reply names another address.
    link->tamper = [](uint32_t *reply) {
        if (reply[0] == 2)
            reply[2] += 1;
    };
    EXPECT_THROW(chip->readWord(0x1101), DEBUG_ERROR_RESIDENT);
    link->tamper = nullptr;
    EXPECT_EQ(chip->readWord(0x1101), 55u); // the link is still in step
}

TEST_F(BoardChip, AttachingToTheRunningMonitor) {
    // Nothing runs: a forced stop is refused, attaching without one greets the monitor again.
    EXPECT_THROW(link->connect(0, 1), BRD_ERROR_NOT_RUNNED);
    EXPECT_EQ(link->connect(0, 0), 0);
    EXPECT_EQ(chip->readWord(0x1101), 55u);
}

TEST_F(BoardChip, LostWhenAStopIsNeverAnswered) {
    chip->writeBlock(kLoop.data(), 0x2000, uint32_t(kLoop.size()));
    chip->setPC(0x2000);
    link->deaf = true;
    std::atomic<bool> failed{false};
    std::thread worker([&] {
        try {
            chip->run();
        } catch (...) {
            failed = true;
        }
    });
    while (!link->runSent && !failed)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(chip->stop(300), 0);
    worker.join();
    ASSERT_FALSE(failed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(chip->isRunning(), 0);
    const DEBUG_UNIC_EVENT *event = chip->getEvent();
    EXPECT_EQ(event->kind, 5);
    EXPECT_EQ(event->address, 0xFFFFFFFFu);
    EXPECT_NE(chip->stop(0), 0);
    // Lost: nothing else works until the board is reset.
    uint32_t words[2];
    const std::function<void()> refused[] = {
        [&] { chip->getPC(); },
        [&] { chip->readWord(0x1101); },
        [&] { chip->readBlock(words, 0x1100, 2); },
        [&] { chip->writeWord(0x3000, 1); },
        [&] { chip->step(); },
        [&] { chip->run(); },
        [&] { chip->setBreakpoint(0x3000); },
        [&] { chip->getRegister(0); },
        [&] { chip->closeProcess(); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_THROW(refused[i](), DEBUG_ERROR_RUNNED) << i;
}

} // namespace
