// kvfront's floating constants: the f80 value, its operations and its text conversions.
//
// Despite the name an f80 is an IEEE double, and every result is stored with double precision.
// Each arithmetic operation leaves `f80status` describing its result: 4 for zero (either sign),
// 8 or-ed in for a negative result, 0 for a NaN, and exactly 3 after a division by zero, which
// answers 0.0 instead of trapping; the constant folder turns that into a message. The arithmetic
// is the compiler's floating library's, and `f80status` is its status word.
#pragma once

#include "compiler/kvfront/numbers/X64.h"

#include <cstdint>

namespace kvfront {

using f80 = double;

extern int32_t &f80status;

constexpr int32_t F80_ZERO = 4;
constexpr int32_t F80_NEGATIVE = 8;
constexpr int32_t F80_DIVIDE_BY_ZERO = 3;

// Size of the buffer f80toa writes: "%e" gives a sign, 18 significant digits, the point and an
// exponent of up to three digits with its sign, well under this.
constexpr int F80TOA_BUFFER_SIZE = 32;

f80 fadd80(f80 a, f80 b);
f80 fsub80(f80 a, f80 b);
f80 fmul80(f80 a, f80 b);
f80 fdiv80(f80 a, f80 b);
f80 fneg80(f80 a);
// Sets f80status from the value.
void ftst80(const f80 *value);
// Relation 1 to 6: a < b, a > b, a <= b, a >= b, a == b, a != b; 1 or 0. With a NaN only
// relation 6 holds. f80status comes from a - b.
int fcmp80(const f80 *a, const f80 *b, int relation);

// The C run-time's scan of the text with "%lf".
f80 atof80(const char *text);
// Format "%e" writes the value so that reading it back gives the same double ("%.17e" in the
// "C" notation, whatever the process locale); any other format is reported on standard error and
// leaves "?\" and the format, cut to the buffer. The buffer holds F80TOA_BUFFER_SIZE bytes.
char *f80toa(char *buffer, const char *format, f80 value);

// Truncation toward zero. Values outside the 32-bit range give its nearest end, a NaN gives 0.
int32_t f80tol(f80 value);
// Truncation toward zero into x; 1 when the integer part needs more than 128 bits (x then holds
// what was read before the digit that did not fit), else 0.
int f80tox64(x64 *x, f80 value);
f80 x64tof80(const x64 *x);

} // namespace kvfront
