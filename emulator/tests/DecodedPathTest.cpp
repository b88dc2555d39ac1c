// The decoded path against the executors: the same programs run on a chip that runs
// instructions from its decoded cache and on one that decodes each instruction again, and every
// register word, the jump state, every memory word and the fault must agree. The batch loop is
// checked the same way against single steps: it must stop after the same instruction, with the
// same state, when the PC reaches a marked address, a stop is requested or an instruction
// faults, also when interrupts, timers, the trace trap and changed code come in mid-batch.
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kBank = 4096;

void expectSameState(Korchip &decoded, Korchip &plain, const std::string &what) {
    for (unsigned i = 0; i < RW_COUNT; ++i)
        ASSERT_EQ(decoded.registers().word[i], plain.registers().word[i])
            << what << ": register word " << i;
    ASSERT_EQ(decoded.jumpState(), plain.jumpState()) << what;
    // The program may have moved the boundaries; the memory is compared at the first ones.
    decoded.setBoundaries(0xE0000000u, 0xE0000000u);
    plain.setBoundaries(0xE0000000u, 0xE0000000u);
    for (uint32_t start : {0u, 0x40000000u, 0x80000000u, 0xC0000000u})
        for (uint32_t a = start; a < start + kBank; ++a)
            ASSERT_EQ(decoded.readWord(a), plain.readWord(a)) << what << std::hex << ": word " << a;
}

// Random instructions of the address unit with random scalar parts, operands near the
// program so that loads, stores and jumps mostly stay in memory (and stores hit the code).
uint32_t randomWord(std::mt19937 &rng) {
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    const unsigned n = pick(8), reg = pick(64);
    uint32_t w;
    switch (pick(12)) {
    case 0:
        w = enc::skip();
        break;
    case 1:
        w = enc::skipLong();
        break;
    case 2:
        w = enc::move(pick(4) ? pick(24) : reg, pick(4) ? pick(24) : reg);
        break;
    case 3:
    case 4:
        w = enc::loadStore(pick(8), n, pick(4) ? pick(24) : reg, pick(2));
        break;
    case 5:
        w = enc::loadStoreLong(pick(4), n, reg, pick(2));
        break;
    case 6:
        w = enc::loadConst(pick(4) ? pick(24) : reg);
        break;
    case 7:
        w = enc::addrArith(pick(4), n, pick(8));
        break;
    case 8:
        w = enc::jump(pick(4), n, pick(16), pick(2));
        break;
    case 9:
        w = enc::jumpLong(pick(4), n, pick(16), pick(2));
        break;
    case 10:
        w = enc::pswBits(pick(2));
        break;
    default:
        w = rng(); // any word, the vector unit and illegal ones among them
        return w;
    }
    switch (pick(4)) {
    case 0:
        return w | enc::arith(pick(16), pick(8), pick(8), pick(8), pick(2));
    case 1:
        return w | enc::logic(pick(16), pick(8), pick(8), pick(8), pick(2));
    case 2:
        return w | enc::shift(pick(4), pick(64), pick(8), pick(8));
    default:
        return w;
    }
}

TEST(DecodedPath, RandomProgramsGiveTheSameStateAsTheExecutors) {
    for (uint32_t options : {uint32_t(Korchip::kInterrupts), uint32_t(Korchip::kKV2104)}) {
        for (unsigned seed = 0; seed < 400; ++seed) {
            std::mt19937 rng(seed);
            Korchip decoded(kBank, options, nullptr), plain(kBank, options, nullptr);
            plain.setDecoding(false);
            for (Korchip *chip : {&decoded, &plain}) {
                std::mt19937 same(seed);
                for (uint32_t a = 0; a < 256; ++a)
                    chip->writeWord(a, randomWord(same));
                for (unsigned i = 0; i < 8; ++i) {
                    chip->registers().word[RW_GR0 + i] = same() % 512;
                    chip->registers().word[RW_AR0 + i] = 2 * (same() % 256);
                }
                chip->registers().word[RW_PSW] = same() & 0xF;
                chip->setPC(0);
            }
            const std::string what = "seed " + std::to_string(seed);
            const std::string fault = runSteps(decoded, 300);
            ASSERT_EQ(fault, runSteps(plain, 300)) << what;
            expectSameState(decoded, plain, what);
        }
    }
}

// The decoded entry of a word is checked against memory on every fetch: words changed by a
// store, by the debugger and through the board's storage all run as their new selves.
TEST(DecodedPath, ChangedCodeRunsAsWritten) {
    ChipHarness h;
    // 0: gr1 = gr1 + 1 with no operation; 1: [ar2] = gr3 (ar2 points at word 0).
    const uint32_t increment = enc::skip() | enc::arith(2, 1, 0, 1);
    h.put(0, {increment, enc::loadStore(4, 2, 19, true)}); // 19: the field of gr3
    h.reg(Reg::AR2) = 0;
    h.reg(Reg::GR3) = enc::skip() | enc::arith(2, 1, 0, 4); // gr4 = gr1 + 1
    h.steps(2);
    EXPECT_EQ(h.get(Reg::GR1), 1u);
    h.chip.setPC(0);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR1), 1u);
    EXPECT_EQ(h.get(Reg::GR4), 2u);
    h.chip.storage(0, 1)[0] = increment;
    h.chip.setPC(0);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR1), 2u);
    h.chip.writeWord(0, enc::skip() | enc::arith(2, 1, 0, 5));
    h.chip.setPC(0);
    h.steps(1);
    EXPECT_EQ(h.get(Reg::GR5), 3u);
}

// Breakpoint-like marks in the batch loop's form: a byte per value of the low 16 bits.
struct Marks {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000);
    void set(uint32_t a) { bytes[a & 0xFFFF] = 1; }
    bool has(uint32_t a) const { return bytes[a & 0xFFFF]; }
};

// One batch: the fault text ("" when it stopped at a mark or on the request) and the PC it
// reports.
std::string runBatch(Korchip &chip, const Marks &marks, const std::atomic<int32_t> &stop,
                     uint32_t &pc) {
    pc = chip.getPC();
    try {
        chip.runBatch(marks.bytes.data(), stop, pc);
    } catch (const XBASE &e) {
        return e.what();
    } catch (const char *text) {
        return text;
    }
    return "";
}

// The same by single steps on the plain path: false when neither a mark nor a fault came
// within `limit` steps.
bool stepUntilMark(Korchip &chip, const Marks &marks, unsigned limit, std::string &fault,
                   uint32_t &pc) {
    fault.clear();
    for (unsigned i = 0; i < limit; ++i) {
        pc = chip.getPC();
        fault = runSteps(chip, 1);
        if (!fault.empty())
            return true;
        pc = chip.getPC();
        if (marks.has(pc))
            return true;
    }
    return false;
}

// Runs both chips batch against steps for up to `rounds` stops; the chips start alike.
void expectSameBatches(Korchip &batched, Korchip &stepped, const Marks &marks, unsigned rounds,
                       const std::string &what) {
    const std::atomic<int32_t> noStop{0};
    for (unsigned round = 0; round < rounds; ++round) {
        std::string expected, fault;
        uint32_t expectedPc, pc;
        if (!stepUntilMark(stepped, marks, 3000, expected, expectedPc))
            return; // a loop that reaches no mark: the batch would not come back
        fault = runBatch(batched, marks, noStop, pc);
        const std::string where = what + ", round " + std::to_string(round);
        ASSERT_EQ(fault, expected) << where;
        ASSERT_EQ(pc, expectedPc) << where;
        expectSameState(batched, stepped, where);
        if (!fault.empty())
            return;
    }
}

// Random programs with random PSW control bits: interrupt masks and requests, timers about to
// overflow, the trace bit and FIFO resets make the batch loop move between its fast and its
// full cycle.
TEST(BatchLoop, RandomProgramsStopWhereSingleStepsDo) {
    for (uint32_t options : {uint32_t(Korchip::kInterrupts), uint32_t(Korchip::kKV2104)}) {
        for (unsigned seed = 0; seed < 300; ++seed) {
            Korchip batched(kBank, options, nullptr), stepped(kBank, options, nullptr);
            stepped.setDecoding(false);
            Marks marks;
            std::mt19937 rng(seed);
            for (unsigned i = 0; i < 24; ++i)
                marks.set(rng() % 300);
            for (Korchip *chip : {&batched, &stepped}) {
                std::mt19937 same(seed + 1000);
                for (uint32_t a = 0; a < 256; ++a)
                    chip->writeWord(a, randomWord(same));
                for (unsigned i = 0; i < 8; ++i) {
                    chip->registers().word[RW_GR0 + i] = same() % 512;
                    chip->registers().word[RW_AR0 + i] = 2 * (same() % 256);
                }
                uint32_t psw = same() & 0xF;
                if (seed % 2)
                    psw |= same() & 0x3FFE0; // interrupt masks, FIFO resets, timers
                if (seed % 7 == 0)
                    psw |= 0x10; // trace
                chip->registers().word[RW_PSW] = psw;
                chip->registers().word[RW_INTR] = seed % 3 ? 0 : same() & 0x1FF;
                chip->registers().word[RW_T0] = uint32_t(-int32_t(same() % 40));
                chip->registers().word[RW_T1] = uint32_t(-int32_t(same() % 40));
                chip->setPC(0);
            }
            expectSameBatches(batched, stepped, marks, 20, "seed " + std::to_string(seed));
        }
    }
}

// A counting loop (gr1 down from 40, a store and a move in its delay slots) in which things
// happen mid-batch; the batch must end where single steps reach the mark at the end.
struct LoopCase {
    const char *name;
    void (*setUp)(Korchip &chip);
};

void loop(Korchip &chip) {
    const uint32_t program[] = {
        enc::skip() | enc::arith(4, 1, 0, 1), // 0: gr1 = gr1 - 1
        enc::loadStore(4, 3, 18, true),       // 1: [ar3] = gr2
        enc::jumpLong(2, 0, 6),               // 2: if <>0 goto 0
        0,
        enc::skip() | enc::arith(6, 1, 2, 2, false), // 4: gr2 = gr1 + gr2 noflags
        enc::move(2, 19),                            // 5: ar2 = gr3
        enc::skip(),                                 // 6: the mark
    };
    for (uint32_t a = 0; a < sizeof program / sizeof program[0]; ++a)
        chip.writeWord(a, program[a]);
    chip.registers().word[RW_GR0 + 1] = 40;
    chip.registers().word[RW_AR0 + 3] = 0x100;
    chip.registers().word[RW_AR0 + 7] = 0x200;
    // Interrupt and trace vectors: an interrupt return and its delay slots.
    for (uint32_t a = 8; a < 80; ++a)
        chip.writeWord(a, a % 8 ? enc::skip() : enc::ret(enc::kAlways, true));
    chip.setPC(0);
}

const LoopCase kLoopCases[] = {
    {"plain", [](Korchip &) {}},
    {"timer interrupt mid-batch",
     [](Korchip &chip) {
         chip.registers().word[RW_T0] = uint32_t(-37);
         chip.registers().word[RW_PSW] = (1u << 18) | (1u << 13); // T0 on, its request enabled
     }},
    {"request pending from the start",
     [](Korchip &chip) {
         chip.registers().word[RW_PSW] = 1u << 9;
         chip.registers().word[RW_INTR] = 1u << 4;
     }},
    {"timers switched on by the program",
     [](Korchip &chip) {
         // 4 becomes "set PSW bits": T1 on and its request enabled.
         chip.writeWord(4, enc::pswBits(true));
         chip.writeWord(5, (1u << 16) | (1u << 5));
         chip.writeWord(6, enc::skip());
         chip.writeWord(7, enc::skip());
         chip.registers().word[RW_T1] = uint32_t(-50);
     }},
    {"trace", [](Korchip &chip) { chip.registers().word[RW_PSW] = 1u << 4; }},
    {"code rewritten by the loop",
     [](Korchip &chip) {
         // The store rewrites word 4 (the first delay slot) with the value of gr2, set to
         // "gr4 = gr1 + 1": from the second round on, that word runs as its new self.
         chip.registers().word[RW_AR0 + 3] = 4;
         chip.registers().word[RW_GR0 + 2] = enc::skip() | enc::arith(2, 1, 0, 4);
         chip.writeWord(4, enc::skip());
     }},
};

TEST(BatchLoop, EventsInsideABatch) {
    for (const LoopCase &c : kLoopCases) {
        Korchip batched(kBank, Korchip::kInterrupts, nullptr);
        Korchip stepped(kBank, Korchip::kInterrupts, nullptr);
        stepped.setDecoding(false);
        for (Korchip *chip : {&batched, &stepped}) {
            loop(*chip);
            c.setUp(*chip);
        }
        Marks marks;
        marks.set(6);
        std::string expected;
        uint32_t expectedPc;
        ASSERT_TRUE(stepUntilMark(stepped, marks, 5000, expected, expectedPc)) << c.name;
        ASSERT_EQ(expected, "") << c.name;
        const std::atomic<int32_t> noStop{0};
        uint32_t pc;
        EXPECT_EQ(runBatch(batched, marks, noStop, pc), "") << c.name;
        EXPECT_EQ(pc, 6u) << c.name;
        expectSameState(batched, stepped, c.name);
    }
}

// Every addition code, with and without flags, on operands at the edges of carry and overflow:
// the batch loop's own forms of a no-operation with an addition against the executors.
TEST(BatchLoop, AdditionsSetTheFlagsOfTheExecutors) {
    const uint32_t edges[] = {0,           1,           2,           0x7FFFFFFEu, 0x7FFFFFFFu,
                              0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x12345678u};
    const std::atomic<int32_t> noStop{0};
    Marks marks;
    marks.set(1);
    Korchip batched(kBank, Korchip::kInterrupts, nullptr);
    Korchip stepped(kBank, Korchip::kInterrupts, nullptr);
    stepped.setDecoding(false);
    for (unsigned code = 0; code < 16; ++code)
        for (bool flags : {false, true}) {
            for (Korchip *chip : {&batched, &stepped})
                chip->writeWord(0, enc::skip() | enc::arith(code, 1, 2, 3, flags));
            for (uint32_t a : edges)
                for (uint32_t x : edges)
                    for (uint32_t carry : {0u, 1u}) {
                        for (Korchip *chip : {&batched, &stepped}) {
                            uint32_t *r = chip->registers().word;
                            r[RW_GR0 + 1] = a;
                            r[RW_GR0 + 2] = x;
                            r[RW_GR0 + 3] = 0;
                            r[RW_PSW] = carry;
                            chip->setPC(0);
                        }
                        const std::string what = "code " + std::to_string(code) + " flags " +
                                                 std::to_string(flags) + " a " + std::to_string(a) +
                                                 " x " + std::to_string(x) + " carry " +
                                                 std::to_string(carry);
                        uint32_t pc;
                        ASSERT_EQ(runBatch(batched, marks, noStop, pc), runSteps(stepped, 1))
                            << what;
                        ASSERT_EQ(pc, 1u) << what;
                        for (unsigned i = 0; i < RW_COUNT; ++i)
                            ASSERT_EQ(batched.registers().word[i], stepped.registers().word[i])
                                << what << ": register word " << i;
                    }
        }
}

// A mark inside the loop stops the batch on every pass; a stop request raised before the batch
// ends it after one instruction.
TEST(BatchLoop, MarksInsideTheLoopAndStopRequests) {
    Korchip batched(kBank, Korchip::kInterrupts, nullptr);
    Korchip stepped(kBank, Korchip::kInterrupts, nullptr);
    stepped.setDecoding(false);
    loop(batched);
    loop(stepped);
    Marks marks;
    marks.set(5); // PC after the first delay slot
    marks.set(6);
    expectSameBatches(batched, stepped, marks, 100, "mark in the loop");

    const std::atomic<int32_t> stop{1};
    Marks none;
    loop(batched);
    loop(stepped);
    for (unsigned i = 0; i < 12; ++i) {
        uint32_t pc;
        ASSERT_EQ(runBatch(batched, none, stop, pc), "");
        ASSERT_EQ(runSteps(stepped, 1), "");
        EXPECT_EQ(pc, stepped.getPC());
        expectSameState(batched, stepped, "stop " + std::to_string(i));
    }
}

// A fault inside a batch propagates with the PC after the last instruction that completed.
TEST(BatchLoop, FaultReportsThePcBeforeTheFaultingInstruction) {
    Korchip batched(kBank, Korchip::kInterrupts, nullptr);
    Korchip stepped(kBank, Korchip::kInterrupts, nullptr);
    stepped.setDecoding(false);
    for (Korchip *chip : {&batched, &stepped}) {
        loop(*chip);
        chip->writeWord(6, enc::jump(2, 0)); // goto gr0: 1, an odd address
        chip->registers().word[RW_GR0] = 1;
    }
    Marks none;
    std::string expected;
    uint32_t expectedPc;
    ASSERT_TRUE(stepUntilMark(stepped, none, 5000, expected, expectedPc));
    EXPECT_NE(expected, "");
    const std::atomic<int32_t> noStop{0};
    uint32_t pc;
    EXPECT_EQ(runBatch(batched, none, noStop, pc), expected);
    EXPECT_EQ(pc, expectedPc);
    EXPECT_EQ(pc, 6u);
    expectSameState(batched, stepped, "fault");
}

} // namespace
