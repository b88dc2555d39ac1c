// The integer operand types: constant texts read, computed on and written in the target's 32-bit
// and 64-bit widths.
//
// Every computation runs on uint32_t or uint64_t, so the results wrap modulo 2^32 or 2^64 as the
// target's do and nothing depends on the host's signed overflow. Shift counts are taken modulo
// the width. Dividing the most negative value by -1 gives the wrapped quotient (the value itself)
// and the remainder 0 instead of trapping, so folding a source's constant never ends the compiler.

#include "compiler/ici/OpType.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace QOR::ICI {

namespace {

constexpr uint32_t kSign32 = 0x80000000u;
constexpr uint64_t kSign64 = 0x8000000000000000ull;

uint32_t v32(const std::string &text) { return uint32_t(_atol(text.c_str())); }

uint64_t v64(const std::string &text) {
    x64_t value = 0;
    Value(text, &value);
    return uint64_t(value);
}

// Sign bit shifted in, without relying on the host's right shift of negative numbers.
uint32_t ashr32(uint32_t value, unsigned count) {
    uint32_t shifted = value >> count;
    return (value & kSign32) != 0 && count != 0 ? shifted | ~(~0u >> count) : shifted;
}

uint64_t ashr64(uint64_t value, unsigned count) {
    uint64_t shifted = value >> count;
    return (value & kSign64) != 0 && count != 0 ? shifted | ~(~0ull >> count) : shifted;
}

// Signed comparison of two's-complement patterns: flipping the sign bits orders them as
// unsigned numbers.
bool lessSigned32(uint32_t a, uint32_t b) { return (a ^ kSign32) < (b ^ kSign32); }
bool lessSigned64(uint64_t a, uint64_t b) { return (a ^ kSign64) < (b ^ kSign64); }

// Truncating signed division on patterns; the most negative value by -1 wraps.
template <class U> U quotientSigned(U a, U b, U sign) {
    bool negA = (a & sign) != 0, negB = (b & sign) != 0;
    U magA = negA ? U(0) - a : a, magB = negB ? U(0) - b : b;
    U q = magA / magB;
    return negA != negB ? U(0) - q : q;
}

// The remainder takes the dividend's sign.
template <class U> U remainderSigned(U a, U b, U sign) {
    bool negA = (a & sign) != 0, negB = (b & sign) != 0;
    U magA = negA ? U(0) - a : a, magB = negB ? U(0) - b : b;
    U r = magA % magB;
    return negA ? U(0) - r : r;
}

std::string formatSigned32(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%" PRId32, int32_t(value));
    return buffer;
}

std::string formatUnsigned32(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%" PRIu32, value);
    return buffer;
}

} // namespace

int _atol(const char *text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + uint32_t(*p - '0');
    return int(negative ? 0u - value : value);
}

int Value(const std::string &text, bool) { return _atol(text.c_str()); }

// A C integer literal (decimal, 0x hexadecimal, leading-0 octal) after optional white space and
// sign, the whole text, within the signed or unsigned 32-bit range; a "-" on an unsigned type
// wraps. The empty text is legal.
bool isLegalType(const std::string &text, bool isSigned) {
    if (text.empty())
        return true;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.c_str());
    while (std::isspace(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(p[2])) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    const uint64_t limit = isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
    uint64_t value = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        unsigned digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
        if (value > limit)
            return false;
    }
    return digits > 0 && *p == '\0';
}

const char *Value(const std::string &text, x64_t *value) { return atox64(value, text.c_str()); }

std::string String(x64_t *value, bool isSigned) {
    char buffer[X64TOA_BUFFER_SIZE];
    return isSigned ? x64toa(value, buffer) : x64toau(value, buffer);
}

bool isLegalType(const std::string &text) {
    x64_t value = 0;
    return *Value(text, &value) == '\0';
}

// 32-bit types.

OpTypeWord32::OpTypeWord32(const std::string &name, int storeSize, int alignment, bool isSigned,
                           bool isPointer)
    : OpType(name, 32, storeSize, alignment,
             (opTypeBitwise | opTypeArithmetic) | (isSigned ? opTypeSigned : 0) |
                 (isPointer ? opTypePointer : 0)) {}

std::string OpTypeWord32::write(uint32_t value) const {
    return isSigned() ? formatSigned32(value) : formatUnsigned32(value);
}

bool OpTypeWord32::isLegalType(const std::string &text) const {
    return ICI::isLegalType(text, isSigned());
}

std::string OpTypeWord32::makeConst(int n) const { return write(uint32_t(n)); }

std::string OpTypeWord32::print(const std::string &text) const { return write(v32(text)); }

std::string OpTypeWord32::add(const std::string &a, const std::string &b) const {
    return write(v32(a) + v32(b));
}

std::string OpTypeWord32::sub(const std::string &a, const std::string &b) const {
    return write(v32(a) - v32(b));
}

std::string OpTypeWord32::mul(const std::string &a, const std::string &b) const {
    return write(v32(a) * v32(b));
}

std::string OpTypeWord32::div(const std::string &a, const std::string &b) const {
    return write(isSigned() ? quotientSigned(v32(a), v32(b), kSign32) : v32(a) / v32(b));
}

std::string OpTypeWord32::mod(const std::string &a, const std::string &b) const {
    return write(isSigned() ? remainderSigned(v32(a), v32(b), kSign32) : v32(a) % v32(b));
}

std::string OpTypeWord32::logicalShiftLeft(const std::string &a, const std::string &b) const {
    return write(v32(a) << (v32(b) & 31));
}

std::string OpTypeWord32::arithmeticShiftLeft(const std::string &a, const std::string &b) const {
    return logicalShiftLeft(a, b);
}

std::string OpTypeWord32::logicalShiftRight(const std::string &a, const std::string &b) const {
    return write(v32(a) >> (v32(b) & 31));
}

std::string OpTypeWord32::arithmeticShiftRight(const std::string &a, const std::string &b) const {
    if (!isSigned())
        return logicalShiftRight(a, b);
    return write(ashr32(v32(a), v32(b) & 31));
}

std::string OpTypeWord32::doAnd(const std::string &a, const std::string &b) const {
    return write(v32(a) & v32(b));
}

std::string OpTypeWord32::doOr(const std::string &a, const std::string &b) const {
    return write(v32(a) | v32(b));
}

std::string OpTypeWord32::doXor(const std::string &a, const std::string &b) const {
    return write(v32(a) ^ v32(b));
}

std::string OpTypeWord32::neg(const std::string &a) const { return write(0u - v32(a)); }

std::string OpTypeWord32::doNot(const std::string &a) const { return write(~v32(a)); }

std::string OpTypeWord32::reduce(const std::string &a, int bits) const {
    uint32_t value = v32(a);
    if (bits <= 0)
        value = 0;
    else if (bits < 32)
        value &= (1u << bits) - 1;
    return formatUnsigned32(value);
}

bool OpTypeWord32::canReduce(const std::string &a, int bits) const {
    uint32_t value = v32(a);
    if (bits == 0)
        return value == 0;
    unsigned s = unsigned(32 - bits) & 31;
    uint32_t up = value << s;
    return value == (isSigned() ? ashr32(up, s) : up >> s);
}

std::string OpTypeWord32::signConvert(const std::string &a, bool toSigned) const {
    return toSigned ? formatSigned32(v32(a)) : formatUnsigned32(v32(a));
}

bool OpTypeWord32::isEqual(const std::string &a, const std::string &b) const {
    return v32(a) == v32(b);
}

bool OpTypeWord32::isNotEqual(const std::string &a, const std::string &b) const {
    return v32(a) != v32(b);
}

bool OpTypeWord32::isLess(const std::string &a, const std::string &b) const {
    return isSigned() ? lessSigned32(v32(a), v32(b)) : v32(a) < v32(b);
}

bool OpTypeWord32::isGreat(const std::string &a, const std::string &b) const {
    return isLess(b, a);
}

bool OpTypeWord32::isLessEqual(const std::string &a, const std::string &b) const {
    return !isLess(b, a);
}

bool OpTypeWord32::isGreatEqual(const std::string &a, const std::string &b) const {
    return !isLess(a, b);
}

// 64-bit types.

OpTypeWord64::OpTypeWord64(const std::string &name, int storeSize, int alignment, bool isSigned)
    : OpType(name, 64, storeSize, alignment,
             (opTypeBitwise | opTypeArithmetic) | (isSigned ? opTypeSigned : 0)) {}

std::string OpTypeWord64::write(uint64_t value) const {
    x64_t x = x64_t(value);
    return String(&x, isSigned());
}

bool OpTypeWord64::less(const std::string &a, const std::string &b) const {
    return isSigned() ? lessSigned64(v64(a), v64(b)) : v64(a) < v64(b);
}

bool OpTypeWord64::isLegalType(const std::string &text) const { return ICI::isLegalType(text); }

std::string OpTypeWord64::makeConst(int n) const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}

std::string OpTypeWord64::print(const std::string &text) const { return text; }

std::string OpTypeWord64::add(const std::string &a, const std::string &b) const {
    return write(v64(a) + v64(b));
}

std::string OpTypeWord64::sub(const std::string &a, const std::string &b) const {
    return write(v64(a) - v64(b));
}

std::string OpTypeWord64::mul(const std::string &a, const std::string &b) const {
    return write(v64(a) * v64(b));
}

std::string OpTypeWord64::div(const std::string &a, const std::string &b) const {
    return write(isSigned() ? quotientSigned(v64(a), v64(b), kSign64) : v64(a) / v64(b));
}

std::string OpTypeWord64::mod(const std::string &a, const std::string &b) const {
    return write(isSigned() ? remainderSigned(v64(a), v64(b), kSign64) : v64(a) % v64(b));
}

// The count is the low 32 bits of the second value, modulo 64.
std::string OpTypeWord64::logicalShiftLeft(const std::string &a, const std::string &b) const {
    return write(v64(a) << (uint32_t(v64(b)) & 63));
}

std::string OpTypeWord64::arithmeticShiftLeft(const std::string &a, const std::string &b) const {
    return logicalShiftLeft(a, b);
}

std::string OpTypeWord64::logicalShiftRight(const std::string &a, const std::string &b) const {
    return write(v64(a) >> (uint32_t(v64(b)) & 63));
}

std::string OpTypeWord64::arithmeticShiftRight(const std::string &a, const std::string &b) const {
    if (!isSigned())
        return logicalShiftRight(a, b);
    return write(ashr64(v64(a), uint32_t(v64(b)) & 63));
}

std::string OpTypeWord64::doAnd(const std::string &a, const std::string &b) const {
    return write(v64(a) & v64(b));
}

std::string OpTypeWord64::doOr(const std::string &a, const std::string &b) const {
    return write(v64(a) | v64(b));
}

std::string OpTypeWord64::doXor(const std::string &a, const std::string &b) const {
    return write(v64(a) ^ v64(b));
}

std::string OpTypeWord64::neg(const std::string &a) const { return write(0ull - v64(a)); }

std::string OpTypeWord64::doNot(const std::string &a) const { return write(~v64(a)); }

std::string OpTypeWord64::reduce(const std::string &a, int bits) const {
    uint64_t value = v64(a);
    if (bits <= 0)
        value = 0;
    else if (bits < 64)
        value &= (1ull << bits) - 1;
    return write(value);
}

// The rule of the 32-bit types: the value survives a shift up and back down by 64 - bits.
bool OpTypeWord64::canReduce(const std::string &a, int bits) const {
    uint64_t value = v64(a);
    if (bits == 0)
        return value == 0;
    unsigned s = unsigned(64 - bits) & 63;
    uint64_t up = value << s;
    return value == (isSigned() ? ashr64(up, s) : up >> s);
}

std::string OpTypeWord64::signConvert(const std::string &a, bool toSigned) const {
    x64_t x = x64_t(v64(a));
    return String(&x, toSigned);
}

bool OpTypeWord64::isEqual(const std::string &a, const std::string &b) const {
    return v64(a) == v64(b);
}

bool OpTypeWord64::isNotEqual(const std::string &a, const std::string &b) const {
    return v64(a) != v64(b);
}

bool OpTypeWord64::isLess(const std::string &a, const std::string &b) const { return less(a, b); }

bool OpTypeWord64::isGreat(const std::string &a, const std::string &b) const { return less(b, a); }

bool OpTypeWord64::isLessEqual(const std::string &a, const std::string &b) const {
    return !less(b, a);
}

bool OpTypeWord64::isGreatEqual(const std::string &a, const std::string &b) const {
    return !less(a, b);
}

} // namespace QOR::ICI
