// Nodes planted at a tool's output path by the tests, to show that a tool never removes or
// replaces what it did not create: a character device, a FIFO, a symbolic link to a file in
// another directory, or a read-only file. `check` afterwards says whether the node is still
// there, of the same type and identity, and whether a link still names its untouched target.
// A FIFO keeps a reader open while the node lives, so that a tool opening it for writing does
// not wait. Header-only, so that any test target can use it.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kvtest {

enum class NodeKind { Device, Fifo, Link, ReadOnly };

// The kind named by "device", "fifo", "link" or "readonly"; false for any other word.
inline bool nodeKindNamed(const std::string &word, NodeKind &kind) {
    static const std::pair<const char *, NodeKind> names[] = {{"device", NodeKind::Device},
                                                              {"fifo", NodeKind::Fifo},
                                                              {"link", NodeKind::Link},
                                                              {"readonly", NodeKind::ReadOnly}};
    for (const auto &[name, value] : names)
        if (word == name) {
            kind = value;
            return true;
        }
    return false;
}

class PlantedNode {
public:
    // Plants the node at `path`; a link names a file made in `outsideDir`, a directory of the
    // test's own. Throws std::runtime_error when the node cannot be made; `skipped` is set
    // instead when the system does not permit making a device.
    PlantedNode(NodeKind kind, const std::string &path, const std::string &outsideDir)
        : Kind(kind), Path(path) {
        switch (kind) {
        case NodeKind::Device:
            // The numbers of the null device: a tool that writes to it loses nothing.
            if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                if (errno != EPERM && errno != EACCES)
                    fail("mknod");
                Skipped = true;
                return;
            }
            break;
        case NodeKind::Fifo:
            if (mkfifo(path.c_str(), 0666) != 0)
                fail("mkfifo");
            Reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (Reader < 0)
                fail("open fifo");
            break;
        case NodeKind::Link:
            Target = outsideDir + "/target";
            writeFile(Target, 0644);
            if (symlink(Target.c_str(), path.c_str()) != 0)
                fail("symlink");
            stat(Target.c_str(), &TargetBefore);
            break;
        case NodeKind::ReadOnly:
            writeFile(path, 0444);
            break;
        }
        lstat(path.c_str(), &Before);
    }
    ~PlantedNode() {
        if (Reader >= 0)
            close(Reader);
    }
    PlantedNode(const PlantedNode &) = delete;
    PlantedNode &operator=(const PlantedNode &) = delete;

    bool skipped() const { return Skipped; }

    // Empty when the node is intact; otherwise what changed.
    std::string check() const {
        if (Skipped)
            return "";
        struct stat now;
        if (lstat(Path.c_str(), &now) != 0)
            return Path + " was removed";
        if ((now.st_mode & S_IFMT) != (Before.st_mode & S_IFMT) || now.st_ino != Before.st_ino ||
            now.st_dev != Before.st_dev)
            return Path + " was replaced by another node";
        if (Kind == NodeKind::Device && now.st_rdev != Before.st_rdev)
            return Path + " names another device";
        if (Kind == NodeKind::Link) {
            char text[4096];
            ssize_t n = readlink(Path.c_str(), text, sizeof text);
            if (n < 0 || std::string(text, size_t(n)) != Target)
                return Path + " names another file";
            struct stat target;
            if (lstat(Target.c_str(), &target) != 0)
                return "the link's target was removed";
            if (!S_ISREG(target.st_mode) || target.st_ino != TargetBefore.st_ino)
                return "the link's target was replaced";
        }
        return "";
    }

private:
    [[noreturn]] static void fail(const char *what) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
    static void writeFile(const std::string &path, mode_t mode) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            fail("create");
        const char text[] = "planted by the test\n";
        bool ok = ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1);
        ok = close(fd) == 0 && ok && chmod(path.c_str(), mode) == 0;
        if (!ok)
            fail("write");
    }

    NodeKind Kind;
    std::string Path, Target;
    struct stat Before = {}, TargetBefore = {};
    int Reader = -1;
    bool Skipped = false;
};

} // namespace kvtest
