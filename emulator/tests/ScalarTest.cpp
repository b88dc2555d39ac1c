// The scalar part against host arithmetic: additions and subtractions with their flags, the
// sixteen logic functions, shifts and the radix-4 multiply steps.
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Flag masks matching the low four bits of the PSW.
constexpr uint32_t C = 1, V = 2, Z = 4, N = 8;

// Runs one no-operation carrying `scalar` with GR1 = a (first operand), GR2 = x, PSW carry c.
struct Scalar : ChipHarness {
    // Restarts at address 0 and reloads every register it uses, so one object can serve many runs.
    // Callers must name GR3 as the target: it is preset to 0x5A5A5A5A, and getting that back means
    // the scalar part wrote nothing. V, Z and N start clear and only the carry is chosen by the
    // caller.
    uint32_t run(uint32_t scalar, uint32_t a, uint32_t x, bool c, uint32_t &flags) {
        put(0, {enc::skip() | scalar, 0});
        chip.setPC(0);
        reg(Reg::GR1) = a;
        reg(Reg::GR2) = x;
        reg(Reg::GR3) = 0x5A5A5A5A;
        reg(Reg::PSW) = c ? C : 0;
        chip.stepInstruction();
        flags = get(Reg::PSW) & 0xF;
        return get(Reg::GR3);
    }
};

// One operation with a model of its result and carry in 64-bit arithmetic, wide enough that
// nothing is lost at bit 32.
struct ArithCase {
    unsigned op;
    const char *name;
    // Gets sign-extended operands; a result that does not fit 32 signed bits means overflow.
    std::function<int64_t(int64_t a, int64_t x, int64_t c)> exact; // signed result
    // Gets zero-extended operands. For subtractions carry means no borrow, and the conditions are
    // rearranged, as in a + c >= x + 1, so that no unsigned value drops below zero.
    std::function<bool(uint64_t a, uint64_t x, uint64_t c)> carry;
};

TEST(Scalar, ArithmeticMatchesHost) {
    const ArithCase cases[] = {
        {0, "a-x", [](auto a, auto x, auto) { return a - x; },
         [](auto a, auto x, auto) { return a >= x; }},
        {1, "a-x-1+c", [](auto a, auto x, auto c) { return a - x - 1 + c; },
         [](auto a, auto x, auto c) { return a + c >= x + 1; }},
        {2, "a+1", [](auto a, auto, auto) { return a + 1; },
         [](auto a, auto, auto) { return a + 1 > 0xFFFFFFFFu; }},
        {3, "a+c", [](auto a, auto, auto c) { return a + c; },
         [](auto a, auto, auto c) { return a + c > 0xFFFFFFFFu; }},
        {4, "a-1", [](auto a, auto, auto) { return a - 1; },
         [](auto a, auto, auto) { return a >= 1; }},
        {5, "a-1+c", [](auto a, auto, auto c) { return a - 1 + c; },
         [](auto a, auto, auto c) { return a + c >= 1; }},
        {6, "a+x", [](auto a, auto x, auto) { return a + x; },
         [](auto a, auto x, auto) { return a + x > 0xFFFFFFFFu; }},
        {7, "a+x+c", [](auto a, auto x, auto c) { return a + x + c; },
         [](auto a, auto x, auto c) { return a + x + c > 0xFFFFFFFFu; }},
        {12, "-a", [](auto a, auto, auto) { return -a; },
         [](auto a, auto, auto) { return a == 0; }},
    };
    // A fixed seed gives the same operands on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Values around zero and around the signed and unsigned limits, where the flags change. With
    // 40 random ones added, each operation sees 47 by 47 operand pairs, with and without carry.
    std::vector<uint32_t> values = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};
    for (int i = 0; i < 40; ++i)
        values.push_back(random());
    Scalar s;
    for (const ArithCase &k : cases)
        for (uint32_t a : values)
            for (uint32_t x : values)
                for (int c = 0; c < 2; ++c) {
                    uint32_t flags;
                    uint32_t got = s.run(enc::arith(k.op, 1, 2, 3), a, x, c, flags);
                    int64_t exact = k.exact(int32_t(a), int32_t(x), c);
                    uint32_t want = uint32_t(exact);
                    // Take 0x7FFFFFFF + 1: the exact sum is 2147483648, but the 32-bit result
                    // reads as -2147483648, so V and N are set; nothing passes bit 32, so C stays
                    // clear.
                    uint32_t wantFlags = (k.carry(a, x, c) ? C : 0) |
                                         (exact != int32_t(want) ? V : 0) | (want ? 0 : Z) |
                                         (want >> 31 ? N : 0);
                    ASSERT_EQ(got, want) << k.name << " a=" << a << " x=" << x << " c=" << c;
                    ASSERT_EQ(flags, wantFlags) << k.name << " a=" << a << " x=" << x;
                }
}

// Result and flags are switched independently. Without the flag bit, 1 + 2 still writes 3 but the
// preset carry remains. With the 0x4000 bit cleared, 0xFFFFFFFF + 1 sets C and Z while GR3 keeps
// its preset value.
TEST(Scalar, WithoutFlagBitFlagsStayAndWithoutResultBitTargetStays) {
    Scalar s;
    uint32_t flags;
    EXPECT_EQ(s.run(enc::arith(6, 1, 2, 3, false), 1, 2, true, flags), 3u);
    EXPECT_EQ(flags, C);
    EXPECT_EQ(s.run(enc::arith(6, 1, 2, 3) & ~0x4000u, 0xFFFFFFFF, 1, false, flags), 0x5A5A5A5Au);
    EXPECT_EQ(flags, C | Z);
    // Codes 10, 11 and 13-15 do nothing at all.
    for (unsigned op : {10u, 11u, 13u, 14u, 15u}) {
        EXPECT_EQ(s.run(enc::arith(op, 1, 2, 3), 5, 6, true, flags), 0x5A5A5A5Au);
        EXPECT_EQ(flags, C);
    }
}

TEST(Scalar, LogicFunctions) {
    using F = std::function<uint32_t(uint32_t, uint32_t)>;
    // The index is a truth table: bit 0 selects ~x & ~y, bit 1 ~x & y, bit 2 x & ~y and bit 3 x &
    // y. Index 6 combines bits 1 and 2 and is therefore exclusive or.
    const F table[16] = {
        [](uint32_t, uint32_t) { return 0u; },
        [](uint32_t x, uint32_t y) { return ~x & ~y; },
        [](uint32_t x, uint32_t y) { return ~x & y; },
        [](uint32_t x, uint32_t) { return ~x; },
        [](uint32_t x, uint32_t y) { return x & ~y; },
        [](uint32_t, uint32_t y) { return ~y; },
        [](uint32_t x, uint32_t y) { return x ^ y; },
        [](uint32_t x, uint32_t y) { return ~x | ~y; },
        [](uint32_t x, uint32_t y) { return x & y; },
        [](uint32_t x, uint32_t y) { return x ^ ~y; },
        [](uint32_t, uint32_t y) { return y; },
        [](uint32_t x, uint32_t y) { return ~x | y; },
        [](uint32_t x, uint32_t) { return x; },
        [](uint32_t x, uint32_t y) { return x | ~y; },
        [](uint32_t x, uint32_t y) { return x | y; },
        [](uint32_t, uint32_t) { return 0xFFFFFFFFu; },
    };
    Scalar s;
    // Between them the operands contain all four pairings of an x bit with a y bit, so no two
    // functions can give the same result.
    const uint32_t x = 0xF0F0CC00, y = 0xFF00AA0F;
    for (unsigned f = 0; f < 16; ++f) {
        uint32_t flags;
        // GR1 is Y (bits 8-6), GR2 is X (bits 5-3).
        uint32_t got = s.run(enc::logic(f, 1, 2, 3), y, x, true, flags);
        uint32_t want = table[f](x, y);
        EXPECT_EQ(got, want) << "function " << f;
        // The run starts with carry set, so this also checks that logic functions clear it.
        EXPECT_EQ(flags, (want ? 0 : Z) | (want >> 31 ? N : 0)) << "function " << f;
    }
}

// One shift with its expected result and flags. The kinds differ in what fills the vacated bits.
struct ShiftCase {
    unsigned kind;
    int amount; // negative: right
    uint32_t x;
    bool carryIn;
    uint32_t result;
    uint32_t flags;
};

TEST(Scalar, Shifts) {
    // Kind 0 rotates, kind 1 fills with zeros and kind 2 keeps the sign. C is the last bit moved
    // out. A left shift of kind 2 leaves bit 31 alone: 0x40000001 by 1 gives 0x00000002, with C
    // for the bit lost from position 30 and V because it differs from the sign. Kind 3 rotates
    // through the carry by one place whatever the amount, whose sign only picks the direction.
    const ShiftCase cases[] = {
        {0, 4, 0x9000000F, false, 0x000000F9, C | 0},
        {0, 1, 0x40000000, true, 0x80000000, N},
        {0, -4, 0x0000009F, false, 0xF0000009, C | N},
        {1, 4, 0x1800000F, false, 0x800000F0, C | N},
        {1, 31, 0x00000003, false, 0x80000000, C | N},
        {1, -1, 0x00000003, false, 0x00000001, C},
        {2, -4, 0x80000018, false, 0xF8000001, C | N},
        {2, 1, 0x40000001, false, 0x00000002, C | V},
        {2, 1, 0xC0000001, false, 0x80000002, C | N},
        {2, 2, 0x20000000, false, 0x00000000, C | V | Z},
        {3, 5, 0x80000001, false, 0x00000002, C},
        {3, 5, 0x00000001, true, 0x00000003, 0},
        {3, -5, 0x00000001, true, 0x80000000, C | N},
    };
    Scalar s;
    for (const ShiftCase &k : cases) {
        uint32_t flags;
        uint32_t got =
            s.run(enc::shift(k.kind, unsigned(k.amount) & 0x3F, 2, 3), 0, k.x, k.carryIn, flags);
        EXPECT_EQ(got, k.result) << "kind " << k.kind << " amount " << k.amount;
        EXPECT_EQ(flags, k.flags) << "kind " << k.kind << " amount " << k.amount;
    }
}

TEST(Scalar, PartNeedsABitOfC7C0) {
    // A shift by 32 right has only bit 11 of the amount set: the part does not run.
    Scalar s;
    uint32_t flags;
    // The value 32 is the six-bit pattern of -32. Had the shift run, GR3 would have lost its
    // preset value.
    EXPECT_EQ(s.run(enc::shift(1, 32, 2, 3), 0, 0xFFFFFFFF, false, flags), 0x5A5A5A5Au);
}

// Sixteen multiply steps: the first (kind 8) and fifteen more (kind 9), all with flags and
// result, leave the high word of the signed product in the target and the low word in GR7.
TEST(Scalar, MultiplyStepsGiveTheSignedProduct) {
    // Each radix-4 step handles two multiplier bits, so sixteen steps cover all 32.
    std::mt19937 random(11);
    std::vector<std::pair<int32_t, int32_t>> pairs = {{0, 0},
                                                      {1, 1},
                                                      {-1, 1},
                                                      {-1, -1},
                                                      {INT32_MIN, INT32_MIN},
                                                      {INT32_MAX, INT32_MIN},
                                                      {INT32_MAX, INT32_MAX},
                                                      {12345, -6789}};
    for (int i = 0; i < 200; ++i)
        pairs.emplace_back(int32_t(random()), int32_t(random()));
    ChipHarness h;
    for (auto [multiplicand, multiplier] : pairs) {
        h.put(0, {enc::skip() | enc::arith(8, 0, 2, 3)});
        for (uint32_t a = 1; a < 16; ++a)
            h.put(a, {enc::skip() | enc::arith(9, 0, 2, 3)});
        h.put(16, {0});
        h.chip.setPC(0);
        h.reg(Reg::GR2) = uint32_t(multiplicand);
        // The steps replace the multiplier in GR7 with the low word of the product, so it must be
        // loaded again for every pair. The PSW is not reset, so flags left by one pair must not
        // disturb the next.
        h.reg(Reg::GR7) = uint32_t(multiplier);
        h.steps(16);
        // One operand is widened first, because INT32_MIN * INT32_MIN is 2 to the power 62 and
        // would overflow a 32-bit multiplication. Its expected words are 0x40000000 and 0.
        int64_t product = int64_t(multiplicand) * multiplier;
        ASSERT_EQ(h.get(Reg::GR3), uint32_t(uint64_t(product) >> 32))
            << multiplicand << " * " << multiplier;
        ASSERT_EQ(h.get(Reg::GR7), uint32_t(product)) << multiplicand << " * " << multiplier;
    }
}

// The multiply steps keep their running low word in GR7, so it cannot also receive the result.
TEST(Scalar, MultiplyIntoGr7IsRefused) {
    ChipHarness h;
    h.put(0, {enc::skip() | enc::arith(8, 0, 2, 7), 0});
    EXPECT_EQ(h.fault(), "GR7 used as target register cause unpredictable valRegisterults");
}

} // namespace
