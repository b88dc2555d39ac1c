// The parser's services to the pass driver and the diagnostics: the resets, the parse itself,
// the diagnostics held during trial parses, and what is left of open trials after a fatal
// diagnostic ended the parse.

#pragma once

#include "compiler/front/parser/ExtendedLexan.h"

namespace QOR::FEC {

void InitAmbiguity();
// Parses the whole source; errors are reported and counted and the parse recovers; a fatal
// condition throws the tree's Fatal.
int yyparse();

// Appends one already formatted diagnostic to the innermost open trial record; a held error or
// fatal error (type 3 or 4) marks the record as holding errors. Only while postponed mode is on.
void postponeError(int type, int code, const char *file, long line, int col, const char *text);
// True when an open trial record holds an error or fatal error.
bool pendingErrors();
// Drops the records of every trial still open (a fatal diagnostic unwound the parse), so that
// nothing held is left behind and postponed mode is off.
void AbandonTrials();

// Stores a function body for later when it lies in a class still being defined.
void suspendFBodyConditionally(IRI::SmallObject *fn);
// Set by the destructor grammar while a destructor declaration is parsed.
extern bool InDtorDeclaration;

} // namespace QOR::FEC
