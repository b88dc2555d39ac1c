// The stand-ins of the tests that preprocess real files through the lexer: a host that records
// the diagnostics shown, and scanner services that hand every call on to the lexer's, for a test
// to change or count one of them.

#pragma once

#include "compiler/front/lexer/tests/ScannerHost.h"
#include "compiler/front/preprocessor/CPP-input.h"

#include <string>

namespace QOR::FEC::testing {

// Diagnostics as " code@line:col" in the order shown.
class ReportingHost : public ScannerHost {
public:
    std::string shown;
    void handleMessage(SHL::MessageType, int32_t code, const char *, int32_t line, int32_t col,
                       const char *, va_list) override {
        shown +=
            " " + std::to_string(code) + "@" + std::to_string(line) + ":" + std::to_string(col);
    }
};

class ForwardingScanner : public ScannerServices {
public:
    ScannerServices &lexer = *lexerScannerServices();

    Lexem *nextLexem() override { return lexer.nextLexem(); }
    void parseLexems(const char *text, LexemList &out) override { lexer.parseLexems(text, out); }
    int32_t numIncludes() override { return lexer.numIncludes(); }
    void closeSource() override { lexer.closeSource(); }
    uint32_t lineNumber() override { return lexer.lineNumber(); }
    void setLineNumber(uint32_t line) override { lexer.setLineNumber(line); }
    void setFileName(int32_t index) override { lexer.setFileName(index); }
    std::string includeName(bool system) override { return lexer.includeName(system); }
    void newFileScan() override { lexer.newFileScan(); }
    void openInclude(const char *name, int32_t kind) override { lexer.openInclude(name, kind); }
    bool skipPlainLine() override { return lexer.skipPlainLine(); }
    std::string includePath(const char *name, int32_t kind) override {
        return lexer.includePath(name, kind);
    }
    std::string currentPath() override { return lexer.currentPath(); }
    void skipInclude() override { lexer.skipInclude(); }
};

} // namespace QOR::FEC::testing
