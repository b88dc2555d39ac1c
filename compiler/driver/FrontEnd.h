// The front-end kernel: the one object between the compiler application and the front-end
// modules.
//
// The modules reach the kernel only through its static operations (open and close a module,
// pass a pragma, report a message, tell the current line and level); a concrete front end
// implements the hooks behind them. The lexical layer's share of them (FrontEndServices) lies
// below the front-end modules, so they link only downwards. compile fixes the dialect and the
// compatibility level for the rest of the process, switches on the language features that the pair
// selects, chooses the message language and runs the pass driver.

#pragma once

#include "compiler/base/kernel/DiagnosticsHost.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/shell/ReportMessage.h"

#include <cstdarg>
#include <cstdint>

namespace QOR::IRI {
class TTT;
}

namespace QOR::FEC {

class FrontEnd : public FrontEndServices {
public:
    // Severities of the result word.
    static constexpr int32_t success = 0;
    static constexpr int32_t warning = 1;
    static constexpr int32_t nonFatalError = 2;
    static constexpr int32_t fatalError = 3;

    // A second kernel object is refused with the integer 1 thrown.
    FrontEnd();
    FrontEnd(const FrontEnd &) = delete;
    FrontEnd &operator=(const FrontEnd &) = delete;
    virtual ~FrontEnd();

    virtual void handleMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                               int32_t col, const char *format, va_list args) = 0;

    // Runs the whole front end over the source into the tree and answers the result word.
    int compile(const Options *options, IRI::TTT *tree, const char *sourceFileName);

    // The dialect (1 C, 2 C99, 3 C++) and compatibility level (1 strict, 2 the maker's dialect,
    // 3 permissive), fixed by the first call for the life of the process.
    int32_t determineDialect(const Options *options);
    int32_t determineCompatibilityLevel(const Options *options);
    void setFeatures(const Options *options);

    static void reportMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                              int32_t col, const char *format, va_list args);

    static bool hasErrors(int32_t result) { return (result & 0xFF) > warning; }
    static int32_t getShortResult(int32_t result) { return result & 0xFF; }
    static int32_t getFullResult(int32_t result) { return result; }

    static FrontEnd *compiler;
    static FrontEndDiags &diags;
    static int32_t dial;
    static int32_t compat;
};

// The feature tables, each a list of feature numbers.
struct FeatureList {
    const int32_t *features;
    int32_t count;
};
extern const FeatureList ANSI_C_Features, ANSI_C_Own_Features, PN_C_Features, MS_C_Features,
    ANSI_C99_Features, ANSI_CPP_Features, PN_CPP_Features, MS_CPP_Features, GNU_CPP_Features,
    GNU_C_Features;

// The diagnostics' view of the front end while the kernel object exists: positions from the
// tree and the scanner, messages to the kernel, held messages to the parser's trial records.
class KernelDiagnosticsHost : public DiagnosticsHost {
public:
    bool hasCurrentTree() const override;
    int32_t numFileNames() const override;
    const char *fileName(int32_t index) const override;
    FTB::SourcePos nodePosition(const IRI::Node *node) const override;
    FTB::SourcePos lexemPosition(const Lexem *lexem) const override;
    FTB::SourcePos scannerPosition() const override;
    void handleMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                       int32_t col, const char *format, va_list args) override;
    void postponeError(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                       const char *text) override;
    bool pendingErrors() const override;
    [[noreturn]] void abandonCompilation() override;
};

} // namespace QOR::FEC
