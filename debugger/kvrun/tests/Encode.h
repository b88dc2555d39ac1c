// Instruction words for the emulator's tests, built from their fields.
#pragma once

#include <cstdint>

namespace enc {

// Address-unit classes.
constexpr uint32_t skip() { return 0x50100000u; } // one-word no-operation
// Differs from skip() only in bit 28, which is clear here and set in the one-word form.
constexpr uint32_t skipLong() { return 0x40100000u; }
constexpr uint32_t loadConst(unsigned id) { return 0x40000000u | id << 22; }
constexpr uint32_t move(unsigned target, unsigned source) {
    return 0x70000000u | target << 22 | source << 16;
}
// Nothing is masked: n has bits 22-24, so a value above 7 would spill into the store flag at bit
// 25.
constexpr uint32_t loadStore(unsigned mode, unsigned n, unsigned reg, bool store) {
    return 0x20000000u | mode << 26 | uint32_t(store) << 25 | n << 22 | reg << 16;
}
constexpr uint32_t loadStoreLong(unsigned mode, unsigned n, unsigned reg, bool store) {
    return 0x60000000u | mode << 26 | uint32_t(store) << 25 | n << 22 | reg << 16;
}
constexpr uint32_t pswBits(bool set) { return 0x47400000u | uint32_t(set) << 27; }
// m is split: its bit 2 lands at bit 24 and its low two bits at 16-17, which leaves n only bits
// 22-23, so 0 to 3. For example addrArith(0, 1, 5) gives 0x53510000.
constexpr uint32_t addrArith(unsigned mode, unsigned n, unsigned m) {
    return 0x52100000u | mode << 26 | n << 22 | (m & 4) << 22 | (m & 3) << 16;
}
constexpr uint32_t addrArithLong(unsigned mode, unsigned n, unsigned m) {
    return 0x42100000u | mode << 26 | n << 22 | (m & 4) << 22 | (m & 3) << 16;
}
constexpr unsigned kAlways = 7;
// With the defaults, jump(0, 1) is 0x00670000: n at bit 22 and condition 7 at bits 16-18.
constexpr uint32_t jump(unsigned mode, unsigned n, unsigned cond = kAlways, bool call = false) {
    return 0x00200000u | mode << 26 | uint32_t(call) << 25 | n << 22 | cond << 16;
}
constexpr uint32_t jumpLong(unsigned mode, unsigned n, unsigned cond = kAlways, bool call = false) {
    return 0x40200000u | mode << 26 | uint32_t(call) << 25 | n << 22 | cond << 16;
}
// This is the word of jump(0, 7, cond, true) with bit 20 added; ret() gives 0x03F70000.
constexpr uint32_t ret(unsigned cond = kAlways, bool interrupt = false) {
    return 0x03F00000u | uint32_t(interrupt) << 27 | cond << 16;
}

// Scalar parts (bits 15-0): T the target, X bits 5-3, A (or Y) bits 8-6.
constexpr uint32_t arith(unsigned op, unsigned a, unsigned x, unsigned t, bool flags = true) {
    return (flags ? 0x8000u : 0) | 0x4000u | 0x2000u | op << 9 | a << 6 | x << 3 | t;
}
constexpr uint32_t logic(unsigned f, unsigned y, unsigned x, unsigned t, bool flags = true) {
    return (flags ? 0x8000u : 0) | 0x4000u | f << 9 | y << 6 | x << 3 | t;
}
// The mask keeps the amount inside its six bits, so a negative count passed as unsigned wraps: -1
// becomes 0x3F.
constexpr uint32_t shift(unsigned kind, unsigned amount, unsigned x, unsigned t) {
    return kind << 12 | (amount & 0x3F) << 6 | x << 3 | t;
}

// Vector instruction fields.
constexpr uint32_t vec(unsigned mode, unsigned n, unsigned count) {
    return mode << 26 | n << 22 | count << 13;
}
constexpr uint32_t kData = 1u << 20, kRamLoad = 1u << 19, kFtw = 1u << 18, kToMemory = 1u << 25;
constexpr uint32_t vecLogic(unsigned f, unsigned x, unsigned y) {
    return 2u << 11 | f << 7 | x << 3 | y << 1;
}
constexpr uint32_t vecArith(unsigned code, unsigned x, unsigned y) {
    return 3u << 11 | code << 8 | x << 3 | y << 1;
}
constexpr uint32_t vecMask(unsigned z, unsigned x, unsigned y) {
    return 1u << 11 | z << 9 | x << 3 | y << 1;
}
constexpr uint32_t vecSum(unsigned z, unsigned x, unsigned y) { return z << 9 | x << 3 | y << 1; }
constexpr unsigned kZero = 0, kRam = 1, kAfifo = 2, kDataSrc = 3;

} // namespace enc
