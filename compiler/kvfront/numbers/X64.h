// kvfront's 128-bit integer constants: the x64 value and its operations.
//
// The front end never computes with source constants in host integers. An x64 is a signed
// 128-bit two's-complement value held as eight 16-bit halfwords, the most significant first;
// each halfword is in the host's byte order, so the 16 bytes as a whole are in neither byte
// order. Every operation updates its first operand in place and only reads the second one;
// overflow is never trapped but reported through the result where the operation has one.
#pragma once

#include <cstdint>

namespace kvfront {

struct x64 {
    uint16_t h[8]; // h[0] most significant, h[7] least significant
};

// Size of the buffer x64toa writes: a sign, 39 digits and the terminator.
constexpr int X64TOA_BUFFER_SIZE = 41;

// Bit 0 set (the driver sets the word to 1 and kvfront never clears it): a division by zero
// answers -1 and leaves the dividend alone.
extern int32_t x64divmode;

// Arithmetic modulo 2^128. inc and add return the carry out of bit 127, sub the borrow.
int x64inc(x64 *x);
int x64add(x64 *a, const x64 *b);
int x64sub(x64 *a, const x64 *b);
// 1 for the minimum value, which stays as it is.
int x64neg(x64 *x);
// 1 when the product does not fit: 2^128 or more unsigned, beyond the signed range for x64mul
// (where -2^127 counts as an overflow too).
int x64umul(x64 *a, const x64 *b);
int x64mul(x64 *a, const x64 *b);

// Division truncating toward zero; the remainder has the sign of the dividend. 0, or -1 with a
// unchanged for a zero divisor.
int x64udiv(x64 *a, const x64 *b);
int x64urem(x64 *a, const x64 *b);
int x64div(x64 *a, const x64 *b);
int x64rem(x64 *a, const x64 *b);

// Bitwise operations; they return x64tst of the result.
int x64and(x64 *a, const x64 *b);
int x64or(x64 *a, const x64 *b);
int x64eor(x64 *a, const x64 *b);
int x64not(x64 *x);

// Logical shifts; a negative count shifts the other way, 128 or more leaves 0.
void x64left(x64 *x, int32_t n);
void x64right(x64 *x, int32_t n);

// Single bits: bis and bic return 1, or 0 with no change when n is outside 0..127; bit is 0
// outside that range.
int x64bis(x64 *x, int32_t n);
int x64bic(x64 *x, int32_t n);
int x64bit(const x64 *x, int32_t n);
// Index of the highest bit that differs from the sign bit; 0 when none does.
int x64hibit(const x64 *x);

// -1, 0 or 1.
int x64ucmp(const x64 *a, const x64 *b);
int x64cmp(const x64 *a, const x64 *b);
int x64tst(const x64 *x);

// From machine integers, sign-extended.
int ctox64(x64 *x, int8_t c);
int itox64(x64 *x, int32_t i);
void ltox64(x64 *x, int32_t l);
// The low 32 bits when h0 to h5 all equal the sign fill of h0 (every value from -2^32 to
// 2^32 - 1): 0, else 1. x64toi clears out first; x64tol leaves it alone when it fails.
int x64toi(const x64 *x, int32_t *out);
int x64tol(const x64 *x, int32_t *out);

// Decimal text. atox64 returns the first character not consumed, or null for text without a
// number or with two leading minus signs; x64toa fills X64TOA_BUFFER_SIZE bytes at most.
const char *atox64(x64 *x, const char *text);
char *x64toa(const x64 *x, char *buffer);

} // namespace kvfront
