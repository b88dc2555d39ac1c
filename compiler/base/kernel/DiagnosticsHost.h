// What the numbered diagnostics need of the front end around them.
//
// The diagnostics find a position through the tree (a node's place, the file-name table) or
// the scanner (a token's place, the place being read), show a message through the front-end
// kernel, hold a message in the parser's open trial record, and end a compilation by throwing
// the tree's Fatal. Those layers are reached through this one interface, which the front-end
// kernel installs for its run; tests install fakes.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/base/shell/ReportMessage.h"

#include <cstdarg>
#include <cstdint>

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

struct Lexem;

class DiagnosticsHost {
public:
    virtual ~DiagnosticsHost();

    // The tree: whether there is a current tree, the names of its file-name table, and a node's
    // position (file index, line, column).
    virtual bool hasCurrentTree() const = 0;
    virtual int32_t numFileNames() const = 0;
    virtual const char *fileName(int32_t index) const = 0;
    virtual FTB::SourcePos nodePosition(const IRI::Node *node) const = 0;

    // The scanner: a token's position, and the position it is reading (zeros when no file is
    // open).
    virtual FTB::SourcePos lexemPosition(const Lexem *lexem) const = 0;
    virtual FTB::SourcePos scannerPosition() const = 0;

    // The kernel: shows one message through the front end's message handling.
    virtual void handleMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                               int32_t col, const char *format, va_list args) = 0;

    // The parser: keeps a formatted message in the innermost open trial record, and tells
    // whether an open trial record holds an error.
    virtual void postponeError(int32_t type, int32_t code, const char *file, int32_t line,
                               int32_t col, const char *text) = 0;
    virtual bool pendingErrors() const = 0;

    // Ends the compilation: throws the tree's Fatal with code 0 (already reported).
    [[noreturn]] virtual void abandonCompilation() = 0;

    // The tree's message hook; kvcpp installs none, so the default shows nothing.
    virtual void treeMessage(int32_t level, const char *text);
};

// Installs the host of the run and answers the one it replaces; null removes it.
DiagnosticsHost *setDiagnosticsHost(DiagnosticsHost *host);

// The installed host. Reporting a diagnostic with none installed is a programming error and
// throws std::logic_error.
DiagnosticsHost &diagnosticsHost();

} // namespace QOR::FEC
