// kvpp's input: the stack of open files, the reading of logical lines and the scanner that splits
// the text into preprocessing tokens.
//
// Tokens keep their exact spelling, because kvpp writes them back as text. The scanner writes
// the white space and comments between tokens to the output as it skips them, and carries out
// the directive lines it meets; while macro arguments are collected it writes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kvpp {

struct Macro;

// Codes of kvpp's own besides the token codes of the source lexer.
constexpr int32_t DirectiveEnd = 500;
constexpr int32_t PasteToken = 501; // "##" in a directive
constexpr int32_t HashToken = 502;  // "#" in a directive

struct PpToken {
    int32_t code = 0;
    std::string text;
    bool white = false;    // white space came before it
    bool painted = false;  // a macro name met while its macro was in use: never expanded
    Macro *ends = nullptr; // an end mark of that macro's expansion (no text)
    size_t offset = 0;     // in a directive text: the position after the token
};

struct InputRecord {
    std::string name;
    FILE *stream = nullptr;
    uint32_t line = 0;    // the last physical line read
    uint32_t outLine = 0; // the input line that the output's current line stands for
    InputRecord *parent = nullptr;
    std::string buffer; // the current logical line with its newline
    size_t pos = 0;
    bool atEnd = false;
    bool lineStart = false;
};

// The current input, or none.
extern InputRecord *CurrentInput;

// Pushes the file (standard input for none, or for an empty path as the main file). A file that
// cannot be opened is error 1; for the main file the run then ends with status 1.
bool OpenInput(const char *path);
void CloseInput();
void CloseAllInputs();
// A pseudo input under the name, for messages about the options; dropped by CloseInput.
void OpenPseudoInput(const char *name);

uint32_t InputLine();
// Makes the next line read line+1.
void SetInputLine(uint32_t line);
void SetInputName(const std::string &name);
// The current input's name, or none.
const char *CurrentInputName();

// The next token; end of input gives 474. collecting: macro arguments are read, white space
// and comments are not written.
PpToken ScanPpToken(bool collecting);
// Hands the token back to the next ScanPpToken.
void PushBackToken(const PpToken &token);
// The tokens of a directive text, ending with the code 500.
std::vector<PpToken> ScanFromText(const std::string &text);

// 1 for a valid integer spelling, 2 for a floating one, 0 for no number.
int CheckNumber(const std::string &spelling);
// The directory part of a path, up to and with the last "/", ":" or backslash.
std::string DirectoryOf(const std::string &path);
bool FileExists(const std::string &path);
// Whether a name holds characters that a line marker cannot carry.
bool HasControlCharacters(const std::string &name);

} // namespace kvpp
