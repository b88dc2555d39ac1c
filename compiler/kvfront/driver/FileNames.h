// The source position of a kvfront run: the table of source-file names, the current file number
// and the current line.
//
// The lexer registers the input and every name that a line marker brings in; each gets the next
// number (the first one 1) and becomes the current file. Tree nodes, line records and messages
// name a file by its number, and the message reporters take the current file and line when a
// report has no position of its own.
#pragma once

#include <cstdint>

namespace kvfront {

struct FileEntry {
    int32_t number;
    char *name;
    FileEntry *next;
};

// Appends an entry for name with the next number and makes it the current file. A name given
// before gets a new entry and number all the same.
FileEntry *RegisterFile(const char *name);
// The name of that file number, or none.
const char *FileName(int32_t number);
int32_t CurrentFile();
void SetCurrentFile(int32_t number);
// Frees every entry; numbering starts again from 1.
void FreeFileNames();

// The line of the source that the lexer is reading.
uint32_t CurrentLine();
void SetCurrentLine(uint32_t line);

} // namespace kvfront
