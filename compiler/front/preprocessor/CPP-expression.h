// Values of the preprocessor's conditional expressions (#if, #elif).
//
// A CppValue is a 64-bit integer with a signedness flag, computed on the 64-bit emulation. With
// long long support (featureLongLong) off, every value is a 32-bit long or unsigned long: results
// keep their low 32 bits and, where a signed and an unsigned operand meet, the signed one's 32 bits
// are read as an unsigned number. An operator whose operands are both signed gives a signed result;
// comparisons and logical operators give signed 0 or 1.

#pragma once

#include "compiler/base/numeric/x64.h"

#include <cstdint>

namespace QOR::FEC {

class CppValue {
public:
    CppValue() = default;
    explicit CppValue(bool truth) : value(truth ? 1 : 0) {}
    CppValue(int32_t v) : value(v) {}
    CppValue(uint32_t v) : value(v), isSigned(false) {}
    // Takes both; reduced to 32 bits when long long support is off.
    CppValue(x64_t v, bool sign);

    explicit operator bool() const { return value != 0; }
    explicit operator int32_t() const { return static_cast<int32_t>(value); }
    explicit operator uint32_t() const { return static_cast<uint32_t>(value); }

    x64_t value = 0;
    bool isSigned = true;
};

CppValue operator+(const CppValue &a);
CppValue operator-(const CppValue &a);
CppValue operator~(const CppValue &a);
CppValue operator!(const CppValue &a);

CppValue operator*(const CppValue &a, const CppValue &b);
// Division and remainder by zero report error 121 ("Division by zero") and throw the int 0, so
// the condition fails like any other error of the expression.
CppValue operator/(const CppValue &a, const CppValue &b);
CppValue operator%(const CppValue &a, const CppValue &b);
CppValue operator+(const CppValue &a, const CppValue &b);
CppValue operator-(const CppValue &a, const CppValue &b);
// The count is the low 32 bits of b modulo 64; zeros enter from either side; the result has a's
// signedness.
CppValue operator<<(const CppValue &a, const CppValue &b);
CppValue operator>>(const CppValue &a, const CppValue &b);
CppValue operator<(const CppValue &a, const CppValue &b);
CppValue operator>(const CppValue &a, const CppValue &b);
CppValue operator<=(const CppValue &a, const CppValue &b);
CppValue operator>=(const CppValue &a, const CppValue &b);
CppValue operator==(const CppValue &a, const CppValue &b);
CppValue operator!=(const CppValue &a, const CppValue &b);
CppValue operator&(const CppValue &a, const CppValue &b);
CppValue operator^(const CppValue &a, const CppValue &b);
CppValue operator|(const CppValue &a, const CppValue &b);
CppValue operator&&(const CppValue &a, const CppValue &b);
CppValue operator||(const CppValue &a, const CppValue &b);

// Values of the literal texts met as primary expressions.
// strtol / strtoul in base 0, saturating at the 32-bit limits.
CppValue signedLiteralValue(const char *text);
CppValue unsignedLiteralValue(const char *text);
// The 64-bit decimal, octal or hexadecimal value of a long long literal's text.
CppValue longLongLiteralValue(const char *text, bool isSigned);
// A floating literal read in the C locale whatever the process's locale, truncated toward zero
// to a signed 32-bit value; out of range (or not a number) gives -2147483648.
CppValue floatLiteralValue(const char *text);
// A processed character literal's bytes up to the terminator: acc = acc * 256 + the byte as a
// signed 8-bit value, modulo 65536, read as a signed 16-bit value.
CppValue characterValue(const char *bytes);

} // namespace QOR::FEC

namespace QOR::FEC {

class Input;

// Evaluates a whole condition: a conditional expression and nothing after it but a line end
// (else error 1024). Errors throw an int.
bool constant_expression(Input *input);

} // namespace QOR::FEC
