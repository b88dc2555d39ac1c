// The memory file and the scratch directory behind the inputs of the targets that read files by
// name.

#include "fuzz/Memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace kvfuzz {

MemoryFile::MemoryFile() : fd_(memfd_create("kvfuzz", 0)) {
    if (fd_ < 0)
        std::abort();
    name_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

const char *MemoryFile::hold(const uint8_t *data, size_t size) {
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != ssize_t(size))
        std::abort();
    return name_.c_str();
}

// The directory goes when the process ends normally (a replay, or a run that reached its time
// limit); a process that dies on a finding leaves it for the inputs it holds.
const std::string &scratchDirectory(const char *prefix) {
    static const std::string dir = [prefix] {
        std::string name = std::string("/tmp/") + prefix + "XXXXXX";
        if (!mkdtemp(name.data()))
            std::abort();
        // A copy outlives the string above, which is destroyed before the handler runs.
        static const std::string *made = new std::string(name);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*made, ignored);
        });
        return name;
    }();
    return dir;
}

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (!out)
        std::abort();
}

} // namespace kvfuzz
