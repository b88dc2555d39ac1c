// File calls over the C library, and byte reversal.

#include "compiler/persist/FileIO.h"

#include "compiler/persist/OFileErr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace OFILE {

void o_fopen(FILE *&handle, const char *path, int32_t mode) {
    handle = nullptr;
    const char *standard = nullptr;
    if ((mode & 7) == 1)
        standard = "w+b";
    else if (mode & 4)
        standard = "rb";
    else if (mode & 2)
        standard = "r+b";
    if (standard)
        handle = std::fopen(path, standard);
    if (!handle && (mode & 1))
        handle = std::fopen(path, "w+b");
    if (!handle)
        throw OFileIOErr(msg::FailedToOpen);
}

bool o_fclose(FILE *&handle) {
    if (!handle)
        return true;
    bool ok = std::fclose(handle) == 0;
    handle = nullptr;
    return ok;
}

bool o_fflush(FILE *&handle) { return handle && std::fflush(handle) == 0; }

bool o_fseek(FILE *&handle, uint64_t offset) {
    return handle && fseeko(handle, static_cast<off_t>(offset), SEEK_SET) == 0;
}

size_t o_fread(FILE *&handle, void *buffer, size_t count) {
    return handle ? std::fread(buffer, 1, count, handle) : 0;
}

size_t o_fwrite(FILE *&handle, const void *data, size_t count) {
    return handle ? std::fwrite(data, 1, count, handle) : 0;
}

int64_t o_fileLength(FILE *&handle) {
    if (!handle || fseeko(handle, 0, SEEK_END) != 0)
        return -1;
    return static_cast<int64_t>(ftello(handle));
}

bool o_setLength(FILE *&handle, uint32_t length) {
    uint64_t mark = uint64_t(length) + 1;
    return o_fseek(handle, mark) && o_fwrite(handle, "eofm", 4) == 4 && o_fseek(handle, mark);
}

void o_lastError(char *buffer, size_t size) {
    if (!size)
        return;
    const char *text = errno ? std::strerror(errno) : "";
    size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

namespace OUtilityFunction {

void swap16(void *value) {
    std::reverse(static_cast<uint8_t *>(value), static_cast<uint8_t *>(value) + 2);
}
void swap32(void *value) {
    std::reverse(static_cast<uint8_t *>(value), static_cast<uint8_t *>(value) + 4);
}
void swap64(void *value) {
    std::reverse(static_cast<uint8_t *>(value), static_cast<uint8_t *>(value) + 8);
}

} // namespace OUtilityFunction

} // namespace OFILE
