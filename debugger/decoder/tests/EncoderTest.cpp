// Tests of the encoding direction: every decoded text assembles to words that decode to the same
// text, and those words are a fixpoint of decoding and encoding again.

#include "debugger/decoder/Encoder.h"
#include "debugger/decoder/Decoder.h"
#include "debugger/isa/InstructionSet.h"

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
    EXPECT_FALSE(encodeListing("rep  1 data = [ar0] with vnul", Generation::KV2103));
}

} // namespace
