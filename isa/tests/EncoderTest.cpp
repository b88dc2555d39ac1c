// Tests of the encoding direction: every decoded text assembles to words that decode to the same
// text, and those words are a fixpoint of decoding and encoding again.

#include "isa/Encoder.h"
#include "isa/Decoder.h"
#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mnemonic::encodeListing;
using mnemonic::Generation;

std::string decode(const std::vector<uint32_t> &words, int kv2105) {
    char text[mnmBufferSize];
    mnmPut(text, words[0], words.size() > 1 ? words[1] : 0, kv2105);
    return text;
}

// Decodes `word`, encodes the text and checks both directions agree.
void roundTrip(uint32_t word, uint32_t constant, Generation generation) {
    const int k = generation == Generation::KV2105 ? 1 : 0;
    std::vector<uint32_t> words{word};
    if (isa::instructionWords(word) == 2)
        words.push_back(constant);
    const std::string text = decode(words, k);
    const auto encoded = encodeListing(text, generation);
    ASSERT_TRUE(encoded) << std::hex << word << " '" << text << "'";
    EXPECT_EQ(decode(*encoded, k), text) << std::hex << word;
    const auto again = encodeListing(decode(*encoded, k), generation);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *encoded) << text;
}

// Edge constants of two-word instructions and a spread of scalar parts: every register field,
// every operation code, shift counts at their ends, flags kept and not.
constexpr uint32_t kConstants[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x12345678};
constexpr uint32_t kScalars[] = {0,      0x0001, 0x0007, 0x0038, 0x01c0, 0x2000, 0x3fff, 0x4000,
                                 0x6e3f, 0x8000, 0xa000, 0xc000, 0xe1ff, 0xffff, 0x07c0, 0x0800,
                                 0x0fc1, 0x1e00, 0x1040, 0x2c00, 0x2a49, 0x7d2b, 0xb6db, 0x9249};

TEST(Encoder, EveryFirstHalfOfBothGenerationsRoundTrips) {
    for (Generation g : {Generation::KV2103, Generation::KV2105})
        for (uint32_t h = 0; h < 0x8000; ++h) {
            const uint32_t marker = (h & 1) << 31;
            const uint32_t word = marker | h << 16 | kScalars[h % std::size(kScalars)];
            if (isa::classify(word).form == isa::OperandForm::Vector)
                continue;
            roundTrip(word, kConstants[h % std::size(kConstants)], g);
        }
}

TEST(Encoder, EveryScalarPartRoundTrips) {
    for (uint32_t s = 0; s < 0x10000; ++s) {
        roundTrip(0xd0100000u | s, 0, Generation::KV2103); // nul with the scalar part
        roundTrip(0x10200000u | s, 0, Generation::KV2105); // scalar part only
    }
}

// Every data movement with a spread of operations, and every operation with a spread of
// movements, both generations and both markers; the word 0.
TEST(Encoder, EveryVectorInstructionRoundTrips) {
    auto move = [](uint32_t n) { // bit 0, bits 13-20, bits 22-28
        return (n & 1) | ((n >> 1) & 0xFF) << 13 | ((n >> 9) & 0x7F) << 22;
    };
    for (Generation g : {Generation::KV2103, Generation::KV2105}) {
        for (uint32_t n = 0; n < 0x10000; ++n) {
            const uint32_t word =
                (n & 2) << 30 | move(n) | (kScalars[n % std::size(kScalars)] & 0x1ffe);
            ASSERT_EQ(isa::classify(word).form, isa::OperandForm::Vector);
            roundTrip(word, 0, g);
        }
        for (uint32_t v = 0; v < 0x1000; ++v)
            for (uint32_t n : {0u, 1u, 0x1fu, 0x5a5u, 0xffffu})
                roundTrip((v & 1) << 31 | move(n) | v << 1, 0, g);
        roundTrip(0, 0, g);
    }
    // The word 0 prints "vnul" with one marker only.
    EXPECT_EQ(encodeListing("*vnul ", Generation::KV2103), std::vector<uint32_t>{0});
    EXPECT_FALSE(encodeListing(" vnul ", Generation::KV2103));
    EXPECT_EQ(encodeListing(" vnul ", Generation::KV2105), std::vector<uint32_t>{0});
}

TEST(Encoder, WordsComeFromTheFields) {
    struct Case {
        const char *text;
        Generation generation;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        // Load gr1 from [ar2]: one-word memory access, mode 4, register id 17.
        {" gr1=[ar2] with  nul ", Generation::KV2103, {0xb0910000u}},
        {" gr1=[ar2] with  nul ", Generation::KV2105, {0x30990000u}},
        // gr1 is register 25 in the second generation. The marker is bit 31, read the other way
        // round in the second generation.
        {"*gr1=[ar2] with  nul ", Generation::KV2103, {0x30910000u}},
        // Constant load with its word; a call to the constant.
        {" gr0=ffffffff set with  nul ", Generation::KV2103, {0xc4000000u, 0xffffffffu}},
        {" call 00000100 with  nul ", Generation::KV2103, {0xca270000u, 0x100u}},
        {" if =0 goto 00000010 with  nul ", Generation::KV2103, {0xc82e0000u, 0x10u}},
        // A scalar part: gr0 = gr1 + gr2 with flags (Z = gr1, Y = gr2, operation 6).
        {" nul with gr0 = gr1+gr2", Generation::KV2103, {0xd010ec50u}},
        // The KV2104 mode's address forms.
        {" gr1=[ar2+00000005] with  nul ", Generation::KV2104, {0xec910000u, 5u}},
        {" ar5=ar1 with  nul ", Generation::KV2104, {0xd2550000u}},
        {" ar5=ar5 with  nul ", Generation::KV2103, {0xd3510000u}},
    };
    for (const Case &c : cases) {
        const auto words = encodeListing(c.text, c.generation);
        ASSERT_TRUE(words) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
    }
    // What a generation cannot encode has no words.
    EXPECT_FALSE(encodeListing(" gr1=[ar2+00000005] with  nul ", Generation::KV2103));
    EXPECT_FALSE(encodeListing(" gr1=[ar2] with gr9", Generation::KV2103));
    // The first generation takes bit 2 of the modified register from the address register's.
    EXPECT_FALSE(encodeListing(" ar5=ar1 with  nul ", Generation::KV2103));
    // A vector instruction: the data movement's and the operation's bits.
    const auto vector = encodeListing(
        "*rep  1 [ar0++] ,ram = afifo ,ftw ,wtw with vsum afifo, activate shift ram, vr",
        Generation::KV2103);
    ASSERT_TRUE(vector);
    EXPECT_EQ(*vector, std::vector<uint32_t>{0x1e1c05c9u});
    // Address mode 3 is reserved in the first generation only.
    EXPECT_TRUE(encodeListing(" rep  1 data = [ar4+gr4] with vnul", Generation::KV2105));
    EXPECT_FALSE(encodeListing("*rep  1 data = [ar4+gr4] with vnul", Generation::KV2103));
    EXPECT_FALSE(encodeListing("*rep 33 data = [ar0] with vnul", Generation::KV2103));
}

} // namespace
