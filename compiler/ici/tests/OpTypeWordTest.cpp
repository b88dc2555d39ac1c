// The integer operand types against host arithmetic on masked uint32_t and uint64_t: every
// operation over a table of operand pairs for int, unsigned int, long long and unsigned long long,
// comparing the exact texts, then the cases that pin the texts' reading and writing.

#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

// The same 32 bits are printed under either reading: 0xFFFFFFFF gives "-1" or "4294967295". The
// longest text, "-2147483648", takes 12 bytes with its terminator.
std::string text32(uint32_t v, bool isSigned) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, isSigned ? "%" PRId32 : "%" PRIu32, v);
    return buffer;
}

// The longest texts of both readings have 20 characters, so the buffer has room to spare.
std::string text64(uint64_t v, bool isSigned) {
    char buffer[32];
    if (isSigned)
        std::snprintf(buffer, sizeof buffer, "%" PRId64, int64_t(v));
    else
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, v);
    return buffer;
}

// Operand values: the edges of both widths and a fixed set of random patterns.
std::vector<uint64_t> operandValues() {
    // Small values serve as shift counts around both widths too. Entries are 64-bit patterns that
    // the tests mask: 0x100000000 is 0 for a 32-bit type, and ~0ull - 6 is -7 for a signed one.
    std::vector<uint64_t> values = {0,
                                    1,
                                    2,
                                    3,
                                    7,
                                    31,
                                    32,
                                    33,
                                    63,
                                    64,
                                    65,
                                    255,
                                    256,
                                    0x7FFFFFFF,
                                    0x80000000,
                                    0xFFFFFFFF,
                                    0x100000000ull,
                                    0x7FFFFFFFFFFFFFFFull,
                                    0x8000000000000000ull,
                                    ~0ull,
                                    ~0ull - 6,
                                    ~0ull - 1,
                                    uint64_t(-2147483648ll)};
    // The generator is seeded anew on every call, so the outer and inner loops of a test walk
    // through the same list.
    std::mt19937_64 random(57);
    // The shift runs through 0, 16, 32 and 48, which gives random operands of at most 64, 48, 32
    // and 16 significant bits.
    for (int i = 0; i < 12; ++i)
        values.push_back(random() >> (i % 4 * 16));
    return values;
}

// Host arithmetic on the masked pattern of the type's width. Signed division wraps for the most
// negative value by -1 with remainder 0; a zero divisor is not asked.
struct Oracle {
    int bits;
    bool isSigned;

    // Shifting a 64-bit one by 64 is undefined, so the full width has its own case.
    uint64_t mask() const { return bits == 64 ? ~0ull : (1ull << bits) - 1; }
    uint64_t sign() const { return 1ull << (bits - 1); }
    // Sign extension from the type's width to 64 bits. With 32 bits, 0xFFFFFFF9 has its sign bit
    // set, the upper half is filled with ones, and the result is -7.
    int64_t asSigned(uint64_t v) const {
        v &= mask();
        return (v & sign()) != 0 ? int64_t(v | ~mask()) : int64_t(v);
    }
    // For 32 bits the cast drops whatever lies above the width.
    std::string text(uint64_t v) const {
        return bits == 64 ? text64(v, isSigned) : text32(uint32_t(v), isSigned);
    }
    // The divisor must be nonzero after masking. The wrapping case is answered before the division
    // because -2^63 / -1 overflows int64_t, which is undefined on the host. A negative 32-bit
    // quotient comes back extended to 64 bits, so callers mask it.
    uint64_t div(uint64_t a, uint64_t b) const {
        if (!isSigned)
            return (a & mask()) / (b & mask());
        if ((a & mask()) == sign() && (b & mask()) == mask())
            return sign();
        return uint64_t(asSigned(a) / asSigned(b));
    }
    // The remainder takes the sign of the dividend, as in C++: -7 % 2 is -1. The early 0 avoids
    // the same host overflow as in div.
    uint64_t mod(uint64_t a, uint64_t b) const {
        if (!isSigned)
            return (a & mask()) % (b & mask());
        if ((a & mask()) == sign() && (b & mask()) == mask())
            return 0;
        return uint64_t(asSigned(a) % asSigned(b));
    }
    // n must be below 64, which callers ensure by masking the count. A signed operand is extended
    // first so that copies of its sign bit move in; an unsigned one is filled with zeros, so the
    // result equals a logical shift.
    uint64_t ashr(uint64_t a, unsigned n) const {
        if (!isSigned)
            return (a & mask()) >> n;
        return uint64_t(asSigned(a) >> n);
    }
    // Operands are masked or sign extended first, so bits above the type's width cannot influence
    // the order.
    bool less(uint64_t a, uint64_t b) const {
        return isSigned ? asSigned(a) < asSigned(b) : (a & mask()) < (b & mask());
    }
};

// type selects the object under test, while bits and isSigned configure the oracle. The three have
// to describe the same integer type, or correct results would be reported as failures.
struct IntegerTypeCase {
    Type type;
    int bits;
    bool isSigned;
};

class IntegerArithmetic : public testing::TestWithParam<IntegerTypeCase> {
protected:
    TestRegion region;
    TestProcessor processor{region.arena};
};

TEST_P(IntegerArithmetic, EveryOperationMatchesHostArithmetic) {
    const IntegerTypeCase c = GetParam();
    const OpType &t = processor.type(c.type);
    const Oracle o{c.bits, c.isSigned};
    const uint64_t m = o.mask();
    // Shift counts are taken modulo the width: the mask is 31 or 63, so a count of 33 shifts a
    // 32-bit value by 1.
    const unsigned countMask = unsigned(c.bits - 1);
    for (uint64_t a : operandValues()) {
        for (uint64_t b : operandValues()) {
            // Operands are written in the type's own reading: 0x80000000 is "-2147483648" for int
            // and "2147483648" for unsigned int.
            const std::string ta = o.text(a), tb = o.text(b);
            SCOPED_TRACE(ta + " and " + tb);
            // Sum, difference and product have the same low bits for signed and unsigned operands,
            // so unsigned host arithmetic, which wraps without undefined behaviour, serves all
            // four types.
            EXPECT_EQ(t.add(ta, tb), o.text((a + b) & m));
            EXPECT_EQ(t.sub(ta, tb), o.text((a - b) & m));
            EXPECT_EQ(t.mul(ta, tb), o.text((a * b) & m));
            // The test is on the masked divisor: 0x100000000 is nonzero as a 64-bit value but is
            // zero for a 32-bit type.
            if ((b & m) != 0) {
                EXPECT_EQ(t.div(ta, tb), o.text(o.div(a, b) & m));
                EXPECT_EQ(t.mod(ta, tb), o.text(o.mod(a, b) & m));
            }
            const unsigned n = unsigned(b) & countMask;
            EXPECT_EQ(t.logicalShiftLeft(ta, tb), o.text((a << n) & m));
            EXPECT_EQ(t.arithmeticShiftLeft(ta, tb), o.text((a << n) & m));
            // Masking comes before the shift, since otherwise bits from above a 32-bit operand
            // would move into the result.
            EXPECT_EQ(t.logicalShiftRight(ta, tb), o.text((a & m) >> n));
            EXPECT_EQ(t.arithmeticShiftRight(ta, tb), o.text(o.ashr(a, n) & m));
            EXPECT_EQ(t.doAnd(ta, tb), o.text(a & b & m));
            EXPECT_EQ(t.doOr(ta, tb), o.text((a | b) & m));
            EXPECT_EQ(t.doXor(ta, tb), o.text((a ^ b) & m));
            EXPECT_EQ(t.isEqual(ta, tb), (a & m) == (b & m));
            EXPECT_EQ(t.isNotEqual(ta, tb), (a & m) != (b & m));
            EXPECT_EQ(t.isLess(ta, tb), o.less(a, b));
            // The remaining orderings are derived from less by swapping operands or negating. That
            // is valid for integers, which have no unordered values.
            EXPECT_EQ(t.isGreat(ta, tb), o.less(b, a));
            EXPECT_EQ(t.isLessEqual(ta, tb), !o.less(b, a));
            EXPECT_EQ(t.isGreatEqual(ta, tb), !o.less(a, b));
        }
        const std::string ta = o.text(a);
        // The most negative value is its own negation: 0 - 0x80000000 is 0x80000000 again in 32
        // bits.
        EXPECT_EQ(t.neg(ta), o.text((0 - a) & m)) << ta;
        EXPECT_EQ(t.doNot(ta), o.text(~a & m)) << ta;
        // signConvert keeps the pattern and changes how it is read, so "-1" and "4294967295" turn
        // into one another at 32 bits.
        const Oracle asSigned{c.bits, true}, asUnsigned{c.bits, false};
        EXPECT_EQ(t.signConvert(ta, true), asSigned.text(a & m)) << ta;
        EXPECT_EQ(t.signConvert(ta, false), asUnsigned.text(a & m)) << ta;
        EXPECT_TRUE(t.isLegalType(ta)) << ta;
    }
}

// reduce clears the bits from n up; canReduce tells whether the value fits n bits of the type's
// signedness (n = 0: only 0 fits).
TEST_P(IntegerArithmetic, ReduceAndCanReduceOverEveryWidth) {
    const IntegerTypeCase c = GetParam();
    const OpType &t = processor.type(c.type);
    const Oracle o{c.bits, c.isSigned};
    for (uint64_t a : operandValues()) {
        const std::string ta = o.text(a);
        const uint64_t v = a & o.mask();
        // Runs one past the type's width, where reduce must hand back the whole value.
        for (int n = 0; n <= c.bits + 1; ++n) {
            SCOPED_TRACE(ta + " to " + std::to_string(n) + " bits");
            const uint64_t kept = n >= c.bits ? v : v & ((1ull << n) - 1);
            // The 32-bit types always write the reduced value unsigned.
            EXPECT_EQ(t.reduce(ta, n), c.bits == 32 ? text32(uint32_t(kept), false) : o.text(kept));
            // canReduce is checked up to the type's own width, so its answer beyond that is left
            // open.
            if (n > c.bits)
                continue;
            // A signed value fits n bits from -2^(n-1) up to 2^(n-1) - 1, for n = 8 from -128 to
            // 127. An unsigned one fits below 2^n. Zero and full width are handled first, as the
            // shifts would be out of range at n = 0 for signed types and at n = 64 for unsigned
            // ones.
            bool fits;
            if (n == 0)
                fits = v == 0;
            else if (n == c.bits)
                fits = true;
            else if (c.isSigned)
                fits = o.asSigned(v) >= -(int64_t(1) << (n - 1)) &&
                       o.asSigned(v) < (int64_t(1) << (n - 1));
            else
                fits = v < (1ull << n);
            EXPECT_EQ(t.canReduce(ta, n), fits);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, IntegerArithmetic,
                         testing::Values(IntegerTypeCase{typeInt, 32, true},
                                         IntegerTypeCase{typeUnsigned, 32, false},
                                         IntegerTypeCase{typeLongLong, 64, true},
                                         IntegerTypeCase{typeUnsignedLongLong, 64, false}),
                         [](const testing::TestParamInfo<IntegerTypeCase> &info) {
                             // Yields the names Signed32, Unsigned32, Signed64 and Unsigned64.
                             // They must differ from one another, because GoogleTest rejects
                             // duplicate names in a suite.
                             return std::string(info.param.isSigned ? "Signed" : "Unsigned") +
                                    std::to_string(info.param.bits);
                         });

class IntegerTexts : public testing::Test {
protected:
    TestRegion region;
    TestProcessor processor{region.arena};
    // These references depend on processor, so they must be declared after it.
    const OpType &sInt = processor.type(typeInt);
    const OpType &uInt = processor.type(typeUnsigned);
    const OpType &sLong = processor.type(typeLongLong);
    const OpType &uLong = processor.type(typeUnsignedLongLong);
};

TEST_F(IntegerTexts, CasesThatPinTheTexts) {
    // The widths differ in some texts. print of a 32-bit type writes the leading decimal number
    // anew, so "0x10" stops at the x and gives "0", while the 64-bit type returns " text" as it
    // stands. makeConst(-1) gives "4294967295" for unsigned int but "-1" for unsigned long long.
    struct Case {
        // The call is stored unexecuted and made in the loop below. The lambdas use the fixture's
        // types, so they must not outlive the test.
        std::function<std::string()> run;
        const char *expected;
    } cases[] = {
        {[&] { return uInt.add("4294967295", "1"); }, "0"},
        {[&] { return uInt.neg("1"); }, "4294967295"},
        {[&] { return sInt.add("2147483647", "1"); }, "-2147483648"},
        {[&] { return sInt.div("-7", "2"); }, "-3"},
        {[&] { return sInt.mod("-7", "2"); }, "-1"},
        {[&] { return uInt.div("-7", "2"); }, "2147483644"}, // -7 reads as 4294967289
        {[&] { return sInt.logicalShiftRight("-8", "1"); }, "2147483644"},
        {[&] { return sInt.arithmeticShiftRight("-8", "1"); }, "-4"},
        {[&] { return sInt.logicalShiftLeft("1", "33"); }, "2"},
        {[&] { return sInt.reduce("-1", 8); }, "255"},
        {[&] { return sInt.print(" +12"); }, "12"},
        {[&] { return sInt.print("0x10"); }, "0"},
        {[&] { return sInt.print("12abc"); }, "12"},
        {[&] { return sInt.makeConst(-1); }, "-1"},
        {[&] { return uInt.makeConst(-1); }, "4294967295"},
        {[&] { return sLong.arithmeticShiftRight("-8", "1"); }, "-4"},
        {[&] { return uLong.div("18446744073709551615", "2"); }, "9223372036854775807"},
        {[&] { return sLong.logicalShiftLeft("1", "65"); }, "2"},
        {[&] { return sLong.reduce("-1", 32); }, "4294967295"},
        {[&] { return uLong.makeConst(-1); }, "-1"},
        {[&] { return sLong.print(" text"); }, " text"},
        // The most negative value by -1 wraps, remainder 0.
        {[&] { return sInt.div("-2147483648", "-1"); }, "-2147483648"},
        {[&] { return sInt.mod("-2147483648", "-1"); }, "0"},
        {[&] { return sLong.div("-9223372036854775808", "-1"); }, "-9223372036854775808"},
        {[&] { return sLong.mod("-9223372036854775808", "-1"); }, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.run(), c.expected);
}

TEST_F(IntegerTexts, CanReduceKeepsTheRuleOfTheWidth) {
    // 255 is the largest unsigned 8-bit value, whereas eight signed bits end at 127.
    EXPECT_TRUE(uInt.canReduce("255", 8));
    EXPECT_FALSE(sInt.canReduce("255", 8));
    EXPECT_TRUE(sInt.canReduce("-128", 8));
    // 256 needs nine bits in both widths.
    EXPECT_FALSE(uInt.canReduce("256", 8));
    EXPECT_FALSE(uLong.canReduce("256", 8));
    EXPECT_FALSE(sLong.canReduce("256", 8));
    // A single signed bit holds -1 and 0, and zero bits hold nothing but 0.
    EXPECT_TRUE(sLong.canReduce("-1", 1));
    EXPECT_TRUE(sLong.canReduce("0", 0));
    EXPECT_FALSE(sLong.canReduce("1", 0));
}

TEST_F(IntegerTexts, LegalTexts) {
    struct Case {
        const char *text;
        // Both 64-bit types share one column, since they accept the same texts: signed long long
        // takes 2^64 - 1 too. They read plain decimal, so "08" is legal and "0x10" is not. The
        // 32-bit types follow base prefixes, where "08" fails because 8 is no octal digit.
        bool signed32, unsigned32, any64;
    } cases[] = {
        {"", true, true, true},
        {"0x10", true, true, false},
        {"010", true, true, true},
        {"08", false, false, true},
        {"12abc", false, false, false},
        {"4294967296", false, false, true},
        {"4294967295", false, true, true},
        {"2147483648", false, true, true},
        {"-2147483648", true, true, true},
        {"-2147483649", false, true, true},
        {"-1", true, true, true},
        {" +12", true, true, false},
        {"-", false, false, false},
        {"0x", false, false, false},
        {"18446744073709551615", false, false, true},
        {"18446744073709551616", false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sInt.isLegalType(c.text), c.signed32) << c.text;
        EXPECT_EQ(uInt.isLegalType(c.text), c.unsigned32) << c.text;
        EXPECT_EQ(sLong.isLegalType(c.text), c.any64) << c.text;
        EXPECT_EQ(uLong.isLegalType(c.text), c.any64) << c.text;
    }
}

TEST_F(IntegerTexts, TheReadersWrapAndStop) {
    // The result wraps modulo 2^32: 4294967295 becomes -1 and 4294967296 becomes 0. Leading blanks
    // are skipped and reading stops at the first character that is not a digit.
    EXPECT_EQ(_atol("4294967295"), -1);
    EXPECT_EQ(_atol("4294967296"), 0);
    EXPECT_EQ(_atol("  -12x"), -12);
    EXPECT_EQ(_atol(""), 0);
    // There is no hexadecimal reading here: the number ends at the x, which leaves 0.
    EXPECT_EQ(Value("0x10", true), 0);
    x64_t x = 0;
    // Needs a name because the next check compares addresses within this string's buffer.
    const std::string t = "123abc";
    // The returned pointer shows where reading stopped, three digits in, so a caller can detect
    // trailing text.
    EXPECT_EQ(Value(t, &x), t.c_str() + 3);
    EXPECT_EQ(x, 123);
    x = -5;
    EXPECT_EQ(String(&x, true), "-5");
    // The same 64 bits read without a sign: 2^64 - 5.
    EXPECT_EQ(String(&x, false), "18446744073709551611");
}

} // namespace
} // namespace QOR::ICI::Testing
