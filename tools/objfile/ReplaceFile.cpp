// Rewriting a file through a temporary file beside it, and writing new files safely.
#include "tools/objfile/ReplaceFile.h"

#include "tools/objfile/ElfError.h"
#include "tools/outfile/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The highest number a temporary name takes: 99 names in all.
constexpr unsigned LastTemporary = 98;

mode_t ModeFor(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all bytes; false with errno set on failure.
bool WriteAll(int fd, const std::string &bytes) {
    const char *next = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        ssize_t n = write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        next += n;
        left -= size_t(n);
    }
    return true;
}

} // namespace

std::string ResolveLink(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return path;
    return resolved;
}

std::string DirectoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

REPLACE_FILE::REPLACE_FILE(const std::string &path) : Path(path) {
    switch (kvfile::replaceableBy(path)) {
    case kvfile::Replacement::Refuse:
        throw ELF_ERROR_SYSTEM("Elf error write file ", path, "not a regular file");
    case kvfile::Replacement::InPlace:
        InPlace = true;
        return;
    case kvfile::Replacement::Rename:
        break;
    }
    size_t slash = Path.rfind('/');
    std::string prefix = Path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    std::string base = Path.substr(prefix.size());
    base = base.substr(0, base.rfind('.'));
    for (unsigned n = 0; n <= LastTemporary; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".$%x", n);
        std::string name = prefix + base + suffix;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            Fd = fd;
            Temp = name;
            return;
        }
        if (errno != EEXIST)
            throw ELF_ERROR_SYSTEM("Elf error - Could not open file ", name, errno);
    }
    throw ELF_ERROR_TEMPNAME("Elf error - can't create temporary file name for ", path.c_str());
}

REPLACE_FILE::~REPLACE_FILE() {
    if (Fd >= 0) {
        close(Fd);
        unlink(Temp.c_str());
    }
}

void REPLACE_FILE::Commit() {
    Contents.flush();
    if (Contents.fail())
        throw ELF_ERROR_FILE("Elf error write file ", Path.c_str());
    if (InPlace) {
        kvfile::OutputFile file;
        if (!file.open(Path) || !file.write(Contents.str()) || !file.commit())
            throw ELF_ERROR_SYSTEM("Elf error write file ", Path, file.error());
        return;
    }
    int error = 0;
    if (fchmod(Fd, ModeFor(Path)) != 0 || !WriteAll(Fd, Contents.str()) || fsync(Fd) != 0)
        error = errno;
    if (close(Fd) != 0 && error == 0)
        error = errno;
    Fd = -1;
    if (error == 0 && std::rename(Temp.c_str(), Path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(Temp.c_str());
        throw ELF_ERROR_SYSTEM("Elf error write file ", Path, error);
    }
}

void WriteWholeFile(const std::string &path, const std::string &bytes) {
    kvfile::OutputFile file;
    if (!file.open(path, false))
        throw ELF_ERROR_SYSTEM("Elf error - can't open file ", path, file.error());
    if (!file.write(bytes) || !file.commit()) {
        file.abandon();
        throw ELF_ERROR_SYSTEM("Elf error write file ", path, file.error());
    }
}
