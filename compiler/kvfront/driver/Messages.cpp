// kvfront's message table and reporters.
//
// The reporters format into a growing text and then cut it to the size of the buffer each one
// has always had (200 characters for warnings, fatal errors and plain messages, 400 for errors),
// so a long name in a message shortens the line instead of overrunning anything.

#include "compiler/kvfront/driver/Messages.h"

#include "compiler/base/shell/TextFormat.h"
#include "compiler/kvfront/driver/FileNames.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace kvfront {

// Turns message codes and arguments into lines on standard output and keeps the counts of errors
// and warnings. Two paths exist: one takes a SourcePlace and prints through a remembered file and
// line, the other takes a file name and line directly and leaves that memory alone. Both add to
// ErrorCount, and the error that brings it to ErrorLimit ends the run by throwing RunAbandoned.
// Message texts serve as printf formats on the first path and as plain text on the second.
int ErrorCount = 0;
int WarningCount = 0;
int LexWarningCount = 0;
// Zero drops both kinds of warning before they are printed or counted; ResetMessages leaves the
// setting as it is.
int32_t XWarn = 1;

namespace {

const char *const messageTexts[] = {
#define MESSAGE_TEXT(code, text) text,
#include "compiler/kvfront/driver/MessageTexts.def"
#undef MESSAGE_TEXT
};
static_assert(sizeof messageTexts / sizeof *messageTexts == MessageCount);

const char *const tokenTexts[] = {
#define TOKEN_TEXT(code, text) text,
#include "compiler/kvfront/driver/TokenTexts.def"
#undef TOKEN_TEXT
};
static_assert(sizeof tokenTexts / sizeof *tokenTexts == LastTokenCode - FirstTokenCode + 1);

// MessageText and TokenText index their tables by code, so a missing, doubled or misplaced entry
// would shift each later text. Comparing each code with a running counter stops the build instead.
constexpr bool codesInOrder() {
    int expected = 0;
#define MESSAGE_TEXT(code, text)                                                                   \
    if (code != expected++)                                                                        \
        return false;
#include "compiler/kvfront/driver/MessageTexts.def"
#undef MESSAGE_TEXT
    // Token codes start at FirstTokenCode, which TokenText subtracts to reach entry 0.
    expected = FirstTokenCode;
#define TOKEN_TEXT(code, text)                                                                     \
    if (code != expected++)                                                                        \
        return false;
#include "compiler/kvfront/driver/TokenTexts.def"
#undef TOKEN_TEXT
    return true;
}
static_assert(codesInOrder(), "the message and token tables must list every code once, in order");

// The message sink's position: the name stays until a report names another file.
bool sinkHasName = false;
std::string sinkName;
int32_t sinkLine = 0;

std::string formatCut(size_t bufferSize, const char *format, va_list args) {
    std::string text = QOR::SHL::formatTextV(format, args);
    // One place is kept for the terminator of a C buffer, so a size of 200 leaves at most 199
    // characters.
    if (text.size() > bufferSize - 1)
        text.resize(bufferSize - 1);
    return text;
}

std::string cutFormat(size_t bufferSize, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatCut(bufferSize, format, args);
    va_end(args);
    return text;
}

void placeSink(const SourcePlace *place) {
    // Without a place the lexer's current position is used, for both the file and the line.
    int32_t file = place != nullptr ? place->file : CurrentFile();
    if (const char *name = FileName(file)) {
        sinkHasName = true;
        sinkName = name;
    }
    // The line is replaced on each report, even when the file has no name and the older name
    // stays.
    sinkLine = place != nullptr ? place->line : static_cast<int32_t>(CurrentLine());
}

void printSink(const char *kind, const std::string &text) {
    if (sinkHasName)
        std::printf("file %s", sinkName.c_str());
    if (sinkLine != 0)
        std::printf(" line %d ", sinkLine);
    std::printf("%s: %s\n", kind, text.c_str());
    std::fflush(stdout);
}

void reportError(int code, const SourcePlace *place, va_list args) {
    std::string text = formatCut(ErrorBufferSize, MessageText(code), args);
    placeSink(place);
    printSink("error", text);
    // The error is printed before it is counted: with a limit of 3, the third error still appears,
    // followed by fatal message 405. Fatal adds nothing to ErrorCount, so this cannot repeat
    // itself.
    if (++ErrorCount >= ErrorLimit)
        Fatal(405, "");
}

void errorWith(int code, const SourcePlace *place, ...) {
    va_list args;
    va_start(args, place);
    reportError(code, place, args);
    va_end(args);
}

void printSource(const char *fileName, uint32_t line, const char *kind, const char *message,
                 const char *text) {
    std::printf("\"%s\", line %u:%s%s %s\n", fileName, line, kind, message,
                text != nullptr ? text : "");
    std::fflush(stdout);
}

const char *sourceFileName(int32_t file) {
    // Only the line has a fallback to the current position; a file of -1 is printed as undefined.
    if (file == -1)
        return "(undefined)";
    const char *name = FileName(file);
    return name != nullptr ? name : "(stdin)";
}

uint32_t sourceLine(int32_t line) {
    return line == -1 ? CurrentLine() : static_cast<uint32_t>(line);
}

} // namespace

const char *MessageText(int code) {
    // An unknown code gives an empty format, so its report has a heading but no text.
    return code >= 0 && code < MessageCount ? messageTexts[code] : "";
}

const char *TokenText(int32_t code) {
    if (code < FirstTokenCode || code > LastTokenCode)
        return "???";
    return tokenTexts[code - FirstTokenCode];
}

void Error(int code, const SourcePlace *place, ...) {
    va_list args;
    va_start(args, place);
    reportError(code, place, args);
    va_end(args);
}

void Warning(int code, const SourcePlace *place, ...) {
    // Returning here also leaves the remembered file and line untouched.
    if (XWarn == 0)
        return;
    va_list args;
    va_start(args, place);
    std::string text = formatCut(WarningBufferSize, MessageText(code), args);
    va_end(args);
    placeSink(place);
    printSink("warning", text);
    ++WarningCount;
}

void PrintFatal(int code, const char *text) {
    // The caller's text is passed as an argument, not as the format, so a percent sign in it is
    // printed as it stands. Null becomes an empty string.
    std::string formatted =
        cutFormat(WarningBufferSize, MessageText(code), text != nullptr ? text : "");
    placeSink(nullptr);
    printSink("fatal", formatted);
}

void Fatal(int code, const char *text) {
    PrintFatal(code, text);
    // Callers may rely on control not coming back; PrintFatal alone prints and returns.
    throw RunAbandoned{};
}

void Sorry(const SourcePlace *place, const char *what) { errorWith(245, place, what); }

void InternalErrorIn(const SourcePlace *place, const char *what, const char *routine) {
    errorWith(252, place, what, routine);
}

void IncorrectMode(const char *routine) { errorWith(252, nullptr, "incorrect mode", routine); }

void InternalError(const SourcePlace *place, const char *text) { errorWith(253, place, text); }

void UnexpectedType(const SourcePlace *place, const char *text) {
    errorWith(254, place, "type", text);
}

void UnexpectedNode(const SourcePlace *place) { errorWith(254, place, "node", "XXXXX"); }

void UnexpectedTpCode(const char *text) { errorWith(254, nullptr, "tp-code; expected: ", text); }

// Adds no position, heading or newline and counts nothing, so the format must bring its own line
// end. A cut at the size limit can lose it.
void PlainMessage(int, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatCut(PlainBufferSize, format, args);
    va_end(args);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void SourceError(const char *fileName, uint32_t line, const char *message, const char *text) {
    printSource(fileName, line, " ", message, text);
    if (++ErrorCount >= ErrorLimit) {
        // The limit message is printed in this path's own form, with the same file and line,
        // rather than through Fatal, which would use the remembered position.
        printSource(fileName, line, " ", MessageText(405), "");
        throw RunAbandoned{};
    }
}

void SourceWarning(const char *fileName, uint32_t line, const char *message, const char *text) {
    if (XWarn == 0)
        return;
    printSource(fileName, line, " (warning): ", message, text);
    // Counted apart from WarningCount, so a total of warnings needs both.
    ++LexWarningCount;
}

void LexError(int code, const char *text, int32_t line, int32_t file) {
    SourceError(sourceFileName(file), sourceLine(line), MessageText(code), text);
}

void LexWarning(int code, const char *text, int32_t line, int32_t file) {
    SourceWarning(sourceFileName(file), sourceLine(line), MessageText(code), text);
}

void ResetMessages() {
    ErrorCount = WarningCount = LexWarningCount = 0;
    sinkHasName = false;
    sinkName.clear();
    sinkLine = 0;
}

} // namespace kvfront
