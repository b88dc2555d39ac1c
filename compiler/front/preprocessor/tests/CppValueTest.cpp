// The arithmetic of conditional expressions in both widths, and the literal values.

#include "compiler/front/preprocessor/CPP-expression.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace QOR::FEC;

namespace {

// Checks the value arithmetic behind #if conditions directly, without scanning or directives. The
// parameter is the setting of feature 56, so the parameterized tests run once in 32-bit and once
// in 64-bit arithmetic. That setting is shared by the whole process: the fixture saves and
// restores it, while the plain tests further down switch it themselves and leave it off at their
// end.
class CppValueTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        saved = getFeature(56);
        setFeature(56, GetParam());
    }
    void TearDown() override { setFeature(56, saved); }
    bool saved = false;
};

// The argument type decides the signedness: int32_t gives a signed value here, uint32_t an
// unsigned one below.
CppValue s(int32_t v) { return CppValue(v); }
CppValue u(uint32_t v) { return CppValue(v); }

// Cases that hold in both widths.
TEST_P(CppValueTest, SignednessRulesInBothWidths) {
    EXPECT_FALSE(static_cast<bool>(s(-1) < u(0)));          // unsigned comparison
    EXPECT_TRUE(static_cast<bool>(s(-1) < s(0)));           // signed comparison
    EXPECT_TRUE(static_cast<bool>((s(-1) >> s(0)) < s(0))); // the shift keeps the sign flag
    EXPECT_TRUE(static_cast<bool>((s(-8) >> s(1)) > s(0))); // zeros enter
    EXPECT_TRUE(static_cast<bool>(s(-3) % u(2) == s(1)));   // unsigned remainder
    EXPECT_EQ((s(-7) / s(2)).value, -3);                    // truncation toward zero
    EXPECT_EQ((s(-7) % s(2)).value, -1);
    EXPECT_TRUE((s(1) + u(1)).isSigned == false);
    // A comparison yields a signed 0 or 1 even when an operand is unsigned, whereas a sum takes
    // over the unsignedness.
    EXPECT_TRUE((s(1) < u(2)).isSigned);
    EXPECT_TRUE((-u(1)).isSigned == false);
    EXPECT_EQ((!s(5)).value, 0);
    EXPECT_EQ((s(2) && s(0)).value, 0);
    EXPECT_EQ((s(0) || s(-4)).value, 1);
    EXPECT_EQ((s(1) << s(64)).value, 1); // count modulo 64
}

TEST_P(CppValueTest, DivisionByZeroIsAnError) {
    QOR::FEC::testing::LexemHost host;
    InitErrors();
    // Installed before the divisions because the error is reported to the host as well as thrown
    // as an int.
    setDiagnosticsHost(&host);
    EXPECT_THROW(s(1) / s(0), int);
    EXPECT_THROW(u(7) % u(0), int);
    EXPECT_NE(host.take().find("Division by zero"), std::string::npos);
    // The host is a local object, so it must be disconnected before it goes out of scope.
    setDiagnosticsHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Widths, CppValueTest, ::testing::Values(false, true));

TEST(CppValueWidth, ThirtyTwoBitsWrapAndShiftOut) {
    setFeature(56, false);
    EXPECT_EQ((s(INT32_MAX) + s(1)).value, INT32_MIN);
    // An unsigned 32-bit result is held zero-extended in the wider value field, hence 4294967295
    // and not -1.
    EXPECT_EQ((u(0) - u(1)).value, 0xFFFFFFFFLL);
    EXPECT_EQ((s(1) << s(32)).value, 0); // counts 32..63 give 0 in 32 bits
    EXPECT_EQ((s(-1) >> s(40)).value, 0);
    // Construction already narrows to the width in force: 0x100000005 keeps its low 32 bits, which
    // are 5.
    EXPECT_EQ(CppValue(0x100000005LL, true).value, 5);
    setFeature(56, true);
    EXPECT_EQ((s(INT32_MAX) + s(1)).value, 0x80000000LL);
    EXPECT_EQ((s(1) << s(32)).value, 0x100000000LL);
    // Zeros enter from the left, so 64 one bits shifted by 60 leave four, 0xF.
    EXPECT_EQ((s(-1) >> s(60)).value, 0xF);
    setFeature(56, false);
}

TEST(CppLiteralValue, IntegersSaturateAtThirtyTwoBits) {
    EXPECT_EQ(signedLiteralValue("0x10").value, 16);
    EXPECT_EQ(signedLiteralValue("010").value, 8);
    EXPECT_EQ(signedLiteralValue("99999999999").value, INT32_MAX);
    EXPECT_EQ(unsignedLiteralValue("99999999999u").value, 0xFFFFFFFFLL);
    EXPECT_FALSE(unsignedLiteralValue("1u").isSigned);
    setFeature(56, true);
    // This literal needs 33 bits, so it is checked with 64-bit arithmetic on.
    EXPECT_EQ(longLongLiteralValue("0x123456789LL", true).value, 0x123456789LL);
    setFeature(56, false);
}

TEST(CppLiteralValue, FloatsTruncateInTheCLocaleWhateverTheProcessLocale) {
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, when this machine has one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(floatLiteralValue("1.9").value, 1);
    EXPECT_EQ(floatLiteralValue("0.5").value, 0);
    EXPECT_EQ(floatLiteralValue("-2.5e0").value, -2);
    EXPECT_EQ(floatLiteralValue("0x1p4").value, 16);
    // A value beyond the int range gives INT32_MIN, unlike the integer literals, which saturate at
    // the maximum.
    EXPECT_EQ(floatLiteralValue("1e30").value, INT32_MIN);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CppLiteralValue, CharacterValue) {
    EXPECT_EQ(characterValue("a").value, 97);
    // Characters combine as base-256 digits, first one highest: 97 * 256 + 98 = 24930.
    EXPECT_EQ(characterValue("ab").value, 24930);
    // A single character is taken as a signed byte, so 0xff becomes -1 rather than 255.
    EXPECT_EQ(characterValue("\xff").value, -1);
    EXPECT_EQ(characterValue("").value, 0);
}

} // namespace
