// Opening and closing kvfront's input.

#include "compiler/frontend/lexparse/Source.h"

#include "compiler/frontend/driver/FileNames.h"
#include "compiler/frontend/driver/Messages.h"

namespace kvfront {

// Holds the single input stream that OpenSource sets and SourceStream hands out.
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
    LexerFile = RegisterFile(path)->number;
    SetCurrentLine(0);
}

int CloseSource() {
    // stdin was not opened here, so it is only let go. A second call finds null and closes
    // nothing.
    if (input != nullptr && input != stdin)
        std::fclose(input);
    input = nullptr;
    return 0;
}

FILE *SourceStream() { return input; }

} // namespace kvfront
