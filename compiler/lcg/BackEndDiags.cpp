// The back end's message tables. Ids below the first defined message have empty texts.

#include "compiler/lcg/BackEndDiags.h"

#include <cstring>

namespace QOR::LCG {

namespace {

// Keeps the message formats in constant tables and finds one by message id, counted from 1999.
// set_encoding stores nothing but the index of the chosen table, and get_format and get_name read
// through that index, so a new locale takes effect at the next lookup. The strings are static, so
// pointers handed out earlier stay valid after a switch.
constexpr int kFirstDefined = 1999;

struct Table {
    const char *name;
    // One slot for each id from 1999 to lastId, 2003 - 1999 + 1 = 5. Slots a table gives no text
    // for are null, and get_format passes that null on.
    const char *formats[BackEndDiags::lastId - kFirstDefined + 1];
};

// English first: it is the table of every locale name that matches none.
constexpr Table kTables[] = {
    {"en_US.850",
     {"The actual parameter of the instrinsic function %s must be a constant expression",
      "Total size of local variables exceeded platform limit %s bytes",
      "Use inline assembler on your own risk!"}},
    {"ru_RU.1251",
     {"\xD4\xE0\xEA\xF2\xE8\xF7\xE5\xF1\xEA\xE8\xE9 \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 "
      "\xE2\xF1\xF2\xF0\xE0\xE8\xE2\xE0\xE5\xEC\xEE\xE9 \xF4\xF3\xED\xEA\xF6\xE8\xE8 %s "
      "\xE4\xEE\xEB\xE6\xE5\xED \xE1\xFB\xF2\xFC \xEA\xEE\xED\xF1\xF2\xE0\xED\xF2\xED\xFB\xEC "
      "\xE2\xFB\xF0\xE0\xE6\xE5\xED\xE8\xE5\xEC",
      "\xCE\xE1\xF9\xE8\xE9 \xF0\xE0\xE7\xEC\xE5\xF0 \xEB\xEE\xEA\xE0\xEB\xFC\xED\xFB\xF5 "
      "\xEF\xE5\xF0\xE5\xEC\xE5\xED\xED\xFB\xF5 \xEF\xF0\xE5\xE2\xFB\xF1\xE8\xEB "
      "\xEF\xF0\xE5\xE4\xE5\xEB \xE4\xEB\xFF \xE4\xE0\xED\xED\xEE\xE9 "
      "\xEF\xEB\xE0\xF2\xF4\xEE\xF0\xEC\xFB \xE2 %s \xE1\xE0\xE9\xF2",
      "\xC8\xF1\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xED\xE8\xE5 "
      "\xE2\xF1\xF2\xF0\xEE\xE5\xED\xED\xEE\xE3\xEE \xE0\xF1\xF1\xE5\xEC\xE1\xEB\xE5\xF0\xE0 "
      "\xEC\xEE\xE6\xE5\xF2 \xEF\xF0\xE8\xE2\xE5\xF1\xF2\xE8 \xEA "
      "\xED\xE5\xE6\xE5\xEB\xE0\xF2\xE5\xEB\xFC\xED\xFB\xEC "
      "\xF0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xE0\xEC!"}},
};

} // namespace

bool BackEndDiags::set_encoding(const char *locale) {
    for (int i = 0; i < int(sizeof kTables / sizeof kTables[0]); ++i) {
        if (locale != nullptr && std::strcmp(locale, kTables[i].name) == 0) {
            table_ = i;
            return true;
        }
    }
    // A failed match resets the index too, so an earlier Russian choice does not survive an
    // unknown or null locale.
    table_ = 0;
    return false;
}

const char *BackEndDiags::get_format(int id) const {
    if (id > lastId)
        return nullptr;
    if (id < kFirstDefined)
        return "";
    // Both bounds are checked by now, so the index stays within the array: id 2001 reads entry 2.
    return kTables[table_].formats[id - kFirstDefined];
}

const char *BackEndDiags::get_name() const { return kTables[table_].name; }

} // namespace QOR::LCG
