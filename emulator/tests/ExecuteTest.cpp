// Instruction execution: the address unit, the delayed-jump pipeline, conditions, interrupts,
// the trace trap, the timers and the warnings.
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace enc;

// Scalar part meant to be ORed into an instruction word. Tests put it on words that must or must
// not run, so GR4 ends up counting how many of them executed.
const uint32_t kInc4 = arith(2, 4, 0, 4); // gr4 = gr4 + 1

// The jump at 0 is followed by increments at 1 to 4. Those at 1, 2 and 3 are delay slots and still
// run, while the one at 4 must not, so GR4 ends at 3. jumpState() is 1 while the jump is pending
// and returns to 0 once the PC has moved.
TEST(Pipeline, JumpTakesEffectAfterThreeDelaySlots) {
    ChipHarness h;
    h.put(0, {jump(2, 1), skip() | kInc4, skip() | kInc4, skip() | kInc4, skip() | kInc4});
    h.put(0x40, {skip()});
    h.reg(Reg::GR1) = 0x40;
    h.steps(1);
    EXPECT_EQ(h.chip.jumpState(), 1u);
    h.steps(3);
    EXPECT_EQ(h.chip.getPC(), 0x40u);
    EXPECT_EQ(h.chip.jumpState(), 0u);
    EXPECT_EQ(h.get(Reg::GR4), 3u);
}

TEST(Pipeline, OddJumpAndTwoWordSlot) {
    // A one-word jump at an odd address: the two-word instruction at j + 1 is its last slot.
    ChipHarness h;
    h.put(0, {skip(), jump(2, 1), loadConst(20), 0x77, skip() | kInc4});
    h.reg(Reg::GR1) = 0x40;
    // Three steps are the skip, the jump and the constant load that fills words 2 and 3. GR4 is
    // 0x77 rather than 0x78 because the increment at 4 lies beyond the last slot.
    h.steps(3);
    EXPECT_EQ(h.chip.getPC(), 0x40u);
    EXPECT_EQ(h.get(Reg::GR4), 0x77u);
}

TEST(Pipeline, Faults) {
    // Each case runs stepsBefore instructions normally and expects the next one to fail. The text
    // is compared in full, so its spelling, spacing and trailing newline are part of what is
    // checked.
    const FaultCase cases[] = {
        {"two-word instruction after a one-word jump at an even address",
         {jump(2, 1), loadConst(20), 5, skip()},
         1,
         "long instruction at odd address"},
        {"jump inside the delay slots",
         {jump(2, 1), jump(2, 1), skip(), skip()},
         1,
         "can't jump while previos jump incomplete"},
        {"return inside the delay slots",
         {jump(2, 1), ret(), skip(), skip()},
         1,
         "can't jump while previos jump incomplete"},
        {"jump to an odd address",
         {jump(2, 2), skip()},
         0,
         "error in emulator(jump to odd address)\n"},
        {"illegal combination",
         {0x10200000u, 0},
         0,
         "emulator error: illegal instruction( reserved/prohibited bit combination &etc. )\n"},
        {"move into INTR",
         {move(30, 16), 0},
         0,
         "error in emulator(invalid bit combination for target register)\n"},
        {"move from id 48",
         {move(16, 48), 0},
         0,
         "error in emulator(invalid bit combination for source register)\n"},
        {"move from id 29",
         {move(16, 29), 0},
         0,
         "emulator: internal error (logicaly or programmely impossible situation)\n"},
        {"load into INTR",
         {loadStore(4, 1, 30, false), 0},
         0,
         "error in emulator(invalid bit combination for target register)\n"},
        {"pair store at an odd address",
         {loadStore(4, 0, 32, true), 0},
         0,
         "error in emulator(64 bit access on odd address)\n"},
    };
    for (const FaultCase &k : cases) {
        // A fresh chip per case keeps a pending jump or a half-done instruction from leaking into
        // the next one.
        ChipHarness h;
        for (uint32_t i = 0; i < k.program.size(); ++i)
            h.put(i, {k.program[i]});
        // GR1 is a legal even jump target, GR2 an odd one for the odd-jump case, and AR0 is odd so
        // that the pair store through it is misaligned.
        h.reg(Reg::GR1) = 0x40;
        h.reg(Reg::GR2) = 0x41;
        h.reg(Reg::AR0) = 0x101;
        h.steps(k.stepsBefore);
        EXPECT_EQ(h.fault(), k.text) << k.name;
    }
}

// Address 63999 is still inside the 64000-word area, yet even a one-word skip placed there is
// refused with the out-of-bounds text.
TEST(Pipeline, LastWordOfAnAreaCannotHoldAnInstruction) {
    ChipHarness h;
    h.put(63999, {skip()});
    h.chip.setPC(63999);
    EXPECT_EQ(h.fault(), kOutOfBoundsText);
}

// A call pushes two words on an upward-growing stack: the return address at 0x8000 and the PSW at
// 0x8001, so AR7 goes from 0x8000 to 0x8002 and back. The two-word call at 0x100 has two slots,
// 0x102 and 0x103. The stacked address is 0x102, directly after the call, while the PC stands at
// 0x104 after the return and its three slots.
TEST(Pipeline, CallAndReturn) {
    ChipHarness h;
    h.put(0x100, {jumpLong(2, 0, kAlways, true), 0x200, skip(), skip()});
    h.put(0x200, {ret(), skip(), skip(), skip()});
    h.chip.setPC(0x100);
    h.reg(Reg::PSW) = 0x5;
    h.steps(3);
    EXPECT_EQ(h.chip.getPC(), 0x200u);
    EXPECT_EQ(h.get(Reg::AR7), 0x8002u);
    EXPECT_EQ(h.chip.readWord(0x8000), 0x102u);
    EXPECT_EQ(h.chip.readWord(0x8001), 0x5u);
    h.steps(4);
    EXPECT_EQ(h.chip.getPC(), 0x104u);
    EXPECT_EQ(h.get(Reg::AR7), 0x8000u);
}

TEST(Pipeline, Conditions) {
    // Indexed by the low three bits of the condition code. The parameters are bool, so flag bits 2
    // and 8 both arrive as true and v == n compares truth values, not masks.
    const std::function<bool(bool c, bool v, bool z, bool n)> holds[8] = {
        [](bool c, bool, bool, bool) { return !c; },
        [](bool, bool v, bool, bool) { return !v; },
        [](bool, bool, bool z, bool n) { return !z && !n; },
        [](bool, bool, bool, bool n) { return !n; },
        [](bool, bool v, bool z, bool n) { return !z && v == n; },
        [](bool, bool v, bool, bool n) { return v == n; },
        [](bool, bool, bool z, bool) { return !z; },
        [](bool, bool, bool, bool) { return true; },
    };
    // Covers all 16 codes against all 16 flag settings. With V and N set (flags 10), code 4 jumps
    // because Z is clear and V equals N, and code 12 does not.
    for (unsigned code = 0; code < 16; ++code)
        for (uint32_t flags = 0; flags < 16; ++flags) {
            ChipHarness h;
            h.put(0, {jump(2, 1, code), skip(), skip(), skip()});
            h.reg(Reg::GR1) = 0x40;
            h.reg(Reg::PSW) = flags;
            // Four steps run the jump and its three slots. A jump not taken simply walks on to
            // address 4.
            h.steps(4);
            bool want = holds[code & 7](flags & 1, flags & 2, flags & 4, flags & 8);
            // Bit 3 inverts the condition, which makes code 7 always jump and code 15 never.
            if (code & 8)
                want = !want;
            EXPECT_EQ(h.chip.getPC(), want ? 0x40u : 4u) << "code " << code << " flags " << flags;
        }
}

// One addressing mode with its expected effect, given AR1 = 0x100 and GR1 = 0x10.
struct ModeCase {
    unsigned mode;
    bool kv2104;
    unsigned reg; // 18 (GR2) or 34 (GAR2)
    // Address the load must use. Memory is filled so that a word holds its own address, so this is
    // also the value loaded.
    uint32_t address;
    // AR1 after the load, which shows whether the mode writes the address register back.
    uint32_t arAfter;
};

// From AR1 = 0x100 and GR1 = 0x10, mode 1 reads 0x110 and leaves that in AR1, while mode 5 reads
// 0x100 and adds GR1 afterwards. Mode 6 decrements before the access and mode 7 increments after
// it, by 1 for a single register and by 2 for a pair, hence 0xFF against 0xFE and 0x101 against
// 0x102.
TEST(AddressUnit, LoadModes) {
    const ModeCase cases[] = {
        {0, false, 18, 0x10, 0x100},  {1, false, 18, 0x110, 0x110}, {2, false, 18, 0x10, 0x10},
        {3, true, 18, 0x110, 0x100},  {4, false, 18, 0x100, 0x100}, {5, false, 18, 0x100, 0x110},
        {6, false, 18, 0xFF, 0xFF},   {7, false, 18, 0x100, 0x101}, {6, false, 34, 0xFE, 0xFE},
        {7, false, 34, 0x100, 0x102},
    };
    for (const ModeCase &k : cases) {
        ChipHarness h(Korchip::kInterrupts | (k.kv2104 ? uint32_t(Korchip::kKV2104) : 0u));
        // The range covers the accessed addresses from 0x10 to 0x110 and leaves the first words to
        // the program.
        for (uint32_t a = 0x8; a < 0x120; ++a)
            h.put(a, {a});
        h.put(0, {loadStore(k.mode, 1, k.reg, false), 0});
        h.reg(Reg::AR1) = 0x100;
        h.reg(Reg::GR1) = 0x10;
        h.steps(1);
        // A pair load puts the lower address into the AR half and the next word into the GR half.
        if (k.reg == 34) {
            EXPECT_EQ(h.get(Reg::AR2), k.address) << "mode " << k.mode;
            EXPECT_EQ(h.get(Reg::GR2), k.address + 1) << "mode " << k.mode;
        } else {
            EXPECT_EQ(h.get(Reg::GR2), k.address) << "mode " << k.mode;
        }
        EXPECT_EQ(h.get(Reg::AR1), k.arAfter) << "mode " << k.mode;
        EXPECT_EQ(h.chip.getPC(), 1u);
    }
    // Mode 3 outside KV2104 mode accesses nothing.
    ChipHarness h;
    h.put(0, {loadStore(3, 1, 18, false), 0});
    h.reg(Reg::GR2) = 0x55;
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR2), 0x55u);
}

// The four instructions build on each other through AR1. The pair store writes AR0 and GR0 at
// 0x200 and moves AR1 to 0x202; the long store adds 0x10 and writes GR4 at 0x212. The next two
// loads form their addresses from the PC and from the constant alone, and leave them in AR2 and
// AR3. One one-word and three two-word instructions end at PC 7.
TEST(AddressUnit, StoresAndLongForms) {
    ChipHarness h;
    h.put(0, {loadStore(7, 1, 32, true), loadStoreLong(1, 1, 20, true), 0x10,
              loadStoreLong(3, 2, 21, false), 0x30, loadStoreLong(2, 3, 22, false), 0x203});
    h.put(0x33, {0x4444});
    h.put(0x203, {0x6666});
    h.reg(Reg::AR1) = 0x200;
    h.reg(Reg::AR0) = 0xA0;
    h.reg(Reg::GR0) = 0x0B;
    h.reg(Reg::GR4) = 0xC4;
    h.steps(3);
    EXPECT_EQ(h.chip.readWord(0x200), 0xA0u);
    EXPECT_EQ(h.chip.readWord(0x201), 0x0Bu);
    EXPECT_EQ(h.chip.readWord(0x212), 0xC4u); // AR1 was 0x202 after the pair store
    EXPECT_EQ(h.get(Reg::AR1), 0x212u);
    EXPECT_EQ(h.get(Reg::GR5), 0x4444u); // PC + 0x30 at PC 3
    EXPECT_EQ(h.get(Reg::AR2), 0x33u);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR6), 0x6666u);
    EXPECT_EQ(h.get(Reg::AR3), 0x203u);
    EXPECT_EQ(h.chip.getPC(), 7u);
}

// Id 35 names a pair, so one constant lands in both AR3 and GR3, and the move then copies AR3 to
// GR0.
TEST(AddressUnit, MovesConstantsAndPsw) {
    ChipHarness h;
    h.put(0, {loadConst(35), 0x12345678, move(16, 3), loadStoreLong(0, 0, 15, false), 0x300,
              pswBits(true), 0x60, pswBits(false), 0x40, loadConst(57), 0xFFFFFFFF});
    h.put(0x300, {0x200});
    h.steps(2);
    EXPECT_EQ(h.get(Reg::GR3), 0x12345678u);
    EXPECT_EQ(h.get(Reg::AR3), 0x12345678u);
    EXPECT_EQ(h.get(Reg::GR0), 0x12345678u);
    h.steps(1); // a load into PC has no effect
    EXPECT_EQ(h.chip.getPC(), 5u);
    h.steps(2);
    // Setting 0x60 and then clearing 0x40 leaves 0x20, so these instructions change just the bits
    // named in their constant.
    EXPECT_EQ(h.get(Reg::PSW), 0x20u);
    h.steps(1);
    // SB does not read back as written: a constant of all ones leaves only the odd-numbered bits
    // set.
    EXPECT_EQ(h.chip.registers().get64(Reg::SB), 0xAAAAAAAAAAAAAAAAull);
}

TEST(AddressUnit, AddressArithmetic) {
    struct Case {
        uint32_t word;
        bool isLong, kv2104;
        unsigned target;
        uint32_t value;
    };
    const Case cases[] = {
        {addrArith(0, 1, 2), false, false, 2, 0x100},
        {addrArith(1, 1, 2), false, false, 2, 0x110},
        {addrArith(2, 1, 3), false, false, 3, 0x10},
        {addrArith(3, 1, 0), false, false, 0, 0x14},
        {addrArithLong(1, 1, 2), true, false, 2, 0x1100},
        {addrArithLong(2, 1, 2), true, false, 2, 0x1000},
        {addrArithLong(3, 1, 2), true, false, 2, 0x1004},
        // KV2104 mode takes the modified register from bits 18-16.
        {0x52100000u | 1u << 22 | 6u << 16, false, true, 6, 0x100},
    };
    for (const Case &k : cases) {
        ChipHarness h(Korchip::kInterrupts | (k.kv2104 ? uint32_t(Korchip::kKV2104) : 0u));
        // The program sits at 4 rather than 0 so that PC-relative results are distinct: 4 + 0x10 =
        // 0x14 for the short form and 4 + 0x1000 = 0x1004 for the long one. The second word is
        // present in every case, and the final PC of 5 or 6 shows whether it was consumed.
        h.put(4, {k.word, 0x1000});
        h.chip.setPC(4);
        h.reg(Reg::AR1) = 0x100;
        h.reg(Reg::GR1) = 0x10;
        h.steps(1);
        EXPECT_EQ(h.chip.registers().word[RW_AR0 + k.target], k.value) << std::hex << k.word;
        EXPECT_EQ(h.chip.getPC(), k.isLong ? 6u : 5u);
    }
}

// Address 0x20005 is out of bounds at first and throws a C string. After the single step that
// loads id 13 the same address can be written and read, so the new boundary holds as soon as that
// instruction ends.
TEST(AddressUnit, BoundariesMoveAtTheEndOfAConstantLoad) {
    ChipHarness h;
    h.put(0, {loadConst(13), 0x10000000, skip()});
    EXPECT_THROW(h.chip.readWord(0x20005), const char *);
    h.steps(1);
    h.chip.writeWord(0x20005, 1);
    EXPECT_EQ(h.chip.readWord(0x20005), 1u);
}

// Request 0x100 is enabled by PSW bit 13 and goes to address 0; request 0x001 is enabled by bit 5
// and goes to 64. With both pending the first wins, and only its own INTR bit is cleared, so 0x001
// stays pending.
TEST(Interrupts, EntryAndReturn) {
    struct Case {
        uint32_t intr, psw, vector;
    };
    for (const Case &k : {Case{0x100, 1u << 13, 0}, Case{0x001, 1u << 5, 64},
                          Case{0x101, (1u << 13) | (1u << 5), 0}}) {
        ChipHarness h;
        h.put(k.vector, {skip(), ret(kAlways, true), skip(), skip()});
        h.put(0x10, {skip(), skip()});
        h.chip.setPC(0x10);
        h.reg(Reg::INTR) = k.intr;
        h.reg(Reg::PSW) = k.psw;
        // One step both enters the handler and runs its first skip. The instruction at 0x10 has
        // not run, so 0x10 itself is stacked as the place to resume.
        h.steps(1);
        EXPECT_EQ(h.chip.readWord(0x8000), 0x10u);
        EXPECT_EQ(h.chip.readWord(0x8001), k.psw);
        EXPECT_EQ(h.get(Reg::AR7), 0x8002u);
        EXPECT_EQ(h.get(Reg::INTR), k.intr & ~(k.vector == 0 ? 0x100u : 0x001u));
        // With the PSW zeroed, the final check can pass only if the return restores it from the
        // stack. It also leaves no enable bit for the request still pending in the third case.
        h.reg(Reg::PSW) = 0;
        // The return stands at an odd address, so it has two slots, and three steps complete it.
        h.steps(3);
        EXPECT_EQ(h.chip.getPC(), 0x10u);
        EXPECT_EQ(h.get(Reg::PSW), k.psw);
    }
    // Without option 4 no interrupt is taken.
    ChipHarness off(0);
    off.put(0x10, {skip(), skip()});
    off.chip.setPC(0x10);
    off.reg(Reg::INTR) = 0x100;
    off.reg(Reg::PSW) = 1u << 13;
    off.steps(1);
    EXPECT_EQ(off.chip.getPC(), 0x11u);
}

// With PSW bit 0x10 set, the two-word skip first runs whole, to 0x12; the next step enters the
// trap at 72 and runs the skip there, reaching 73. The stacked PSW keeps the trace bit while the
// live PSW loses it, so the handler is not trapped in turn.
TEST(Interrupts, TraceTrapFollowsOneInstruction) {
    ChipHarness h;
    h.put(0x10, {skipLong(), 0, skip()});
    h.put(72, {skip(), 0});
    h.chip.setPC(0x10);
    h.reg(Reg::PSW) = 0x10;
    h.steps(1);
    EXPECT_EQ(h.chip.getPC(), 0x12u);
    h.steps(1);
    EXPECT_EQ(h.chip.getPC(), 73u);
    EXPECT_EQ(h.chip.readWord(0x8000), 0x12u);
    EXPECT_EQ(h.chip.readWord(0x8001), 0x10u);
    EXPECT_EQ(h.get(Reg::PSW), 0u);
}

// With PSW bit 18 set, T0 grows by one per step, and the wrap from 0xFFFFFFFF to 0 raises the
// request, not the arrival at 0xFFFFFFFF. Bit 13 is left clear, so the request stays visible in
// INTR instead of being taken.
TEST(Interrupts, TimerCrossingZeroRequestsAnInterrupt) {
    ChipHarness h;
    h.put(0, {skip(), skip(), skip()});
    h.reg(Reg::T0) = 0xFFFFFFFE;
    h.reg(Reg::PSW) = 1u << 18;
    h.steps(1);
    EXPECT_EQ(h.get(Reg::T0), 0xFFFFFFFFu);
    EXPECT_EQ(h.get(Reg::INTR), 0u);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::T0), 0u);
    EXPECT_EQ(h.get(Reg::INTR), 0x100u);
}

TEST(Warnings, OddStackAndSiliconBug) {
    // Declared before the harness because the callback keeps a reference to it and must not
    // outlive it.
    std::vector<std::pair<uint32_t, std::string>> seen;
    auto record = [&](uint32_t pc, const char *text) { seen.emplace_back(pc, text); };
    ChipHarness h(Korchip::kInterrupts | Korchip::kOddStackCheck | Korchip::kSiliconBugCheck,
                  record);
    h.put(0, {loadStore(4, 1, 18, false), addrArith(0, 1, 2), addrArith(0, 1, 2), skip()});
    h.reg(Reg::AR1) = 0x100;
    // The load at 0 followed by address arithmetic at 1 warns with PC 1. The same arithmetic at 2
    // follows no load and stays silent, so three steps give one entry.
    h.steps(3);
    // A fatal check, since indexing an empty vector below would be undefined.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0],
              std::make_pair(1u, std::string(" possible silicon bug 4 - (commands 3.1, 3.2)")));
    h.reg(Reg::AR7) = 0x8001;
    h.steps(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(3u, std::string("odd stack aligment")));
}

TEST(Registers, AluResultYieldsToTheInstructionsOwnWrite) {
    ChipHarness h;
    // The load writes GR4 itself, so the scalar result does not land there.
    h.put(0, {loadStore(4, 1, 20, false) | kInc4, skip() | kInc4});
    h.put(0x100, {0x99});
    h.reg(Reg::AR1) = 0x100;
    // The load's 0x99 survives in GR4. The same scalar part on a skip, which writes no register
    // itself, then lands and gives 0x9A.
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR4), 0x99u);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR4), 0x9Au);
}

} // namespace
