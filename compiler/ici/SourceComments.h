// Source lines written as comments before the operations that carry their positions, in the
// high-code dump and the assembly text. The state follows the position from operation to
// operation, keeps a stack of the including files' positions, and reads each source file once,
// keeping its lines: a header and the file that includes it are shown in turns without reading
// either again.
//
// Only files that the front end really read are shown. A name that only a #line directive gave
// is never opened, nor is anything but a regular file; shown lines are cut to a fixed length and
// lose the carriage return of a CRLF line end.

#pragma once

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Operation.h"

#include <map>
#include <ostream>
#include <stack>
#include <string>
#include <vector>

namespace QOR::FTB {
class FileTable;
}

namespace QOR::ICI {

// A file of the file table (-1 before anything is shown) and the last line shown or wanted.
struct SrcPos {
    int file;
    int line;
};

// The lines of one source file, or none when it cannot be shown.
struct SourceText {
    bool exists = false;
    std::vector<std::string> lines;
};

// The longest part of a source line that a comment shows.
constexpr std::size_t kMaxShownLineLength = 4096;

// Refers to what its creator keeps for as long as the state is used; owns the lines read.
class CommentsOutputState {
public:
    CommentsOutputState(const ExprTab &table, const FTB::FileTable &files,
                        std::stack<SrcPos> &stack, SrcPos &current, SrcPos &wanted);

    // The file's lines, read at the first request.
    const SourceText &text(int file);

    const ExprTab &table;
    const FTB::FileTable &files;
    std::stack<SrcPos> &stack;
    SrcPos &current;
    SrcPos &wanted;
    // The file being shown; null before the first file and between files.
    const SourceText *in = nullptr;

private:
    std::map<int, SourceText> texts_;
};

// A file path as the text writes it in comments and quoted directives: quotes, backslashes and
// control characters become a backslash and three octal digits, so that no name can end a line
// or a quoted text.
std::string escapedPath(const std::string &path);

// The comment lines that move the state's current position to its wanted one.
void sourceOutput(std::ostream &out, CommentsOutputState &state);
// Line number line + 1 of the text as a comment, when the text has it; line then counts it.
void srcLineOutput(std::ostream &out, const SourceText &text, int &line);

} // namespace QOR::ICI
