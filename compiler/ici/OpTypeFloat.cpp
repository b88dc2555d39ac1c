// The floating operand types: constant texts read, computed on and written as IEEE doubles.
//
// A text is a number that strtod reads or one of the three special texts of the infinities and
// not-a-number, which strtod does not know: every reader goes through Value. A float type rounds
// its operands to float before it computes and keeps the result in double precision. Conversions
// to integers saturate explicitly where a C conversion would be undefined.

#include "compiler/ici/OpType.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QOR::ICI {

namespace {

constexpr uint64_t kQuietNaN64 = 0x7FF8000000000000ull; // sign clear, highest fraction bit
constexpr uint32_t kQuietNaN32 = 0x7FC00000u;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// IEEE rounding to single precision; values beyond its range become infinities.
double roundToFloat(double value) { return double(float(value)); }

std::string formatG20(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.20g", value);
    return buffer;
}

} // namespace

OpTypeFloat::OpTypeFloat(const std::string &name, int size, int storeSize, int alignment)
    : OpType(name, size, storeSize, alignment, opTypeArithmetic | opTypeFloat) {}

int OpTypeFloat::checkSpecFloats(const char *text) {
    if (std::strcmp(text, getSup()) == 0)
        return 1;
    if (std::strcmp(text, getInf()) == 0)
        return 2;
    if (std::strcmp(text, getNaN()) == 0)
        return 3;
    return 0;
}

int OpTypeFloat::checkSpecFloats(double value) {
    uint64_t bits = bitsOf(value);
    if (((bits >> 52) & 0x7FF) != 0x7FF)
        return 0;
    if ((bits & 0xFFFFFFFFFFFFFull) != 0)
        return 3;
    return (bits >> 63) != 0 ? 2 : 1;
}

double OpTypeFloat::Value(const std::string &text) {
    switch (checkSpecFloats(text.c_str())) {
    case 1:
        return HUGE_VAL;
    case 2:
        return -HUGE_VAL;
    case 3:
        return fromBits(kQuietNaN64);
    default:
        return std::strtod(text.c_str(), nullptr);
    }
}

std::string OpTypeFloat::String(double value) {
    switch (checkSpecFloats(value)) {
    case 1:
        return getSup();
    case 2:
        return getInf();
    case 3:
        return getNaN();
    default:
        return formatG20(value);
    }
}

bool OpTypeFloat::isLegalType(const std::string &text) const {
    if (checkSpecFloats(text.c_str()) != 0)
        return true;
    const char *start = text.c_str();
    char *end = nullptr;
    errno = 0;
    std::strtod(start, &end);
    if (end == start || errno == ERANGE)
        return false;
    return *end == '\0' || (!isDouble() && (*end == 'f' || *end == 'F'));
}

std::string OpTypeFloat::makeConst(int n) const { return String(double(n)); }

std::string OpTypeFloat::print(const std::string &text) const { return formatG20(Value(text)); }

std::string OpTypeFloat::add(const std::string &a, const std::string &b) const {
    double x = Value(a), y = Value(b);
    return isDouble() ? String(x + y) : String(roundToFloat(x) + roundToFloat(y));
}

std::string OpTypeFloat::sub(const std::string &a, const std::string &b) const {
    double x = Value(a), y = Value(b);
    return isDouble() ? String(x - y) : String(roundToFloat(x) - roundToFloat(y));
}

std::string OpTypeFloat::mul(const std::string &a, const std::string &b) const {
    double x = Value(a), y = Value(b);
    return isDouble() ? String(x * y) : String(roundToFloat(x) * roundToFloat(y));
}

std::string OpTypeFloat::div(const std::string &a, const std::string &b) const {
    double x = Value(a), y = Value(b);
    return isDouble() ? String(x / y) : String(roundToFloat(x) / roundToFloat(y));
}

std::string OpTypeFloat::neg(const std::string &a) const {
    double x = Value(a);
    return String(-(isDouble() ? x : roundToFloat(x)));
}

std::string OpTypeFloat::mod(const std::string &, const std::string &) const { return ""; }
std::string OpTypeFloat::logicalShiftLeft(const std::string &, const std::string &) const {
    return "";
}
std::string OpTypeFloat::logicalShiftRight(const std::string &, const std::string &) const {
    return "";
}
std::string OpTypeFloat::arithmeticShiftRight(const std::string &, const std::string &) const {
    return "";
}
std::string OpTypeFloat::arithmeticShiftLeft(const std::string &, const std::string &) const {
    return "";
}
std::string OpTypeFloat::doAnd(const std::string &, const std::string &) const { return ""; }
std::string OpTypeFloat::doOr(const std::string &, const std::string &) const { return ""; }
std::string OpTypeFloat::doXor(const std::string &, const std::string &) const { return ""; }
std::string OpTypeFloat::doNot(const std::string &) const { return ""; }
std::string OpTypeFloat::reduce(const std::string &, int) const { return ""; }
bool OpTypeFloat::canReduce(const std::string &, int) const { return false; }
std::string OpTypeFloat::signConvert(const std::string &, bool) const { return ""; }

bool OpTypeFloat::isEqual(const std::string &a, const std::string &b) const {
    return Value(a) == Value(b);
}

bool OpTypeFloat::isNotEqual(const std::string &a, const std::string &b) const {
    return Value(a) != Value(b);
}

bool OpTypeFloat::isLess(const std::string &a, const std::string &b) const {
    return Value(a) < Value(b);
}

bool OpTypeFloat::isLessEqual(const std::string &a, const std::string &b) const {
    return Value(a) <= Value(b);
}

bool OpTypeFloat::isGreat(const std::string &a, const std::string &b) const {
    return Value(a) > Value(b);
}

bool OpTypeFloat::isGreatEqual(const std::string &a, const std::string &b) const {
    return Value(a) >= Value(b);
}

// An unsigned source converts as the unsigned value it is (one rounding to double), not through
// its signed reading.
std::string OpTypeFloat::convertIntegerToFloat(const std::string &text, bool fromSigned,
                                               int) const {
    double value = fromSigned ? double(std::strtoll(text.c_str(), nullptr, 0))
                              : double(std::strtoull(text.c_str(), nullptr, 0));
    return String(isDouble() ? value : roundToFloat(value));
}

std::string OpTypeFloat::convertFloatToFloat(const std::string &text, bool fromDouble) const {
    if (fromDouble == isDouble())
        return text;
    return String(roundToFloat(Value(text)));
}

// Truncation toward zero to 64 bits: an unsigned target takes the values below 2^64 as unsigned;
// infinities, NaN and every other value outside the signed 64-bit range give the most negative
// 64-bit value. The result is then cut to the width, sign-extended for a signed target.
std::string OpTypeFloat::convertFloatToInteger(const std::string &text, bool toSigned,
                                               int bits) const {
    double value = std::trunc(Value(text));
    uint64_t pattern;
    if (value >= -kTwo63 && value < kTwo63)
        pattern = uint64_t(int64_t(value));
    else if (!toSigned && value >= kTwo63 && value < kTwo64)
        pattern = uint64_t(value);
    else
        pattern = 0x8000000000000000ull;
    unsigned s = unsigned(64 - bits) & 63;
    pattern <<= s;
    if (toSigned) {
        uint64_t shifted = pattern >> s;
        if (s != 0 && (pattern >> 63) != 0)
            shifted |= ~(~0ull >> s);
        pattern = shifted;
    } else {
        pattern >>= s;
    }
    char buffer[32];
    if (toSigned)
        std::snprintf(buffer, sizeof buffer, "%" PRId64, int64_t(pattern));
    else
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, pattern);
    return buffer;
}

// Every NaN is written as the one quiet NaN, so the output does not depend on how a NaN was made.
std::string OpTypeFloat::getIntRepresentation(double value) const {
    char buffer[32];
    if (isDouble()) {
        uint64_t bits = std::isnan(value) ? kQuietNaN64 : bitsOf(value);
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, bits);
    } else {
        float single = float(value);
        uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        if (std::isnan(value))
            bits = kQuietNaN32;
        std::snprintf(buffer, sizeof buffer, "%" PRIu32, bits);
    }
    return buffer;
}

} // namespace QOR::ICI
