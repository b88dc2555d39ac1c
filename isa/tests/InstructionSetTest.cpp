// Tests over the whole class table: its rows are disjoint and cover every word, each row agrees
// with the emulator's decode tree and the interface's length rule written out independently
// below, and every row decodes to the text form and length the decoder prints.

#include "isa/InstructionSet.h"
#include "isa/Decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using isa::classEncodings;
using isa::classify;
using isa::InstrClass;
using isa::OperandForm;

constexpr uint32_t bit(unsigned n) { return 1u << n; }

// The emulator's decode tree, row by row in its order of tests.
InstrClass emulatorClass(uint32_t w) {
    using C = InstrClass;
    const bool b30 = w & bit(30), b29 = w & bit(29), b28 = w & bit(28), b25 = w & bit(25);
    const uint32_t h = (w >> 20) & 3, low7 = (w >> 20) & 0x7F;
    if (!b30 && b29)
        return C::LoadStore;
    if (!b30 && !(w & bit(21)))
        return C::Vector;
    if (!b30 && !b28 && h == 2)
        return C::Jump;
    if (!b30 && !b28 && low7 == 0x3F)
        return C::Return;
    if (b30 && b29)
        return b28 ? C::Move : C::LoadStoreLong;
    if (b30 && b28 && h == 1)
        return b25 ? C::AddrArith : C::Skip;
    if (b30 && !b28 && low7 == 0x74)
        return C::PswBits;
    if (b30 && !b28 && h == 0)
        return C::LoadConst;
    if (b30 && !b28 && h == 1)
        return b25 ? C::AddrArithLong : C::SkipLong;
    if (b30 && !b28 && h == 2)
        return C::JumpLong;
    return C::Illegal;
}

// The chip-debug interface's length rule; 0 for the word it refuses.
unsigned interfaceLength(uint32_t w) {
    if (!(w & bit(30)))
        return 1;
    if (w & bit(29))
        return w & bit(28) ? 1 : 2;
    if (w & bit(28))
        return 1;
    return (w & 0x00300000) == 0x00300000 && (w & bit(25)) ? 0 : 2;
}

// The decoder's length rule: groups 1 1 0 and 1 0 0 with H 0 to 2 take a constant word.
unsigned decoderLength(uint32_t w) {
    const uint32_t group = (w >> 28) & 7, h = (w >> 20) & 3;
    return group == 6 || (group == 4 && h != 3) ? 2 : 1;
}

uint32_t wordOf(uint32_t bits) { return isa::classBits.put(bits); }

TEST(InstructionSet, RowsAreDisjointAndCoverEveryWord) {
    const auto rows = classEncodings();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].match & ~rows[i].mask, 0u) << rows[i].name;
        EXPECT_EQ(rows[i].mask & ~isa::classBits.mask(), 0u) << rows[i].name;
        for (size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_NE((rows[i].match ^ rows[j].match) & rows[i].mask & rows[j].mask, 0u)
                << rows[i].name << " overlaps " << rows[j].name;
    }
    for (uint32_t bits = 0; bits < (1u << isa::classBits.width); ++bits) {
        int matches = 0;
        for (const auto &row : rows)
            matches += (wordOf(bits) & row.mask) == row.match;
        EXPECT_EQ(matches, 1) << std::hex << wordOf(bits);
    }
}

TEST(InstructionSet, RowsAgreeWithTheRulesOfEachProgram) {
    for (uint32_t bits = 0; bits < (1u << isa::classBits.width); ++bits) {
        for (uint32_t rest : {0u, ~isa::classBits.mask()}) {
            const uint32_t w = wordOf(bits) | rest;
            const auto &row = classify(w);
            EXPECT_EQ(row.cls, emulatorClass(w)) << std::hex << w << " " << row.name;
            EXPECT_EQ(row.words, decoderLength(w)) << std::hex << w;
            EXPECT_EQ(row.debugWords, interfaceLength(w)) << std::hex << w;
            if (row.cls != InstrClass::Illegal) {
                EXPECT_EQ(row.words, isa::classWords(row.cls)) << row.name;
            }
        }
    }
}

// The decoder's length and the interface's differ only for group 1 0 0 with H 3, the one
// encoding the two programs read differently: one word, or two (refused with bit 25 set).
TEST(InstructionSet, LengthsDifferOnlyInTheRowsThatSaySo) {
    std::set<std::string> differing;
    for (const auto &row : classEncodings())
        if (row.words != row.debugWords)
            differing.insert(row.name);
    EXPECT_EQ(differing, (std::set<std::string>{"group 1 0 0, H 3, bit 25 clear",
                                                "group 1 0 0, H 3, bit 25 set"}));
    EXPECT_EQ(classify(0x40300000).words, 1u);
    EXPECT_EQ(classify(0x40300000).debugWords, 2u);
    EXPECT_EQ(classify(0xC2300000).debugWords, 0u);
}

// A few words per row, with the other bits clear, set, and mixed.
std::vector<uint32_t> samples(const isa::ClassEncoding &row) {
    std::vector<uint32_t> words;
    for (uint32_t rest : {0u, 0xFFFFFFFFu, 0x8A5A5A5Au, 0x05A5A5A5u, 0x0000C7C0u})
        words.push_back(row.match | (rest & ~row.mask));
    return words;
}

bool has(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }
bool starts(const std::string &text, const char *part) { return text.rfind(part, 0) == 0; }

// Whether the decoder's text (after the marker) has the form of the row.
bool printsForm(OperandForm form, const std::string &t) {
    switch (form) {
    case OperandForm::MemoryShort:
    case OperandForm::MemoryLong:
        return has(t, "[") && has(t, "]=") != has(t, "=[");
    case OperandForm::Vector:
        return (starts(t, "rep ") || starts(t, "vnul ")) && t.find(" with ") == t.rfind(" with ");
    case OperandForm::ScalarOnly:
        return starts(t, " with ");
    case OperandForm::TransferShort:
    case OperandForm::TransferLong:
        return has(t, " goto ") || has(t, " call ") || has(t, " skip ") || has(t, " callrel ");
    case OperandForm::Return:
        return has(t, " return with ") || has(t, " ireturn with ");
    case OperandForm::RegisterMove:
    case OperandForm::ConstantLoad:
        return has(t, "=") && has(t, " set with ");
    case OperandForm::AddressModify:
    case OperandForm::AddressModifyLong:
        return starts(t, "ar") || starts(t, "nul");
    case OperandForm::Illegal:
        return starts(t, "illegal instruction with ");
    }
    return false;
}

TEST(InstructionSet, EveryRowDecodesToItsFormAndLength) {
    char buffer[mnmBufferSize];
    for (const auto &row : classEncodings()) {
        for (uint32_t w : samples(row)) {
            for (int kv2105 = 0; kv2105 < 2; ++kv2105) {
                EXPECT_EQ(mnmPut(buffer, w, 0x1234, kv2105), row.words) << std::hex << w;
                EXPECT_TRUE(printsForm(row.form, buffer + 1))
                    << row.name << " " << std::hex << w << " [" << buffer << "]";
            }
        }
    }
    // The constant load form covers the PSW instruction, which writes the pswr set / reset slot.
    mnmPut(buffer, isa::encodingOf(InstrClass::PswBits).match, 0x10, 0);
    EXPECT_STREQ(buffer, "*pswr reset=00000010 set with  nul ");
}

TEST(InstructionSet, WordTestsFollowTheClasses) {
    for (uint32_t high = 0; high < 0x10000; ++high) {
        const uint32_t w = high << 16;
        EXPECT_EQ(isa::isCall(w), (w & 0x32300000u) == 0x02200000u) << std::hex << w;
        EXPECT_EQ(isa::isJump(w), (w & 0x32300000u) == 0x00200000u) << std::hex << w;
        EXPECT_EQ(isa::isReturn(w), (w & 0x77F00000u) == 0x03F00000u) << std::hex << w;
    }
}

} // namespace
