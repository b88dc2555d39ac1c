// kvfront's floating operations and the conversions between f80, x64 and text.
//
// The conversions between x64 and f80 go through decimal text, as the front end has always done:
// f80tox64 prints the value in fixed notation and reads the digits before the point back, so the
// fraction is dropped; x64tof80 prints the integer and scans it.

#include "compiler/kvfront/numbers/F80.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kvfront {

int32_t f80status = 0;

namespace {

// A double in "%.20lf" has at most 309 digits before the point, a sign, the point and 20
// decimals.
constexpr int FixedTextSize = 400;

f80 withStatus(f80 value) {
    f80status = 0;
    if (value == 0.0)
        f80status = F80_ZERO;
    else if (value < 0.0)
        f80status = F80_NEGATIVE;
    return value;
}

} // namespace

f80 fadd80(f80 a, f80 b) { return withStatus(a + b); }

f80 fsub80(f80 a, f80 b) { return withStatus(a - b); }

f80 fmul80(f80 a, f80 b) { return withStatus(a * b); }

f80 fdiv80(f80 a, f80 b) {
    if (b == 0.0) {
        f80status = F80_DIVIDE_BY_ZERO;
        return 0.0;
    }
    return withStatus(a / b);
}

f80 fneg80(f80 a) { return withStatus(-a); }

void ftst80(const f80 *value) { withStatus(*value); }

int fcmp80(const f80 *a, const f80 *b, int relation) {
    withStatus(*a - *b);
    switch (relation) {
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
        return 0;
    }
}

f80 atof80(const char *text) {
    double value = 0.0;
    std::sscanf(text, "%lf", &value);
    return withStatus(value);
}

char *f80toa(char *buffer, const char *format, f80 value) {
    if (std::strcmp(format, "%e") == 0) {
        auto result = std::to_chars(buffer, buffer + F80TOA_BUFFER_SIZE - 1, value,
                                    std::chars_format::scientific, 17);
        *result.ptr = '\0';
        return buffer;
    }
    std::fputs("f80toa:Unsupported format string.\n", stderr);
    std::snprintf(buffer, F80TOA_BUFFER_SIZE, "?\\%s", format);
    return buffer;
}

int32_t f80tol(f80 value) {
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

int f80tox64(x64 *x, f80 value) {
    static char text[FixedTextSize];
    std::snprintf(text, sizeof text, "%.20lf", value);
    const char *end = atox64(x, text);
    return end == nullptr || *end != '.' ? 1 : 0;
}

f80 x64tof80(const x64 *x) {
    static char text[X64TOA_BUFFER_SIZE];
    x64toa(x, text);
    double value = 0.0;
    std::sscanf(text, "%lf", &value);
    return value;
}

} // namespace kvfront
