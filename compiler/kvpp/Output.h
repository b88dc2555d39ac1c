// kvpp's output: the buffered writer, the line markers that keep kvfront's line numbers in step
// with the input, and the main loop.
//
// A line marker is "# LINE \"NAME\"" on a line of its own; a double quote or backslash in the
// name is written with a backslash before it, so every name reads back exactly.
#pragma once

#include <cstdint>
#include <string>

namespace kvpp {

// Opens the output (standard output for an empty name); failure is error 42 and status 1.
void OpenOutput(const char *name);
// Writes the buffer out and closes the output; failure is error 43.
void CloseOutput();

void PutChar(char c);
void PutText(const std::string &text);
// Writes a newline and counts the output line of the current input.
void PutNewline();
// Writes the marker for the line of the current input (nothing with -P); the output's next line
// then stands for that line.
void PutLineMarker(uint32_t line);
// Brings the output up to the input line: newlines for a short distance, a marker otherwise.
void SyncLines(uint32_t line);
// The name as it stands in double quotes: a backslash before each double quote and backslash.
std::string QuotedName(const std::string &name);

// Scans, expands and writes until every input is closed.
void Preprocess();

} // namespace kvpp
