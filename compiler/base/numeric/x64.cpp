// 64-bit integer arithmetic on values held in memory.
//
// All arithmetic is done on uint64_t, where wrapping is defined, and converted back to the signed
// cell; the signed views are taken only where the operation asks for them (division, comparison,
// sign extension). A zero divisor always goes through divisionByZero(), whose answer every
// division returns.
#include "compiler/base/numeric/x64.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t x64_control = 0;

namespace {

constexpr uint64_t signBit = uint64_t{1} << 63;

uint64_t get(const x64_t *x) { return static_cast<uint64_t>(*x); }

void put(x64_t *x, uint64_t v) { *x = static_cast<x64_t>(v); }

int sign(x64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

bool bitIndexValid(int n) { return n >= 0 && n <= 63; }

// The status of a division whose divisor is zero. A caller that set bit 0 of x64_control gets -1
// back and diagnoses it itself; anyone else has made an error the library cannot recover from.
int divisionByZero() {
    if (x64_control & 1)
        return -1;
    std::fputs("x64: Unhandled divizion by zero\n", stderr);
    std::abort();
}

// Signed quotient and remainder of a by a non-zero b, truncating toward zero. The one quotient
// that does not fit, -2^63 / -1, wraps to -2^63 with remainder 0.
void signedDivide(x64_t a, x64_t b, x64_t *quotient, x64_t *remainder) {
    if (b == -1) {
        *quotient = static_cast<x64_t>(0 - static_cast<uint64_t>(a));
        *remainder = 0;
        return;
    }
    *quotient = a / b;
    *remainder = a % b;
}

char *writeDecimal(uint64_t magnitude, bool negative, char *buf) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char *out = buf;
    if (negative)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return buf;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stores the low bits of x into *out; x fits when converting them back gives x again, which is
// sign extension for signed targets and zero extension for unsigned ones.
template <typename T> int narrow(const x64_t *x, T *out) {
    *out = static_cast<T>(*x);
    return static_cast<x64_t>(*out) != *x;
}

} // namespace

extern "C" {

int x64inc(x64_t *x) {
    put(x, get(x) + 1);
    return *x == 0;
}

int x64dec(x64_t *x) {
    int borrow = *x == 0;
    put(x, get(x) - 1);
    return borrow;
}

int x64adc(x64_t *x, int flag) { return flag ? x64inc(x) : 0; }

int x64sbc(x64_t *x, int flag) { return flag ? x64dec(x) : 0; }

int x64add(x64_t *x, x64_t *y) {
    uint64_t old = get(x);
    put(x, old + get(y));
    return get(x) < old;
}

int x64sub(x64_t *x, x64_t *y) {
    uint64_t old = get(x);
    uint64_t subtrahend = get(y);
    put(x, old - subtrahend);
    return old < subtrahend;
}

int x64neg(x64_t *x) {
    put(x, 0 - get(x));
    return get(x) == signBit;
}

int x64abs(x64_t *x) { return *x < 0 ? x64neg(x) : 0; }

int x64umul(x64_t *x, x64_t *y) {
    uint64_t product;
    bool overflow = __builtin_mul_overflow(get(x), get(y), &product);
    put(x, product);
    return overflow;
}

// Multiplies the magnitudes and reports overflow whenever the magnitude of the product reaches
// 2^63, so -2^63 counts as an overflow unless one operand is 1.
int x64mul(x64_t *x, x64_t *y) {
    if (*x == 0)
        return 0;
    if (*y == 0) {
        *x = 0;
        return 0;
    }
    if (*x == 1) {
        *x = *y;
        return 0;
    }
    if (*y == 1)
        return 0;
    x64_t multiplier = *y;
    bool negative = false;
    int overflow = 0;
    if (*x < 0) {
        negative = true;
        overflow |= x64neg(x);
    }
    if (multiplier < 0) {
        negative = !negative;
        overflow |= x64neg(&multiplier);
    }
    overflow |= x64umul(x, &multiplier);
    if (get(x) & signBit)
        overflow = 1;
    if (negative)
        x64neg(x);
    return overflow;
}

int x64div(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    x64_t remainder;
    signedDivide(*x, *y, x, &remainder);
    return 0;
}

int x64rem(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    x64_t quotient;
    signedDivide(*x, *y, &quotient, x);
    return 0;
}

int x64udiv(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    put(x, get(x) / get(y));
    return 0;
}

int x64urem(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    put(x, get(x) % get(y));
    return 0;
}

int x64divrem(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    signedDivide(*x, *y, x, y);
    return 0;
}

int x64udivrem(x64_t *x, x64_t *y) {
    if (*y == 0)
        return divisionByZero();
    uint64_t dividend = get(x);
    uint64_t divisor = get(y);
    put(x, dividend / divisor);
    put(y, dividend % divisor);
    return 0;
}

void x64left(x64_t *x, int n) { put(x, get(x) << (n & 63)); }

void x64right(x64_t *x, int n) { put(x, get(x) >> (n & 63)); }

int x64bis(x64_t *x, int n) {
    if (!bitIndexValid(n))
        return 0;
    put(x, get(x) | uint64_t{1} << n);
    return 1;
}

int x64bic(x64_t *x, int n) {
    if (!bitIndexValid(n))
        return 0;
    put(x, get(x) & ~(uint64_t{1} << n));
    return 1;
}

int x64bin(x64_t *x, int n) {
    if (!bitIndexValid(n))
        return 0;
    put(x, get(x) ^ uint64_t{1} << n);
    return 1;
}

int x64bit(x64_t *x, int n) { return bitIndexValid(n) ? (get(x) >> n) & 1 : 0; }

int x64ext(x64_t *x, int n) {
    if (!bitIndexValid(n))
        return -1;
    uint64_t above = n == 63 ? 0 : ~uint64_t{0} << (n + 1);
    put(x, x64bit(x, n) ? get(x) | above : get(x) & ~above);
    return 0;
}

int x64hibitu(x64_t *x) { return *x == 0 ? 0 : 63 - __builtin_clzll(get(x)); }

int x64hibit(x64_t *x) {
    x64_t differing = *x < 0 ? ~*x : *x;
    return x64hibitu(&differing);
}

int x64lobit(x64_t *x) { return *x == 0 ? 0 : __builtin_ctzll(get(x)); }

int x64not(x64_t *x) {
    put(x, ~get(x));
    return x64tst(x);
}

int x64and(x64_t *x, x64_t *y) {
    put(x, get(x) & get(y));
    return x64tst(x);
}

int x64or(x64_t *x, x64_t *y) {
    put(x, get(x) | get(y));
    return x64tst(x);
}

int x64eor(x64_t *x, x64_t *y) {
    put(x, get(x) ^ get(y));
    return x64tst(x);
}

int x64asl(x64_t *x) { return x64lxl(x, 0); }

int x64lsl(x64_t *x) { return x64lxl(x, 0); }

int x64rol(x64_t *x) { return x64lxl(x, x64bit(x, 63)); }

int x64lxl(x64_t *x, int b) {
    int out = x64bit(x, 63);
    put(x, get(x) << 1 | static_cast<uint64_t>(b & 1));
    return out;
}

int x64asr(x64_t *x) { return x64lxr(x, x64bit(x, 63)); }

int x64lsr(x64_t *x) { return x64lxr(x, 0); }

int x64ror(x64_t *x) { return x64lxr(x, x64bit(x, 0)); }

int x64lxr(x64_t *x, int b) {
    int out = x64bit(x, 0);
    put(x, get(x) >> 1 | static_cast<uint64_t>(b & 1) << 63);
    return out;
}

int x64tst(x64_t *x) { return sign(*x); }

int x64cmp(x64_t *x, x64_t *y) { return *x < *y ? -1 : *x > *y ? 1 : 0; }

int x64ucmp(x64_t *x, x64_t *y) { return get(x) < get(y) ? -1 : get(x) > get(y) ? 1 : 0; }

int ctox64(x64_t *x, char v) {
    *x = static_cast<signed char>(v);
    return 0;
}

int stox64(x64_t *x, short v) {
    *x = v;
    return 0;
}

int itox64(x64_t *x, int v) {
    *x = v;
    return 0;
}

int ltox64(x64_t *x, int32_t v) {
    *x = v;
    return 0;
}

int uctox64(x64_t *x, unsigned char v) {
    *x = v;
    return 0;
}

int ustox64(x64_t *x, unsigned short v) {
    *x = v;
    return 0;
}

int uitox64(x64_t *x, unsigned int v) {
    *x = v;
    return 0;
}

int ultox64(x64_t *x, uint32_t v) {
    *x = v;
    return 0;
}

void x64lin(x64_t *x, int32_t v) { *x = v; }

x64_t x64lout(x64_t *x) { return *x; }

int x64toc(x64_t *x, char *out) {
    signed char low;
    int status = narrow(x, &low);
    *out = static_cast<char>(low);
    return status;
}

int x64tos(x64_t *x, short *out) { return narrow(x, out); }

int x64toi(x64_t *x, int *out) { return narrow(x, out); }

int x64tol(x64_t *x, int32_t *out) { return narrow(x, out); }

int x64touc(x64_t *x, unsigned char *out) { return narrow(x, out); }

int x64tous(x64_t *x, unsigned short *out) { return narrow(x, out); }

int x64toui(x64_t *x, unsigned int *out) { return narrow(x, out); }

int x64toul(x64_t *x, uint32_t *out) { return narrow(x, out); }

char *atox64(x64_t *x, const char *s) {
    const char *p = s;
    if (*p == '-') {
        ++p;
        if (!isDigit(*p)) {
            *x = 0;
            return const_cast<char *>(s);
        }
        // Accumulate the magnitude, held at 2^63 once it gets there: everything below -2^63
        // reads as -2^63.
        uint64_t magnitude = 0;
        for (; isDigit(*p); ++p) {
            uint64_t digit = static_cast<uint64_t>(*p - '0');
            magnitude = magnitude > (signBit - digit) / 10 ? signBit : magnitude * 10 + digit;
        }
        put(x, 0 - magnitude);
        return const_cast<char *>(p);
    }
    *x = 0;
    x64_t ten = 10;
    for (; isDigit(*p); ++p) {
        if (x64umul(x, &ten))
            break;
        x64_t digit = *p - '0';
        if (x64add(x, &digit))
            break;
    }
    return const_cast<char *>(p);
}

char *x64toa(x64_t *x, char *buf) {
    bool negative = *x < 0;
    return writeDecimal(negative ? 0 - get(x) : get(x), negative, buf);
}

char *x64toau(x64_t *x, char *buf) { return writeDecimal(get(x), false, buf); }

} // extern "C"

namespace QOR::IRI {

long long x64_bf_mask(int lo, int hi) {
    auto below = [](int n) {
        if (n <= 0)
            return uint64_t{0};
        return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    };
    return static_cast<long long>(below(hi) & ~below(lo));
}

int x64uadd_ushort(long long *x, unsigned short v) {
    x64_t addend = v;
    return x64add(x, &addend);
}

int x64sub_short(long long *x, short v) {
    x64_t subtrahend = v;
    return x64sub(x, &subtrahend);
}

void x64copy(long long *dst, const void *src, unsigned n) {
    std::memcpy(dst, src, n < sizeof *dst ? n : sizeof *dst);
}

void x64copy(void *dst, const long long *src, unsigned n) {
    std::memcpy(dst, src, n < sizeof *src ? n : sizeof *src);
}

} // namespace QOR::IRI
