// The floating operand types against the host's IEEE float and double: arithmetic over random
// operands compared by text, the special texts, legality, and the conversions to and from
// integers with their saturation.

#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace QOR::ICI::Testing {
namespace {

// The text a result must have: a special text or "%.20g".
std::string expected(double v) {
    // One text stands for NaN of either sign, so the sign is not looked at here. Infinities keep
    // theirs.
    if (std::isnan(v))
        return "-1.#IND";
    if (std::isinf(v))
        return v > 0 ? "1.#INF" : "-1.#INF";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.20g", v);
    return buffer;
}

// Writes operands and finite results without the special texts. Twenty significant digits are more
// than the 17 a double needs, so reading the text back gives the same double, and -0.0 keeps its
// sign as "-0".
std::string g20(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.20g", v);
    return buffer;
}

// The pattern is compared instead of the value where NaN is involved, because NaN is unequal to
// itself. memcpy reads the bytes without breaking the aliasing rules.
uint64_t bits64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint32_t bits32(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class FloatTypes : public testing::Test {
protected:
    // Must stay ahead of processor, which is built from region.arena; members are constructed in
    // declaration order and destroyed in reverse.
    TestRegion region;
    TestProcessor processor{region.arena};
    // The cast is not checked at run time. It needs typeFloat and typeDouble to select OpTypeFloat
    // objects, and it gives the tests the conversion and bit pattern methods.
    const OpTypeFloat &single = static_cast<const OpTypeFloat &>(processor.type(typeFloat));
    const OpTypeFloat &dbl = static_cast<const OpTypeFloat &>(processor.type(typeDouble));
};

TEST_F(FloatTypes, ArithmeticMatchesTheHost) {
    // The standard fixes the sequence of this generator for a given seed, so a failing pair comes
    // back on the next run.
    std::mt19937_64 random(57);
    std::vector<double> values = {0.0, -0.0, 1.0, -1.5, 0.1, 1e300, -1e-300, 3.4e38, 1e-45};
    for (int i = 0; i < 40; ++i) {
        double v;
        uint64_t b = random();
        std::memcpy(&v, &b, sizeof v);
        // Patterns that are infinite or NaN are dropped, so fewer than 40 may be added. Special
        // results still arise, for example 0.0 / 0.0 or 1e300 * 1e300.
        if (std::isfinite(v))
            values.push_back(v);
    }
    for (double x : values) {
        for (double y : values) {
            const std::string a = g20(x), b = g20(y);
            SCOPED_TRACE(a + " and " + b);
            EXPECT_EQ(dbl.add(a, b), expected(x + y));
            EXPECT_EQ(dbl.sub(a, b), expected(x - y));
            EXPECT_EQ(dbl.mul(a, b), expected(x * y));
            EXPECT_EQ(dbl.div(a, b), expected(x / y));
            // Operands are rounded to float but kept in double, so the host sum is taken in double
            // precision as well. -1e-300 becomes -0 and 1e300 becomes infinity before the
            // operation starts.
            const double fx = float(x), fy = float(y);
            EXPECT_EQ(single.add(a, b), expected(fx + fy));
            EXPECT_EQ(single.sub(a, b), expected(fx - fy));
            EXPECT_EQ(single.mul(a, b), expected(fx * fy));
            EXPECT_EQ(single.div(a, b), expected(fx / fy));
            EXPECT_EQ(dbl.isLess(a, b), x < y);
            EXPECT_EQ(dbl.isLessEqual(a, b), x <= y);
            EXPECT_EQ(dbl.isGreat(a, b), x > y);
            EXPECT_EQ(dbl.isGreatEqual(a, b), x >= y);
            EXPECT_EQ(dbl.isEqual(a, b), x == y);
            EXPECT_EQ(dbl.isNotEqual(a, b), x != y);
        }
        EXPECT_EQ(dbl.neg(g20(x)), expected(-x));
        // The rounding to float comes before the negation, as with the operands above.
        EXPECT_EQ(single.neg(g20(x)), expected(-double(float(x))));
    }
}

TEST_F(FloatTypes, SumsAndRounding) {
    EXPECT_EQ(dbl.add("0.1", "0.2"), "0.30000000000000004441");
    EXPECT_EQ(dbl.makeConst(1), "1");
    // The float type rounds its operands, not the sum.
    EXPECT_EQ(single.add("0.1", "0.2"), g20(double(0.1f) + double(0.2f)));
    // Guards against rounding the sum a second time. 0.1f + 0.2f is about 0.30000000447 in double,
    // while the nearest float is about 0.30000001192.
    EXPECT_NE(single.add("0.1", "0.2"), g20(double(0.1f + 0.2f)));
    EXPECT_EQ(dbl.div("1", "0"), "1.#INF");
    EXPECT_EQ(dbl.div("0", "0"), "-1.#IND");
    EXPECT_EQ(dbl.add("1.#INF", "-1.#INF"), "-1.#IND");
    // print writes the value anew instead of passing the text on: the infinity text becomes "inf",
    // and the leading blank of " 2.5" goes.
    EXPECT_EQ(dbl.print("1.#INF"), "inf");
    EXPECT_EQ(dbl.print(" 2.5"), "2.5");
}

TEST_F(FloatTypes, SpecialTexts) {
    EXPECT_EQ(OpTypeFloat::String(std::numeric_limits<double>::infinity()), "1.#INF");
    EXPECT_EQ(OpTypeFloat::String(-std::numeric_limits<double>::infinity()), "-1.#INF");
    EXPECT_EQ(OpTypeFloat::String(std::nan("")), "-1.#IND");
    EXPECT_EQ(OpTypeFloat::String(-std::nan("")), "-1.#IND");
    EXPECT_EQ(OpTypeFloat::Value("-1.#INF"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(OpTypeFloat::Value("1.#INF"), std::numeric_limits<double>::infinity());
    // The minus sign in the text does not reach the value: the pattern is the quiet NaN with its
    // sign bit clear.
    EXPECT_EQ(bits64(OpTypeFloat::Value("-1.#IND")), 0x7FF8000000000000ull);
    EXPECT_EQ(OpTypeFloat::checkSpecFloats("1.#INF"), 1);
    EXPECT_EQ(OpTypeFloat::checkSpecFloats("-1.#INF"), 2);
    EXPECT_EQ(OpTypeFloat::checkSpecFloats("-1.#IND"), 3);
    // "inf", which print produces, is not one of the special texts. The overload for doubles
    // answers 0 for 1e308, which is large but still finite.
    EXPECT_EQ(OpTypeFloat::checkSpecFloats("inf"), 0);
    EXPECT_EQ(OpTypeFloat::checkSpecFloats(1e308), 0);
    // NaN compares unequal even to itself, and both ordered comparisons are false, so isLessEqual
    // must not be computed as the negation of isGreat.
    EXPECT_TRUE(dbl.isNotEqual("-1.#IND", "-1.#IND"));
    EXPECT_FALSE(dbl.isLessEqual("-1.#IND", "1"));
    EXPECT_FALSE(dbl.isGreatEqual("-1.#IND", "1"));
}

TEST_F(FloatTypes, LegalTexts) {
    struct Case {
        const char *text;
        // The suffix f or F is what separates the two types here. A number that overflows, such as
        // "1e400", is illegal in both, although the infinity text itself is legal. "0x1p3" is
        // hexadecimal floating notation for 8.
        bool single, dbl;
    } cases[] = {
        {"1.5", true, true},    {"1.5f", true, false},   {"1.5F", true, false},
        {"1.5x", false, false}, {"1e400", false, false}, {"-1e400", false, false},
        {"", false, false},     {"1.#INF", true, true},  {"-1.#IND", true, true},
        {"0x1p3", true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(single.isLegalType(c.text), c.single) << c.text;
        EXPECT_EQ(dbl.isLegalType(c.text), c.dbl) << c.text;
    }
}

TEST_F(FloatTypes, OperationsWithoutFloatingMeaningAnswerNothing) {
    // The empty text means that there is no result, so a caller has to test for it before using
    // the answer as an operand.
    EXPECT_EQ(dbl.mod("5", "2"), "");
    EXPECT_EQ(dbl.logicalShiftLeft("1", "1"), "");
    EXPECT_EQ(dbl.logicalShiftRight("1", "1"), "");
    EXPECT_EQ(dbl.arithmeticShiftRight("1", "1"), "");
    EXPECT_EQ(dbl.arithmeticShiftLeft("1", "1"), "");
    EXPECT_EQ(dbl.doAnd("1", "1"), "");
    EXPECT_EQ(dbl.doOr("1", "1"), "");
    EXPECT_EQ(dbl.doXor("1", "1"), "");
    EXPECT_EQ(dbl.doNot("1"), "");
    EXPECT_EQ(dbl.reduce("1", 8), "");
    EXPECT_EQ(dbl.signConvert("1", true), "");
    EXPECT_FALSE(dbl.canReduce("0", 8));
}

TEST_F(FloatTypes, ConversionsToIntegers) {
    // The value is cut toward zero, its low bits are kept, and these are read with the target's
    // sign. So 300.5 gives 300, and 300 - 256 = 44 in 8 bits; -1.9 gives -1, which reads as
    // 4294967295 in 32 unsigned bits.
    struct Case {
        const char *text;
        bool toSigned;
        int bits;
        const char *result;
    } cases[] = {
        {"-1.9", true, 32, "-1"},
        {"300.5", false, 8, "44"},
        {"4294967295.0", true, 32, "-1"},
        {"-1.9", false, 32, "4294967295"},
        // Values from 2^63 below 2^64 convert as unsigned for an unsigned target.
        {"1e19", false, 64, "10000000000000000000"},
        {"18446744073709549568", false, 64, "18446744073709549568"},
        {"9223372036854775808", false, 64, "9223372036854775808"},
        // Everything else outside the signed range saturates to the most negative value.
        {"1e19", true, 64, "-9223372036854775808"},
        {"18446744073709551616", false, 64, "9223372036854775808"},
        {"-1e30", true, 64, "-9223372036854775808"},
        {"1.#INF", true, 64, "-9223372036854775808"},
        {"-1.#INF", false, 64, "9223372036854775808"},
        {"-1.#IND", true, 32, "0"},
        {"-9223372036854775808", true, 64, "-9223372036854775808"},
        {"2.5", true, 64, "2"},
    };
    // Saturation happens at 64 bits, before the result is narrowed. NaN becomes -2^63, whose low
    // 32 bits are all zero, hence "0" for the 32-bit target.
    for (const Case &c : cases)
        EXPECT_EQ(dbl.convertFloatToInteger(c.text, c.toSigned, c.bits), c.result)
            << c.text << " " << c.bits;
}

// For 2^63 + 1025 one rounding goes up to 2^63 + 2048, as 1025 is more than half the spacing of
// 2048. Converting it as a negative number and then adding 2^64 would round twice and end at 2^63.
TEST_F(FloatTypes, ConversionsFromIntegersAndBetweenPrecisions) {
    // 2^64 - 1 needs 64 significant bits and a double has 53, so it rounds up to 2^64.
    EXPECT_EQ(dbl.convertIntegerToFloat("18446744073709551615", false, 0), "18446744073709551616");
    EXPECT_EQ(dbl.convertIntegerToFloat("-1", true, 0), "-1");
    // Integer texts are read with their base prefix here: "0x10" is hexadecimal and "010" is
    // octal.
    EXPECT_EQ(dbl.convertIntegerToFloat("0x10", true, 0), "16");
    EXPECT_EQ(dbl.convertIntegerToFloat("010", false, 0), "8");
    // An unsigned value is rounded once, as the unsigned number it is.
    EXPECT_EQ(dbl.convertIntegerToFloat("9223372036854776833", false, 0),
              g20(double(9223372036854776833ull)));
    // 2^24 + 1 lies midway between two floats, and the tie goes to the even one, 2^24.
    EXPECT_EQ(single.convertIntegerToFloat("16777217", true, 0), "16777216");
    // With true the double type keeps its precision, with false it rounds to float. The float type
    // rounds even when given true, and 1e300 then overflows to infinity.
    EXPECT_EQ(dbl.convertFloatToFloat("0.1", true), "0.1");
    EXPECT_EQ(dbl.convertFloatToFloat("0.1", false), g20(double(0.1f)));
    EXPECT_EQ(single.convertFloatToFloat("0.1", true), g20(double(0.1f)));
    EXPECT_EQ(single.convertFloatToFloat("1e300", true), "1.#INF");
}

TEST_F(FloatTypes, BitPatterns) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu32, bits32(1.0f));
    EXPECT_EQ(single.getIntRepresentation(1.0), text);
    EXPECT_EQ(single.getIntRepresentation(1.0), "1065353216");
    std::snprintf(text, sizeof text, "%" PRIu64, bits64(1.0));
    EXPECT_EQ(dbl.getIntRepresentation(1.0), text);
    // Negative zero has just the sign bit set, which is 2^63 as an unsigned number.
    EXPECT_EQ(dbl.getIntRepresentation(-0.0), "9223372036854775808");
    // Every NaN has one pattern.
    EXPECT_EQ(dbl.getIntRepresentation(-std::nan("7")), "9221120237041090560");
    // The sign and the payload 7 are both dropped, leaving the quiet NaN pattern 0x7FC00000.
    EXPECT_EQ(single.getIntRepresentation(-std::nan("7")), "2143289344");
}

} // namespace
} // namespace QOR::ICI::Testing
