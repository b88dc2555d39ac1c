// The preprocessor's connection to the scanner and to the front end's start: the scanner
// services over the lexer, the opening of sources, and the preprocessed-output set-up.

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"

namespace QOR::FEC {

namespace {

class LexerScanner final : public ScannerServices {
public:
    Lexem *nextLexem() override { return lexem_(); }

    void parseLexems(const char *text, LexemList &out) override {
        LexemList scanned;
        ParseLexems(&scanned, text);
        out.splice(out.end(), scanned);
    }

    int32_t numIncludes() override { return fileStack != nullptr ? fileStack->size() : -1; }

    void closeSource() override {
        FEC::closeSource();
        // The includer's line was read to its end before the include: go on with its next line,
        // whose number the end of the included file sets.
        if (fileStack != nullptr)
            restartLine(true);
    }

    uint32_t lineNumber() override { return static_cast<uint32_t>(sourceLineNumber()); }
    void setLineNumber(uint32_t line) override { sourceLineNumber() = static_cast<int32_t>(line); }
    void setFileName(int32_t index) override { currFileName() = index; }

    std::string includeName(bool system) override {
        std::string text;
        if (!IncludeNameText(system, text))
            return "";
        return text;
    }

    void newFileScan() override { NewFileScan(); }

    bool skipPlainLine() override { return SkipPlainLine(); }

    void openInclude(const char *name, int32_t kind) override {
        openSource(name, kind, nullptr);
        restartLine();
        readLine(false);
        NewFileScan();
    }

    std::string includePath(const char *name, int32_t kind) override {
        return FrontEndServices::findModule(name, kind);
    }

    std::string currentPath() override { return currFullFilePath(); }

    void skipInclude() override {
        // As closeSource leaves the includer: its counter at the line it stood on.
        sourceLineNumber() = currFileLine();
        restartLine(true);
    }
};

// Asked for once per lexem: a plain object rather than a function-local one.
LexerScanner lexerScanner;

Lexem *preprocessedLexem() { return prepro->preprocess(); }

} // namespace

ScannerServices *lexerScannerServices() { return &lexerScanner; }

bool openSource(const char *fileName, int32_t moduleType, bool *) {
    return openSourceFile(fileName, static_cast<FrontEndServices::ModuleType>(moduleType));
}

void InitLexanPre() { openPreprocessedOutput(); }

void preprocessorInit(Preprocessor *preprocessor) {
    if (optPreprocess() && !optCompile() && optLineNumbers())
        preprocessor->setOutput(&preprocessor_output, true, true);
    setPreprocessorFeed(preprocessedLexem);
}

} // namespace QOR::FEC
