// Source files and positions of one translation unit.
//
// Every file the front end reads gets a small index in the run's FileTable, in the order in which
// it was first opened (the main source is 0); positions name a file by that index. Entries are
// never removed or moved, so an index, an entry reference and the text behind fullPathCStr() stay
// valid for the whole run.

#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>

namespace QOR::FTB {

// The parser's form of a position: the same three fields as SourcePos, without constructors.
struct SourcePosLight {
    int32_t file;
    int32_t line;
    int32_t col;
};

// A place in a source: file index (-1 names no file), line and column.
struct SourcePos {
    int32_t file;
    int32_t line;
    int32_t col;

    SourcePos(int32_t file, int32_t line, int32_t column) : file(file), line(line), col(column) {}
    SourcePos(const SourcePos &) = default;
    SourcePos &operator=(const SourcePos &) = default;
    SourcePos(const SourcePosLight &light) : file(light.file), line(light.line), col(light.col) {}
    operator SourcePosLight() const { return {file, line, col}; }
};

// A note on where a file was used. Part of the table's record format; the compiler adds none.
struct FileUsageInfo {
    std::string text;
    bool flag;
    SourcePos pos;

    bool operator<(const FileUsageInfo &other) const;
};

// One file of the translation unit.
class FileInfo {
public:
    explicit FileInfo(const std::string &path) : fullPath_(path) {}

    std::string fullPath() const { return fullPath_; }
    const char *fullPathCStr() const { return fullPath_.c_str(); }
    // Whether the front end opened and read the file; a name that only a #line directive gave
    // is never read, so nothing may show that file's lines.
    bool wasRead() const { return read_; }
    void markRead() { read_ = true; }

private:
    std::string fullPath_;
    bool read_ = false;
    std::set<FileUsageInfo> usage_;
};

// Full path to index and back. Paths are compared exactly, so callers resolve them first.
class FileTable {
public:
    FileTable() = default;

    // The index of the entry for path, appending one when there is none.
    int add(const std::string &path);
    unsigned size() const { return static_cast<unsigned>(entries_.size()); }

    // index must lie in 0 .. size() - 1; it is not checked.
    FileInfo &operator[](int index) { return entries_[static_cast<size_t>(index)]; }
    const FileInfo &operator[](int index) const { return entries_[static_cast<size_t>(index)]; }

    // (directory, name) of path, split at its last slash; a backslash counts as a slash and the
    // slash itself belongs to neither part.
    static std::pair<std::string, std::string> splitPath(std::string path);

private:
    // A deque, not a vector: growing it must not move the entries whose paths callers hold.
    std::deque<FileInfo> entries_;
};

} // namespace QOR::FTB
