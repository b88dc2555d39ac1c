// Tests of the floating-point and complex constant operations.
//
// Results are checked against the host's double arithmetic, text reading against strtod and text
// writing against snprintf in the "C" locale; the status words are checked after every operation.
#include "compiler/base/numeric/f80.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using QOR::IRI::f80_control;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The shared operand table, built on the first call and returned by reference: 11 hand-picked
// values, 6 limits and special values, and 16 random ones. The pair tests run over its square, 33
// * 33 = 1089 combinations, so an added value costs two more rows of pairs there.
const std::vector<double> &values() {
    static const std::vector<double> table = [] {
        std::vector<double> v = {0.0,   -0.0, 1.0,   -1.0,   2.0,    3.0,
                                 -2.75, 0.1,  1e308, -1e308, -1e-300};
        // The limits make results leave the normal range: max + max becomes infinity, inf - inf a
        // NaN, and denorm_min * 0.1 rounds to 0, whose status must then be 4 although neither
        // factor is zero.
        v.insert(v.end(), {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(), inf, -inf, nan});
        // The fixed seed keeps the table the same from run to run, so a failing pair can be
        // reproduced.
        std::mt19937_64 random(0xf80);
        std::uniform_real_distribution<double> spread(-1e6, 1e6);
        for (int i = 0; i < 16; ++i)
            v.push_back(spread(random));
        return v;
    }();
    return table;
}

// The expected status word, written with literal bits instead of the header's constants so that a
// changed constant shows up. -0.0 compares equal to 0 and gives 4; a NaN fails both comparisons
// and gives 0.
int32_t statusOf(double r) { return (r == 0 ? 4 : 0) | (r < 0 ? 8 : 0); }

// Each bit needs both parts to agree: {0, 0} gives 4 and {-1, -2} gives 8, while {-1, 2} and {0,
// -1} give 0.
int32_t statusOf(complex z) {
    return (z.re == 0 && z.im == 0 ? 4 : 0) | (z.re < 0 && z.im < 0 ? 8 : 0);
}

// Equal bit for bit, or both NaN.
testing::AssertionResult same(double actual, double expected) {
    // NaNs are matched first because their sign and payload bits may differ. The byte comparison
    // then tells 0.0 from -0.0, which == would treat as equal.
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::memcmp(&actual, &expected, sizeof actual) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " instead of " << expected;
}

// The expected status is computed from the native expression, not from the returned r, so a wrong
// result cannot vouch for its own status.
TEST(F80Arithmetic, MatchesNativeAndSetsStatus) {
    for (double a : values())
        for (double b : values()) {
            SCOPED_TRACE(testing::Message() << a << " and " << b);
            double r = fadd80(a, b);
            EXPECT_TRUE(same(r, a + b));
            EXPECT_EQ(f80_control, statusOf(a + b));
            r = fsub80(a, b);
            EXPECT_TRUE(same(r, a - b));
            EXPECT_EQ(f80_control, statusOf(a - b));
            r = fmul80(a, b);
            EXPECT_TRUE(same(r, a * b));
            EXPECT_EQ(f80_control, statusOf(a * b));
            // Skips both zeros, since -0.0 != 0 is false as well. There fdiv80 answers 0 with
            // status 3, where native division gives an infinity or a NaN.
            if (b != 0) {
                r = fdiv80(a, b);
                EXPECT_TRUE(same(r, a / b));
                EXPECT_EQ(f80_control, statusOf(a / b));
            }
        }
    for (double a : values()) {
        EXPECT_TRUE(same(fneg80(a), -a));
        EXPECT_EQ(f80_control, statusOf(-a));
        double copy = a;
        // Starting from unrelated bits shows that ftst80 replaces the word instead of adding to
        // it: for a = 1 it must end as 0.
        f80_control = 0x7f;
        ftst80(&copy);
        EXPECT_EQ(f80_control, statusOf(a));
    }
    // 2 - 3 = -1 is checked against a plain 8, independently of statusOf.
    fsub80(2, 3);
    EXPECT_EQ(f80_control, 8);
}

// The answer is +0 whatever the dividend, even for -1, an infinity or a NaN; same() would reject a
// -0.0.
TEST(F80Arithmetic, DivisionByZeroAnswersZeroWithStatus3) {
    for (double a : {1.0, -1.0, 0.0, inf, nan})
        for (double zero : {0.0, -0.0}) {
            // The 3 has to be stored, not ORed in: 0x7f | 3 would stay 0x7f.
            f80_control = 0x7f;
            EXPECT_TRUE(same(fdiv80(a, zero), 0.0)) << a << " / " << zero;
            EXPECT_EQ(f80_control, 3);
        }
    // A true zero quotient has status 4, which is how a caller tells it from the 0 that stands for
    // a division by zero.
    EXPECT_TRUE(same(fdiv80(0, 5), 0.0));
    EXPECT_EQ(f80_control, 4);
}

TEST(F80Compare, RelationsAndMaskMode) {
    for (double a : values())
        for (double b : values()) {
            SCOPED_TRACE(testing::Message() << a << " and " << b);
            // The order follows types 1 to 6, so that relation[type - 1] is the expected answer.
            // With a NaN operand only the last entry is true.
            const bool relation[] = {a<b, a> b, a <= b, a >= b, a == b, a != b};
            // Types 0 and 7 to 19 take the mask path. Type 0 has no bits and always answers 0, 7
            // contains the zero bit 4, and 16 matches no bit that a comparison can leave.
            for (unsigned type = 0; type < 20; ++type) {
                int result = fcmp80(&a, &b, type);
                // The status comes from a - b in both modes, so the two can disagree: inf == inf
                // is true for type 5, but inf - inf is a NaN, which leaves status 0 and makes mask
                // 4 answer 0.
                EXPECT_EQ(f80_control, statusOf(a - b));
                int expected =
                    type >= 1 && type <= 6 ? relation[type - 1] : (statusOf(a - b) & type) != 0;
                EXPECT_EQ(result, expected) << "type " << type;
            }
        }
    // 2 - 2 leaves 4, so mask 12 matches and mask 8 does not; 1 - 2 leaves 8, so mask 12 matches
    // and mask 4 does not.
    double two = 2, also = 2, one = 1;
    EXPECT_EQ(fcmp80(&two, &also, 12), 1);
    EXPECT_EQ(fcmp80(&two, &also, 8), 0);
    EXPECT_EQ(fcmp80(&one, &two, 12), 1);
    EXPECT_EQ(fcmp80(&one, &two, 4), 0);
}

TEST(F80Convert, TruncationTo32Bits) {
    // 2147483647.9 truncates to a value still in range, while 1e10 has to be clamped. The minimum
    // is spelled -2147483647 - 1 because 2147483648 by itself does not fit an int.
    struct Case {
        double value;
        int32_t result;
    } cases[] = {
        {2.75, 2},
        {-2.75, -2},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, -2147483647 - 1},
        {1e10, 2147483647},
        {-1e10, -2147483647 - 1},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {nan, 0},
    };
    for (const Case &c : cases) {
        // Two different markers show that neither conversion touches either status word, not even
        // its own.
        f80_control = 0x55;
        c80_control = 0x66;
        EXPECT_EQ(f80tol(c.value), c.result) << c.value;
        // The imaginary part, -7, must have no influence: c80tol converts the real part alone.
        EXPECT_EQ(c80tol(complex{c.value, -7}), c.result) << c.value;
        EXPECT_EQ(f80_control, 0x55);
        EXPECT_EQ(c80_control, 0x66);
    }
}

TEST(F80Convert, IntegerToDoubleRoundsToNearest) {
    std::mt19937_64 random(64);
    // A double holds 53 significant bits, so the integers just above 2^53 are the first that may
    // need rounding.
    std::vector<x64_t> integers = {0, 1, -1, (x64_t{1} << 53) + 1, (x64_t{1} << 53) + 3};
    integers.insert(integers.end(),
                    {std::numeric_limits<x64_t>::max(), std::numeric_limits<x64_t>::min()});
    for (int i = 0; i < 32; ++i)
        integers.push_back(static_cast<x64_t>(random()));
    for (x64_t v : integers) {
        f80_control = 0x55;
        EXPECT_TRUE(same(x64tof80(&v), static_cast<double>(v))) << v;
        EXPECT_EQ(f80_control, 0x55);
    }
    // Ties go to the even neighbour.
    x64_t tie = (x64_t{1} << 53) + 1;
    // Fixed answers, because the loop above uses the same cast as the conversion itself. 2^53 + 1
    // lies halfway between 2^53 and 2^53 + 2 and goes down; 2^53 + 3 lies halfway between 2^53 + 2
    // and 2^53 + 4 and goes up.
    EXPECT_EQ(x64tof80(&tie), 0x1p53);
    tie = (x64_t{1} << 53) + 3;
    EXPECT_EQ(x64tof80(&tie), 0x1p53 + 4);
}

TEST(F80Convert, DoubleToIntegerChecksTheRangeFirst) {
    // The values just inside and just outside the range are neighbouring doubles: between 2^63 and
    // 2^64 they are 2048 apart, so 2^64 - 2048 is the last one that fits and -2^63 - 2048 the
    // first one too low.
    struct Case {
        double value;
        // Unsigned, so that results from 2^63 up can be written down. 2^63 and -2^63 store the
        // same bits, both with status 0.
        uint64_t stored;
        int status;
    } cases[] = {
        {2.75, 2, 0},
        {-2.75, static_cast<uint64_t>(-2), 0},
        {-0.5, 0, 0},
        {0x1p63, uint64_t{1} << 63, 0},
        {0x1p64 - 2048, 0xfffffffffffff800, 0},
        {-0x1p63, uint64_t{1} << 63, 0},
        {0x1p64, 0, 1},
        {-0x1p63 - 2048, 0, 1},
        {1e30, 0, 1},
        {-1e30, 0, 1},
        {inf, 0, 1},
        {-inf, 0, 1},
        {nan, 0, 1},
    };
    for (const Case &c : cases) {
        // A preset value shows that a failed conversion really stores 0 and does not just leave
        // the output alone.
        x64_t out = 12345;
        f80_control = 0x55;
        EXPECT_EQ(f80tox64(&out, c.value), c.status) << c.value;
        EXPECT_EQ(static_cast<uint64_t>(out), c.stored) << c.value;
        EXPECT_EQ(f80_control, 0x55);
    }
}

TEST(F80Text, ReadsDecimalLikeStrtod) {
    // Only text that starts with exactly "0x" or "0X" takes the hexadecimal reader. "  0x1p3" and
    // "-0x10" start otherwise, so they reach the strtod path and give 8 and -16.
    const char *texts[] = {"1e3",
                           "  -1.5e-3",
                           "+2",
                           "\t.5",
                           "5.",
                           "1e",
                           "1e+",
                           "0.1",
                           "-0",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "inf",
                           "-INF",
                           "infinity",
                           "nan",
                           "NAN(123)",
                           "abc",
                           "",
                           "  0x1p3",
                           "-0x10",
                           "1,5",
                           "123456789012345678901234567890",
                           "2.2250738585072011e-308"};
    for (const char *text : texts) {
        // std::strtod follows the process locale, so this comparison relies on "C" being in force;
        // CommaLocale puts it back after each of its tests.
        double expected = std::strtod(text, nullptr);
        double r = atof80(text);
        EXPECT_TRUE(same(r, expected)) << '"' << text << '"';
        EXPECT_EQ(f80_control, statusOf(expected)) << '"' << text << '"';
    }
}

TEST(F80Text, ReadsHexadecimalAfter0x) {
    // "0xA.Bp4" is (10 + 11/16) * 16 = 171. "0x1p-1075" is half the smallest subnormal and the tie
    // rounds to 0, whereas "0x8p-1077" is 2^3 * 2^-1077 = 2^-1074, exactly that subnormal. A
    // marker with no digits after it counts as exponent 0.
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"0x1.8p1", 3},
        {"0x10", 16},
        {"0XfF", 255},
        {"0x1p-2", 0.25},
        {"0x1.8", 1.5},
        {"0xA.Bp4", 171},
        {"0x1P+3", 8},
        {"0x.8", 0.5},
        {"0x1p 2", 4},
        {"0x", 0},
        {"0x1p", 1},
        {"0x1pz", 1},
        {"0x1p-1075", 0},
        {"0x8p-1077", 0x1p-1074},
        {"0x1p99999999", inf},
        // A character inside the fraction that is not a digit counts as -1.
        {"0x1.g", 1 - 1.0 / 16},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(same(atof80(c.text), c.value)) << c.text;
        EXPECT_EQ(f80_control, statusOf(c.value)) << c.text;
    }
    EXPECT_EQ(QOR::IRI::atof80_hex("1.8p1"), 3);
    // The weight is multiplied by 16 for each digit and reaches infinity at 16^256, well before
    // the 400 zeros are used up. Multiplying a zero digit by it would turn the sum into a NaN.
    std::string manyZeros = std::string(400, '0') + "1";
    EXPECT_EQ(QOR::IRI::atof80_hex(manyZeros.c_str()), 1);
}

TEST(F80Text, HexDigitValues) {
    for (int c = 0; c < 256; ++c) {
        const char *digits = "0123456789abcdef";
        // Where char is signed, codes from 128 up become negative here, and xdigval must still
        // answer -1 for them.
        char ch = static_cast<char>(c);
        // Code 0 is kept out because strchr finds the terminator too and would report it as digit
        // 16.
        const char *lower = c != 0 ? std::strchr(digits, std::tolower(c)) : nullptr;
        int expected = lower ? static_cast<int>(lower - digits) : -1;
        EXPECT_EQ(QOR::IRI::xdigval(ch), expected) << c;
    }
}

// The longest text, -max with 20 decimals, takes 1 + 309 + 1 + 20 = 331 characters, so 512 leaves
// ample room.
std::string printfText(const char *format, double a) {
    char text[512];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

TEST(F80Text, WritesLikePrintfInTheCLocale) {
    std::vector<double> doubles = values();
    // -max gives the longest text of all. 1e21 and 1e-5 make "%g" switch to an exponent, and -nan
    // checks the sign that same() would ignore.
    for (double v : {-std::numeric_limits<double>::max(), -0.0, 1.5, 1e21, 1e-5, 123456.789, -nan})
        doubles.push_back(v);
    std::mt19937_64 random(352);
    for (int i = 0; i < 64; ++i) {
        // Random bit patterns reach exponents all over the range, which an evenly spread
        // distribution would hardly do.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        doubles.push_back(v);
    }
    // A heap buffer of exactly the promised size, so that any write past it is caught.
    std::vector<char> buf(F80TOA_BUFFER_SIZE);
    for (double v : doubles) {
        EXPECT_EQ(f80toa(buf.data(), "%e", v), buf.data());
        // The format letters differ on purpose: f80toa's "%e" corresponds to printf's "%.20f", not
        // to "%.20e".
        EXPECT_EQ(buf.data(), printfText("%.20f", v));
        f80toa(buf.data(), "%g", v);
        EXPECT_EQ(buf.data(), printfText("%.20g", v));
    }
    f80toa(buf.data(), "%e", 1.5);
    EXPECT_STREQ(buf.data(), "1.50000000000000000000");
}

TEST(F80Text, UnsupportedFormatIsReportedAndMarked) {
    std::vector<char> buf(F80TOA_BUFFER_SIZE);
    testing::internal::CaptureStderr();
    f80toa(buf.data(), "%f", 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "f80toa:Unsupported format string.\n");
    EXPECT_STREQ(buf.data(), "?\\%f");

    // The format is longer than the buffer, so the text is cut: 2 characters of marker and 349 of
    // the format make 351, and the terminator fills the last place.
    std::string longFormat(1000, 'x');
    testing::internal::CaptureStderr();
    f80toa(buf.data(), longFormat.c_str(), 1.0);
    // Ends the capture; the message was already checked above.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::strlen(buf.data()), size_t{F80TOA_BUFFER_SIZE - 1});
}

// Switches to a locale with a comma as decimal point for one test, if the machine has one.
class CommaLocale : public testing::Test {
protected:
    // setlocale leaves the locale it finds in force, so returning from the loop starts the test
    // under it. A locale whose decimal point is not a comma is passed over.
    void SetUp() override {
        for (const char *name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "ru_RU.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name) && std::strcmp(localeconv()->decimal_point, ",") == 0)
                return;
        // One of the names may have been accepted without having a comma, so "C" is put back
        // before the test is skipped.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a comma as decimal point is installed";
    }
    // The locale belongs to the whole process; left in place it would change what strtod and
    // snprintf answer in the other tests.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, ConversionsIgnoreTheLocale) {
    EXPECT_EQ(atof80("1.5"), 1.5);
    // The comma ends the number even though it is the decimal point of the current locale, so the
    // value is 1 and not 1.5.
    EXPECT_EQ(atof80("1,5"), 1.0);
    EXPECT_EQ(atof80(" -2.5e3"), -2500);
    char buf[F80TOA_BUFFER_SIZE];
    EXPECT_STREQ(f80toa(buf, "%g", 1.5), "1.5");
    EXPECT_STREQ(f80toa(buf, "%e", -0.25), "-0.25000000000000000000");
    x64_t x = -1234567;
    char digits[X64TOA_BUFFER_SIZE];
    EXPECT_STREQ(x64toa(&x, digits), "-1234567");
    const char *text = "1234567,5";
    // The integer conversions are held to the same rule: reading stops at the comma, the character
    // at index 7.
    EXPECT_EQ(atox64(&x, text), text + 7);
    EXPECT_EQ(x, 1234567);
}

TEST(C80Arithmetic, PartByPartOperations) {
    // {1e308, 1e308} times itself overflows: the real part is inf - inf, a NaN, and the imaginary
    // part infinity, which leaves status 0.
    const complex operands[] = {{0, 0}, {1, 2}, {-1, -2}, {-1, 2}, {3.5, -0.25}, {1e308, 1e308}};
    for (complex x : operands)
        for (complex y : operands) {
            SCOPED_TRACE(testing::Message()
                         << x.re << "+" << x.im << "i, " << y.re << "+" << y.im << "i");
            complex r = cadd80(x, y);
            EXPECT_TRUE(same(r.re, x.re + y.re) && same(r.im, x.im + y.im));
            EXPECT_EQ(c80_control, statusOf(r));
            r = csub80(x, y);
            EXPECT_TRUE(same(r.re, x.re - y.re) && same(r.im, x.im - y.im));
            EXPECT_EQ(c80_control, statusOf(r));
            r = cmul80(x, y);
            EXPECT_TRUE(same(r.re, x.re * y.re - x.im * y.im));
            EXPECT_TRUE(same(r.im, x.re * y.im + x.im * y.re));
            EXPECT_EQ(c80_control, statusOf(r));
        }
    complex r = cneg80(complex{1, 2});
    EXPECT_TRUE(r.re == -1 && r.im == -2);
    EXPECT_EQ(c80_control, 8);
    r = csub80(complex{1, 2}, complex{1, 2});
    EXPECT_EQ(c80_control, 4);
}

TEST(C80Arithmetic, DivisionBySmithsMethod) {
    // The larger part of the divisor picks the branch: {3, 4} divides through by the imaginary
    // part, {4, 3} by the real one, and equal parts also take the real one. With 1e300 or 1e-300,
    // squaring the divisor's parts would overflow or underflow.
    const complex cases[][2] = {
        {{1, 2}, {3, 4}},
        {{1, 2}, {4, 3}},
        {{-5, 7}, {0.5, -2}},
        {{1e300, 1e300}, {1e300, 1e300}},
        {{1e-300, 2e-300}, {3e-300, -1e-300}},
        {{7, -3}, {-2, 0}},
        {{0, 0}, {1, 1}},
    };
    for (const auto &c : cases) {
        complex r = cdiv80(c[0], c[1]);
        std::complex<double> expected =
            std::complex<double>(c[0].re, c[0].im) / std::complex<double>(c[1].re, c[1].im);
        // The tolerance scales with the size of the whole quotient, since one part may be tiny
        // beside the other. For 0 / (1 + i) it is 0, so that result must be exact.
        EXPECT_NEAR(r.re, expected.real(), 1e-15 * std::abs(expected)) << c[0].re << "/" << c[1].re;
        EXPECT_NEAR(r.im, expected.imag(), 1e-15 * std::abs(expected)) << c[0].re << "/" << c[1].re;
        // The status is compared with the parts actually returned, because the library's quotient
        // may be rounded differently.
        EXPECT_EQ(c80_control, statusOf(r));
    }
    // (5 - 3i) / i = -3 - 5i. The real part of the divisor is 0, so the ratio is 0 and the result
    // comes out exact.
    complex r = cdiv80(complex{5, -3}, complex{0, 1});
    EXPECT_TRUE(r.re == -3 && r.im == -5);
    EXPECT_EQ(c80_control, 8);
    // A negative zero in either part still makes the divisor zero.
    for (complex zero : {complex{0, 0}, complex{-0.0, 0}, complex{0, -0.0}}) {
        c80_control = 0x7f;
        r = cdiv80(complex{1, 2}, zero);
        EXPECT_TRUE(same(r.re, 0.0) && same(r.im, 0.0));
        EXPECT_EQ(c80_control, 3);
    }
}

TEST(C80Arithmetic, TestSetsStatusFromBothParts) {
    struct Case {
        complex value;
        int32_t status;
    } cases[] = {{{-1, 2}, 0}, {{-1, -2}, 8}, {{0, 0}, 4}, {{0, -1}, 0}, {{-0.0, 0}, 4}};
    for (Case c : cases) {
        c80_control = 0x7f;
        ctst80(&c.value);
        EXPECT_EQ(c80_control, c.status) << c.value.re << "+" << c.value.im << "i";
    }
}

TEST(F80Status, HelpersWorkOnTheirOwnWord) {
    using namespace QOR::IRI;
    // Different bits in the two words show up any helper that writes to the wrong one: 0x10 | 4 =
    // 0x14 and 0x20 | 8 = 0x28, after which the set calls replace both values outright.
    f80_control = 0x10;
    c80_control = 0x20;
    add_ctrl(4);
    EXPECT_EQ(f80_control, 0x14);
    add_c80_ctrl(8);
    EXPECT_EQ(c80_control, 0x28);
    set_ctrl(3);
    set_c80_ctrl(12);
    EXPECT_EQ(f80_control, 3);
    EXPECT_EQ(c80_control, 12);
    cls_ctrl();
    EXPECT_EQ(f80_control, 0);
    EXPECT_EQ(c80_control, 12);
    cls_c80_ctrl();
    EXPECT_EQ(c80_control, 0);
}

} // namespace
