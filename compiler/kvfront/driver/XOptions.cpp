// kvfront's -X option table and its parser.

#include "compiler/kvfront/driver/XOptions.h"

#include "compiler/kvfront/driver/Messages.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kvfront {

// The option list is expanded three times: to define the variables, to build the table rows and to
// restore the defaults. ParseXOption splits an argument at its '=', finds the row by key and has
// StoreXValue write the number through the row's pointer.
#define X_OPTION(key, variable, value) int32_t variable = value;
// A shared key defines nothing here, as its variable is defined elsewhere, but it still gets a
// table row.
#define X_OPTION_SHARED(key, variable, value)
#include "compiler/kvfront/driver/XOptions.def"
#undef X_OPTION
#undef X_OPTION_SHARED

XOption XOptionTable[] = {
#define X_OPTION(key, variable, value) {XIntegerKind, #key, &variable, {0, 0}, 0},
#define X_OPTION_SHARED(key, variable, value) X_OPTION(key, variable, value)
#include "compiler/kvfront/driver/XOptions.def"
#undef X_OPTION
#undef X_OPTION_SHARED
    {0, nullptr, nullptr, {0, 0}, 0},
};

char *SetXOption(char *argument) {
    char *equals = std::strchr(argument, '=');
    if (equals == nullptr)
        return nullptr;
    *equals = '\0';
    return equals + 1;
}

int StoreXValue(XOption *row, const char *value) {
    char *end = nullptr;
    errno = 0;
    long number = std::strtol(value, &end, 0);
    // strtol leaves end at the start when it reads no number; "12k" stores 12 and "0x10" stores
    // 16.
    if (end == value)
        return 0;
    // The value is a 32-bit long: out-of-range numbers end at its limits, as strtol does there.
    if (number > INT32_MAX)
        number = INT32_MAX;
    if (number < INT32_MIN)
        number = INT32_MIN;
    row->value[0] = static_cast<int32_t>(number);
    *row->variable = static_cast<int32_t>(number);
    row->given = 1;
    return 1;
}

int ParseXOption(const char *argument, XOption *table) {
    if (std::strlen(argument) >= XOptionMaximum) {
        Warning(407, nullptr);
        return 0;
    }
    // SetXOption writes a terminator over the '=', so it gets a copy; key and value both point
    // into that copy.
    std::string copy = argument;
    char *value = SetXOption(copy.data());
    if (value == nullptr) {
        Warning(408, nullptr);
        return 0;
    }
    const char *key = copy.c_str();
    // The closing row has a null key, so kind is tested before strcmp reads the key.
    for (XOption *row = table; row->kind != 0; ++row) {
        if (std::strcmp(row->key, key) != 0)
            continue;
        if (StoreXValue(row, value))
            return 1;
        Warning(410, nullptr, key);
        return 0;
    }
    Warning(409, nullptr, key);
    return 0;
}

void ResetXOptions() {
#define X_OPTION(key, variable, value) variable = value;
// Shared variables are reset here too, unlike in the defining expansion, which skips them.
#define X_OPTION_SHARED(key, variable, value) variable = value;
#include "compiler/kvfront/driver/XOptions.def"
#undef X_OPTION
#undef X_OPTION_SHARED
    for (XOption *row = XOptionTable; row->kind != 0; ++row)
        row->given = 0;
}

} // namespace kvfront
