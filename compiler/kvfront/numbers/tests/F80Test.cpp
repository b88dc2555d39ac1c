// Tests of kvfront's floating operations and conversions against host double arithmetic.
//
// The arithmetic runs over a table of boundary values (zeros of both signs, the ends of the
// double range, denormals, infinities and a NaN); the status word is checked after each
// operation. The conversions are checked on the cases where text and truncation matter.
#include "compiler/kvfront/numbers/F80.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace kvfront;
using Limits = std::numeric_limits<double>;

// The table is built on the first call and shared by reference afterwards. The arithmetic test
// pairs each value with each, itself included, so infinity minus infinity comes up too.
const std::vector<double> &values() {
    static const std::vector<double> table = {0.0,
                                              -0.0,
                                              1.0,
                                              -1.0,
                                              0.5,
                                              -3.99,
                                              1e-300,
                                              Limits::denorm_min(),
                                              -Limits::denorm_min(),
                                              Limits::max(),
                                              -Limits::max(),
                                              Limits::min(),
                                              2147483647.5,
                                              -2147483648.5,
                                              1e40,
                                              Limits::infinity(),
                                              -Limits::infinity(),
                                              Limits::quiet_NaN()};
    return table;
}

// A NaN has status 0, as a positive number does, and -0.0 gives F80_ZERO because it compares equal
// to 0.0.
int32_t statusOf(double r) {
    if (std::isnan(r))
        return 0;
    return r == 0.0 ? F80_ZERO : r < 0.0 ? F80_NEGATIVE : 0;
}

// A NaN is unequal to itself, so isnan has to recognise it. EXPECT_EQ takes 0.0 and -0.0 as equal,
// so the sign of a zero plays no part here.
void expectSame(double got, double expected) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got));
    else
        EXPECT_EQ(got, expected);
}

TEST(F80Arithmetic, ResultsAndStatusMatchTheHost) {
    for (double a : values())
        for (double b : values()) {
            SCOPED_TRACE(testing::Message() << a << " " << b);
            expectSame(fadd80(a, b), a + b);
            // The status is read before the next operation overwrites it. For 0.5 and -3.99 the
            // sum is -3.49, so F80_NEGATIVE is expected.
            EXPECT_EQ(f80status, statusOf(a + b));
            expectSame(fsub80(a, b), a - b);
            EXPECT_EQ(f80status, statusOf(a - b));
            expectSame(fmul80(a, b), a * b);
            EXPECT_EQ(f80status, statusOf(a * b));
            // Both zeros come here, since -0.0 == 0.0 holds. The host would give an infinity or a
            // NaN, while fdiv80 has to answer 0.0 even for an infinite or NaN dividend.
            if (b == 0.0) {
                EXPECT_EQ(fdiv80(a, b), 0.0);
                EXPECT_EQ(f80status, F80_DIVIDE_BY_ZERO);
            } else {
                expectSame(fdiv80(a, b), a / b);
                EXPECT_EQ(f80status, statusOf(a / b));
            }
            // Entry r - 1 belongs to relation code r, so the order matters: 1 is <, 2 is >, 3 is
            // <=, 4 is >=, 5 is == and 6 is !=. With a NaN operand just != holds.
            bool relations[] = {a<b, a> b, a <= b, a >= b, a == b, a != b};
            for (int r = 1; r <= 6; ++r)
                EXPECT_EQ(fcmp80(&a, &b, r), relations[r - 1]) << "relation " << r;
            // A comparison leaves the status of the difference. Two equal infinities satisfy ==,
            // yet their difference is NaN, so the status is 0 and not F80_ZERO.
            EXPECT_EQ(f80status, statusOf(a - b));
        }
    for (double a : values()) {
        expectSame(fneg80(a), -a);
        EXPECT_EQ(f80status, statusOf(-a));
        // The marker replaces the status left by fneg80, so the check below shows that ftst80
        // writes the word itself.
        f80status = 99;
        ftst80(&a);
        EXPECT_EQ(f80status, statusOf(a));
    }
}

TEST(F80Arithmetic, DivisionByNegativeZeroAnswersZero) {
    double r = fdiv80(1.0, -0.0);
    EXPECT_EQ(r, 0.0);
    // The comparison above cannot tell 0.0 from -0.0; signbit confirms that the divisor's sign
    // does not reach the result.
    EXPECT_FALSE(std::signbit(r));
    EXPECT_EQ(f80status, F80_DIVIDE_BY_ZERO);
}

TEST(F80Text, ScientificTextReadsBackToTheSameDouble) {
    char buffer[F80TOA_BUFFER_SIZE];
    EXPECT_STREQ(f80toa(buffer, "%e", 0.5), "5.00000000000000000e-01");
    for (double v : values()) {
        if (std::isnan(v) || std::isinf(v))
            continue;
        // Formatting must leave the status word alone. The marker is checked before atof80 runs,
        // so f80toa alone is judged.
        f80status = 42;
        f80toa(buffer, "%e", v);
        EXPECT_EQ(f80status, 42);
        EXPECT_EQ(std::strtod(buffer, nullptr), v) << buffer;
        EXPECT_EQ(atof80(buffer), v) << buffer;
        char host[64];
        std::snprintf(host, sizeof host, "%.17e", v);
        EXPECT_STREQ(buffer, host);
    }
    // The small and the very large keep their digits instead of turning into 0.000... or
    // hundreds of characters.
    EXPECT_STREQ(f80toa(buffer, "%e", 4e-21), "3.99999999999999963e-21");
    EXPECT_STREQ(f80toa(buffer, "%e", -Limits::max()), "-1.79769313486231571e+308");
}

TEST(F80Text, ScientificTextIgnoresTheProcessLocale) {
    const char *german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (german == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    char buffer[F80TOA_BUFFER_SIZE];
    // The text is copied and the "C" locale restored before the comparison, so the decimal comma
    // does not stay in force for later tests.
    std::string text = f80toa(buffer, "%e", 1.25);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1.25000000000000000e+00");
}

TEST(F80Text, AnUnsupportedFormatIsMarkedAndCutToTheBuffer) {
    char buffer[F80TOA_BUFFER_SIZE];
    testing::internal::CaptureStderr();
    EXPECT_STREQ(f80toa(buffer, "%g", 1.0), "?\\%g");
    // The cut result holds the two marker characters, F80TOA_BUFFER_SIZE - 3 characters of the
    // format and the terminator.
    std::string longFormat(100, 'f');
    EXPECT_EQ(std::string(f80toa(buffer, longFormat.c_str(), 1.0)),
              "?\\" + longFormat.substr(0, F80TOA_BUFFER_SIZE - 3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "f80toa:Unsupported format string.\nf80toa:Unsupported format string.\n");
}

TEST(F80Conversion, ToX64TruncatesAndReportsMoreThan128Bits) {
    struct Case {
        double value;
        const char *text;
        int result;
    } cases[] = {{3.99, "3", 0},
                 {-3.99, "-3", 0},
                 {0.5, "0", 0},
                 {-0.0, "0", 0},
                 {1e30, "1000000000000000019884624838656", 0},
                 {0x1p127, "-170141183460469231731687303715884105728", 0}};
    // The last row has bit 127 set: 2^127 still fits in 128 bits, so the result is 0, but x64toa
    // takes that bit as the sign and prints a negative number.
    for (const Case &c : cases) {
        x64 x;
        char buffer[X64TOA_BUFFER_SIZE];
        EXPECT_EQ(f80tox64(&x, c.value), c.result) << c.value;
        EXPECT_STREQ(x64toa(&x, buffer), c.text);
    }
    x64 x;
    EXPECT_EQ(f80tox64(&x, 1e40), 1);
    // The largest double prints 309 digits before the point; the static text holds them.
    EXPECT_EQ(f80tox64(&x, Limits::max()), 1);
}

TEST(F80Conversion, FromX64AndTo32Bits) {
    x64 x;
    itox64(&x, -123456);
    EXPECT_EQ(x64tof80(&x), -123456.0);
    // This is 2^127 - 1, which needs 127 significant bits. A double holds 53, so the value rounds
    // up to 2^127.
    atox64(&x, "170141183460469231731687303715884105727");
    EXPECT_EQ(x64tof80(&x), 0x1p127);
    // The fraction is dropped and values beyond the range stop at its nearer end: 2147483647.9 and
    // 1e40 both give INT32_MAX. A NaN gives 0.
    struct {
        double value;
        int32_t result;
    } cases[] = {{3.99, 3},
                 {-3.99, -3},
                 {2147483647.9, INT32_MAX},
                 {-2147483648.9, INT32_MIN},
                 {1e40, INT32_MAX},
                 {-Limits::infinity(), INT32_MIN},
                 {Limits::quiet_NaN(), 0}};
    for (auto c : cases)
        EXPECT_EQ(f80tol(c.value), c.result) << c.value;
}

} // namespace
