// Tests of the class table: it is exhaustive and disjoint, and agrees with the decoder.

#include "debugger/decoder/InstructionSet.h"
#include "debugger/decoder/Decoder.h"

#include <gtest/gtest.h>

namespace {

using mnemonic::classEncodings;
using mnemonic::classify;

// The class depends on bits 30, 29, 28, 21 and 20 only; this spreads a 5-bit number over them.
uint32_t classBits(unsigned i) { return (i & 1) << 20 | (i >> 1 & 1) << 21 | (i >> 2 & 7) << 28; }

TEST(InstructionSet, EveryClassPatternMatchesExactlyOneRow) {
    for (unsigned i = 0; i < 32; ++i) {
        int matches = 0;
        for (const auto &row : classEncodings())
            matches += (classBits(i) & row.mask) == row.match;
        EXPECT_EQ(matches, 1) << "pattern " << i;
    }
}

TEST(InstructionSet, EveryRowIsReachableAndIgnoresOtherBits) {
    for (const auto &row : classEncodings()) {
        EXPECT_EQ(row.match & ~row.mask, 0u);
        EXPECT_EQ(row.mask & ~0x70300000u, 0u) << std::hex << row.mask;
        EXPECT_EQ(&classify(row.match | ~row.mask), &row);
        EXPECT_EQ(&classify(row.match), &row);
    }
}

TEST(InstructionSet, WordCountsAgreeWithTheDecoder) {
    char buffer[mnmBufferSize];
    for (unsigned i = 0; i < 32; ++i) {
        for (uint32_t rest : {0u, 0x8fcfffffu, 0x0a5a5a5au}) {
            const uint32_t word = classBits(i) | (rest & ~0x70300000u);
            for (int kv2105 = 0; kv2105 < 2; ++kv2105)
                EXPECT_EQ(mnmPut(buffer, word, 0, kv2105),
                          static_cast<int>(mnemonic::instructionWords(word)))
                    << std::hex << word;
        }
    }
    // Only the groups 1 1 0 and 1 0 0 (except its H 3) take a constant word.
    EXPECT_EQ(mnemonic::instructionWords(0x60000000), 2u);
    EXPECT_EQ(mnemonic::instructionWords(0x40200000), 2u);
    EXPECT_EQ(mnemonic::instructionWords(0x40300000), 1u);
    EXPECT_EQ(mnemonic::instructionWords(0x50000000), 1u);
}

} // namespace
