// 64-bit integer arithmetic on values held in memory.
//
// Every 64-bit integer constant of the compiler (preprocessor expressions, literals, the constant
// evaluator, tree constants, constant folding) is computed through these operations. Each takes
// pointers to its operands, updates the first operand in place when it changes one, and returns a
// status (carry, borrow, overflow, range) so that the caller decides what an overflow means; no
// operation traps. The same 8 bytes are read as signed or unsigned depending on the operation.
// Division by zero is governed by bit 0 of `x64_control`: set, the division answers -1 and leaves
// its operands alone; clear, the process ends with a message.
#pragma once

#include <cstdint>

// Two's-complement 64-bit value, low 32-bit word first (the host's order), so that values kept in
// `long long` are passed by address directly.
typedef long long x64_t;

// Size of the buffer that x64toa and x64toau need: a sign and 19 digits, or 20 digits, and the
// terminator.
constexpr int X64TOA_BUFFER_SIZE = 21;

extern "C" {

// Bit 0 set: a division by zero returns -1 to the caller instead of ending the process.
extern int32_t x64_control;

// Arithmetic. Statuses are 1 for carry, borrow or overflow, else 0.
int x64inc(x64_t *x);           // carry: the result is 0
int x64dec(x64_t *x);           // borrow: x was 0
int x64adc(x64_t *x, int flag); // x64inc when flag is non-zero
int x64sbc(x64_t *x, int flag); // x64dec when flag is non-zero
int x64add(x64_t *x, x64_t *y); // carry out of the unsigned sum
int x64sub(x64_t *x, x64_t *y); // borrow: the old x is below y as unsigned numbers
int x64neg(x64_t *x);           // 1 for -2^63, which stays as it is
int x64abs(x64_t *x);           // x64neg for negative x, else 0
int x64umul(x64_t *x, x64_t *y);
int x64mul(x64_t *x, x64_t *y);

// Division, truncating toward zero; the remainder takes the sign of the dividend. They return 0,
// or -1 for a zero divisor (with bit 0 of x64_control set).
int x64div(x64_t *x, x64_t *y);
int x64rem(x64_t *x, x64_t *y);
int x64udiv(x64_t *x, x64_t *y);
int x64urem(x64_t *x, x64_t *y);
int x64divrem(x64_t *x, x64_t *y); // x = quotient, y = remainder
int x64udivrem(x64_t *x, x64_t *y);

// Shifts by n modulo 64; zeros enter.
void x64left(x64_t *x, int n);
void x64right(x64_t *x, int n);

// Single bits. x64bis, x64bic, x64bin return 1, or 0 with x unchanged when n is outside 0..63.
int x64bis(x64_t *x, int n);
int x64bic(x64_t *x, int n);
int x64bin(x64_t *x, int n);
int x64bit(x64_t *x, int n); // bit n; 0 outside 0..63
int x64ext(x64_t *x,
           int n);       // copies bit n into every higher bit; -1 with x unchanged outside 0..63
int x64hibitu(x64_t *x); // highest set bit; 0 for 0
int x64hibit(x64_t *x);  // highest bit that differs from the sign bit; 0 for 0 and -1
int x64lobit(x64_t *x);  // lowest set bit; 0 for 0

// Bitwise operations; they return x64tst of the result.
int x64not(x64_t *x);
int x64and(x64_t *x, x64_t *y);
int x64or(x64_t *x, x64_t *y);
int x64eor(x64_t *x, x64_t *y);

// One-place shifts; they return the bit shifted out. x64lxl and x64lxr shift in bit 0 of b.
int x64asl(x64_t *x);
int x64lsl(x64_t *x);
int x64rol(x64_t *x);
int x64lxl(x64_t *x, int b);
int x64asr(x64_t *x);
int x64lsr(x64_t *x);
int x64ror(x64_t *x);
int x64lxr(x64_t *x, int b);

// Comparison: -1, 0 or 1.
int x64tst(x64_t *x);
int x64cmp(x64_t *x, x64_t *y);
int x64ucmp(x64_t *x, x64_t *y);

// Inward conversions, sign-extending the signed sources and zero-extending the unsigned ones;
// they return 0.
int ctox64(x64_t *x, char v);
int stox64(x64_t *x, short v);
int itox64(x64_t *x, int v);
int ltox64(x64_t *x, int32_t v);
int uctox64(x64_t *x, unsigned char v);
int ustox64(x64_t *x, unsigned short v);
int uitox64(x64_t *x, unsigned int v);
int ultox64(x64_t *x, uint32_t v);
void x64lin(x64_t *x, int32_t v);
x64_t x64lout(x64_t *x);

// Outward conversions store the low bits of x and return 1 when x lies outside the target's
// range. A signed target holds x when x is the sign extension of its low bits; an unsigned target
// when no higher bit is set, so every negative x is out of range for it.
int x64toc(x64_t *x, char *out);
int x64tos(x64_t *x, short *out);
int x64toi(x64_t *x, int *out);
int x64tol(x64_t *x, int32_t *out);
int x64touc(x64_t *x, unsigned char *out);
int x64tous(x64_t *x, unsigned short *out);
int x64toui(x64_t *x, unsigned int *out);
int x64toul(x64_t *x, uint32_t *out);

// Decimal text. atox64 returns the position after the last character consumed. Without a sign it
// reads digits until a non-digit or until the next digit would overflow 2^64 - 1 (that digit is
// not consumed and x keeps the wrapped value). After a "-" it reads all digits and saturates at
// -2^63; a "-" without a digit behind it stores 0 and consumes nothing.
char *atox64(x64_t *x, const char *s);
char *x64toa(x64_t *x, char *buf);  // signed; buf holds X64TOA_BUFFER_SIZE characters
char *x64toau(x64_t *x, char *buf); // unsigned; the same size
}

namespace QOR::IRI {

// A mask with bits lo to hi - 1 set.
long long x64_bf_mask(int lo, int hi);

int x64uadd_ushort(long long *x, unsigned short v); // x64add of v zero-extended
int x64sub_short(long long *x, short v);            // x64sub of v sign-extended

// Copy the first n bytes (at most 8) of a value to or from raw memory.
void x64copy(long long *dst, const void *src, unsigned n);
void x64copy(void *dst, const long long *src, unsigned n);

} // namespace QOR::IRI
