// Floating-point and complex constant arithmetic.
//
// The constant evaluator computes floating and complex constant expressions through these
// operations, and the tree's constant values use their text conversions. Despite the 80 in the
// names every value is an IEEE double: each result is rounded to double before it is tested.
// Besides its result, each arithmetic operation leaves a status word (QOR::IRI::f80_control for
// reals, c80_control for complex values): 4 for a zero result, plus 8 for a negative one, or
// exactly 3 after a division by zero, which answers 0 instead of trapping. Text conversions follow
// the "C" numeric rules whatever the process locale is.
#pragma once

#include "compiler/base/numeric/x64.h"

#include <cstdint>

// A complex value, passed and returned by value.
struct complex {
    double re;
    double im;
};

// Size of the buffer that f80toa needs: enough for any double written with 20 decimals in fixed
// notation ("-" and 309 digits before the point), and the terminator.
constexpr int F80TOA_BUFFER_SIZE = 352;

namespace QOR::IRI {

// Status word of the real operations.
extern int32_t f80_control;

// Status word bits, for both words.
constexpr int32_t STATUS_ZERO = 4;
constexpr int32_t STATUS_NEGATIVE = 8;
constexpr int32_t STATUS_DIVIDE_BY_ZERO = 3;

// The value of a hexadecimal floating constant given without its "0x".
double atof80_hex(const char *digits);

// 0-9 for the decimal digits, 10-15 for a-f and A-F, -1 for any other character.
int xdigval(char c);

// Clear, set and OR into the real status word.
void cls_ctrl();
void set_ctrl(int value);
void add_ctrl(int value);

// Clear, set and OR into the complex status word.
void cls_c80_ctrl();
void set_c80_ctrl(int value);
void add_c80_ctrl(int value);

} // namespace QOR::IRI

extern "C" {

// Status word of the complex operations.
extern int32_t c80_control;

double fadd80(double a, double b);
double fsub80(double a, double b);
double fmul80(double a, double b);
double fdiv80(double a, double b); // 0 with status 3 when b is +0 or -0
double fneg80(double a);
void ftst80(double *p); // sets the status word from *p

// Compares by type: 1 <, 2 >, 3 <=, 4 >=, 5 ==, 6 !=; any other type is a mask tested against the
// status word that a - b leaves (4 equal, 8 less, 12 less or equal).
int fcmp80(const double *a, const double *b, unsigned type);

// Conversions; they leave the status word alone. f80tol and c80tol saturate values outside the
// 32-bit range and give 0 for a NaN.
int32_t f80tol(double a);
double x64tof80(x64_t *x);
// Stores the integer part of a and returns 0 when it lies in -2^63 .. 2^64 - 1 (values from 2^63
// up are stored as unsigned numbers); otherwise, infinities and NaNs included, stores 0 and
// returns 1.
int f80tox64(x64_t *out, double a);

// Reads a decimal constant like strtod (leading white space, sign, exponent, inf, nan) or a
// hexadecimal one after "0x"; sets the status word from the result. Text without a number is 0.
double atof80(const char *s);

// Writes a with 20 decimals: "%e" in fixed notation, "%g" in general notation. Any other format
// is reported on stderr and gives "?\" followed by the format. buf holds F80TOA_BUFFER_SIZE
// characters.
char *f80toa(char *buf, const char *format, double a);

complex cadd80(complex x, complex y);
complex csub80(complex x, complex y);
complex cneg80(complex x);
complex cmul80(complex x, complex y);
complex cdiv80(complex x, complex y); // 0 + 0i with status 3 when y is 0 + 0i
void ctst80(complex *p);              // sets the status word from *p
int32_t c80tol(complex x);            // the real part, as f80tol
}
