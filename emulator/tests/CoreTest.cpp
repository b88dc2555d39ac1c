// The emulator's memory banks, register cells and interrupt requests.
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

namespace {

// Catches only faults thrown as plain text, the form bound errors take. An exception object passes
// through and fails the calling test, so an odd-address fault can't be mistaken for a bound fault.
std::string readFault(const Korchip &chip, uint32_t address) {
    try {
        chip.readWord(address);
    } catch (const char *text) {
        return text;
    }
    return "";
}

TEST(Memory, EveryWordOfAnAreaIsReachableAndNoneBeyond) {
    Korchip chip(64000, 4, nullptr);
    // These are the starts of local banks 0 and 1 and global banks 0 and 1. Memory not yet written
    // reads as 0xBBBBBBBB, which shows that the last word, at offset 63999, exists.
    for (uint32_t start : {0u, 0x40000000u, 0x80000000u, 0xC0000000u}) {
        EXPECT_EQ(chip.readWord(start + 63999), 0xBBBBBBBBu) << std::hex << start;
        EXPECT_EQ(readFault(chip, start + 64000), kOutOfBoundsText) << std::hex << start;
    }
    EXPECT_TRUE(chip.fits(0, 64000));
    EXPECT_FALSE(chip.fits(0, 64001));
    EXPECT_TRUE(chip.fits(0x40000000u + 63999, 1));
    // An empty range may start just past the last word, but not further out: 0x3FFFFFFF is refused
    // even with a count of 0.
    EXPECT_TRUE(chip.fits(64000, 0));
    EXPECT_FALSE(chip.fits(0x3FFFFFFFu, 0));
    // An odd bank size is made even.
    Korchip odd(1001, 4, nullptr);
    // 1001 becomes 1002 words, so offset 1001 is the last one that can be read.
    EXPECT_EQ(odd.readWord(1001), 0xBBBBBBBBu);
    EXPECT_EQ(readFault(odd, 1002), kOutOfBoundsText);
}

TEST(Memory, PairsAndOddAddresses) {
    Korchip chip(64000, 4, nullptr);
    // The first value is the high word and goes to the odd address; the low word goes to the even
    // one.
    chip.writePair(10, 0x11111111, 0x22222222);
    EXPECT_EQ(chip.readWord(10), 0x22222222u);
    EXPECT_EQ(chip.readWord(11), 0x11111111u);
    EXPECT_EQ(chip.readPair(10), 0x1111111122222222ull);
    EXPECT_THROW(chip.readPair(11), X64BIT_ACCESS_ON_ODD_ADDRESS);
    EXPECT_THROW(chip.writePair(11, 0, 0), X64BIT_ACCESS_ON_ODD_ADDRESS);
    // The odd-address check comes before the bound check.
    EXPECT_THROW(chip.readPair(63999), X64BIT_ACCESS_ON_ODD_ADDRESS);
}

TEST(Memory, BoundariesFollowLmicrAndGmicr) {
    Korchip chip(0x20000, 4, nullptr);
    chip.setBoundaries(0x10000000, 0x00000000);
    // Local boundary 0x20000, global boundary 0x80010000: both second banks start there.
    for (uint32_t start : {0x20000u, 0x80010000u}) {
        // With banks of 0x20000 words, 0x80010000 would still lie inside global bank 0 if the
        // boundary were ignored. The word below start must keep its fill value, and the second
        // bank must run its full length from start.
        chip.writeWord(start, 7);
        EXPECT_EQ(chip.readWord(start - 1), 0xBBBBBBBBu);
        EXPECT_EQ(chip.readWord(start + 0x1FFFF), 0xBBBBBBBBu);
        EXPECT_EQ(readFault(chip, start + 0x20000), kOutOfBoundsText);
    }
    // The largest field puts the global boundary past the last address: every global address
    // belongs to global bank 0, and none is taken for bank 1 by a wrapped boundary.
    chip.setBoundaries(0xF0000000u, 0xF0000000u);
    // A first bank of 0x80000000 words placed at 0x80000000 ends at 2^32, which 32 bits would hold
    // as 0. Every global address would then compare as beyond the boundary.
    EXPECT_EQ(chip.readWord(0x80000000u), 0xBBBBBBBBu);
    EXPECT_EQ(chip.readWord(0x8001FFFFu), 0xBBBBBBBBu);
    EXPECT_EQ(readFault(chip, 0xFFFFFFFFu), kOutOfBoundsText);
    EXPECT_EQ(chip.readWord(0x1FFFF), 0xBBBBBBBBu);
    EXPECT_EQ(readFault(chip, 0x7FFFFFFFu), kOutOfBoundsText);
}

TEST(Registers, CellsAndHalves) {
    // SB keeps only its odd-numbered bits, in 32-bit and 64-bit writes alike. A 32-bit value set
    // on a GAR pair lands in both the GR and the AR half.
    RegisterFile regs;
    regs.set(Reg::SB1, 0xFFFFFFFF);
    EXPECT_EQ(regs.get(Reg::SB1), 0xAAAAAAAAu);
    regs.set64(Reg::SB, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(regs.get64(Reg::SB), 0xAAAAAAAAAAAAAAAAull);
    regs.set(Reg::GAR3, 0x12345678);
    EXPECT_EQ(regs.get(Reg::GR3), 0x12345678u);
    EXPECT_EQ(regs.get(Reg::AR3), 0x12345678u);
    // T1 takes the first of the two values and T0 the second, so T reads back as the two joined.
    // INTR, a single register, takes the second.
    regs.store(registerCell(Reg::T1), 0xAAAA, 0xBBBB);
    regs.store(registerCell(Reg::T0), 0xAAAA, 0xBBBB);
    regs.store(registerCell(Reg::INTR), 0xAAAA, 0xBBBB);
    EXPECT_EQ(regs.get64(Reg::T), 0x0000AAAA0000BBBBull);
    EXPECT_EQ(regs.get(Reg::INTR), 0xBBBBu);
    regs.move(registerCell(Reg::GAR5), registerCell(Reg::T));
    EXPECT_EQ(regs.get64(Reg::GAR5), 0x0000AAAA0000BBBBull);
    // A pair accepts a 32-bit set, as GAR3 did above, but refuses a 32-bit read.
    EXPECT_THROW(regs.get(Reg::GAR5), XILLEGAL_ACTION);
    try {
        regs.get(Reg::GAR5);
    } catch (const XILLEGAL_ACTION &e) {
        EXPECT_STREQ(e.what(), "illegal use of `T64bRegister::operator T32b() const'");
    }
}

TEST(Registers, ResetState) {
    Korchip chip(64000, 4, nullptr);
    // The PC starts at the beginning of the second global bank, which is why ChipHarness sets it
    // to 0 before running programs from local memory.
    EXPECT_EQ(chip.getPC(), 0xC0000000u);
    EXPECT_EQ(chip.registers().get(Reg::PSW), 0u);
    EXPECT_STREQ(chip.banner(), "instruction level simulator v1.11");
}

// Vector n maps to bit 8 - n of INTR: 0 gives 0x100 and 8 gives 0x001. A new request returns 0,
// one that is already pending returns 2, and vector 9 is out of range and throws.
TEST(Interrupts, RequestSetsTheBitOfTheVector) {
    Korchip chip(64000, 4, nullptr);
    EXPECT_EQ(chip.requestInterrupt(0), 0);
    EXPECT_EQ(chip.registers().get(Reg::INTR), 0x100u);
    EXPECT_EQ(chip.requestInterrupt(0), 2);
    EXPECT_EQ(chip.requestInterrupt(8), 0);
    EXPECT_EQ(chip.registers().get(Reg::INTR), 0x101u);
    EXPECT_THROW(chip.requestInterrupt(9), XINTERNAL_ERROR);
}

TEST(Errors, Texts) {
    EXPECT_STREQ(XBASE().what(), "error in emulator(XBASE)\n");
    EXPECT_STREQ(XILLEGAL_INSTRUCTION().what(),
                 "emulator error: illegal instruction( reserved/prohibited bit combination "
                 "&etc. )\n");
    EXPECT_STREQ(XILLEGAL_INSTRUCTION("own").what(), "own");
    EXPECT_STREQ(XJUMP_ON_ODD_ADDRESS().what(), "error in emulator(jump to odd address)\n");
    EXPECT_STREQ(XINVALID_COUNT_RAM_RFIFO().what(), " RAM count not equal AFIFO count \n");
    // Reading the text through a base reference checks both the derivation and that what() is the
    // derived one; runSteps depends on this when it catches XBASE. The const reference keeps the
    // temporary alive.
    const XILLEGAL_INSTRUCTION &base = XINVALID_COUNT_DATA_RFIFO();
    EXPECT_STREQ(base.what(), " DATA count not equal AFIFO count \n");
}

} // namespace
