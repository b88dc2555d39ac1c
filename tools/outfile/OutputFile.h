// Output files that a tool may remove again only when it made them itself.
//
// A tool that writes a file and removes it when the run fails must never remove what the run did
// not make: a device, a FIFO, a socket, a directory, a symbolic link or the file it names, or a
// file that was there before. `OutputFile` writes a path in place (a regular file is created, or
// truncated when one is there; any other node is written as it is), remembers the device and
// inode of a file it created, and removes the path on `abandon` only while an lstat of it still
// shows that very regular file. `PathState` is the same check for a file that another program
// (a tool a driver runs) writes, and `replaceableBy` tells a writer that renames a temporary
// file into place whether it may.
#pragma once

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <string>

#include <sys/types.h>

namespace kvfile {

// What an lstat of a path shows: nothing, or a node of some type with its identity.
struct PathState {
    bool exists = false;
    mode_t type = 0; // the S_IFMT bits
    dev_t device = 0;
    ino_t inode = 0;

    static PathState of(const std::string &path);
    bool regular() const;
    bool sameNode(const PathState &other) const;
};

// Removes the path when it still names the regular file `made`, the file a run created there;
// true when it was removed.
bool removeMade(const std::string &path, const PathState &made);

// Removes a file that another program was to make at the path, after its run failed: only when
// the path named nothing before the run (`before`) and names a regular file now.
bool removeNewFile(const std::string &path, const PathState &before);

// How a file renamed into place may take the path: `Rename` when the path names nothing or a
// regular file, `InPlace` when it is a symbolic link to a regular file (the file it names is then
// rewritten, never replaced), `Refuse` for anything else (a device, a FIFO, a socket, a directory,
// a link to one of those or a dangling link).
enum class Replacement { Rename, InPlace, Refuse };
Replacement replaceableBy(const std::string &path);

class OutputFile {
public:
    OutputFile() = default;
    // A file that was opened and not committed is abandoned.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens the path for writing: a new regular file is created, an existing regular file is
    // truncated, and any other node is opened as it is (opening a FIFO waits for its reader).
    // With `followLinks` false a symbolic link at the path is refused (ELOOP). False, with errno
    // set, when the path cannot be opened.
    bool open(const std::string &path, bool followLinks = true);
    bool isOpen() const { return Stream != nullptr; }
    // The stdio stream to write with, while the file is open.
    FILE *stream() const { return Stream; }
    // Writes all bytes; false once any write has failed.
    bool write(const void *bytes, size_t size);
    bool write(const std::string &bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes and closes the file; true when every write and the close succeeded. On false the
    // file is closed and `abandon` may still remove it.
    bool commit();
    // Closes the file when it is open and removes it when this run created it and the path still
    // names it, also after a commit (for a run that fails after its output was written). A node
    // the run did not create is left as it is.
    void abandon();

    const std::string &path() const { return Path; }
    // Whether this run created the file (false for a node that was there).
    bool created() const { return Created; }
    // The errno of the first failure of open, write or commit; 0 when none failed.
    int error() const { return Error; }

private:
    bool fail(int error);

    std::string Path;
    FILE *Stream = nullptr;
    bool Created = false; // and not removed yet
    bool Committed = false;
    PathState Made;
    int Error = 0;
};

// A stream buffer over an open output file: what a writer puts through an ostream goes to the
// file in blocks as it comes, so that a large text is never held whole in memory. A failed
// write makes the stream fail; `pubsync` (or the stream's flush) writes what is left.
class OutputFileBuffer : public std::streambuf {
public:
    explicit OutputFileBuffer(OutputFile &file) : File(file) {
        setp(Buffer, Buffer + sizeof Buffer);
    }
    OutputFileBuffer(const OutputFileBuffer &) = delete;
    OutputFileBuffer &operator=(const OutputFileBuffer &) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain();

    OutputFile &File;
    char Buffer[1 << 16];
};

} // namespace kvfile
