// The class table of the instruction word.
//
// The class is chosen by bits 30, 29 and 28 and, for some groups, by the subclass H (bits 20-21)
// or bit 21 alone. The rows below are written so that no two overlap and together they cover all
// 32 combinations of those five bits.

#include "debugger/decoder/InstructionSet.h"

#include <array>

namespace mnemonic {

namespace {

constexpr uint32_t G = 0x70000000;   // bits 30, 29, 28
constexpr uint32_t G2 = 0x60000000;  // bits 30, 29
constexpr uint32_t B21 = 0x00200000; // bit 21
constexpr uint32_t H = 0x00300000;   // bits 20, 21

constexpr uint32_t group(uint32_t bits) { return bits << 28; }
constexpr uint32_t sub(uint32_t h) { return h << 20; }

using C = InstrClass;

constexpr std::array<ClassEncoding, 15> table = {{
    {G2, group(2), C::MemoryShort, 1},                   // 0 1 x
    {G2 | B21, group(0), C::Vector, 1},                  // 0 0 x, bit 21 clear
    {G | B21, group(1) | B21, C::ScalarOnly, 1},         // 0 0 1, bit 21 set
    {G | H, group(0) | sub(2), C::TransferShort, 1},     // 0 0 0, H 2
    {G | H, group(0) | sub(3), C::Return, 1},            // 0 0 0, H 3
    {G, group(7), C::RegisterMove, 1},                   // 1 1 1
    {G, group(6), C::MemoryLong, 2},                     // 1 1 0
    {G | H, group(5) | sub(0), C::Illegal, 1},           // 1 0 1, H 0
    {G | H, group(5) | sub(1), C::AddressModify, 1},     // 1 0 1, H 1
    {G | H, group(5) | sub(2), C::Illegal, 1},           // 1 0 1, H 2
    {G | H, group(5) | sub(3), C::Illegal, 1},           // 1 0 1, H 3
    {G | H, group(4) | sub(0), C::ConstantLoad, 2},      // 1 0 0, H 0
    {G | H, group(4) | sub(1), C::AddressModifyLong, 2}, // 1 0 0, H 1
    {G | H, group(4) | sub(2), C::TransferLong, 2},      // 1 0 0, H 2
    {G | H, group(4) | sub(3), C::Illegal, 1},           // 1 0 0, H 3
}};

} // namespace

std::span<const ClassEncoding> classEncodings() { return table; }

const ClassEncoding &classify(uint32_t word) {
    for (const ClassEncoding &row : table)
        if ((word & row.mask) == row.match)
            return row;
    return table.back(); // unreachable: the table covers every word
}

} // namespace mnemonic
