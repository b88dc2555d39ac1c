// Numbered diagnostics: positions, routing, counting, limits and the result word.

#include "compiler/base/kernel/Diagnostics.h"

#include "compiler/base/kernel/DiagnosticsHost.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/shell/TextFormat.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace QOR::FEC {

MessageCounters ErrStatistics = {0, 0, 0};
MessageCounters LastMessage = {0, 0, 0};
bool postpone = false;
bool generatedBody = false;

namespace {

DiagnosticsHost *installedHost = nullptr;

constexpr const char *kCommandLine = "command line";

struct Place {
    const char *file;
    int32_t line;
    int32_t col;
};

// The name of a file index, or null when the tree has no such entry.
const char *nameOf(const DiagnosticsHost &host, int32_t index) {
    if (!host.hasCurrentTree() || index < 0 || index >= host.numFileNames())
        return nullptr;
    return host.fileName(index);
}

Place placeOf(const DiagnosticsHost &host, const FTB::SourcePos &pos) {
    const char *name = nameOf(host, pos.file);
    if (name == nullptr)
        return {kCommandLine, 0, 0};
    return {name, pos.line, pos.col};
}

void routeFormatted(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                    const char *format, ...) {
    va_list args;
    va_start(args, format);
    RouteMessage(type, code, file, line, col, format, args);
    va_end(args);
}

int32_t resultOf(int32_t code, int32_t severity) {
    return static_cast<int32_t>(static_cast<uint16_t>(code)) * 256 + severity;
}

// The host throws the tree's Fatal; a host that returns instead is a programming error.
[[noreturn]] void abandon() {
    diagnosticsHost().abandonCompilation();
    throw std::logic_error("the diagnostics host did not end the compilation");
}

} // namespace

DiagnosticsHost::~DiagnosticsHost() = default;

void DiagnosticsHost::treeMessage(int32_t, const char *) {}

DiagnosticsHost *setDiagnosticsHost(DiagnosticsHost *host) {
    DiagnosticsHost *previous = installedHost;
    installedHost = host;
    return previous;
}

DiagnosticsHost &diagnosticsHost() {
    if (installedHost == nullptr)
        throw std::logic_error("a numbered diagnostic was raised with no front end installed");
    return *installedHost;
}

bool postponedMode() { return postpone; }

namespace {

// Whether a warning of the code is neither shown nor counted.
bool silenced(ErrorCode code) { return !optWarnings() || generatedBody || optQuiets(code); }

} // namespace

namespace {

uint32_t routed = 0;

} // namespace

uint32_t routedDiagnostics() { return routed; }

void RouteMessage(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                  const char *format, va_list args) {
    DiagnosticsHost &host = diagnosticsHost();
    if (format == nullptr)
        format = diagnosticFormats().get_format(code);
    if (format == nullptr)
        format = "";
    ++routed;
    if (postponedMode() && type != SHL::mtFatal) {
        std::string text = SHL::formatTextV(format, args);
        host.postponeError(type, code, file, line, col, text.c_str());
        return;
    }
    host.handleMessage(static_cast<SHL::MessageType>(type), code, file, line, col, format, args);
}

void Output(int32_t type, int32_t code, IRI::Node *node, va_list args) {
    DiagnosticsHost &host = diagnosticsHost();
    Place place = placeOf(host, node != nullptr ? host.nodePosition(node) : host.scannerPosition());
    RouteMessage(type, code, place.file, place.line, place.col, nullptr, args);
}

void OutputLexem(int32_t type, int32_t code, Lexem *lexem, va_list args) {
    DiagnosticsHost &host = diagnosticsHost();
    FTB::SourcePos pos = host.scannerPosition();
    if (lexem != nullptr) {
        FTB::SourcePos own = host.lexemPosition(lexem);
        if (own.file != 0 || own.line != 0 || own.col != 0)
            pos = own;
    }
    Place place = placeOf(host, pos);
    RouteMessage(type, code, place.file, place.line, place.col, nullptr, args);
}

void newWarning(ErrorCode code) {
    ++ErrStatistics.warnings;
    LastMessage.warnings = code;
    if (ErrStatistics.warnings >= optMaxWarnings())
        FatalError(errorTooManyMessages);
}

void newError(ErrorCode code) {
    ++ErrStatistics.errors;
    LastMessage.errors = code;
    if (ErrStatistics.errors >= optMaxErrors())
        FatalError(errorTooManyMessages);
}

// The variadic forms show the message and end their argument list before counting, since
// counting may reach a limit and throw.

void MakeErrorValist(ErrorCode code, IRI::Node *node, va_list args) {
    Output(SHL::mtError, code, node, args);
    if (!postponedMode())
        newError(code);
}

void MakeError(ErrorCode code, IRI::Node *node, ...) {
    va_list args;
    va_start(args, node);
    Output(SHL::mtError, code, node, args);
    va_end(args);
    if (!postponedMode())
        newError(code);
}

void MakeError(ErrorCode code) { MakeError(code, nullptr); }

void MakeErrorValistLexem(ErrorCode code, Lexem *lexem, va_list args) {
    OutputLexem(SHL::mtError, code, lexem, args);
    if (!postponedMode())
        newError(code);
}

void MakeErrorLexem(ErrorCode code, Lexem *lexem, ...) {
    va_list args;
    va_start(args, lexem);
    OutputLexem(SHL::mtError, code, lexem, args);
    va_end(args);
    if (!postponedMode())
        newError(code);
}

void MakeWarningLexem(ErrorCode code, Lexem *lexem, ...) {
    if (silenced(code))
        return;
    va_list args;
    va_start(args, lexem);
    OutputLexem(SHL::mtWarning, code, lexem, args);
    va_end(args);
    if (!postponedMode())
        newWarning(code);
}

void MakeWarningValist(ErrorCode code, IRI::Node *node, va_list args) {
    if (silenced(code))
        return;
    Output(SHL::mtWarning, code, node, args);
    if (!postponedMode())
        newWarning(code);
}

void MakeWarning(ErrorCode code, IRI::Node *node, ...) {
    if (silenced(code))
        return;
    va_list args;
    va_start(args, node);
    Output(SHL::mtWarning, code, node, args);
    va_end(args);
    if (!postponedMode())
        newWarning(code);
}

namespace {

// Counts the fatal diagnostic, reports it at the lexem (the scanner's position without one) and
// ends the compilation.
[[noreturn]] void fatalAt(int32_t code, Lexem *lexem, va_list args) {
    ++ErrStatistics.fatals;
    LastMessage.fatals = code;
    OutputLexem(SHL::mtFatal, code, lexem, args);
    abandon();
}

} // namespace

void FatalErrorValist(int32_t code, va_list args) { fatalAt(code, nullptr, args); }

void FatalError(int32_t code, ...) {
    va_list args;
    va_start(args, code);
    fatalAt(code, nullptr, args);
}

void FatalErrorLexem(int32_t code, Lexem *lexem, ...) {
    va_list args;
    va_start(args, lexem);
    fatalAt(code, lexem, args);
}

void MakePostponedError(SHL::MessageType type, ErrorCode code, const char *file, int32_t line,
                        int32_t col, const char *text) {
    routeFormatted(type, code, file, line, col, "%s", text != nullptr ? text : "");
    if (type == SHL::mtWarning)
        newWarning(code);
    else if (type == SHL::mtError)
        newError(code);
}

void InitErrors() {
    ErrStatistics = {0, 0, 0};
    LastMessage = {0, 0, 0};
}

int32_t makeErrorLevel() {
    if (ErrStatistics.fatals > 0)
        return resultOf(LastMessage.fatals, 3);
    if (ErrStatistics.errors > 0)
        return resultOf(LastMessage.errors, 2);
    if (ErrStatistics.warnings > 0)
        return resultOf(LastMessage.warnings, 1);
    return 0;
}

bool wereErrors(bool withPending) {
    return ErrStatistics.errors > 0 || (withPending && diagnosticsHost().pendingErrors());
}

void printErrors() {
    char counts[96];
    std::snprintf(counts, sizeof counts, "\nWARNINGS: %d\nERRORS  : %d\n", ErrStatistics.warnings,
                  ErrStatistics.errors);
    diagnosticsHost().treeMessage(8, counts);
}

void UnExpectedNode(IRI::Node *node) { MakeError(errorUnexpected, node, "node", "XXXXX"); }

void UnExpectedCode(const char *expected) {
    MakeError(errorUnexpected, nullptr, "tp-code; expected: ", expected);
}

void UnExpectedType(IRI::Node *node, const char *text) {
    MakeError(errorUnexpected, node, "type", text);
}

void InternalErrorIn(IRI::Node *node, const char *what, const char *function) {
    MakeError(errorInternalIn, node, what, function);
}

void IncorrectModeIn(const char *function) {
    MakeError(errorInternalIn, nullptr, "incorrect mode", function);
}

void InternalError(IRI::Node *node, const char *text) { MakeError(errorInternal, node, text); }

void NotImplemented(IRI::Node *node, const char *what) {
    MakeError(errorNotImplemented, node, what);
}

} // namespace QOR::FEC
