// A processor-time stopwatch.
//
// dump() prints the processor time since the start (or the last dump) through a printf format
// that takes one double, in seconds, and restarts the measurement. It prints only while the
// class-wide switch Timer::print is on; the compiler never turns it on.

#pragma once

#include <ctime>
#include <ostream>

namespace QOR::SHL {

class Timer {
public:
    static inline bool print = false;

    Timer() : start_(std::clock()) {}

    static bool canPrint() { return print; }

    // Throws int 0, printing nothing, when printing is on and format is longer than 236
    // characters.
    void dump(std::ostream &out, const char *format);

private:
    std::clock_t start_;
};

} // namespace QOR::SHL
