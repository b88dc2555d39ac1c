// Tests of the 64-bit integer operations against the host's own 64- and 128-bit arithmetic.
//
// Most tests run an operation over every value (or pair of values) of one table that holds the
// boundaries of the 32- and 64-bit ranges, their neighbours and random values from a fixed seed,
// and compare both the result and the status with what native arithmetic says they must be.
#include "compiler/base/numeric/x64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Int128 = __int128;
using UInt128 = unsigned __int128;

constexpr x64_t minValue = std::numeric_limits<x64_t>::min();
constexpr x64_t maxValue = std::numeric_limits<x64_t>::max();

// Expected results are computed on unsigned values, where overflow wraps modulo 2^64; on signed
// ones it would be undefined.
uint64_t u(x64_t v) { return static_cast<uint64_t>(v); }

x64_t s(uint64_t v) { return static_cast<x64_t>(v); }

// The sorted table of distinct operands, built on the first call. It has 69 base values and their
// negations, so fewer than 138 entries remain once duplicates are gone, yet forEachPair still
// makes many thousands of calls from it.
const std::vector<x64_t> &values() {
    static const std::vector<x64_t> table = [] {
        // Small values and the edges of the 16- and 32-bit ranges.
        std::vector<uint64_t> base = {0, 1, 2, 3, 7, 10, 0x7fff, 0x8000, 0xffff, 0x7fffffff};
        base.insert(base.end(), {0x80000000, 0x80000001, 0xffffffff, 0x100000000, 0x100000001});
        // The edges of exact doubles and of the 64-bit range (negated below as well).
        base.insert(base.end(), {uint64_t{1} << 53, (uint64_t{1} << 53) + 1, uint64_t{1} << 62});
        base.insert(base.end(), {0x7fffffffffffffff, 0x8000000000000000, 0x8000000000000001});
        std::mt19937_64 random(0x4b76c0de);
        for (int i = 0; i < 24; ++i)
            base.push_back(random());
        // Shifting by a random count from 0 to 63 spreads the sizes; the unshifted values above
        // nearly all lie close to the full 64 bits.
        for (int i = 0; i < 24; ++i)
            base.push_back(random() >> (random() % 64));
        std::vector<x64_t> all;
        for (uint64_t v : base) {
            all.push_back(s(v));
            // Unsigned negation is defined for every value. 0 and 2^63 are their own negatives,
            // which is one source of duplicates.
            all.push_back(s(0 - v));
        }
        // std::unique drops only neighbouring duplicates, so the values have to be sorted first.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return table;
}

// Passes the operands by value. The operations overwrite their first argument in place, so each
// check works on copies and keeps a and b for computing what to expect.
template <typename F> void forEachPair(F check) {
    for (x64_t a : values())
        for (x64_t b : values()) {
            SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b);
            check(a, b);
        }
}

// Restores the division-by-zero switch that a test changes.
class X64Control : public testing::Test {
protected:
    // x64_control is global to the process, so the value found here is put back after the test;
    // otherwise a later division by zero would behave differently.
    void SetUp() override { saved = x64_control; }
    void TearDown() override { x64_control = saved; }

private:
    int32_t saved = 0;
};

TEST(X64Arithmetic, AddAndSubtractReportCarryAndBorrow) {
    forEachPair([](x64_t a, x64_t b) {
        x64_t x = a, y = b;
        int carry = x64add(&x, &y);
        EXPECT_EQ(x, s(u(a) + u(b)));
        // The sum is formed in 128 bits, where it cannot wrap. For a = -1 and b = 1 it is 2^64, so
        // the carry is 1 and the stored result 0.
        EXPECT_EQ(carry, UInt128{u(a)} + u(b) > UINT64_MAX);
        // The second operand must survive, and the subtraction below uses it again.
        EXPECT_EQ(y, b);

        x = a;
        int borrow = x64sub(&x, &y);
        EXPECT_EQ(x, s(u(a) - u(b)));
        EXPECT_EQ(borrow, u(a) < u(b));
    });
}

TEST(X64Arithmetic, SubtractReturnsBorrowNotSignedOrder) {
    // The borrow follows the unsigned order. -1 - 1 has none, because -1 is 2^64 - 1 when read as
    // unsigned, while maxValue - (-1) has one and wraps to minValue.
    struct Case {
        x64_t x, y;
        x64_t result;
        int borrow;
    } cases[] = {
        {5, 3, 2, 0},
        {3, 5, -2, 1},
        {0, 1, -1, 1},
        {-1, 1, -2, 0},
        {minValue, 1, maxValue, 0},
        {maxValue, -1, minValue, 1},
    };
    for (const Case &c : cases) {
        x64_t x = c.x, y = c.y;
        EXPECT_EQ(x64sub(&x, &y), c.borrow) << c.x << " - " << c.y;
        EXPECT_EQ(x, c.result);
    }
}

TEST(X64Arithmetic, IncrementDecrementNegateAbs) {
    for (x64_t a : values()) {
        SCOPED_TRACE(a);
        x64_t x = a;
        // Incrementing carries out only from all ones, which is -1; decrementing borrows only from
        // 0.
        EXPECT_EQ(x64inc(&x), a == -1);
        EXPECT_EQ(x, s(u(a) + 1));
        x = a;
        EXPECT_EQ(x64dec(&x), a == 0);
        EXPECT_EQ(x, s(u(a) - 1));
        x = a;
        EXPECT_EQ(x64adc(&x, 0), 0);
        EXPECT_EQ(x, a);
        // Any nonzero carry counts as one: passing 7 adds 1, not 7.
        EXPECT_EQ(x64adc(&x, 7), a == -1);
        EXPECT_EQ(x, s(u(a) + 1));
        x = a;
        EXPECT_EQ(x64sbc(&x, 0), 0);
        EXPECT_EQ(x, a);
        EXPECT_EQ(x64sbc(&x, 1), a == 0);
        EXPECT_EQ(x, s(u(a) - 1));
        x = a;
        // -2^63 has no positive counterpart in 64 bits. Negation and absolute value leave it as it
        // is and report 1.
        EXPECT_EQ(x64neg(&x), a == minValue);
        EXPECT_EQ(x, s(0 - u(a)));
        x = a;
        EXPECT_EQ(x64abs(&x), a == minValue);
        EXPECT_EQ(x, a < 0 ? s(0 - u(a)) : a);
    }
}

TEST(X64Arithmetic, ShortOperandsAreExtended) {
    const unsigned short ushorts[] = {0, 1, 0x7fff, 0x8000, 0xffff};
    const short shorts[] = {0, 1, -1, 3, 0x7fff, -0x8000};
    for (x64_t a : values()) {
        SCOPED_TRACE(a);
        for (unsigned short v : ushorts) {
            long long x = a;
            // The operand is extended with zeros, so 0x8000 adds 32768 and never subtracts.
            EXPECT_EQ(QOR::IRI::x64uadd_ushort(&x, v), UInt128{u(a)} + v > UINT64_MAX);
            EXPECT_EQ(x, s(u(a) + v));
        }
        for (short v : shorts) {
            long long x = a;
            // The operand is extended with its sign before the unsigned comparison. Subtracting -1
            // means subtracting 2^64 - 1: the result is a + 1, with a borrow for every a but -1.
            EXPECT_EQ(QOR::IRI::x64sub_short(&x, v), u(a) < u(x64_t{v}));
            EXPECT_EQ(x, s(u(a) - u(x64_t{v})));
        }
    }
}

TEST(X64Arithmetic, UnsignedMultiplyReportsProductsAbove64Bits) {
    forEachPair([](x64_t a, x64_t b) {
        x64_t x = a, y = b;
        int overflow = x64umul(&x, &y);
        // Even the largest product, (2^64 - 1)^2, fits in 128 bits, so the exact value shows
        // whether anything lies above the low 64 bits.
        UInt128 exact = UInt128{u(a)} * u(b);
        EXPECT_EQ(x, s(static_cast<uint64_t>(exact)));
        EXPECT_EQ(overflow, exact > UINT64_MAX);
    });
}

// Overflow is a product outside -2^63 + 1 .. 2^63 - 1, except that a factor of 1 never
// overflows: -2^63 itself counts as overflow unless it is simply passed through.
TEST(X64Arithmetic, SignedMultiplyReportsOverflow) {
    forEachPair([](x64_t a, x64_t b) {
        x64_t x = a, y = b;
        int overflow = x64mul(&x, &y);
        Int128 exact = Int128{a} * b;
        // The low 64 bits of a product are the same for signed and unsigned factors, so the
        // unsigned product gives the expected result without signed overflow.
        EXPECT_EQ(x, s(u(a) * u(b)));
        // The lower bound is <= and not <, so a product of exactly -2^63 is outside although it
        // would fit in 64 bits.
        bool outside = exact <= minValue || exact > maxValue;
        EXPECT_EQ(overflow, a != 1 && b != 1 && outside);
    });
    // -2^62 * 2 is exactly -2^63 and is reported, while 1 * minValue gives the same value and is
    // not. -1 * minValue is 2^63, which really does not fit.
    struct Case {
        x64_t x, y;
        int overflow;
    } cases[] = {{minValue, 1, 0},  {1, minValue, 0},          {-1, minValue, 1},
                 {minValue, -1, 1}, {-(x64_t{1} << 62), 2, 1}, {x64_t{1} << 62, -2, 1},
                 {0, minValue, 0}};
    for (const Case &c : cases) {
        x64_t x = c.x, y = c.y;
        EXPECT_EQ(x64mul(&x, &y), c.overflow) << c.x << " * " << c.y;
    }
}

TEST(X64Arithmetic, DivisionMatchesNative) {
    forEachPair([](x64_t a, x64_t b) {
        // A zero divisor either returns a status or ends the process, depending on x64_control;
        // the X64Control tests cover both.
        if (b == 0)
            return;
        // minValue / -1 would be 2^63, which native signed division leaves undefined and may trap
        // on. The expected values are given directly, so the host never performs it.
        bool wraps = a == minValue && b == -1;
        x64_t quotient = wraps ? minValue : a / b;
        x64_t remainder = wraps ? 0 : a % b;
        x64_t x = a, y = b;
        EXPECT_EQ(x64div(&x, &y), 0);
        EXPECT_EQ(x, quotient);
        x = a;
        EXPECT_EQ(x64rem(&x, &y), 0);
        EXPECT_EQ(x, remainder);
        x = a;
        // The combined form overwrites both operands, the quotient going to x and the remainder to
        // y, so it comes after the checks that still need the divisor in y.
        EXPECT_EQ(x64divrem(&x, &y), 0);
        EXPECT_EQ(x, quotient);
        EXPECT_EQ(y, remainder);

        // y holds the remainder now and must be loaded again before the unsigned operations.
        x = a, y = b;
        EXPECT_EQ(x64udiv(&x, &y), 0);
        EXPECT_EQ(x, s(u(a) / u(b)));
        x = a;
        EXPECT_EQ(x64urem(&x, &y), 0);
        EXPECT_EQ(x, s(u(a) % u(b)));
        x = a;
        EXPECT_EQ(x64udivrem(&x, &y), 0);
        EXPECT_EQ(x, s(u(a) / u(b)));
        EXPECT_EQ(y, s(u(a) % u(b)));
    });
    // Quotients are cut toward zero and the remainder takes the sign of the dividend: -7 = -3 * 2
    // - 1. Rounding down would give -4 and 1.
    x64_t x = -7, y = 2;
    x64div(&x, &y);
    EXPECT_EQ(x, -3);
    x = -7;
    x64rem(&x, &y);
    EXPECT_EQ(x, -1);
}

using Division = int (*)(x64_t *, x64_t *);
// All six share one signature, so the two tests below apply the zero-divisor rules to each of
// them.
const Division divisions[] = {x64div, x64rem, x64udiv, x64urem, x64divrem, x64udivrem};

// With the switch on, a zero divisor gives -1 and leaves both operands as they were, for 0 / 0
// too.
TEST_F(X64Control, DivisionByZeroReturnsStatusWhenEnabled) {
    x64_control = 1;
    for (Division divide : divisions)
        for (x64_t a : {x64_t{0}, x64_t{42}, minValue, x64_t{-1}}) {
            x64_t x = a, y = 0;
            EXPECT_EQ(divide(&x, &y), -1);
            EXPECT_EQ(x, a);
            EXPECT_EQ(y, 0);
        }
}

TEST_F(X64Control, DivisionByZeroEndsTheProcessWhenNotEnabled) {
    x64_control = 0;
    for (Division divide : divisions) {
        x64_t x = 5, y = 0;
        // The division runs in a child process, so its end does not stop the test program. The
        // pattern is anchored at both ends: the message must be all that is written to stderr.
        EXPECT_DEATH(divide(&x, &y), "^x64: Unhandled divizion by zero\n$");
    }
}

TEST(X64Bits, ShiftsTakeCountModulo64) {
    for (x64_t a : values())
        for (int n = 0; n < 130; ++n) {
            x64_t x = a;
            x64left(&x, n);
            EXPECT_EQ(x, s(u(a) << (n % 64))) << a << " << " << n;
            x = a;
            x64right(&x, n);
            // The right shift brings in zeros even for a negative value, because the expected
            // result is computed unsigned.
            EXPECT_EQ(x, s(u(a) >> (n % 64))) << a << " >> " << n;
        }
}

TEST(X64Bits, SinglePlaceShiftsReturnTheBitShiftedOut) {
    for (x64_t a : values()) {
        SCOPED_TRACE(a);
        int top = static_cast<int>(u(a) >> 63);
        int bottom = static_cast<int>(u(a) & 1);
        // The two left shifts expect the same result. To the right, x64asr keeps bit 63 while
        // x64lsr clears it, and the rotations put the bit that falls out back in at the other end.
        struct Case {
            int (*shift)(x64_t *);
            uint64_t result;
            int out;
        } cases[] = {
            {x64asl, u(a) << 1, top},
            {x64lsl, u(a) << 1, top},
            {x64rol, u(a) << 1 | u(top), top},
            {x64asr, u(a) >> 1 | (u(a) & uint64_t{1} << 63), bottom},
            {x64lsr, u(a) >> 1, bottom},
            {x64ror, u(a) >> 1 | u(bottom) << 63, bottom},
        };
        for (const Case &c : cases) {
            x64_t x = a;
            EXPECT_EQ(c.shift(&x), c.out);
            EXPECT_EQ(u(x), c.result);
        }
        // Only the lowest bit of b is shifted in: 2 acts like 0 and 3 like 1.
        for (int b : {0, 1, 2, 3}) {
            x64_t x = a;
            EXPECT_EQ(x64lxl(&x, b), top);
            EXPECT_EQ(u(x), u(a) << 1 | u(b & 1));
            x = a;
            EXPECT_EQ(x64lxr(&x, b), bottom);
            EXPECT_EQ(u(x), u(a) >> 1 | u(b & 1) << 63);
        }
    }
}

TEST(X64Bits, SetClearInvertTestAndExtendBitN) {
    for (x64_t a : values())
        for (int n = -1; n < 70; ++n) {
            SCOPED_TRACE(testing::Message() << a << " bit " << n);
            bool valid = n >= 0 && n < 64;
            // An invalid position gets an empty mask, so the set, clear and invert expectations
            // below all come down to the value unchanged, with a return of 0.
            uint64_t bit = valid ? uint64_t{1} << n : 0;
            x64_t x = a;
            EXPECT_EQ(x64bis(&x, n), valid);
            EXPECT_EQ(u(x), u(a) | bit);
            x = a;
            EXPECT_EQ(x64bic(&x, n), valid);
            EXPECT_EQ(u(x), u(a) & ~bit);
            x = a;
            EXPECT_EQ(x64bin(&x, n), valid);
            EXPECT_EQ(u(x), u(a) ^ bit);
            x = a;
            EXPECT_EQ(x64bit(&x, n), (u(a) & bit) != 0);
            // Here an invalid position is reported as -1 and a valid one as 0, unlike the calls
            // above. x still holds a, since testing a bit must not change it.
            EXPECT_EQ(x64ext(&x, n), valid ? 0 : -1);
            // Sign extension from bit n is an arithmetic shift of the value moved to the top.
            x64_t extended = valid ? s(u(a) << (63 - n)) >> (63 - n) : a;
            // For a = 0x80 and n = 7, shifting left by 56 puts the bit at the top and shifting
            // back copies it down, which gives -128.
            EXPECT_EQ(x, extended);
        }
}

TEST(X64Bits, HighestAndLowestBits) {
    // A plain downward scan as reference. It answers 0 when no bit is set, so 0 and 1 have the
    // same answer.
    auto highestSet = [](uint64_t v) {
        for (int i = 63; i >= 0; --i)
            if (v >> i & 1)
                return i;
        return 0;
    };
    for (x64_t a : values()) {
        SCOPED_TRACE(a);
        x64_t x = a;
        EXPECT_EQ(x64hibitu(&x), highestSet(u(a)));
        // The signed form looks for the highest bit that differs from the sign, so negative values
        // are complemented first: -128 becomes 127 and gives 6, and -1 becomes 0 and gives 0.
        EXPECT_EQ(x64hibit(&x), highestSet(a < 0 ? ~u(a) : u(a)));
        int lowest = 0;
        // The a != 0 test ends the loop for 0, which has no bit to find and is expected to answer
        // 0.
        while (a != 0 && !(u(a) >> lowest & 1))
            ++lowest;
        EXPECT_EQ(x64lobit(&x), lowest);
        EXPECT_EQ(x, a);
    }
    x64_t zero = 0, one = 1, eight = 8, minusOne = -1;
    EXPECT_EQ(x64hibitu(&zero), 0);
    EXPECT_EQ(x64hibitu(&one), 0);
    EXPECT_EQ(x64lobit(&eight), 3);
    EXPECT_EQ(x64hibit(&minusOne), 0);
}

TEST(X64Bits, BitFieldMask) {
    for (int lo = 0; lo <= 63; ++lo)
        for (int hi = lo; hi <= 63; ++hi) {
            uint64_t mask = 0;
            // The upper end is exclusive: lo = 4 and hi = 8 give 0xf0, and equal ends give an
            // empty mask. With hi at most 63, bit 63 is never part of a mask here.
            for (int i = lo; i < hi; ++i)
                mask |= uint64_t{1} << i;
            EXPECT_EQ(u(QOR::IRI::x64_bf_mask(lo, hi)), mask) << lo << ".." << hi;
        }
}

TEST(X64Bits, BitwiseOperationsReturnTheSignOfTheResult) {
    // The return value is judged on the signed result: a result with bit 63 set gives -1, and a
    // result of 0 gives 0.
    auto sign = [](x64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    forEachPair([&](x64_t a, x64_t b) {
        x64_t x = a, y = b;
        EXPECT_EQ(x64and(&x, &y), sign(a & b));
        EXPECT_EQ(x, a & b);
        x = a;
        EXPECT_EQ(x64or(&x, &y), sign(a | b));
        EXPECT_EQ(x, a | b);
        x = a;
        EXPECT_EQ(x64eor(&x, &y), sign(a ^ b));
        EXPECT_EQ(x, a ^ b);
    });
    for (x64_t a : values()) {
        x64_t x = a;
        EXPECT_EQ(x64not(&x), sign(~a));
        EXPECT_EQ(x, ~a);
    }
}

TEST(X64Compare, SignedUnsignedAndTest) {
    // Generic, so one lambda serves both readings: -1 against 1 is -1 when signed and 1 when
    // unsigned.
    auto order = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    forEachPair([&](x64_t a, x64_t b) {
        x64_t x = a, y = b;
        EXPECT_EQ(x64cmp(&x, &y), order(a, b));
        EXPECT_EQ(x64ucmp(&x, &y), order(u(a), u(b)));
    });
    for (x64_t a : values())
        EXPECT_EQ(x64tst(&a), order(a, x64_t{0}));
}

TEST(X64Convert, InwardConversionsExtendBySignedness) {
    x64_t x = 99;
    EXPECT_EQ(ctox64(&x, static_cast<char>(-128)), 0);
    EXPECT_EQ(x, -128);
    stox64(&x, -32768);
    EXPECT_EQ(x, -32768);
    itox64(&x, std::numeric_limits<int>::min());
    EXPECT_EQ(x, -2147483648LL);
    ltox64(&x, -1);
    EXPECT_EQ(x, -1);
    x64lin(&x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(x, -2147483648LL);
    // x still holds -2^31 here, with its upper half all ones, so getting 0xff shows that the
    // conversion clears the upper bytes as well.
    EXPECT_EQ(uctox64(&x, 0xff), 0);
    EXPECT_EQ(x, 0xff);
    ustox64(&x, 0xffff);
    EXPECT_EQ(x, 0xffff);
    uitox64(&x, 0xffffffffu);
    EXPECT_EQ(x, 0xffffffffLL);
    ultox64(&x, 0x80000000u);
    EXPECT_EQ(x, 0x80000000LL);
    x = minValue;
    EXPECT_EQ(x64lout(&x), minValue);
}

template <typename T> void expectNarrowing(int (*convert)(x64_t *, T *)) {
    for (x64_t a : values()) {
        T out{};
        x64_t x = a;
        // Compared in 128 bits, so neither side is converted to the other's signedness. An
        // unsigned T has 0 as its minimum, and so no negative value fits it.
        bool fits = (a < 0 ? Int128{a} >= Int128{std::numeric_limits<T>::min()} : true) &&
                    Int128{a} <= Int128{std::numeric_limits<T>::max()};
        EXPECT_EQ(convert(&x, &out), !fits) << a;
        // The low bits are stored even when the value does not fit; the return value alone tells
        // the caller that something was lost.
        EXPECT_EQ(out, static_cast<T>(a)) << a;
    }
}

TEST(X64Convert, OutwardConversionsReportValuesOutOfRange) {
    expectNarrowing<char>(x64toc);
    expectNarrowing<short>(x64tos);
    expectNarrowing<int>(x64toi);
    expectNarrowing<int32_t>(x64tol);
    expectNarrowing<unsigned char>(x64touc);
    expectNarrowing<unsigned short>(x64tous);
    expectNarrowing<unsigned int>(x64toui);
    expectNarrowing<uint32_t>(x64toul);

    // 2^31 is one more than an int holds: the stored bits read as the minimum. In the same way -1
    // arrives as 4294967295 in an unsigned int, again with 1 returned.
    x64_t x = x64_t{1} << 31;
    int i = 0;
    EXPECT_EQ(x64toi(&x, &i), 1);
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    x = -1;
    unsigned int ui = 0;
    EXPECT_EQ(x64toui(&x, &ui), 1);
    EXPECT_EQ(ui, 4294967295u);
}

TEST(X64Convert, CopyMovesOnlyTheFirstNBytes) {
    const unsigned char raw[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    for (unsigned n = 1; n <= 8; ++n) {
        // All ones beforehand, so every byte the copy leaves alone still reads 0xff.
        long long value = -1;
        QOR::IRI::x64copy(&value, raw, n);
        unsigned char bytes[8];
        std::memcpy(bytes, &value, 8);
        for (unsigned i = 0; i < 8; ++i)
            EXPECT_EQ(bytes[i], i < n ? raw[i] : 0xff) << n << " bytes, byte " << i;

        // The ninth byte lies beyond the largest copy and must keep its 0xee for every n.
        unsigned char out[9];
        std::memset(out, 0xee, sizeof out);
        // The lowest byte is 1 and the highest 8. Expecting i + 1 at byte i takes the lowest byte
        // to come first in memory, as on a little-endian host.
        long long source = 0x0807060504030201;
        QOR::IRI::x64copy(out, &source, n);
        for (unsigned i = 0; i < 9; ++i)
            EXPECT_EQ(out[i], i < n ? i + 1 : 0xee) << n << " bytes, byte " << i;
    }
}

TEST(X64Text, WritesDecimalLikePrintf) {
    for (x64_t a : values()) {
        char expected[32], buf[X64TOA_BUFFER_SIZE];
        x64_t x = a;
        std::snprintf(expected, sizeof expected, "%lld", a);
        EXPECT_STREQ(x64toa(&x, buf), expected);
        // The unsigned form prints the same 64 bits without a sign, so -1 becomes
        // 18446744073709551615.
        std::snprintf(expected, sizeof expected, "%llu", static_cast<unsigned long long>(a));
        EXPECT_STREQ(x64toau(&x, buf), expected);
    }
    char buf[X64TOA_BUFFER_SIZE];
    x64_t x = minValue;
    EXPECT_STREQ(x64toa(&x, buf), "-9223372036854775808");
    x = -1;
    EXPECT_STREQ(x64toau(&x, buf), "18446744073709551615");
}

TEST(X64Text, ReadsBackWhatItWrites) {
    for (x64_t a : values()) {
        char buf[X64TOA_BUFFER_SIZE];
        x64_t x = a, back = 0;
        x64toau(&x, buf);
        // The returned pointer marks the first character not read; at the terminator it shows that
        // the whole text was used.
        EXPECT_EQ(atox64(&back, buf), buf + std::strlen(buf));
        // Unsigned text for a negative value comes back as the same bits: 18446744073709551615 is
        // read as -1.
        EXPECT_EQ(back, a);
        x64toa(&x, buf);
        EXPECT_EQ(atox64(&back, buf), buf + std::strlen(buf));
        EXPECT_EQ(back, a);
    }
}

TEST(X64Text, ReadStopsAtNonDigitsAndOverflow) {
    // Without a minus, reading stops before the digit that would overflow and keeps the wrapped
    // value, after 19 characters here. With a minus, the value stays at minValue and the remaining
    // digits are still consumed: 1 + 30 = 31 characters in the longest case. A minus with no digit
    // right after it consumes nothing.
    struct Case {
        const char *text;
        x64_t value;
        size_t consumed;
    } cases[] = {
        {"", 0, 0},
        {"0", 0, 1},
        {"007", 7, 3},
        {"12abc", 12, 2},
        {"+5", 0, 0},
        {" 5", 0, 0},
        {"18446744073709551615", -1, 20},
        // 2^64: the last digit would carry out; the value wrapped to 0 stays.
        {"18446744073709551616", 0, 19},
        // The multiplication by ten overflows at the last digit.
        {"99999999999999999999", s(9999999999999999999u * 10), 19},
        {"-12)", -12, 3},
        {"-0", 0, 2},
        {"-9223372036854775808", minValue, 20},
        {"-9223372036854775809", minValue, 20},
        {"-123456789012345678901234567890;", minValue, 31},
        {"-", 0, 0},
        {"-inf", 0, 0},
        {"- 5", 0, 0},
        {"--5", 0, 0},
    };
    for (const Case &c : cases) {
        // The preset value shows that 0 is stored even when no digit could be read.
        x64_t x = 12345;
        EXPECT_EQ(atox64(&x, c.text), c.text + c.consumed) << '"' << c.text << '"';
        EXPECT_EQ(x, c.value) << '"' << c.text << '"';
    }
}

} // namespace
