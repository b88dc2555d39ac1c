// printf formatting into a growing string.
//
// Messages are built from catalogue formats and caller texts of any length, so they are
// formatted into std::string rather than fixed buffers: nothing is ever cut.

#pragma once

#include <cstdarg>
#include <string>

namespace QOR::SHL {

// Appends format filled with args by printf rules. args is left untouched (it is copied), so
// the caller may use it again. A format that vsnprintf rejects is appended as it stands.
void appendFormatV(std::string &out, const char *format, va_list args);

std::string formatTextV(const char *format, va_list args);

} // namespace QOR::SHL
