// Tests of kvfront's 128-bit integer operations against the host's __int128.
//
// Most tests run an operation over every pair of one table of values (the edges of the 16-, 32-,
// 64- and 128-bit ranges, their neighbours, and random values of every length from a fixed seed)
// and compare result and status with what native 128-bit arithmetic says they must be.
#include "compiler/kvfront/numbers/X64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kvfront;
using Int128 = __int128;
using UInt128 = unsigned __int128;

// Being 128 bits wide and unsigned, this can be shifted to any bit up to 127; a plain int literal
// could not.
constexpr UInt128 One = 1;
constexpr Int128 Minimum = static_cast<Int128>(One << 127);
constexpr Int128 Maximum = static_cast<Int128>((One << 127) - 1);

// Fills the halfwords from h[7] upwards with the low 16 bits of what is left, so the two's
// complement pattern carries over unchanged. value() is its inverse, and the tests compare
// operands and results through this pair.
x64 make(Int128 v) {
    x64 x;
    UInt128 bits = static_cast<UInt128>(v);
    for (int k = 7; k >= 0; --k, bits >>= 16)
        x.h[k] = static_cast<uint16_t>(bits);
    return x;
}

Int128 value(const x64 &x) {
    UInt128 bits = 0;
    for (uint16_t h : x.h)
        bits = bits << 16 | h;
    return static_cast<Int128>(bits);
}

UInt128 u(Int128 v) { return static_cast<UInt128>(v); }

// Decimal text made with the host's arithmetic alone, so it can serve as the expected value for
// x64toa as well as in failure messages. The magnitude is taken in unsigned arithmetic because
// -Minimum does not fit in Int128.
std::string text(Int128 v) {
    UInt128 m = v < 0 ? 0 - u(v) : u(v);
    std::string digits;
    // The body runs once even for 0, which gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    return v < 0 ? "-" + digits : digits;
}

// Built on the first call and shared by the tests from then on. There are 78 base values, each
// entered with its negation, so at most 156 entries remain once duplicates go, and a pairwise test
// makes at most 156 * 156 checks. A new base value therefore adds several hundred checks to each
// such test.
const std::vector<Int128> &values() {
    static const std::vector<Int128> table = [] {
        std::vector<UInt128> base = {0, 1, 2, 3, 7, 10, 9999, 10000, 0x7fff, 0x8000, 0xffff};
        for (int bit : {31, 32, 53, 63, 64, 96, 112, 126, 127})
            for (UInt128 v : {One << bit, (One << bit) - 1, (One << bit) + 1})
                base.push_back(v);
        std::mt19937_64 random(0x4b76f80);
        for (int i = 0; i < 40; ++i) {
            UInt128 v = UInt128{random()} << 64 | random();
            // The shift of 0 to 127 varies the length: a shift of 120, for example, leaves at most
            // 8 significant bits. Without it nearly all random values would fill the top
            // halfwords.
            base.push_back(v >> (random() % 128));
        }
        std::vector<Int128> all;
        for (UInt128 v : base) {
            all.push_back(static_cast<Int128>(v));
            // Negation wraps, so 0 and 2^127 yield themselves and appear twice until the
            // duplicates are removed.
            all.push_back(static_cast<Int128>(0 - v));
        }
        std::sort(all.begin(), all.end());
        // std::unique drops only neighbouring equals, so the sort has to come first.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return table;
}

// Runs the check on ordered pairs, so (a, b), (b, a) and (a, a) all occur. A return inside the
// check ends that one pair, not the whole test.
template <typename F> void forEachPair(F check) {
    for (Int128 a : values())
        for (Int128 b : values()) {
            SCOPED_TRACE(testing::Message() << "a=" << text(a) << " b=" << text(b));
            check(a, b);
        }
}

TEST(X64Layout, HalfwordsRunFromMostToLeastSignificant) {
    x64 x = make(0x0102030405060708);
    EXPECT_EQ(x.h[7], 0x0708);
    EXPECT_EQ(x.h[4], 0x0102);
    EXPECT_EQ(x.h[0], 0);
    EXPECT_EQ(make(-1).h[0], 0xFFFF);
}

TEST(X64Arithmetic, AddSubtractAndIncrementCarryOutOfBit127) {
    forEachPair([](Int128 a, Int128 b) {
        x64 x = make(a);
        const x64 y = make(b);
        // An unsigned sum is smaller than its operand exactly when it passed 2^128. With a = -1
        // (all bits set) and b = 1 the sum is 0, and the expected carry is 1.
        EXPECT_EQ(x64add(&x, &y), u(a) + u(b) < u(a));
        EXPECT_EQ(value(x), static_cast<Int128>(u(a) + u(b)));
        // The operations write their result over the first operand, so it is made afresh before
        // the next one.
        x = make(a);
        EXPECT_EQ(x64sub(&x, &y), u(b) > u(a));
        EXPECT_EQ(value(x), static_cast<Int128>(u(a) - u(b)));
    });
    for (Int128 a : values()) {
        x64 x = make(a);
        EXPECT_EQ(x64inc(&x), a == -1);
        EXPECT_EQ(value(x), static_cast<Int128>(u(a) + 1));
    }
}

TEST(X64Arithmetic, NegationOfTheMinimumOverflowsAndKeepsIt) {
    for (Int128 a : values()) {
        x64 x = make(a);
        EXPECT_EQ(x64neg(&x), a == Minimum);
        EXPECT_EQ(value(x), static_cast<Int128>(0 - u(a)));
    }
}

TEST(X64Arithmetic, UnsignedMultiplicationReportsProductsOf2To128) {
    forEachPair([](Int128 a, Int128 b) {
        x64 x = make(a);
        const x64 y = make(b);
        // With integer division, b > (2^128 - 1) / a holds exactly when a * b reaches 2^128. For a
        // = b = 2^64 the limit is 2^64 - 1, so overflow is expected. The test for zero keeps the
        // division defined.
        bool overflow = u(a) != 0 && u(b) > ~UInt128{0} / u(a);
        EXPECT_EQ(x64umul(&x, &y), overflow);
        EXPECT_EQ(value(x), static_cast<Int128>(u(a) * u(b)));
    });
}

TEST(X64Arithmetic, SignedMultiplicationCountsMinus2To127AsOverflow) {
    forEachPair([](Int128 a, Int128 b) {
        x64 x = make(a);
        const x64 y = make(b);
        int result = x64mul(&x, &y);
        // An operand equal to Minimum does not give the wrapped product. Times 3, the low 128 bits
        // would be Minimum again, yet the expected value is 0 with status 1. Only 0 and 1 as the
        // other operand count as fitting.
        if (a == Minimum || b == Minimum) {
            Int128 other = a == Minimum ? b : a;
            EXPECT_EQ(result, other != 0 && other != 1);
            EXPECT_EQ(value(x), other == 1 ? Minimum : 0);
            return;
        }
        UInt128 ma = a < 0 ? 0 - u(a) : u(a), mb = b < 0 ? 0 - u(b) : u(b);
        // The limit is Maximum whatever the sign of the product. For a = 2 and b = -2^126, mb is
        // 2^126 and the limit 2^126 - 1, so status 1 is expected although the product, -2^127, is
        // representable.
        bool overflow = ma != 0 && mb > Maximum / ma;
        EXPECT_EQ(result, overflow);
        // The low 128 bits are the same for signed and unsigned factors; multiplying unsigned
        // avoids signed overflow on the host.
        EXPECT_EQ(value(x), static_cast<Int128>(u(a) * u(b)));
    });
}

TEST(X64Arithmetic, MultiplicationCasesAtTheEdge) {
    struct Case {
        Int128 a, b, product;
        int result;
    } cases[] = {
        {Int128{1} << 64, Int128{1} << 63, Minimum, 1},
        {-(Int128{1} << 64), Int128{1} << 63, Minimum, 1},
        {-(Int128{1} << 63), Int128{1} << 63, -(Int128{1} << 126), 0},
    };
    for (const Case &c : cases) {
        x64 x = make(c.a);
        const x64 y = make(c.b);
        EXPECT_EQ(x64mul(&x, &y), c.result);
        EXPECT_EQ(value(x), c.product);
    }
    // The product is exactly 2^128: its low 128 bits are all zero, so only the status tells it
    // from a true zero.
    x64 x = make(Int128{1} << 112);
    const x64 y = make(Int128{1} << 16);
    EXPECT_EQ(x64umul(&x, &y), 1);
    EXPECT_EQ(value(x), 0);
}

TEST(X64Division, UnsignedQuotientAndRemainder) {
    forEachPair([](Int128 a, Int128 b) {
        x64 q = make(a), r = make(a);
        const x64 y = make(b);
        // A zero divisor must give -1 and leave the dividend as it was. The return also keeps the
        // host from dividing by zero below.
        if (b == 0) {
            EXPECT_EQ(x64udiv(&q, &y), -1);
            EXPECT_EQ(x64urem(&r, &y), -1);
            EXPECT_EQ(value(q), a);
            EXPECT_EQ(value(r), a);
            return;
        }
        EXPECT_EQ(x64udiv(&q, &y), 0);
        EXPECT_EQ(x64urem(&r, &y), 0);
        EXPECT_EQ(u(value(q)), u(a) / u(b));
        EXPECT_EQ(u(value(r)), u(a) % u(b));
    });
}

TEST(X64Division, SignedTruncatesTowardZeroAndTheMinimumOverMinusOneWraps) {
    forEachPair([](Int128 a, Int128 b) {
        x64 q = make(a), r = make(a);
        const x64 y = make(b);
        if (b == 0) {
            EXPECT_EQ(x64div(&q, &y), -1);
            EXPECT_EQ(x64rem(&r, &y), -1);
            EXPECT_EQ(value(q), a);
            EXPECT_EQ(value(r), a);
            return;
        }
        EXPECT_EQ(x64div(&q, &y), 0);
        EXPECT_EQ(x64rem(&r, &y), 0);
        // The host's own / and % overflow for this pair, so the expected values are written out.
        // The status stays 0 here, whereas x64neg reports 1 for the same operand.
        if (a == Minimum && b == -1) {
            EXPECT_EQ(value(q), Minimum);
            EXPECT_EQ(value(r), 0);
        } else {
            EXPECT_EQ(value(q), a / b);
            EXPECT_EQ(value(r), a % b);
        }
    });
    x64 x = make(-7);
    const x64 two = make(2), minusTwo = make(-2);
    x64div(&x, &two);
    EXPECT_EQ(value(x), -3);
    // The remainder takes the sign of the dividend: 7 = -3 * -2 + 1.
    x = make(7);
    x64rem(&x, &minusTwo);
    EXPECT_EQ(value(x), 1);
}

TEST(X64Bits, LogicalOperationsReturnTheSignOfTheResult) {
    forEachPair([](Int128 a, Int128 b) {
        const x64 y = make(b);
        auto sign = [](Int128 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        x64 x = make(a);
        EXPECT_EQ(x64and(&x, &y), sign(a & b));
        EXPECT_EQ(value(x), a & b);
        x = make(a);
        EXPECT_EQ(x64or(&x, &y), sign(a | b));
        EXPECT_EQ(value(x), a | b);
        x = make(a);
        EXPECT_EQ(x64eor(&x, &y), sign(a ^ b));
        EXPECT_EQ(value(x), a ^ b);
        // Both operands are the same object here, holding a ^ b from the step before.
        EXPECT_EQ(x64cmp(&x, &x), 0);
        x = make(a);
        EXPECT_EQ(x64cmp(&x, &y), a < b ? -1 : a > b ? 1 : 0);
        // The two comparisons differ when the signs do: for a = -1 and b = 1, x64cmp gives -1 and
        // x64ucmp gives 1.
        EXPECT_EQ(x64ucmp(&x, &y), u(a) < u(b) ? -1 : u(a) > u(b) ? 1 : 0);
    });
}

TEST(X64Bits, ShiftsAreLogicalAndNegativeCountsTurnAround) {
    for (Int128 a : values())
        for (int n : {-200, -128, -127, -3, -1, 0, 1, 3, 15, 16, 17, 31, 64, 100, 127, 128, 200,
                      INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << text(a) << " by " << n);
            // The range is tested before anything is shifted or negated: a host shift by 128 or
            // more is undefined, and so is -n for INT32_MIN. A count of -3 shifts left by 3 to the
            // right instead, filling with zeros because u(a) is unsigned.
            UInt128 left = n >= 128 || n <= -128 ? 0 : n >= 0 ? u(a) << n : u(a) >> -n;
            UInt128 right = n >= 128 || n <= -128 ? 0 : n >= 0 ? u(a) >> n : u(a) << -n;
            x64 x = make(a);
            x64left(&x, n);
            EXPECT_EQ(u(value(x)), left);
            x = make(a);
            x64right(&x, n);
            EXPECT_EQ(u(value(x)), right);
        }
}

TEST(X64Bits, SingleBitsOutsideTheRangeChangeNothing) {
    for (int n : {-1, 0, 1, 15, 16, 63, 64, 126, 127, 128}) {
        x64 x = make(0);
        bool inRange = n >= 0 && n <= 127;
        // The calls build on one another: x64bis sets the bit, x64bit finds it, x64bic clears it,
        // and x is 0 again. x64bis answers 1 although the bit was clear before.
        EXPECT_EQ(x64bis(&x, n), inRange);
        EXPECT_EQ(u(value(x)), inRange ? One << n : 0);
        EXPECT_EQ(x64bit(&x, n), inRange);
        EXPECT_EQ(x64bic(&x, n), inRange);
        EXPECT_EQ(value(x), 0);
    }
    // The expected answer is the highest bit that differs from the sign bit. -3 ends in ...101, so
    // bit 1 is the highest zero. 0 and -1 have no such bit and give 0, the same answer as for 1
    // and -2.
    struct {
        Int128 v;
        int hibit;
    } cases[] = {{0, 0},         {1, 0},         {-1, 0},
                 {-2, 0},        {2, 1},         {-3, 1},
                 {Maximum, 126}, {Minimum, 126}, {Int128{1} << 64, 64}};
    for (auto c : cases) {
        const x64 x = make(c.v);
        EXPECT_EQ(x64hibit(&x), c.hibit) << text(c.v);
    }
}

TEST(X64Conversion, MachineIntegersExtendTheirSign) {
    // Reused without clearing, so high halfwords left over from a negative value would show in the
    // next positive one.
    x64 x;
    for (int32_t i : {0, 1, -1, INT32_MIN, INT32_MAX, 12345}) {
        EXPECT_EQ(itox64(&x, i), 0);
        EXPECT_EQ(value(x), i);
        ltox64(&x, i);
        EXPECT_EQ(value(x), i);
    }
    ctox64(&x, -128);
    EXPECT_EQ(value(x), -128);
}

TEST(X64Conversion, To32BitsAcceptsEverythingFromMinus2To32To2To32Minus1) {
    for (Int128 a : values()) {
        // 77 marks an untouched output. When the value does not fit, x64toi stores 0 while x64tol
        // leaves its target alone.
        int32_t i = 77, l = 77;
        bool fits = a >= -(Int128{1} << 32) && a < (Int128{1} << 32);
        const x64 x = make(a);
        EXPECT_EQ(x64toi(&x, &i), !fits) << text(a);
        EXPECT_EQ(x64tol(&x, &l), !fits) << text(a);
        // Accepted values beyond the int32_t range keep their low 32 bits: 2^32 - 1 arrives as -1,
        // and -2^32 as 0.
        EXPECT_EQ(i, fits ? static_cast<int32_t>(static_cast<uint32_t>(a)) : 0);
        EXPECT_EQ(l, fits ? static_cast<int32_t>(static_cast<uint32_t>(a)) : 77);
    }
}

TEST(X64Text, DecimalWritingAndReadingRoundTrip) {
    char buffer[X64TOA_BUFFER_SIZE];
    for (Int128 a : values()) {
        const x64 written = make(a);
        EXPECT_EQ(x64toa(&written, buffer), buffer);
        EXPECT_EQ(buffer, text(a));
        x64 x;
        const char *end = atox64(&x, buffer);
        // An assertion, not an expectation, because the next line reads through the pointer.
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(*end, '\0');
        EXPECT_EQ(value(x), a);
    }
    for (auto [v, expected] :
         {std::pair<Int128, const char *>{Minimum, "-1701411834604692317316873037158841"
                                                   "05728"},
          {Maximum, "170141183460469231731687303715884105727"},
          {0, "0"},
          {10000, "10000"},
          {100000001, "100000001"}}) {
        const x64 x = make(v);
        EXPECT_STREQ(x64toa(&x, buffer), expected);
    }
}

TEST(X64Text, ReadingStopsWhereTheNumberEnds) {
    // Null means that no number could start, as for blanks alone or "--5". "+5" and "-a" also read
    // as 0 but return a position. In the row ending in 456, the first 38 digits times 10 plus 6
    // would be 2^128, so the last digit stays unread.
    struct Case {
        const char *text;
        Int128 value;
        int stop; // offset of the character not consumed; -1 for null
    } cases[] = {
        {"  -42x", -42, 5},
        {"--5", 0, -1},
        {"", 0, -1},
        {"   ", 0, -1},
        {"12-3", 12, 2},
        {"-a", 0, 1},
        {"+5", 0, 0},
        // 2^128 - 1 is the largest magnitude; it reads as -1.
        {"340282366920938463463374607431768211455", -1, 39},
        // One more digit would pass 2^128 - 1: the reading stops at it.
        {"3402823669209384634633746074317682114551", -1, 39},
        {"340282366920938463463374607431768211456", static_cast<Int128>((~UInt128{0} - 5) / 10),
         38},
        {"170141183460469231731687303715884105728", Minimum, 39},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 99 shows that 0 is stored even when the reading fails.
        x64 x = make(99);
        const char *end = atox64(&x, c.text);
        if (c.stop < 0) {
            EXPECT_EQ(end, nullptr);
        } else {
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end - c.text, c.stop);
        }
        EXPECT_EQ(value(x), c.value);
    }
}

} // namespace
