// The preprocessor's services to the pass driver: its construction over the process-wide
// options, the preprocessed-output writer and the opening of sources and headers.

#pragma once

#include <cstdint>

namespace QOR::FEC {

class Preprocessor {
public:
    // Builds the input, the macro table and the conditional stack, with the predefined macros
    // and then the command-line definitions and removals of the process-wide options.
    Preprocessor();
    Preprocessor(const Preprocessor &) = delete;
    Preprocessor &operator=(const Preprocessor &) = delete;
    // Frees the macro table and the stacks.
    ~Preprocessor();

    // Writes the initial line directive of the current file when line output is on.
    void genStartLineDirective();
};

// The current preprocessor, owned by the pass driver.
extern Preprocessor *prepro;

// Connects the preprocessor to the preprocessed-output writer when preprocessing only with line
// numbers.
void preprocessorInit(Preprocessor *preprocessor);

// When the run is preprocess-only and an output file name is set, opens the preprocessed-output
// writer on that file.
void InitLexanPre();

// Opens a file as a front-end module (type 0 main source, 1 system header, 2 user header), makes
// it the current position and enters its full path into the tree's file names. A file that
// cannot be found is fatal diagnostic 1 (main source), 502 (system header) or 501 (user
// header); the report throws the tree's Fatal.
void openSource(const char *fileName, int32_t moduleType, bool *flag);

} // namespace QOR::FEC
