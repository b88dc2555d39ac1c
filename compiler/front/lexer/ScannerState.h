// The scanner's process-wide state, shared by the line reader, the lexem scanner and the literal
// readers. One translation unit is scanned at a time, by one thread.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/front/lexer/Lexan.h"

#include <cstdint>
#include <string>

namespace QOR::FEC::scan {

struct ScannerState {
    // One logical line: the physical lines joined to it, each with its line feed, then the
    // terminator (line feed, or 26 at end of file) and a zero byte.
    char srcLine[SOURCE_LINE_LIMIT + 2] = {'\0'};
    const char *srcPtr = srcLine;
    int32_t fill = 0; // index of the zero byte
    int32_t srcLineNum = 0;
    bool afterNewLine = true;
    bool byteBeforeWasZero = false;
    bool commentBefore = false;
    // srcLineNum already holds the number of the next line to read.
    bool lineNumbered = false;
    // The position cursor: the character up to which the position has been counted.
    const char *srcPtr0 = srcLine;
    int32_t srcLineNum0 = 0;
    int32_t srcCol = 1;
    // No line feed stands in the buffer before this place: the end of the first physical line.
    const char *firstFeed = srcLine;
};

extern ScannerState scannerState;
inline ScannerState &state() { return scannerState; }
// An empty line buffer and the flags of a fresh start, for a new main source.
void resetScanner();

constexpr char END_OF_FILE = 26;

// Whether p lies inside the line buffer (up to its zero byte).
inline bool inLineBuffer(const char *p) {
    const ScannerState &s = state();
    return p >= s.srcLine && p <= s.srcLine + s.fill;
}

// The current file's position, as currPos(), without a call while a file is open.
inline FTB::SourcePos &currentPos() {
    if (fileStack != nullptr) {
        if (FST::SourceFile *top = fileStack->currentFile())
            return *top->pos();
    }
    return currPos();
}

// updatePos for a cursor that is not in the buffer's first physical line, or not behind srcPtr.
void updatePosSlow();

// Counts the position up to srcPtr and stores it into the current file's position, which it
// answers. Called once or twice per lexem, so it is kept inline: within the first physical line
// of the buffer, which holds no line feed, the column grows by the characters passed.
inline FTB::SourcePos &updatePos() {
    ScannerState &s = state();
    if (s.srcPtr0 < s.srcLine || s.srcPtr0 > s.srcPtr || s.srcPtr > s.firstFeed) {
        updatePosSlow();
        return currentPos();
    }
    s.srcCol += static_cast<int32_t>(s.srcPtr - s.srcPtr0);
    s.srcPtr0 = s.srcPtr;
    FTB::SourcePos &pos = currentPos();
    pos.line = s.srcLineNum0;
    pos.col = s.srcCol;
    return pos;
}

// Whether a source character always reads as itself: not the buffer's zero byte, a line feed,
// the end of file, nor the start of a splice or a trigraph. The scanner takes runs of these
// straight from the buffer.
struct PlainChars {
    bool plain[256];
    constexpr PlainChars() : plain() {
        for (int c = 0; c < 256; ++c)
            plain[c] = c != '\0' && c != '\n' && c != '\\' && c != '?' && c != END_OF_FILE;
    }
};
inline constexpr PlainChars plainChars;
inline bool isPlain(char c) { return plainChars.plain[static_cast<unsigned char>(c)]; }

// peekAt for a character that is not plain.
char peekAtSlow(const char *p, const char **after);

// The next character at p after trigraph replacement and splices, without reading lines; 0 at
// the end of the buffer or a line feed. *after receives the place behind it.
inline char peekAt(const char *p, const char **after) {
    if (isPlain(*p)) {
        *after = p + 1;
        return *p;
    }
    return peekAtSlow(p, after);
}

// The current character, as currSym().
inline char currChar() {
    const char *after;
    return peekAt(state().srcPtr, &after);
}

// Takes the current character, as skipSplits().
inline char takeChar() {
    ScannerState &s = state();
    if (isPlain(*s.srcPtr))
        return *s.srcPtr++;
    return skipSplits();
}

// Takes the run of plain characters at the current place that `keep` accepts, appending them to
// text: what takeChar() would take one by one.
template <class Keep> void takeRun(std::string &text, Keep keep) {
    ScannerState &s = state();
    const char *begin = s.srcPtr, *end = begin;
    while (isPlain(*end) && keep(*end))
        ++end;
    text.append(begin, end);
    s.srcPtr = end;
}

} // namespace QOR::FEC::scan
