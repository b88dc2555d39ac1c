// The stopwatch's output: every timer formats into one shared buffer of 256 bytes.

#include "compiler/base/shell/Timer.h"

#include <cstdio>
#include <cstring>

namespace QOR::SHL {

namespace {

char outString[256];

} // namespace

void Timer::dump(std::ostream &out, const char *format) {
    std::clock_t now = std::clock();
    if (canPrint()) {
        // The 20 bytes leave room for the number the format prints.
        if (std::strlen(format) + 20 > sizeof outString)
            throw 0;
        double seconds = static_cast<double>(now - start_) / CLOCKS_PER_SEC;
        std::snprintf(outString, sizeof outString, format, seconds);
        out << outString;
        out.flush();
    }
    start_ = std::clock();
}

} // namespace QOR::SHL
