// kvfront's floating operations and the conversions between f80, x64 and text.
//
// The arithmetic, the tests, the comparisons of relations 1 to 6 and the truncation to 32 bits
// are the compiler's own floating library's (compiler/base/numeric), and `f80status` is that
// library's status word. Three things differ and stay here: atof80 is the C run-time's "%lf"
// scan, which reads a hexadecimal constant as the run-time does rather than by the library's
// digit sums; f80toa knows "%e" only, and writes it in scientific notation with 17 decimals, so
// that the folder's literals read back to the same double; and the conversions go to and from
// the 128-bit x64 through decimal text, as the front end has always done: f80tox64 prints the
// value in fixed notation and reads the digits before the point back, so the fraction is
// dropped; x64tof80 prints the integer and scans it.

#include "compiler/kvfront/numbers/F80.h"

#include "compiler/base/numeric/f80.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace kvfront {

int32_t &f80status = QOR::IRI::f80_control;

namespace {

// A double in "%.20lf" has at most 309 digits before the point, a sign, the point and 20
// decimals.
constexpr int FixedTextSize = 400;

} // namespace

f80 fadd80(f80 a, f80 b) { return ::fadd80(a, b); }

f80 fsub80(f80 a, f80 b) { return ::fsub80(a, b); }

f80 fmul80(f80 a, f80 b) { return ::fmul80(a, b); }

f80 fdiv80(f80 a, f80 b) { return ::fdiv80(a, b); }

f80 fneg80(f80 a) { return ::fneg80(a); }

void ftst80(const f80 *value) {
    f80 copy = *value;
    ::ftst80(&copy);
}

// The library reads any other relation as a mask over the status word; kvfront has no such
// comparison, and type 0 only sets the status and answers 0.
int fcmp80(const f80 *a, const f80 *b, int relation) {
    return ::fcmp80(a, b, relation >= 1 && relation <= 6 ? unsigned(relation) : 0u);
}

f80 atof80(const char *text) {
    double value = 0.0;
    std::sscanf(text, "%lf", &value);
    ftst80(&value);
    return value;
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

int32_t f80tol(f80 value) { return ::f80tol(value); }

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
