// Inputs of the fuzz targets as the readers take them: a stream over the bytes, or a file name
// for the readers that open files themselves (a memory file, so nothing touches the disk), or a
// file in a private scratch directory for the tools that also read or write files beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace kvfuzz {

inline std::stringstream streamOf(const uint8_t *data, size_t size) {
    return std::stringstream(std::string(reinterpret_cast<const char *>(data), size),
                             std::ios::in | std::ios::out | std::ios::binary);
}

// A memory file that holds the bytes of the current input; its name stays the same for the
// whole run.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the contents by the bytes; returns the file's name.
    const char *hold(const uint8_t *data, size_t size);

private:
    int fd_;
    std::string name_;
};

// A private directory made once per process under /tmp, named by the prefix and removed when the
// process exits; answers its path.
const std::string &scratchDirectory(const char *prefix);

// Writes the bytes to the file (made or emptied first).
void writeFile(const std::string &path, const uint8_t *data, size_t size);

} // namespace kvfuzz
