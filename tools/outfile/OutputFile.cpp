// Output files written in place and removed only by identity.

#include "tools/outfile/OutputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvfile {

namespace {

// Opens a path in place, writes it through stdio, and settles it with commit or abandon. The first
// failure stays in Error, so a later commit fails even when its own flush succeeds. A successful
// commit closes the stream but keeps Created and Made, which lets abandon withdraw a finished file
// by comparing a fresh lstat with the identity taken at open. OutputFileBuffer hands its blocks to
// write, so it must be flushed before commit closes the stream.
PathState stateOf(const struct stat &info) {
    PathState state;
    state.exists = true;
    state.type = info.st_mode & S_IFMT;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    return state;
}

} // namespace

PathState PathState::of(const std::string &path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return PathState();
    return stateOf(info);
}

bool PathState::regular() const { return exists && type == S_IFREG; }

bool PathState::sameNode(const PathState &other) const {
    return exists && other.exists && type == other.type && device == other.device &&
           inode == other.inode;
}

bool removeMade(const std::string &path, const PathState &made) {
    // A default PathState is not regular, so a run that recorded no identity removes nothing.
    if (!made.regular() || !PathState::of(path).sameNode(made))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool removeNewFile(const std::string &path, const PathState &before) {
    if (before.exists)
        return false;
    PathState now = PathState::of(path);
    return now.regular() && ::unlink(path.c_str()) == 0;
}

Replacement replaceableBy(const std::string &path) {
    PathState state = PathState::of(path);
    if (!state.exists || state.regular())
        return Replacement::Rename;
    struct stat target;
    // lstat has shown only the link; stat follows it, and fails for a dangling one, which then
    // falls to Refuse.
    if (state.type == S_IFLNK && ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
        return Replacement::InPlace;
    return Replacement::Refuse;
}

OutputFile::~OutputFile() {
    if (!Committed)
        abandon();
}

bool OutputFile::fail(int error) {
    if (Error == 0)
        Error = error;
    errno = error;
    return false;
}

bool OutputFile::open(const std::string &path, bool followLinks) {
    // Must come before the resets below, since abandon finds the earlier file through Path, Made
    // and Created.
    if (!Committed)
        abandon();
    Path = path;
    Error = 0;
    Created = false;
    Committed = false;
    Made = PathState();
    // Creating exclusively tells a file this run made from one that was there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        Created = true;
    } else {
        if (errno != EEXIST)
            return fail(errno);
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return fail(errno);
    }
    struct stat info;
    // fstat asks the descriptor, so the identity is that of the opened node even if the path is
    // renamed meanwhile. Truncation is limited to regular files that were already there.
    if (::fstat(fd, &info) != 0 || (!Created && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)) {
        int error = errno;
        ::close(fd);
        if (Created)
            ::unlink(path.c_str());
        Created = false;
        return fail(error);
    }
    if (Created)
        Made = stateOf(info);
    Stream = ::fdopen(fd, "w");
    if (Stream == nullptr) {
        // Saved first because close and abandon may change errno. A failed fdopen leaves the
        // descriptor to be closed here.
        int error = errno;
        ::close(fd);
        abandon();
        return fail(error);
    }
    return true;
}

bool OutputFile::write(const void *bytes, size_t size) {
    if (Stream == nullptr)
        return fail(EBADF);
    if (size > 0 && std::fwrite(bytes, 1, size, Stream) != size)
        return fail(errno != 0 ? errno : EIO);
    return Error == 0;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c) {
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

bool OutputFileBuffer::drain() {
    size_t size = size_t(pptr() - pbase());
    bool written = size == 0 || File.write(pbase(), size);
    // Resets the buffer after a failed write too, so those bytes are dropped, not retried.
    setp(Buffer, Buffer + sizeof Buffer);
    return written;
}

bool OutputFile::commit() {
    if (Stream == nullptr)
        return fail(EBADF);
    // Cleared so that a stream error left by an earlier write, with a flush that sets no errno, is
    // reported as EIO and not as a stale value.
    errno = 0;
    bool ok = std::fflush(Stream) == 0 && !std::ferror(Stream);
    int error = errno != 0 ? errno : EIO;
    bool closed = std::fclose(Stream) == 0;
    if (ok && !closed)
        error = errno != 0 ? errno : EIO;
    Stream = nullptr;
    if (ok && closed && Error == 0) {
        Committed = true;
        return true;
    }
    return fail(error);
}

void OutputFile::abandon() {
    if (Stream != nullptr) {
        std::fclose(Stream);
        Stream = nullptr;
    }
    if (Created)
        removeMade(Path, Made);
    Created = false;
}

} // namespace kvfile
