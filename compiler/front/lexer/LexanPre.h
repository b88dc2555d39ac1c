// The primary lexem feed, the one place where lexems leave the lexical stage, and the writer of
// preprocessed output.

#pragma once

#include "compiler/front/lexer/Lexem.h"
#include "tools/outfile/OutputFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace QOR::FEC {

// A sink for preprocessed lexems.
class PreprocessorOutputBase {
public:
    virtual void out(const Lexem *lexem) = 0;

protected:
    ~PreprocessorOutputBase() = default;
};

// The spellings of the punctuator codes the scanner makes, as lexemText gives them for a lexem of
// that code without digraph mark or value; empty for every other code.
class PunctuatorSpellings {
public:
    PunctuatorSpellings();
    std::string_view operator()(int32_t code) const {
        const int32_t at = slot(code);
        return at < 0 ? std::string_view() : table_[static_cast<size_t>(at)];
    }

private:
    static constexpr int32_t TOKENS = LAST_TOKEN_CODE - FIRST_TOKEN_CODE + 1;
    static constexpr int32_t LEXEMS = LAST_NAMED_LEXEM_CODE - FIRST_LEXEM_CODE + 1;
    static int32_t slot(int32_t code) {
        if (code >= FIRST_TOKEN_CODE && code <= LAST_TOKEN_CODE)
            return code - FIRST_TOKEN_CODE;
        if (code >= FIRST_LEXEM_CODE && code <= LAST_NAMED_LEXEM_CODE)
            return TOKENS + code - FIRST_LEXEM_CODE;
        return -1;
    }
    std::array<std::string_view, TOKENS + LEXEMS> table_;
};

// Writes preprocessed text to a file, gathered in a buffer that goes to the file whenever it
// holds FLUSH_SIZE bytes and when the stream closes (the buffer grows for a longer spelling). A
// file that cannot be opened, or a write that fails, is reported as an error (so the run fails) and
// nothing more is written; a file the run created is then removed, while any other node named as
// the output (a device, a FIFO, a link, a file that was there) is left in place.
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
    // Closes the stream as terminate does and removes the file when this run created it, for a
    // run that failed.
    void abandon();
    bool isOpen() const { return stream_ != nullptr; }

    static constexpr size_t FLUSH_SIZE = 64 * 1024;

private:
    void writeFailed();
    // Writes the buffer to the stream; a failure is reported and closes the stream.
    void flush();
    // Makes room in the buffer for bytes more.
    void reserve(size_t bytes) {
        if (buffer_.size() - used_ < bytes)
            buffer_.resize(std::max(buffer_.size() * 2, used_ + bytes));
    }

    // The spelling of the lexem written last on the current line (empty after a line end), to
    // keep the next one from joining it: the buffer's tail from lastStart_ while lastInBuffer_,
    // else last_.
    std::string_view last() const {
        return lastInBuffer_ ? std::string_view(buffer_.data() + lastStart_, used_ - lastStart_)
                             : std::string_view(last_);
    }

    kvfile::OutputFile file_;
    FILE *stream_ = nullptr; // the file's stream while writes may go to it
    std::string path_;
    // The text to write: the first used_ bytes of buffer_, whose size is its capacity.
    std::string buffer_;
    size_t used_ = 0;
    std::string last_;
    size_t lastStart_ = 0;
    bool lastInBuffer_ = false;
    int32_t lastCode_ = 0;
    // The spelling of the lexem being written, when it is built.
    std::string text_;
    PunctuatorSpellings punctuators_;
};

// Whether the spellings left and right of two lexems, written without a blank between them,
// would read back as other lexems. With quick, the pairs whose answer is plain from their
// characters are answered without running the scanner (the same answers).
bool wouldJoin(std::string_view left, int32_t leftCode, std::string_view right, int32_t rightCode,
               bool quick = true);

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
