// The decoded path against the executors: the same programs run on a chip that runs
// instructions from its decoded cache and on one that decodes each instruction again, and every
// register word, the jump state, every memory word and the fault must agree.
#include "debugger/kvrun/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr uint32_t kBank = 4096;

// Steps until a fault or `steps` instructions; the fault text, or "".
std::string runSteps(Korchip &chip, unsigned steps) {
    try {
        while (steps--)
            chip.stepInstruction();
    } catch (const XBASE &e) {
        return e.what();
    } catch (const char *text) {
        return text;
    }
    return "";
}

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

} // namespace
