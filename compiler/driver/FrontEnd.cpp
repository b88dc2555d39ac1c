// The front-end kernel: its process-wide state, its static operations and compile.

#include "compiler/driver/FrontEnd.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/driver/PassDriver.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"

#include <algorithm>
#include <string>

namespace QOR::FEC {

FrontEnd *FrontEnd::compiler = nullptr;
FrontEndDiags &FrontEnd::diags = diagnosticFormats();
int32_t FrontEnd::dial = 0;
int32_t FrontEnd::compat = 0;

namespace {

KernelDiagnosticsHost kernelHost;

} // namespace

FrontEnd::FrontEnd() {
    if (compiler != nullptr)
        throw 1;
    compiler = this;
    // The dialect and level are found anew for each unit: a unit compiled earlier in the same
    // process must not decide them.
    dial = 0;
    compat = 0;
    setDiagnosticsHost(&kernelHost);
}

FrontEnd::~FrontEnd() {
    if (compiler == this) {
        compiler = nullptr;
        setDiagnosticsHost(nullptr);
        // The language switches are the process's: the unit's go with it, so that a C unit
        // leaves none of C's rules on for a C++ unit compiled after it in the same process.
        std::fill_n(features, featureCount, false);
    }
}

int FrontEnd::compile(const Options *options, IRI::TTT *tree, const char *sourceFileName) {
    setMessagesLanguage(options->messagesLanguage().c_str());
    tree->setDialect(determineDialect(options));
    tree->setCompatibilityLevel(determineCompatibilityLevel(options));
    setFeatures(options);
    return FrontEndHeader(options, tree, sourceFileName);
}

int32_t FrontEnd::determineDialect(const Options *options) {
    if (dial != 0)
        return dial;
    dial = options->dialect();
    if (dial == 0) {
        const std::string &name = options->sourceFilename();
        size_t dot = name.rfind('.');
        dial = dot != std::string::npos && name.compare(dot, std::string::npos, ".c") == 0 ? 1 : 3;
    }
    return dial;
}

int32_t FrontEnd::determineCompatibilityLevel(const Options *options) {
    if (compat != 0)
        return compat;
    compat = options->compatLevel() != 0 ? options->compatLevel() : 2;
    return compat;
}

void FrontEnd::reportMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                             int32_t col, const char *format, va_list args) {
    RouteMessage(type, code, file, line, col, format, args);
}

bool KernelDiagnosticsHost::hasCurrentTree() const { return IRI::TTT::get_ttt() != nullptr; }

int32_t KernelDiagnosticsHost::numFileNames() const { return IRI::numFileNames(); }

const char *KernelDiagnosticsHost::fileName(int32_t index) const { return IRI::getFileName(index); }

FTB::SourcePos KernelDiagnosticsHost::nodePosition(const IRI::Node *node) const {
    return node->pos;
}

FTB::SourcePos KernelDiagnosticsHost::lexemPosition(const Lexem *lexem) const {
    Lexem *token = const_cast<Lexem *>(lexem);
    return FTB::SourcePos(lexemFile(token), lexemLine(token), lexemCol(token));
}

// Once the scanner has left the source (the passes after the parse), its position has no line;
// the tree's current position is then the construct being worked on.
FTB::SourcePos KernelDiagnosticsHost::scannerPosition() const {
    FTB::SourcePos scanner(currFileName(), currFileLine(), currLineCol());
    const FTB::SourcePos *current = IRI::CurrentPosPtr();
    if (scanner.line == 0 && current != nullptr && current->line != 0)
        return *current;
    return scanner;
}

void KernelDiagnosticsHost::handleMessage(SHL::MessageType type, int32_t code, const char *file,
                                          int32_t line, int32_t col, const char *format,
                                          va_list args) {
    FrontEnd::compiler->handleMessage(type, code, file, line, col, format, args);
}

void KernelDiagnosticsHost::postponeError(int32_t type, int32_t code, const char *file,
                                          int32_t line, int32_t col, const char *text) {
    FEC::postponeError(type, code, file, line, col, text);
}

bool KernelDiagnosticsHost::pendingErrors() const { return FEC::pendingErrors(); }

void KernelDiagnosticsHost::abandonCompilation() { throw IRI::Fatal(); }

} // namespace QOR::FEC
