// The parser's services to the pass driver and the diagnostics: the reset of the token layer,
// the parse itself and the diagnostics held during trial parses.

#pragma once

#include <cstdint>

namespace QOR::FEC {

// Resets the token layer's globals, clears the pool of trial-parse records and maps the
// __int8 to __int64 keywords onto the fundamental types (switching featureLengthTypes off when no
// type is wide enough for one of them).
void InitExtendedLexan();
void InitAmbiguity();
// Creates a new token buffer and makes it current, in the declaration state.
void StartExtLexan();
// Parses the whole source; errors are reported and counted and the parse recovers; a fatal
// condition throws the tree's Fatal.
int yyparse();

// Appends one already formatted diagnostic to the innermost open trial record; a held error or
// fatal error (type 3 or 4) marks the record as holding errors. Only while postponed mode is on.
void postponeError(int type, int code, const char *file, long line, int col, const char *text);
// True when an open trial record holds an error or fatal error.
bool pendingErrors();

// The record of one trial parse.
class Bundle {
public:
    // Reports the held diagnostics in the order they were held (with postponed mode off), then
    // empties the list.
    void commit();
};

} // namespace QOR::FEC
