// Source lines as comments: following the positions of the operations through the files and
// their includes, and reading each file once.

#include "compiler/ici/SourceComments.h"

#include "compiler/base/files/FileTable.h"

#include <cstdio>
#include <iomanip>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QOR::ICI {

namespace {

// The lines of a regular file; no text when the file cannot be opened or is not regular. The
// file is opened without blocking, so that a FIFO or a device is refused instead of waited on.
SourceText readSource(const std::string &path) {
    SourceText text;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return text;
    struct stat info {};
    // The open descriptor is asked for its type, not the path, so the file checked is the very one
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return text;
    }
    text.exists = true;
    std::string line;
    // True while characters follow the last '\n': "a\nb" gives two lines and "a\n" only one. It
    // and line outlive each read, so a line split between two buffers is joined.
    bool pending = false;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            char c = buffer[i];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                text.lines.push_back(std::move(line));
                line.clear();
                pending = false;
                continue;
            }
            pending = true;
            // One more than the limit, so that a cut CRLF line still loses only its '\r'.
            if (line.size() <= kMaxShownLineLength)
                line += c;
        }
    }
    ::close(fd);
    if (pending) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text.lines.push_back(std::move(line));
    }
    // A line of 5000 characters was held to 4097 and loses one more here; one of 4096 with a '\r'
    // has already lost the '\r' and stays whole.
    for (std::string &shown : text.lines)
        if (shown.size() > kMaxShownLineLength)
            shown.resize(kMaxShownLineLength);
    return text;
}

// Whether the file being shown has lines left after the current one.
bool hasMore(const CommentsOutputState &state) {
    // current.line counts the lines already shown, so it is also the index of the next: at 3 in a
    // file of three lines nothing is left.
    return state.in != nullptr && state.in->exists &&
           std::size_t(state.current.line) < state.in->lines.size();
}

} // namespace

CommentsOutputState::CommentsOutputState(const ExprTab &t, const FTB::FileTable &f,
                                         std::stack<SrcPos> &s, SrcPos &c, SrcPos &w)
    : table(t), files(f), stack(s), current(c), wanted(w) {}

// A file that is not to be opened gets an empty entry too. Adding to the map moves no entry, so
// state.in stays valid while other files are read.
const SourceText &CommentsOutputState::text(int file) {
    auto found = texts_.find(file);
    if (found != texts_.end())
        return found->second;
    SourceText text;
    if (file >= 0 && unsigned(file) < files.size() && files[file].wasRead())
        text = readSource(files[file].fullPath());
    return texts_.emplace(file, std::move(text)).first->second;
}

void srcLineOutput(std::ostream &out, const SourceText &text, int &line) {
    if (line < 0 || std::size_t(line) >= text.lines.size())
        return;
    ++line;
    out << "//" << std::setw(6) << (std::to_string(line) + ":") << text.lines[std::size_t(line - 1)]
        << '\n';
}

void sourceOutput(std::ostream &out, CommentsOutputState &state) {
    SrcPos &current = state.current;
    SrcPos &wanted = state.wanted;
    out << std::dec << std::setfill(' ') << std::left;
    if (wanted.file < 0 || unsigned(wanted.file) >= state.files.size())
        return;
    if (wanted.file == current.file && (wanted.line <= current.line || !hasMore(state)))
        return;
    out << '\n';
    if (wanted.file != current.file) {
        if (current.file < 0) {
            current = SrcPos{wanted.file, 0};
        } else if (!state.stack.empty() && state.stack.top().file == wanted.file) {
            while (hasMore(state))
                srcLineOutput(out, *state.in, current.line);
            current = state.stack.top();
            state.stack.pop();
        } else {
            state.stack.push(current);
            current = SrcPos{wanted.file, 0};
        }
        state.in = &state.text(wanted.file);
        out << "//--- " << escapedPath(state.files[wanted.file].fullPath()) << '\n';
        if (!state.in->exists)
            out << "//--- File not exist\n";
        out << '\n';
    }
    while (current.line < wanted.line && hasMore(state))
        srcLineOutput(out, *state.in, current.line);
    out << '\n';
}

std::string escapedPath(const std::string &path) {
    std::string escaped;
    escaped.reserve(path.size());
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative values
    // below 0x20. A double quote, 0x22, becomes \042.
    for (unsigned char c : path) {
        if (c == '\'' || c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(c));
            escaped += octal;
        } else {
            escaped += char(c);
        }
    }
    return escaped;
}

void srcOutput(std::ostream &out, const Operation *operation, CommentsOutputState *state) {
    if (Expr source = operation->getSourceLine()) {
        int line = 0, file = 0, column = 0;
        state->table.getSourceLine(source, line, file, column);
        state->wanted = SrcPos{file, line};
    } else {
        // Wanting the current position makes sourceOutput return before it writes anything.
        state->wanted = state->current;
    }
    sourceOutput(out, *state);
}

} // namespace QOR::ICI
