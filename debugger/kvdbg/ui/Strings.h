// kvdbg's string table: every user-visible text by its number, and printf-style formatting of
// the texts that hold conversions.
#pragma once

#include <string>

namespace kvdbg {

// The text of a string number; an unknown number gives an empty text.
const char *LoadString(int id);
// The string's text with printf conversions filled in.
std::string FormatString(int id, ...);

} // namespace kvdbg
