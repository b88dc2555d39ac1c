// printf formatting into a growing string.

#include "compiler/base/shell/TextFormat.h"

#include <cstdio>

namespace QOR::SHL {

// The text is formatted twice: a first vsnprintf pass only measures it, then the string grows by
// that length and a second pass writes into it. Each pass runs on its own copy of args, because
// vsnprintf uses a va_list up.
void appendFormatV(std::string &out, const char *format, va_list args) {
    if (format == nullptr)
        return;
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        out += format;
        return;
    }
    size_t start = out.size();
    // The extra byte takes the terminating null, which the last resize drops again.
    out.resize(start + static_cast<size_t>(length) + 1);
    va_list fill;
    va_copy(fill, args);
    std::vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, fill);
    va_end(fill);
    out.resize(start + static_cast<size_t>(length));
}

std::string formatTextV(const char *format, va_list args) {
    std::string out;
    appendFormatV(out, format, args);
    return out;
}

} // namespace QOR::SHL
