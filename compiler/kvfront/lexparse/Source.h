// The input of a kvfront run: the one source file (kvpp's output) or standard input.
//
// Opening registers the input's name in the file-name table as file 1 and starts the line count
// so that the first line read is line 1.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kvfront {

// The file number that the lexer's own messages name.
extern int32_t LexerFile;

// Opens the path for reading in text mode, or takes standard input (named "stdin") for none;
// fatal error 1 when the file cannot be opened.
void OpenSource(const char *path);
// Closes the input unless it is standard input; 0.
int CloseSource();
// The open input, or none.
FILE *SourceStream();

} // namespace kvfront
