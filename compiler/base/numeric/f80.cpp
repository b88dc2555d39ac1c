// Floating-point and complex constant arithmetic.
//
// Values are plain doubles; each result is stored into a double before the status word is set
// from it, so the status always describes the value the caller gets. Text is read through a "C"
// locale object of our own and written with std::to_chars, so that a user's locale (a comma as
// decimal point, say) can never change a constant's value or its text. kvfront's number module
// calls the real arithmetic, ftst80, fcmp80 with types 1 to 6 and f80tol here and shares the
// status word; it keeps its own atof80 (the C run-time's scan, no digit sums for hexadecimal
// text), its own "%e" text (scientific, so that folded literals read back to the same double,
// where this "%e" is fixed notation for messages) and its conversions to and from its 128-bit
// integers.
#include "compiler/base/numeric/f80.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace QOR::IRI {

int32_t f80_control = 0;

} // namespace QOR::IRI

int32_t c80_control = 0;

namespace {

using QOR::IRI::f80_control;
using QOR::IRI::STATUS_DIVIDE_BY_ZERO;
using QOR::IRI::STATUS_NEGATIVE;
using QOR::IRI::STATUS_ZERO;

double setStatus(double r) {
    f80_control = 0;
    if (r == 0)
        f80_control |= STATUS_ZERO;
    if (r < 0)
        f80_control |= STATUS_NEGATIVE;
    return r;
}

complex setStatus(complex z) {
    c80_control = 0;
    if (z.re == 0 && z.im == 0)
        c80_control |= STATUS_ZERO;
    if (z.re < 0 && z.im < 0)
        c80_control |= STATUS_NEGATIVE;
    return z;
}

int32_t truncateToInt32(double a) {
    if (std::isnan(a))
        return 0;
    double t = std::trunc(a);
    if (t <= INT32_MIN)
        return INT32_MIN;
    if (t >= INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(t);
}

// The "C" locale for reading numbers, made once and kept for the life of the process.
locale_t numericLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c == locale_t{})
        throw std::bad_alloc();
    return c;
}

// The power of two after a hexadecimal exponent marker, read like "%d": white space, an optional
// sign and decimal digits; no digits read as 0. Far beyond any double's exponent range the
// magnitude is held, which leaves the scaled value the same.
int readBinaryExponent(const char *p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude > 100000 ? magnitude : magnitude * 10 + (*p - '0');
    return negative ? -magnitude : magnitude;
}

// Writes a into buf (F80TOA_BUFFER_SIZE characters) with 20 digits after the point or, in
// general notation, 20 significant digits, exactly as printf does in the "C" locale.
void writeTwentyDigits(char *buf, double a, std::chars_format notation) {
    auto [end, error] = std::to_chars(buf, buf + F80TOA_BUFFER_SIZE - 1, a, notation, 20);
    if (error != std::errc())
        end = buf;
    *end = '\0';
}

} // namespace

namespace QOR::IRI {

int xdigval(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The integer digits are summed from the last one backwards, the fraction digits forwards, each
// with its power of sixteen; a character in the fraction that is not a digit counts as -1. The
// character that ends the digits, if any, is the exponent marker.
double atof80_hex(const char *digits) {
    const char *p = digits;
    while (xdigval(*p) >= 0)
        ++p;
    double value = 0;
    double weight = 1;
    for (const char *d = p; d != digits;) {
        int digit = xdigval(*--d);
        // Skipping zero digits keeps a weight that has grown to infinity from making a NaN.
        if (digit != 0)
            value += digit * weight;
        weight *= 16;
    }
    if (*p == '.') {
        weight = 1.0 / 16;
        for (++p; *p != '\0' && *p != 'p' && *p != 'P'; ++p) {
            value += xdigval(*p) * weight;
            weight /= 16;
        }
    }
    if (*p == '\0')
        return value;
    return std::ldexp(value, readBinaryExponent(p + 1));
}

void cls_ctrl() { f80_control = 0; }

void set_ctrl(int value) { f80_control = value; }

void add_ctrl(int value) { f80_control |= value; }

void cls_c80_ctrl() { c80_control = 0; }

void set_c80_ctrl(int value) { c80_control = value; }

void add_c80_ctrl(int value) { c80_control |= value; }

} // namespace QOR::IRI

extern "C" {

double fadd80(double a, double b) { return setStatus(a + b); }

double fsub80(double a, double b) { return setStatus(a - b); }

double fmul80(double a, double b) { return setStatus(a * b); }

double fdiv80(double a, double b) {
    if (b == 0) {
        f80_control = STATUS_DIVIDE_BY_ZERO;
        return 0;
    }
    return setStatus(a / b);
}

double fneg80(double a) { return setStatus(-a); }

void ftst80(double *p) { setStatus(*p); }

int fcmp80(const double *a, const double *b, unsigned type) {
    setStatus(*a - *b);
    switch (type) {
    case 1:
        return *a < *b;
    case 2:
        return *a > *b;
    case 3:
        return *a <= *b;
    case 4:
        return *a >= *b;
    case 5:
        return *a == *b;
    case 6:
        return *a != *b;
    default:
        return (static_cast<unsigned>(f80_control) & type) != 0;
    }
}

int32_t f80tol(double a) { return truncateToInt32(a); }

double x64tof80(x64_t *x) { return static_cast<double>(*x); }

int f80tox64(x64_t *out, double a) {
    double t = std::trunc(a);
    if (!(t >= -0x1p63 && t < 0x1p64)) {
        *out = 0;
        return 1;
    }
    *out = t >= 0x1p63 ? static_cast<x64_t>(static_cast<uint64_t>(t)) : static_cast<x64_t>(t);
    return 0;
}

double atof80(const char *s) {
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return setStatus(QOR::IRI::atof80_hex(s + 2));
    return setStatus(strtod_l(s, nullptr, numericLocale()));
}

char *f80toa(char *buf, const char *format, double a) {
    if (std::strcmp(format, "%e") == 0) {
        writeTwentyDigits(buf, a, std::chars_format::fixed);
    } else if (std::strcmp(format, "%g") == 0) {
        writeTwentyDigits(buf, a, std::chars_format::general);
    } else {
        std::fputs("f80toa:Unsupported format string.\n", stderr);
        std::snprintf(buf, F80TOA_BUFFER_SIZE, "?\\%s", format);
    }
    return buf;
}

complex cadd80(complex x, complex y) { return setStatus(complex{x.re + y.re, x.im + y.im}); }

complex csub80(complex x, complex y) { return setStatus(complex{x.re - y.re, x.im - y.im}); }

complex cneg80(complex x) { return setStatus(complex{-x.re, -x.im}); }

complex cmul80(complex x, complex y) {
    return setStatus(complex{x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re});
}

// Smith's method: divide through by the larger part of y first, so that no intermediate
// overflows where the quotient itself does not.
complex cdiv80(complex x, complex y) {
    if (y.re == 0 && y.im == 0) {
        c80_control = STATUS_DIVIDE_BY_ZERO;
        return complex{0, 0};
    }
    if (std::fabs(y.im) > std::fabs(y.re)) {
        double r = y.re / y.im;
        double den = y.re * r + y.im;
        return setStatus(complex{(x.re * r + x.im) / den, (x.im * r - x.re) / den});
    }
    double r = y.im / y.re;
    double den = y.im * r + y.re;
    return setStatus(complex{(x.im * r + x.re) / den, (x.im - x.re * r) / den});
}

void ctst80(complex *p) { setStatus(*p); }

int32_t c80tol(complex x) { return truncateToInt32(x.re); }

} // extern "C"
