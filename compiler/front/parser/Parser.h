// The parser's services to the pass driver and the diagnostics: the resets, the parse itself,
// the diagnostics held during trial parses, and what is left of open trials after a fatal
// diagnostic ended the parse.

#pragma once

#include "compiler/front/parser/ExtendedLexan.h"

#include <functional>

namespace QOR::FEC {

struct ParserTables;

void InitAmbiguity();
// Parses the whole source over the grammar's tables; errors are reported and counted and the
// parse recovers; a fatal condition throws the tree's Fatal. 0 when the input was accepted, 1
// when the parse gave up.
int yyparse();

// What the automaton talks to: the token source, the token layer's trial events and the
// syntax-error report. yyparse binds yylex, yynotify and yyerror; tests bind scripts.
struct ParserHooks {
    std::function<int()> lex;
    std::function<int(short trial, int level, int event, int lookaheadPresent)> notify;
    std::function<int(int why)> error;
    // The number of template argument lists and headers the token layer holds open, and the
    // closing of those beyond a number: error recovery resumes with the lists that the discarded
    // input opened closed again. A parse without them leaves the lists alone.
    std::function<int()> openLists;
    std::function<void(int)> closeLists;
    // How many template argument lists the token closes at once where it meets them open: 2 for
    // ">>", which the dialect takes only as a shift, 0 for any other token.
    std::function<int(int token)> listsClosedBy;
    // The level of the scope display, and the closing of the block and function scopes above a
    // level: recovery that pops the symbol whose rule opened one (a try block, a condition, a
    // function's declarator) closes it too, so that the scopes around it are the ones closed
    // later.
    std::function<int()> scopeLevel;
    std::function<void(int)> closeScopes;
    // The number of qualified-name levels open (a decltype opens one when it is read and its
    // rule closes it), and the closing of those beyond a number.
    std::function<int()> qualLevel;
    std::function<void(int)> closeQualLevels;
};
// Runs the automaton of the tables with the hooks. A call may be made from inside a running
// one (a stored template body); it has its own stacks and trial records, and the running
// parse's lookahead and its value are as they were when it returns.
int yyparseWith(const ParserTables &tables, const ParserHooks &hooks);
// The hooks over the token layer: yylex, yynotify, yyerror and its open template argument lists.
const ParserHooks &grammarHooks();

// The lookahead token of the running parse (-2: none, 0: end of input); its value is yylval.
extern int yychar;
// Marks the running parse's trial record at the level as settled: it is closed only by its
// completion from now on. A negative level (forceDeclaration or forceFor found no trial to
// settle) changes nothing.
void settleTrial(int level);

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
