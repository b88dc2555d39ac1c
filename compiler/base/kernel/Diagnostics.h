// Numbered diagnostics: the only way front-end code reports a problem.
//
// A report names a code, a position (a node, a token, or the place being read) and the printf
// arguments of the code's format in the message catalogue. It is turned into one message for
// the sink through the front-end kernel, counted, and checked against the error and warning
// limits; reaching a limit raises fatal diagnostic 405. A fatal diagnostic is shown at once and
// ends the compilation by throwing the tree's Fatal.
//
// While the parser tries an ambiguous construct (postponed mode), errors and warnings are
// formatted at once and held in the trial record; they are shown and counted only when the
// outermost trial commits (MakePostponedError), and dropped when it is undone. A fatal
// diagnostic is never held: the compilation ends before any commit, so it is shown at once.
//
// The counters are process-wide and live for the whole run; InitErrors resets them.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/base/shell/ReportMessage.h"

#include <cstdarg>
#include <cstdint>

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

struct Lexem;

// Counts of warnings, errors and fatal errors, or the codes of the last of each.
struct MessageCounters {
    int32_t warnings;
    int32_t errors;
    int32_t fatals;
};

extern MessageCounters ErrStatistics;
extern MessageCounters LastMessage;

// On while a trial parse holds back its diagnostics.
extern bool postpone;
bool postponedMode();

// On while the checks run over a body the compiler wrote itself: its warnings are not the
// user's, so none is shown or counted. The user's warning option is left as it is.
extern bool generatedBody;

// The number of diagnostics routed so far in the process, shown or held by a trial alike; it
// only grows (modulo 2^32), so two readings tell whether any came in between.
uint32_t routedDiagnostics();

void MakeError(ErrorCode code, IRI::Node *node, ...);
void MakeError(ErrorCode code);
void MakeErrorValist(ErrorCode code, IRI::Node *node, va_list args);
void MakeErrorLexem(ErrorCode code, Lexem *lexem, ...);
void MakeErrorValistLexem(ErrorCode code, Lexem *lexem, va_list args);
// A warning at the lexem's position, unless warnings are off or the code is silenced.
void MakeWarningLexem(ErrorCode code, Lexem *lexem, ...);
void MakeWarning(ErrorCode code, IRI::Node *node, ...);
void MakeWarningValist(ErrorCode code, IRI::Node *node, va_list args);
[[noreturn]] void FatalError(int32_t code, ...);
[[noreturn]] void FatalErrorValist(int32_t code, va_list args);
// A fatal diagnostic at the lexem's position, for one raised where the file read may already be
// closed (at its end of file).
[[noreturn]] void FatalErrorLexem(int32_t code, Lexem *lexem, ...);

// Shows a diagnostic held during a trial parse, with its stored position and text, and counts
// a held warning or error (limits included).
void MakePostponedError(SHL::MessageType type, ErrorCode code, const char *file, int32_t line,
                        int32_t col, const char *text);

// Find the position and route the diagnostic; they do not count.
void Output(int32_t type, int32_t code, IRI::Node *node, va_list args);
void OutputLexem(int32_t type, int32_t code, Lexem *lexem, va_list args);

// The kernel's message routing: the format is the given one or, when null, the code's format in
// the current message language. Outside postponed mode the message goes to the kernel's message
// handling; in postponed mode an error or warning is formatted and held in the trial record.
void RouteMessage(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                  const char *format, va_list args);

// Count one warning or error and apply the limit.
void newWarning(ErrorCode code);
void newError(ErrorCode code);

void InitErrors();

// The front end's result word: the last fatal code * 256 + 3, else the last error code * 256 +
// 2, else the last warning code * 256 + 1, else 0 (each code taken modulo 65536).
int32_t makeErrorLevel();

// True when an error was counted, or, with withPending, when an open trial holds an error.
bool wereErrors(bool withPending);

// Hands the warning and error counts to the tree's message hook.
void printErrors();

// Internal errors of the front end: ordinary counted errors with fixed codes and texts.
void UnExpectedNode(IRI::Node *node);
void UnExpectedCode(const char *expected);
void UnExpectedType(IRI::Node *node, const char *text);
void InternalErrorIn(IRI::Node *node, const char *what, const char *function);
void IncorrectModeIn(const char *function);
void InternalError(IRI::Node *node, const char *text);
void NotImplemented(IRI::Node *node, const char *what);

} // namespace QOR::FEC
