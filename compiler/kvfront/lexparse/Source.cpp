// Opening and closing kvfront's input; opening also starts the lexer afresh.

#include "compiler/kvfront/lexparse/Source.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/lexparse/Lexer.h"

namespace kvfront {

// Holds the one input stream of the run: OpenSource sets it, SourceStream hands it out and
// CloseSource clears it.
int32_t LexerFile = 0;

namespace {

FILE *input = nullptr;

} // namespace

void OpenSource(const char *path) {
    if (path == nullptr) {
        input = stdin;
        path = "stdin";
    } else {
        input = std::fopen(path, "r");
        if (input == nullptr)
            Fatal(1, "");
    }
    // Standard input was given a name above, so path is not null here.
    LexerFile = RegisterFile(path)->number;
    SetCurrentLine(0);
    ResetLexer();
}

int CloseSource() {
    if (input != nullptr && input != stdin)
        std::fclose(input);
    // Cleared so that a second CloseSource closes nothing.
    input = nullptr;
    return 0;
}

FILE *SourceStream() { return input; }

} // namespace kvfront
