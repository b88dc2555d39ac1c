// The lexem streams the preprocessor reads: an Input over an owned list, and the FileInput that
// refills its front from the scanner one lexem at a time.
//
// The scanner's services the preprocessor needs (the next lexem of the current file, and the
// scanning of a text into lexems) are reached through ScannerServices, so the preprocessor can be
// driven by the real scanner or by a test's own.

#pragma once

#include "compiler/front/lexer/Lexem.h"

#include <cstdint>
#include <string>

namespace QOR::FEC {

// Internal codes that never leave the preprocessor: the compiled replacement-list lexems (the
// parameter index in `len`) and the markers that bracket a replacement (the Macro in `id`,
// shared, so that a marker never reads as text).
enum PreprocessorCode : int32_t {
    PP_PARAMETER = 40002,
    PP_STRINGIZED_PARAMETER = 40003,
    PP_PASTED_PARAMETER = 40004,
    PP_PASTE = 40005,
    PP_MACRO_START = 40006,
    PP_MACRO_END = 40007,
    // Where the lexems of a header skipped by its include guard end: the includer goes on.
    PP_INCLUDE_SKIPPED = 40009,
};

class ScannerServices {
public:
    virtual ~ScannerServices() = default;
    // The next lexem of the current source file (COMMENT lexems included).
    virtual Lexem *nextLexem() = 0;
    // Scans text into lexems appended to out, without a line end.
    virtual void parseLexems(const char *text, LexemList &out) = 0;
    // The depth of the include-file stack: 0 in the main file, -1 once it is closed.
    virtual int32_t numIncludes() = 0;
    // Closes the current source file.
    virtual void closeSource() = 0;
    // The line counter of the current file: the number of the line read last.
    virtual uint32_t lineNumber() = 0;
    virtual void setLineNumber(uint32_t line) = 0;
    // Makes the index of the file-name table the current file's name.
    virtual void setFileName(int32_t index) = 0;
    // The `#include` name read from the rest of the current line in `<...>` (system) or `"..."`
    // form, or an empty text when the line has no such form.
    virtual std::string includeName(bool system) = 0;
    // Restarts the scan of the current line after lexems were pushed back in front of it.
    virtual void newFileScan() = 0;
    // Opens an included file (kind 1 system, 2 user) and reads its first line; failure is fatal.
    virtual void openInclude(const char *name, int32_t kind) = 0;
    // The path under which openInclude would open that file now, without opening it; an empty
    // text when that is not known, and the file is then always read.
    virtual std::string includePath(const char *, int32_t) { return ""; }
    // The path of the current file as it was opened.
    virtual std::string currentPath() { return ""; }
    // Leaves the scanner as opening an included file and closing it at once would: the includer
    // goes on with its next line.
    virtual void skipInclude() {}
    // Inside a skipped group, right after a line end was taken: drops the next line when its
    // lexems could be nothing but dropped too (no directive, comment, literal, splice or
    // anything the scanner reports), leaving the scanner as if they and the line end had been
    // read. False, with the scanner where it was or at the start of that line, otherwise.
    virtual bool skipPlainLine() { return false; }
};

// The services of the run: those installed, else the lexer's. Answers the previous ones
// installed (null when none).
ScannerServices *setScannerServices(ScannerServices *services);
ScannerServices *scannerServices();
// The services over the lexer.
ScannerServices *lexerScannerServices();

// Deletes every lexem of the list and empties it.
void freeLexemList(LexemList &list);

class Input;
// When the front lexem of in has the code, deletes and pops it and answers true.
bool acceptLexem(Input *in, int32_t code);

class Input {
public:
    Input() = default;
    // Takes over the lexems of list, leaving it empty.
    explicit Input(LexemList &list);
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;
    virtual ~Input();

    virtual Lexem *front();
    virtual void pop_front();
    // Moves lexems to the end of list until the front has stopCode or is EOF (neither consumed).
    virtual void pop_front(LexemList &list, int32_t stopCode);
    virtual void push_front(Lexem *lexem);
    virtual void push_front(LexemList &list);
    // No lexem waits in the stream (the next one is still to be read).
    virtual bool empty() const { return lexems.empty(); }

protected:
    LexemList lexems;
};

class FileInput : public Input {
public:
    FileInput() = default;
    ~FileInput() override;

    // Skips and deletes COMMENT lexems.
    Lexem *front() override;
    // Like front() but answers a COMMENT as it is.
    virtual Lexem *front_lexem_or_comment();
    void pop_front() override;
    using Input::pop_front;
    bool empty() const override { return lexems.empty() && scanned == nullptr; }

private:
    // The lexem read last from the scanner, when the list was empty: it comes after every lexem
    // of the list, which only ever grows at its front. Most lexems pass through the stream one
    // at a time, so they are kept out of the list.
    Lexem *scanned = nullptr;
};

} // namespace QOR::FEC
