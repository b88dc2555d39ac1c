// The emulator's chip-debug object: loading executables, memory and register access,
// breakpoints, run, step, step over and stop.
#include "emulator/EmulatorDebug.h"
#include "emulator/tests/Encode.h"
#include "emulator/tests/ProgramFile.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using namespace enc;
namespace fs = std::filesystem;

struct TempDir : kvtest::ScratchDir {
    TempDir() : ScratchDir("kvemu") {}
    std::string file(const char *name) const { return *this / name; }
};

struct Emulator {
    // 64000 words per bank make 63999 the last address of the first bank; the tests of memory
    // bounds count on this number.
    explicit Emulator(uint32_t options = Korchip::kInterrupts, KorchipWarning warning = {})
        : chip(64000, options, std::move(warning)), debug(&chip) {}

    // Writes the spec to p.abs in the scratch directory and loads it back through the ELF reader.
    // A second call overwrites the same file, and the reader is gone when the call returns, so
    // later checks see only what reached the chip.
    void load(const ProgramSpec &spec) {
        std::string path = dir.file("p.abs");
        writeProgram(path, spec);
        ELF elf(path.c_str(), ELF_CMD_READ);
        debug.loadProgram(elf);
    }
    // Places words in memory and opens a process at `pc` without a file.
    void place(uint32_t address, std::initializer_list<uint32_t> words, uint32_t pc) {
        for (uint32_t w : words)
            chip.writeWord(address++, w);
        debug.setProcessName("placed");
        debug.setPC(pc);
        // Register 7 is the stack pointer. 0x8000 is even, inside the bank and far above the
        // placed code, so return addresses overwrite no instructions.
        debug.setRegister(7, 0x8000);
    }

    TempDir dir;
    // Must stay declared before the debug object, which takes its address: members are built in
    // this order and destroyed in reverse.
    Korchip chip;
    DBG_UNI_EMULATOR debug;
};

// Gives the text of an exception of type E or derived from it. Any other exception passes through
// and fails the test, and a call that throws nothing yields a text that matches no expected one.
template <typename E, typename F> std::string failure(F f) {
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return "no exception";
}

// ELF_ERROR gives its text through Message(), so the template above, which calls what(), does not
// serve here.
std::string elfFailure(const std::function<void()> &f) {
    try {
        f();
    } catch (const ELF_ERROR &e) {
        return e.Message();
    }
    return "no exception";
}

TEST(EmulatorLoad, LoadsSegmentsAndOpensAProcess) {
    Emulator e;
    ProgramSpec spec = returning(7, 0x100);
    // The last number is extra memory in bytes beyond the file data. Three words are loaded at
    // 0x80000010 to 0x80000012, 8 bytes zero the next two, and 0x80000015 keeps the chip's fill
    // value 0xBBBBBBBB.
    spec.segments.push_back({0x80000010u, {1, 2, 3}, 8});
    e.load(spec);
    EXPECT_TRUE(e.debug.hasProcess());
    EXPECT_EQ(e.debug.getPC(), 0x100u);
    EXPECT_EQ(e.debug.readWord(0x101), 7u);
    EXPECT_EQ(e.debug.readWord(0x80000012u), 3u);
    EXPECT_EQ(e.debug.readWord(0x80000013u), 0u); // zero-filled up to p_memsz
    EXPECT_EQ(e.debug.readWord(0x80000015u), 0xBBBBBBBBu);
    EXPECT_EQ(std::string(e.debug.getProcessName()), e.dir.file("p.abs"));
    // With a process open but nothing run yet there is no event to give; after closeProcess the
    // same call fails with a different type and text.
    EXPECT_EQ(failure<DEBUG_ERROR_UNREALISED>([&] { e.debug.getEvent(); }),
              "this path not yet realised");
    e.debug.closeProcess();
    EXPECT_EQ(failure<DEBUG_ERROR_NOPROCESS>([&] { e.debug.getEvent(); }),
              "no active process to debug");
}

TEST(EmulatorLoad, BigEndianWordsArriveInHostOrder) {
    Emulator e;
    ProgramSpec spec = returning(0x12345678);
    // The file now holds each word with its most significant byte first; unswapped on a
    // little-endian host, the constant would read as 0x78563412.
    spec.bigEndian = true;
    e.load(spec);
    EXPECT_EQ(e.debug.readWord(0x101), 0x12345678u);
}

TEST(EmulatorLoad, RefusedPrograms) {
    struct Case {
        const char *name;
        std::function<void(ProgramSpec &)> change;
        std::string text;
    };
    // Two cases probe the end of memory: from 63995 only five words remain up to 63999, and a
    // p_memsz of 0xFFFFFFFF bytes is about 2^30 words against a bank of 64000.
    const Case cases[] = {
        {"machine 18", [](ProgramSpec &s) { s.machine = 18; },
         "target and file have different target machines"},
        {"relocatable object", [](ProgramSpec &s) { s.type = ET_REL; }, "common error in debugger"},
        {"no program headers", [](ProgramSpec &s) { s.segments.clear(); },
         "common error in debugger"},
        {"segment past the bank", [](ProgramSpec &s) { s.segments[0].address = 63995; },
         "program can not fit in memory"},
        {"huge p_memsz",
         [](ProgramSpec &s) { s.tweak = [](Elf32_Phdr *p) { p[0].p_memsz = 0xFFFFFFFF; }; },
         "program can not fit in memory"},
    };
    for (const Case &k : cases) {
        Emulator e;
        ProgramSpec spec = returning(1);
        k.change(spec);
        EXPECT_EQ(failure<DEBUG_ERROR>([&] { e.load(spec); }), k.text) << k.name;
        // A refused program must not leave a half-opened process behind.
        EXPECT_FALSE(e.debug.hasProcess()) << k.name;
    }
}

TEST(EmulatorLoad, UntrustedSegmentSizes) {
    Emulator e;
    ProgramSpec spec = returning(1);
    // One word more in the file than the segment has in memory.
    spec.tweak = [](Elf32_Phdr *p) { p[0].p_filesz = p[0].p_memsz + 4; };
    EXPECT_EQ(elfFailure([&] { e.load(spec); }), "Elf Error - invalid size of segment");
    // The sizes are valid again here, but the data would start far beyond the end of the small
    // file.
    spec.tweak = [](Elf32_Phdr *p) { p[0].p_offset = 0x7FFFFFF0; };
    EXPECT_EQ(elfFailure([&] { e.load(spec); }), "Elf Error - can not load program segment");
    EXPECT_FALSE(e.debug.hasProcess());
    // An empty segment loads nothing and is accepted where its start fits.
    spec = returning(1);
    // 64000 is one past the last word, so start plus length equals the bank size exactly. The same
    // emulator is used after two failed loads, which must not hinder this one.
    spec.segments.push_back({64000, {}, 0});
    e.load(spec);
    EXPECT_TRUE(e.debug.hasProcess());
}

TEST(EmulatorMemory, ReadsNeverThrow) {
    Emulator e;
    // The address lies in the gap between the first bank and the next one at 0x40000000. Reads
    // there give all ones, while a write throws the chip's plain text.
    EXPECT_EQ(e.debug.readWord(0x3FFFFFFF), 0xFFFFFFFFu);
    EXPECT_THROW(e.debug.writeWord(0x3FFFFFFF, 1), const char *);
    uint32_t low = 0, high = 0;
    e.debug.writeDword(10, 0x1111, 0x2222);
    e.debug.readDword(10, low, high);
    EXPECT_EQ(low, 0x1111u);
    EXPECT_EQ(high, 0x2222u);
    // A 64-bit access needs an even address; at 11 both halves come back as all ones, though words
    // 10 and 11 are readable singly.
    e.debug.readDword(11, low, high);
    EXPECT_EQ(low, 0xFFFFFFFFu);
    EXPECT_EQ(high, 0xFFFFFFFFu);
    uint32_t block[4];
    // Covers 63998 to 64001: element 1 is the last real word, still at its fill value, and element
    // 2 the first one outside.
    e.debug.readBlock(block, 63998, 4);
    EXPECT_EQ(block[1], 0xBBBBBBBBu);
    EXPECT_EQ(block[2], 0xFFFFFFFFu);
    EXPECT_THROW(e.debug.readBlock(nullptr, 0, 1), DEBUG_ERROR_NULLPARAMETER);
    const uint32_t words[3] = {5, 6, 7};
    e.debug.writeBlock(words, 63998, 3); // the word past the bank is skipped
    EXPECT_EQ(e.debug.readWord(63999), 6u);
    // Unlike writeBlock, fillBlock throws at the first word outside, but the words before it are
    // already filled, as the next check shows.
    EXPECT_THROW(e.debug.fillBlock(63998, 3, 9), DEBUG_ERROR);
    EXPECT_EQ(e.debug.readWord(63998), 9u);
}

TEST(EmulatorRegisters, Maps) {
    Emulator e;
    e.place(0, {skip()}, 0);
    EXPECT_THROW(e.debug.getRegister(32), DEBUG_ERROR);
    EXPECT_THROW(e.debug.getRegister(64), DEBUG_ERROR);
    // Numbers 29, 31, 61 and 287 all reach one register, and 47 shows it as the high half of a
    // 64-bit value.
    e.debug.setRegister(31, 0x1234);
    EXPECT_EQ(e.debug.getRegister(29), 0x1234u);
    EXPECT_EQ(e.debug.getRegister(61), 0x1234u);
    EXPECT_EQ(e.debug.getRegister(256 + 31), 0x1234u);
    uint32_t high, low;
    e.debug.getRegister64(47, high, low);
    EXPECT_EQ(high, 0x1234u);
    EXPECT_EQ(low, 0u);
    // Number 45 is not symmetric: a write goes to DOR0, but a read does not return the value
    // written.
    e.debug.setRegister64(45, 0xAA, 0xBB);
    EXPECT_EQ(e.chip.registers().get64(Reg::DOR0), 0x000000AA000000BBull);
    e.debug.getRegister64(45, high, low);
    EXPECT_EQ(high, 0u);
    // A pair number splits into two registers: the high half is 17 (GR1) and the low half is 1.
    e.debug.setRegister64(33, 0x11, 0x22);
    EXPECT_EQ(e.debug.getRegister(17), 0x11u);
    EXPECT_EQ(e.debug.getRegister(1), 0x22u);
    e.debug.setRegister(49, 0xFFFFFFFF);
    EXPECT_EQ(e.debug.getRegister(49), 0xAAAAAAAAu);
    EXPECT_THROW(e.debug.getRegister64(16, high, low), DEBUG_ERROR);
    EXPECT_TRUE(e.debug.isRegister64(60));
    EXPECT_FALSE(e.debug.isRegister64(61));
}

TEST(EmulatorBreakpoints, SetClearAndCollidingAddresses) {
    Emulator e;
    e.place(0, {skip()}, 0);
    e.debug.setBreakpoint(5);
    EXPECT_THROW(e.debug.setBreakpoint(5), DEBUG_ERROR);
    e.debug.clearBreakpoint(5);
    EXPECT_THROW(e.debug.clearBreakpoint(5), DEBUG_ERROR);
    BreakpointSet set;
    // Steps of kBuckets put all 300 addresses into bucket 7, forcing it to grow. Clearing later
    // empties the bucket but keeps its capacity of 479.
    for (uint32_t i = 0; i < 300; ++i)
        set.insert(7 + i * BreakpointSet::kBuckets);
    EXPECT_EQ(set.capacityOfBucket(7), 479u);
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_TRUE(set.contains(7 + i * BreakpointSet::kBuckets)) << i;
    EXPECT_TRUE(set.remove(7 + 5 * BreakpointSet::kBuckets));
    EXPECT_FALSE(set.contains(7 + 5 * BreakpointSet::kBuckets));
    EXPECT_TRUE(set.contains(7 + 6 * BreakpointSet::kBuckets));
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(set.capacityOfBucket(7), 479u);
    EXPECT_FALSE(set.contains(7 + 6 * BreakpointSet::kBuckets));
    // Addresses that share their low 16 bits: removing one keeps the others found.
    for (uint32_t high : {0u, 1u, 0x8000u})
        set.insert(high << 16 | 0x1234);
    EXPECT_TRUE(set.remove(0x1234));
    EXPECT_FALSE(set.contains(0x1234));
    EXPECT_TRUE(set.contains(0x11234));
    EXPECT_TRUE(set.remove(0x11234));
    EXPECT_TRUE(set.contains(0x80001234u));
    EXPECT_TRUE(set.remove(0x80001234u));
    EXPECT_FALSE(set.contains(0x80001234u));
}

TEST(EmulatorInstructions, WordTests) {
    Emulator e;
    e.place(0x100, {0x42300000u, jumpLong(2, 0, kAlways, true), 0x200, ret()}, 0x101);
    EXPECT_TRUE(e.debug.isCallAtPC());
    // The call at odd 0x101 returns to 0x104, as does the one at 0x100 in placeCall, so the return
    // address is not a fixed distance from the call.
    EXPECT_EQ(e.debug.returnAddressOfCall(), 0x104u);
    EXPECT_THROW(e.debug.isLongInstruction(0x100), DEBUG_ERROR);
    EXPECT_TRUE(e.debug.isLongInstruction(0x101));
    EXPECT_FALSE(e.debug.isLongInstruction(0x3FFFFFFF)); // reads as 0xFFFFFFFF
    e.debug.setPC(0x103);
    EXPECT_TRUE(e.debug.isReturnAtPC());
    EXPECT_THROW(e.debug.returnAddressOfCall(), DEBUG_ERROR);
}

TEST(EmulatorRun, BreakpointBadInstructionAndStep) {
    Emulator e;
    e.place(0x10, {skip(), skip(), skip(), 0x10200000u, skip()}, 0x10);
    e.debug.setBreakpoint(0x12);
    e.debug.run();
    EXPECT_FALSE(e.debug.isRunning());
    // Event kinds in these tests: 1 is a breakpoint, 2 a fault, 3 a finished step and 4 a stop
    // request.
    EXPECT_EQ(e.debug.getEvent()->kind, 1);
    EXPECT_EQ(e.debug.getEvent()->address, 0x12u);
    // A run from a breakpoint executes its instruction first.
    e.debug.run();
    const DEBUG_UNIC_EVENT *bad = e.debug.getEvent();
    EXPECT_EQ(bad->kind, 2);
    EXPECT_EQ(bad->address, 0x13u);
    EXPECT_STREQ(bad->what(),
                 "emulator error: illegal instruction( reserved/prohibited bit combination "
                 "&etc. )\n");
    // The fault left the PC on the bad word at 0x13, so a step meets it again.
    EXPECT_EQ(e.debug.step()->kind, 2);
    e.debug.setPC(0x10);
    EXPECT_EQ(e.debug.step()->kind, 3);
    // The step from 0x11 lands on the breakpoint at 0x12 and reports kind 1 instead of 3.
    DEBUG_UNIC_EVENT *onBreak = e.debug.step();
    EXPECT_EQ(onBreak->kind, 1);
    EXPECT_EQ(e.debug.getPC(), 0x12u);
    // An address outside memory fails with the bound text.
    e.debug.setPC(0x3FFFFFF0);
    EXPECT_STREQ(e.debug.step()->what(), kOutOfBoundsText);
}

// The call at 0x100 goes to 0x200, which returns to 0x104.
void placeCall(Emulator &e) {
    // The long call fills 0x100 and 0x101, and its two delay slots are 0x102 and 0x103. The skips
    // from 0x202 on serve as the delay slots of the return.
    e.place(0x100, {jumpLong(2, 0, kAlways, true), 0x200, skip(), skip(), skip()}, 0x100);
    e.chip.writeWord(0x200, skip());
    e.chip.writeWord(0x201, ret());
    for (uint32_t a = 0x202; a < 0x206; ++a)
        e.chip.writeWord(a, skip());
}

TEST(EmulatorRun, StepOver) {
    {
        Emulator e;
        placeCall(e);
        e.debug.stepOver();
        EXPECT_EQ(e.debug.getEvent()->kind, 3);
        EXPECT_EQ(e.debug.getPC(), 0x104u);
        EXPECT_THROW(e.debug.clearBreakpoint(0x104), DEBUG_ERROR); // the temporary one is gone
    }
    {
        // A user breakpoint at the return address is reported as the step's end, and stays.
        Emulator e;
        placeCall(e);
        e.debug.setBreakpoint(0x104);
        e.debug.stepOver();
        EXPECT_EQ(e.debug.getEvent()->kind, 3);
        // Succeeds only if the user's breakpoint survived the removal of the temporary one.
        e.debug.clearBreakpoint(0x104);
    }
    {
        // Another breakpoint first: the step ends there and the temporary breakpoint is gone.
        Emulator e;
        placeCall(e);
        e.debug.setBreakpoint(0x201);
        e.debug.stepOver();
        EXPECT_EQ(e.debug.getEvent()->kind, 1);
        EXPECT_EQ(e.debug.getEvent()->address, 0x201u);
        EXPECT_THROW(e.debug.clearBreakpoint(0x104), DEBUG_ERROR);
    }
    {
        // Not at a call: a single step.
        Emulator e;
        e.place(0x10, {skip(), skip()}, 0x10);
        e.debug.stepOver();
        EXPECT_EQ(e.debug.getEvent()->kind, 3);
        EXPECT_EQ(e.debug.getPC(), 0x11u);
    }
}

TEST(EmulatorRun, StopRequestDuringTheInstructionThatReachesABreakpoint) {
    DBG_UNI_EMULATOR *debug = nullptr;
    int stops = 0;
    // The warning callback runs inside the instruction, while the run is in progress.
    Emulator e(Korchip::kInterrupts | Korchip::kOddStackCheck, [&](uint32_t pc, const char *) {
        // The counter lets only the first warning at 0x11 request a stop. That instruction also
        // reaches the breakpoint at 0x12, so both endings compete.
        if (pc == 0x11 && !stops++) {
            EXPECT_EQ(debug->stop(0), 1);
        }
    });
    // The callback needs the debug object, which exists only after construction, so the pointer is
    // set here, before the run. The odd stack pointer 0x8001 then triggers the warning.
    debug = &e.debug;
    e.place(0x10, {skip(), skip(), skip(), skip()}, 0x10);
    e.debug.setRegister(7, 0x8001);
    e.debug.setBreakpoint(0x12);
    e.debug.run();
    EXPECT_EQ(e.debug.getEvent()->kind, 1);
    e.debug.run();
    // The breakpoint won the first run, but the request stayed pending: this run executes the word
    // at 0x12 and stops at 0x13. With no run in progress, stop returns 0.
    EXPECT_EQ(e.debug.getEvent()->kind, 4);
    EXPECT_EQ(e.debug.getEvent()->address, 0x13u);
    EXPECT_EQ(e.debug.stop(0), 0);
}

TEST(EmulatorRun, StopFromAnotherThread) {
    Emulator e;
    e.place(0x10, {jump(2, 1), skip(), skip(), skip()}, 0x10);
    e.debug.setRegister(17, 0x10); // GR1: the loop jumps to itself
    std::thread stopper([&] {
        // Waits for the run to begin, since a request made too early could be lost and the endless
        // loop would then never finish.
        while (!e.debug.isRunning())
            std::this_thread::yield();
        e.debug.stop(0);
    });
    e.debug.run();
    stopper.join();
    EXPECT_EQ(e.debug.getEvent()->kind, 4);
    EXPECT_THROW(DBG_UNI_EMULATOR(nullptr), DEBUG_ERROR);
}

} // namespace
