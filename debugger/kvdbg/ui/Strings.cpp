// The string table as data, looked up by number.
#include "debugger/kvdbg/ui/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kvdbg {
namespace {

struct StringEntry {
    int id;
    const char *text;
};

constexpr StringEntry kStrings[] = {
#define KV_STRING(id, text) {id, text},
#include "debugger/kvdbg/ui/Strings.def"
#undef KV_STRING
};

} // namespace

const char *LoadString(int id) {
    for (const StringEntry &entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return "";
}

std::string FormatString(int id, ...) {
    const char *format = LoadString(id);
    va_list args;
    va_start(args, id);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(size_t(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), size_t(length));
    }
    va_end(again);
    return text;
}

} // namespace kvdbg
