// The primary lexem feed, the one place where lexems leave the lexical stage, and the writer of
// preprocessed output.

#pragma once

#include "compiler/front/lexer/Lexem.h"

#include <cstdio>
#include <string>

namespace QOR::FEC {

// A sink for preprocessed lexems.
class PreprocessorOutputBase {
public:
    virtual void out(const Lexem *lexem) = 0;

protected:
    ~PreprocessorOutputBase() = default;
};

// Writes preprocessed text to a file. A file that cannot be opened, or a write that fails, is
// reported as an error (so the run fails) and nothing more is written.
class PreprocessorOutput : public PreprocessorOutputBase {
public:
    PreprocessorOutput() = default;
    PreprocessorOutput(const PreprocessorOutput &) = delete;
    PreprocessorOutput &operator=(const PreprocessorOutput &) = delete;
    ~PreprocessorOutput() { terminate(); }

    // Closes any open stream and opens path for writing; false (reported) when it cannot.
    bool initialize(const char *path);
    void out(const Lexem *lexem) override;
    // Closes the stream; a write or close that failed is reported.
    void terminate();
    bool isOpen() const { return stream_ != nullptr; }

private:
    void writeFailed();

    FILE *stream_ = nullptr;
    std::string path_;
    // The lexem written last on the current line (empty after a line end), to keep the next one
    // from joining it.
    std::string last_;
    int32_t lastCode_ = 0;
};

extern PreprocessorOutput preprocessor_output;

// When the run only preprocesses and an output file is named, opens preprocessor_output on it.
void openPreprocessedOutput();

// The preprocessor's lexem source, used by PrimaryLexem while preprocessing is on; the
// preprocessor installs it (Preprocessor::preprocess of the current preprocessor).
using LexemFeed = Lexem *(*)();
void setPreprocessorFeed(LexemFeed feed);

// The next lexem for the token layer: identifiers converted, ill-formed characters reported and
// dropped (handed on when allowIllegal), and in a preprocess-only run everything written to the
// output and only the end of file returned.
Lexem *PrimaryLexem(bool allowIllegal);

// One lexem fetched too far, taken first by the next PrimaryLexem; null when empty.
extern Lexem *TurnedBackLexem;

} // namespace QOR::FEC
