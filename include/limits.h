/* limits.h: the ranges of the chip's integer types.
 *
 * Every type occupies whole 32-bit words (CHAR_BIT is the bits of one addressable unit, a
 * word), but the character types keep 8 value bits and the short types 16, as the compiler's
 * description of the chip's types gives them; int is 32 bits, long and long long are 64 bits
 * (two words). char is signed. */
#ifndef __KV_LIMITS_H
#define __KV_LIMITS_H

#define CHAR_BIT 32
#define MB_LEN_MAX 1

#define SCHAR_MIN (-127 - 1)
#define SCHAR_MAX 127
#define UCHAR_MAX 255
#define CHAR_MIN SCHAR_MIN
#define CHAR_MAX SCHAR_MAX

#define SHRT_MIN (-32767 - 1)
#define SHRT_MAX 32767
#define USHRT_MAX 65535

#define INT_MIN (-2147483647 - 1)
#define INT_MAX 2147483647
#define UINT_MAX 4294967295U

#define LONG_MIN (-9223372036854775807L - 1L)
#define LONG_MAX 9223372036854775807L
#define ULONG_MAX 18446744073709551615UL

#define LLONG_MIN (-9223372036854775807LL - 1LL)
#define LLONG_MAX 9223372036854775807LL
#define ULLONG_MAX 18446744073709551615ULL

#endif
