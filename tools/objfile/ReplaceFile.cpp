// Rewriting a file through a temporary file beside it.
#include "tools/objfile/ReplaceFile.h"

#include "tools/objfile/ElfError.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path finally names: a symbolic link is replaced by its target.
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

mode_t ModeFor(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

REPLACE_FILE::REPLACE_FILE(const std::string &path) : Target(ResolveLink(path)) {
    std::string pattern = DirectoryOf(Target) + "/.kvtmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw ELF_ERROR_FILE("Elf error - Could not open file ", pattern.c_str());
    Temp = name.data();
    fchmod(fd, ModeFor(Target));
    File.open(Temp, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    close(fd);
    if (!File.is_open()) {
        std::remove(Temp.c_str());
        throw ELF_ERROR_FILE("Elf error - Could not open file ", Temp.c_str());
    }
}

REPLACE_FILE::~REPLACE_FILE() {
    if (!Done) {
        File.close();
        std::remove(Temp.c_str());
    }
}

bool REPLACE_FILE::Commit() {
    File.flush();
    bool ok = File.good();
    File.close();
    ok = ok && !File.fail() && std::rename(Temp.c_str(), Target.c_str()) == 0;
    if (!ok)
        std::remove(Temp.c_str());
    Done = true;
    return ok;
}

bool ReplaceFileWith(const std::string &from, const std::string &to) {
    std::string target = ResolveLink(to);
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        chmod(from.c_str(), st.st_mode & 07777);
    return std::rename(from.c_str(), target.c_str()) == 0;
}
