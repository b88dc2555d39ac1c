// The multi-word number conversion behind the integral types' parse checks and the literals.
#include "debugger/kvdbg/WideInteger.h"

#include <cctype>
#include <vector>

// Turns digit text into multi-word integers by the schoolbook rule: multiply the value so far by
// the base, then add the next digit. The multiply and add steps work in place and return the carry
// out of the top word, and parseWideInteger takes a nonzero carry from either one as overflow. The
// sign is read first but applied last, by negating the finished words.
uint32_t wideMultiply(uint32_t *words, int n, uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t product = static_cast<uint64_t>(words[i]) * factor + carry;
        words[i] = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    return static_cast<uint32_t>(carry);
}

uint32_t wideAdd(uint32_t *words, int n, uint32_t value) {
    uint64_t carry = value;
    for (int i = 0; i < n && carry; ++i) {
        uint64_t sum = static_cast<uint64_t>(words[i]) + carry;
        words[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    return static_cast<uint32_t>(carry);
}

void wideNegate(uint32_t *words, int n) {
    for (int i = 0; i < n; ++i)
        words[i] = ~words[i];
    // The carry is dropped on purpose: for zero the inverted words are all ones, and adding 1
    // wraps them back to zero.
    wideAdd(words, n, 1);
}

namespace {

int digitOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than the highest base allowed, 36, so the caller's test against the base ends the
    // number here.
    return 99;
}

bool hexPrefix(const char *p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

} // namespace

int parseWideInteger(uint32_t *words, int n, const char *text, const char **end, int base) {
    if (base < 0 || base == 1 || base > 36)
        base = 10;
    const char *p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (base == 16 && hexPrefix(p)) {
        p += 2;
    } else if (base == 0) {
        if (hexPrefix(p)) {
            base = 16;
            p += 2;
        } else {
            // The leading 0 is not skipped but read as an octal digit, so "0" alone still counts
            // as a number and "08" gives 0 with the end at the 8.
            base = *p == '0' ? 8 : 10;
        }
    }
    for (int i = 0; i < n; ++i)
        words[i] = 0;
    const char *first = p;
    for (; std::isalnum(static_cast<unsigned char>(*p)); ++p) {
        int digit = digitOf(*p);
        if (digit >= base)
            break;
        // Work on a copy so that an overflowing digit leaves the words as they were.
        std::vector<uint32_t> next(words, words + n);
        if (wideMultiply(next.data(), n, static_cast<uint32_t>(base)) ||
            wideAdd(next.data(), n, static_cast<uint32_t>(digit))) {
            if (end)
                *end = p;
            return 1;
        }
        for (int i = 0; i < n; ++i)
            words[i] = next[i];
    }
    if (p == first) {
        if (end)
            *end = text;
        return 0;
    }
    if (end)
        *end = p;
    // An overflow has returned before this point, so its words stay unnegated. In one word "-1"
    // becomes 0xFFFFFFFF.
    if (negative)
        wideNegate(words, n);
    return 0;
}
