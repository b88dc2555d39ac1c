// kvfront's numbered messages: the table of message and token texts, the reporters and counters.
//
// Every diagnostic is a code into one table of 416 texts. `Error`, `Warning` and `Fatal` print
// through the message sink ("file NAME line N kind: text"); the source printer (`LexError`,
// `LexWarning`, shared with kvpp) prints "\"NAME\", line N: ..." lines. Errors count toward a
// limit of 25, at which the run is abandoned; a fatal report abandons it at once. Abandoning
// throws RunAbandoned, which the driver catches at its latest recovery point. Formatted texts are
// cut to their reporter's buffer size, never overrun.
#pragma once

#include <cstdint>

namespace kvfront {

constexpr int MessageCount = 416;
constexpr int FirstTokenCode = 258;
constexpr int LastTokenCode = 482;
constexpr int ErrorLimit = 25;

// Text lengths the reporters keep, terminator included.
constexpr int WarningBufferSize = 200;
constexpr int ErrorBufferSize = 400;
constexpr int PlainBufferSize = 200;

// Thrown by a fatal report to return to the driver's latest recovery point.
struct RunAbandoned {};

// Where a report points: a file number of the file-name table and a line (0 for none). Tree
// nodes carry both.
struct SourcePlace {
    int32_t file;
    int32_t line;
};

extern int ErrorCount;
extern int WarningCount;
extern int LexWarningCount;
// The -X key warn: while it is 0 no warning is printed or counted.
extern int32_t XWarn;

// The text of a message code; empty for a code outside the table.
const char *MessageText(int code);
// The text of a token code 258 to 482; "???" for any other.
const char *TokenText(int32_t code);

// Reports at the place, or at the current position when place is none.
void Error(int code, const SourcePlace *place, ...);
void Warning(int code, const SourcePlace *place, ...);
// Reports at the current position and abandons the run.
[[noreturn]] void Fatal(int code, const char *text);
// The report of Fatal without abandoning the run.
void PrintFatal(int code, const char *text);

void Sorry(const SourcePlace *place, const char *what);
void InternalErrorIn(const SourcePlace *place, const char *what, const char *routine);
void IncorrectMode(const char *routine);
void InternalError(const SourcePlace *place, const char *text);
void UnexpectedType(const SourcePlace *place, const char *text);
void UnexpectedNode(const SourcePlace *place);
void UnexpectedTpCode(const char *text);

// Prints the formatted text as it stands: no position, no kind word, no newline. kind says what
// it is (11 the banner, 12 a diagnostic dump) and changes nothing in the output.
void PlainMessage(int kind, const char *format, ...);

// The source printer. A line of -1 is the current line; a file of -1 is "(undefined)", a number
// without a name "(stdin)". The message text is printed as it stands, followed by a blank and the
// text.
void LexError(int code, const char *text, int32_t line, int32_t file);
void LexWarning(int code, const char *text, int32_t line, int32_t file);
// The same with the file name and the message text given by the caller (kvpp's inputs have names
// of their own).
void SourceError(const char *fileName, uint32_t line, const char *message, const char *text);
void SourceWarning(const char *fileName, uint32_t line, const char *message, const char *text);

// Clears the counters and the sink's position, for a new run in the same process (tests).
void ResetMessages();

} // namespace kvfront
