// Source lines written as comments before the operations that carry their positions, in the
// high-code dump and the assembly text. The state follows the position from operation to
// operation, reads the source files itself and keeps a stack of the including files' positions.

#pragma once

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Operation.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <stack>

namespace QOR::FTB {
class FileTable;
}

namespace QOR::ICI {

// A file of the file table (-1 before anything is shown) and the last line shown or wanted.
struct SrcPos {
    int file;
    int line;
};

// Refers to what its creator keeps for as long as the state is used.
class CommentsOutputState {
public:
    CommentsOutputState(const ExprTab &table, const FTB::FileTable &files,
                        std::stack<SrcPos> &stack, std::ifstream &in, SrcPos &current,
                        SrcPos &wanted);

    const ExprTab &table;
    const FTB::FileTable &files;
    std::stack<SrcPos> &stack;
    std::ifstream &in;
    SrcPos &current;
    SrcPos &wanted;
};

void sourceOutput(std::ostream &out, const FTB::FileTable &files, std::stack<SrcPos> &stack,
                  std::ifstream &in, SrcPos &current, SrcPos &wanted);
void srcLineOutput(std::ostream &out, std::istream &in, int &line);

} // namespace QOR::ICI
