// kvfront's 128-bit integer operations, on 16-bit halfwords.
//
// Additions run carry chains from the least significant halfword up; multiplication is schoolbook
// on 16-bit digits and division is Knuth's Algorithm D (The Art of Computer Programming, volume 2,
// section 4.3.1) on base-65536 digits, with short division for one-digit divisors. The signed
// operations work on magnitudes, so the minimum value enters them as the unsigned 2^127.

#include "compiler/kvfront/numbers/X64.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace kvfront {

int32_t x64divmode = 1;

namespace {

constexpr int Digits = 8;

uint16_t signFill(const x64 &x) { return (x.h[0] & 0x8000) ? 0xFFFF : 0; }

bool isZero(const x64 &x) {
    for (uint16_t h : x.h)
        if (h != 0)
            return false;
    return true;
}

bool isMinimum(const x64 &x) {
    if (x.h[0] != 0x8000)
        return false;
    for (int k = 1; k < Digits; ++k)
        if (x.h[k] != 0)
            return false;
    return true;
}

bool isOne(const x64 &x) {
    for (int k = 0; k < Digits - 1; ++k)
        if (x.h[k] != 0)
            return false;
    return x.h[Digits - 1] == 1;
}

void setZero(x64 &x) { std::memset(x.h, 0, sizeof x.h); }

// Little-endian digit arrays make the division loops read like the textbook.
void toDigits(const x64 &x, uint32_t *digits) {
    for (int k = 0; k < Digits; ++k)
        digits[k] = x.h[Digits - 1 - k];
}

void fromDigits(const uint32_t *digits, x64 &x) {
    for (int k = 0; k < Digits; ++k)
        x.h[Digits - 1 - k] = static_cast<uint16_t>(digits[k]);
}

// Divides the digits in place by a one-digit divisor; returns the remainder.
uint32_t shortDivide(uint32_t *digits, int count, uint32_t divisor) {
    uint32_t remainder = 0;
    for (int i = count - 1; i >= 0; --i) {
        uint32_t current = remainder * 65536 + digits[i];
        digits[i] = current / divisor;
        remainder = current % divisor;
    }
    return remainder;
}

// Unsigned quotient and remainder of a by b; false when b is zero.
bool divideUnsigned(const x64 &a, const x64 &b, x64 &quotient, x64 &remainder) {
    uint32_t u[Digits], v[Digits], q[Digits] = {}, r[Digits] = {};
    toDigits(a, u);
    toDigits(b, v);
    int n = Digits;
    while (n > 0 && v[n - 1] == 0)
        --n;
    if (n == 0)
        return false;
    if (n == 1) {
        std::memcpy(q, u, sizeof q);
        r[0] = shortDivide(q, Digits, v[0]);
        fromDigits(q, quotient);
        fromDigits(r, remainder);
        return true;
    }
    // Normalise so that the divisor's leading digit is at least 32768.
    uint32_t d = 65536 / (v[n - 1] + 1);
    uint32_t un[Digits + 1], vn[Digits];
    uint32_t carry = 0;
    for (int i = 0; i < Digits; ++i) {
        uint32_t t = u[i] * d + carry;
        un[i] = t & 0xFFFF;
        carry = t >> 16;
    }
    un[Digits] = carry;
    carry = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t t = v[i] * d + carry;
        vn[i] = t & 0xFFFF;
        carry = t >> 16;
    }
    const uint64_t leading = vn[n - 1], second = vn[n - 2];
    for (int j = Digits - n; j >= 0; --j) {
        uint64_t top = uint64_t{un[j + n]} * 65536 + un[j + n - 1];
        uint64_t qhat = un[j + n] == leading ? 65535 : top / leading;
        uint64_t rhat = top - qhat * leading;
        while (rhat < 65536 && second * qhat > rhat * 65536 + un[j + n - 2]) {
            --qhat;
            rhat += leading;
        }
        // Subtract qhat times the divisor from the remainder digits j..j+n.
        int64_t borrow = 0;
        uint64_t productCarry = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t p = qhat * vn[i] + productCarry;
            productCarry = p >> 16;
            int64_t t = int64_t{un[i + j]} - int64_t(p & 0xFFFF) - borrow;
            borrow = t < 0 ? 1 : 0;
            un[i + j] = static_cast<uint32_t>(t + (borrow << 16));
        }
        int64_t t = int64_t{un[j + n]} - int64_t(productCarry) - borrow;
        borrow = t < 0 ? 1 : 0;
        un[j + n] = static_cast<uint32_t>(t + (borrow << 16)) & 0xFFFF;
        if (borrow) {
            // qhat was one too large: add the divisor back.
            --qhat;
            uint32_t c = 0;
            for (int i = 0; i < n; ++i) {
                uint32_t s = un[i + j] + vn[i] + c;
                un[i + j] = s & 0xFFFF;
                c = s >> 16;
            }
            un[j + n] = (un[j + n] + c) & 0xFFFF;
        }
        q[j] = static_cast<uint32_t>(qhat);
    }
    shortDivide(un, n, d);
    std::memcpy(r, un, sizeof(uint32_t) * n);
    fromDigits(q, quotient);
    fromDigits(r, remainder);
    return true;
}

// Magnitudes for the signed operations; the minimum value stays as the unsigned 2^127.
x64 magnitude(const x64 &x) {
    x64 m = x;
    if (x64tst(&m) < 0)
        x64neg(&m);
    return m;
}

enum class Want { Quotient, Remainder };

int divideSigned(x64 *a, const x64 *b, Want want) {
    if (isZero(*b))
        return -1;
    bool dividendNegative = x64tst(a) < 0;
    bool signsDiffer = dividendNegative != (x64tst(b) < 0);
    x64 quotient, remainder;
    divideUnsigned(magnitude(*a), magnitude(*b), quotient, remainder);
    if (want == Want::Quotient) {
        *a = quotient;
        if (signsDiffer)
            x64neg(a);
    } else {
        *a = remainder;
        if (dividendNegative)
            x64neg(a);
    }
    return 0;
}

} // namespace

int x64inc(x64 *x) {
    uint32_t carry = 1;
    for (int k = Digits - 1; k >= 0; --k) {
        uint32_t sum = x->h[k] + carry;
        x->h[k] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
    return static_cast<int>(carry);
}

int x64add(x64 *a, const x64 *b) {
    uint32_t carry = 0;
    for (int k = Digits - 1; k >= 0; --k) {
        uint32_t sum = uint32_t{a->h[k]} + b->h[k] + carry;
        a->h[k] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
    return static_cast<int>(carry);
}

int x64sub(x64 *a, const x64 *b) {
    int32_t borrow = 0;
    for (int k = Digits - 1; k >= 0; --k) {
        int32_t difference = int32_t{a->h[k]} - b->h[k] - borrow;
        borrow = difference < 0 ? 1 : 0;
        a->h[k] = static_cast<uint16_t>(difference + (borrow << 16));
    }
    return borrow;
}

int x64neg(x64 *x) {
    if (isMinimum(*x))
        return 1;
    x64not(x);
    x64inc(x);
    return 0;
}

int x64umul(x64 *a, const x64 *b) {
    uint32_t u[Digits], v[Digits], product[2 * Digits] = {};
    toDigits(*a, u);
    toDigits(*b, v);
    for (int i = 0; i < Digits; ++i) {
        if (v[i] == 0)
            continue;
        uint32_t carry = 0;
        for (int j = 0; j < Digits; ++j) {
            uint32_t t = u[j] * v[i] + product[i + j] + carry;
            product[i + j] = t & 0xFFFF;
            carry = t >> 16;
        }
        product[i + Digits] = carry;
    }
    fromDigits(product, *a);
    for (int k = Digits; k < 2 * Digits; ++k)
        if (product[k] != 0)
            return 1;
    return 0;
}

int x64mul(x64 *a, const x64 *b) {
    bool signsDiffer = (a->h[0] & 0x8000) != (b->h[0] & 0x8000);
    // The minimum value has no positive magnitude: only 0 and 1 multiply it without overflow.
    if (isMinimum(*a) || isMinimum(*b)) {
        const x64 &other = isMinimum(*a) ? *b : *a;
        if (isZero(other)) {
            setZero(*a);
            return 0;
        }
        if (isOne(other)) {
            *a = isMinimum(*a) ? *a : *b;
            return 0;
        }
        setZero(*a);
        return 1;
    }
    *a = magnitude(*a);
    x64 m = magnitude(*b);
    int overflow = x64umul(a, &m);
    if (a->h[0] & 0x8000)
        overflow = 1;
    if (signsDiffer)
        x64neg(a);
    return overflow;
}

int x64udiv(x64 *a, const x64 *b) {
    x64 quotient, remainder;
    if (!divideUnsigned(*a, *b, quotient, remainder))
        return -1;
    *a = quotient;
    return 0;
}

int x64urem(x64 *a, const x64 *b) {
    x64 quotient, remainder;
    if (!divideUnsigned(*a, *b, quotient, remainder))
        return -1;
    *a = remainder;
    return 0;
}

int x64div(x64 *a, const x64 *b) { return divideSigned(a, b, Want::Quotient); }

int x64rem(x64 *a, const x64 *b) { return divideSigned(a, b, Want::Remainder); }

int x64and(x64 *a, const x64 *b) {
    for (int k = 0; k < Digits; ++k)
        a->h[k] &= b->h[k];
    return x64tst(a);
}

int x64or(x64 *a, const x64 *b) {
    for (int k = 0; k < Digits; ++k)
        a->h[k] |= b->h[k];
    return x64tst(a);
}

int x64eor(x64 *a, const x64 *b) {
    for (int k = 0; k < Digits; ++k)
        a->h[k] ^= b->h[k];
    return x64tst(a);
}

int x64not(x64 *x) {
    for (uint16_t &h : x->h)
        h = static_cast<uint16_t>(~h);
    return x64tst(x);
}

void x64left(x64 *x, int32_t n) {
    if (n < 0) {
        x64right(x, n <= -128 ? 128 : -n);
        return;
    }
    if (n >= 128) {
        setZero(*x);
        return;
    }
    int whole = n / 16, part = n % 16;
    x64 r{};
    for (int k = 0; k < Digits; ++k) {
        int from = k + whole;
        uint32_t high = from < Digits ? x->h[from] : 0;
        uint32_t low = from + 1 < Digits ? x->h[from + 1] : 0;
        r.h[k] = static_cast<uint16_t>(((high << 16 | low) << part) >> 16);
    }
    *x = r;
}

void x64right(x64 *x, int32_t n) {
    if (n < 0) {
        x64left(x, n <= -128 ? 128 : -n);
        return;
    }
    if (n >= 128) {
        setZero(*x);
        return;
    }
    int whole = n / 16, part = n % 16;
    x64 r{};
    for (int k = 0; k < Digits; ++k) {
        int from = k - whole;
        uint32_t low = from >= 0 ? x->h[from] : 0;
        uint32_t high = from - 1 >= 0 ? x->h[from - 1] : 0;
        r.h[k] = static_cast<uint16_t>((high << 16 | low) >> part);
    }
    *x = r;
}

int x64bis(x64 *x, int32_t n) {
    if (n < 0 || n > 127)
        return 0;
    x->h[7 - n / 16] |= static_cast<uint16_t>(1u << (n % 16));
    return 1;
}

int x64bic(x64 *x, int32_t n) {
    if (n < 0 || n > 127)
        return 0;
    x->h[7 - n / 16] &= static_cast<uint16_t>(~(1u << (n % 16)));
    return 1;
}

int x64bit(const x64 *x, int32_t n) {
    if (n < 0 || n > 127)
        return 0;
    return (x->h[7 - n / 16] >> (n % 16)) & 1;
}

int x64hibit(const x64 *x) {
    int sign = x64bit(x, 127);
    for (int n = 126; n >= 0; --n)
        if (x64bit(x, n) != sign)
            return n;
    return 0;
}

int x64ucmp(const x64 *a, const x64 *b) {
    for (int k = 0; k < Digits; ++k)
        if (a->h[k] != b->h[k])
            return a->h[k] < b->h[k] ? -1 : 1;
    return 0;
}

int x64cmp(const x64 *a, const x64 *b) {
    bool aNegative = a->h[0] & 0x8000, bNegative = b->h[0] & 0x8000;
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    return x64ucmp(a, b);
}

int x64tst(const x64 *x) {
    if (x->h[0] & 0x8000)
        return -1;
    return isZero(*x) ? 0 : 1;
}

int ctox64(x64 *x, int8_t c) {
    itox64(x, c);
    return 0;
}

int itox64(x64 *x, int32_t i) {
    uint32_t bits = static_cast<uint32_t>(i);
    uint16_t fill = i < 0 ? 0xFFFF : 0;
    for (int k = 0; k < Digits - 2; ++k)
        x->h[k] = fill;
    x->h[6] = static_cast<uint16_t>(bits >> 16);
    x->h[7] = static_cast<uint16_t>(bits);
    return 0;
}

void ltox64(x64 *x, int32_t l) { itox64(x, l); }

int x64tol(const x64 *x, int32_t *out) {
    uint16_t fill = signFill(*x);
    for (int k = 0; k < Digits - 2; ++k)
        if (x->h[k] != fill)
            return 1;
    *out = static_cast<int32_t>(uint32_t{x->h[6]} << 16 | x->h[7]);
    return 0;
}

int x64toi(const x64 *x, int32_t *out) {
    *out = 0;
    return x64tol(x, out);
}

const char *atox64(x64 *x, const char *text) {
    setZero(*x);
    const char *p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '\0')
        return nullptr;
    bool negative = false, digits = false;
    const x64 ten = {{0, 0, 0, 0, 0, 0, 0, 10}};
    for (;; ++p) {
        if (*p == '-' && !digits) {
            if (negative)
                return nullptr;
            negative = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        x64 next = *x, digit{};
        digit.h[7] = static_cast<uint16_t>(*p - '0');
        if (x64umul(&next, &ten) || x64add(&next, &digit))
            break;
        *x = next;
        digits = true;
    }
    if (negative)
        x64neg(x);
    return p;
}

char *x64toa(const x64 *x, char *buffer) {
    x64 rest = magnitude(*x);
    // The groups are built from the right end of a scratch text.
    char text[X64TOA_BUFFER_SIZE];
    char *start = text + sizeof text - 1;
    *start = '\0';
    for (;;) {
        uint32_t digits[Digits];
        toDigits(rest, digits);
        uint32_t group = shortDivide(digits, Digits, 10000);
        fromDigits(digits, rest);
        char piece[8];
        bool last = isZero(rest);
        int length = std::snprintf(piece, sizeof piece, last ? "%u" : "%04u", group);
        start -= length;
        std::memcpy(start, piece, static_cast<size_t>(length));
        if (last)
            break;
    }
    if (x64tst(x) < 0)
        *--start = '-';
    std::memmove(buffer, start, static_cast<size_t>(text + sizeof text - start));
    return buffer;
}

} // namespace kvfront
