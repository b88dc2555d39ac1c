// The scanner's process-wide state, shared by the line reader, the lexem scanner and the literal
// readers. One translation unit is scanned at a time, by one thread.

#pragma once

#include "compiler/app/files/FileTable.h"
#include "compiler/front/lexer/Lexan.h"

#include <cstdint>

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
};

ScannerState &state();
// An empty line buffer and the flags of a fresh start, for a new main source.
void resetScanner();

constexpr char END_OF_FILE = 26;

// Whether p lies inside the line buffer (up to its zero byte).
bool inLineBuffer(const char *p);
// Counts the position up to srcPtr and stores it into the current file's position.
void updatePos();

// The next character at p after trigraph replacement and splices, without reading lines; 0 at
// the end of the buffer or a line feed. *after receives the place behind it.
char peekAt(const char *p, const char **after);

} // namespace QOR::FEC::scan
