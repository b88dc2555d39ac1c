// kvfront's -X options: the key table and the parser of one "-Xkey=value" argument.
//
// Each key names a 32-bit variable that the rest of the front end reads (warn lives with the
// messages, which kvpp shares). A value is read as a C integer in any base with strtol; what
// follows the number is ignored.
#pragma once

#include <cstdint>

namespace kvfront {

#define X_OPTION(key, variable, value) extern int32_t variable;
#define X_OPTION_SHARED(key, variable, value) extern int32_t variable;
#include "compiler/kvfront/driver/XOptions.def"
#undef X_OPTION
#undef X_OPTION_SHARED

// A row of the table; a row of kind 0 ends it.
struct XOption {
    int32_t kind; // 1: an integer
    const char *key;
    int32_t *variable;
    int32_t value[2];
    int32_t given;
};

constexpr int XIntegerKind = 1;
// Arguments of this length or more are refused.
constexpr int XOptionMaximum = 300;

extern XOption XOptionTable[];

// Parses "key=value" into the table: 1 when accepted; 0 after warning 407, 408, 409 or 410.
int ParseXOption(const char *argument, XOption *table);
// Cuts the argument at its first '=' and returns the value text after it, or none.
char *SetXOption(char *argument);
// Stores the value text in the row: 1, or 0 when no digit could be read.
int StoreXValue(XOption *row, const char *value);
// Puts every variable back to its default and clears the given flags (for a new run).
void ResetXOptions();

} // namespace kvfront
