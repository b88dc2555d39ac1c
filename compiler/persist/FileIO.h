// The thin layer of file calls under the object-file library, and its byte-order helpers.
//
// Each call works on a C standard-library handle passed by reference. Offsets are 32-bit file
// offsets; a file's "length" is only ever grown: setting it writes the mark "eofm" one byte past
// the new logical end, and nothing is ever truncated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace OFILE {

// Mode bits 0 to 2: exactly 1 opens "w+b"; else bit 2 "rb"; else bit 1 "r+b"; when that fails
// and bit 0 is set the file is created "w+b". Throws OFileIOErr "Failed to open." without one.
void o_fopen(FILE *&handle, const char *path, int32_t mode);
// Closes and clears the handle; a null handle is left alone. False when the close failed.
bool o_fclose(FILE *&handle);
bool o_fflush(FILE *&handle);
bool o_fseek(FILE *&handle, uint64_t offset);
size_t o_fread(FILE *&handle, void *buffer, size_t count);
size_t o_fwrite(FILE *&handle, const void *data, size_t count);
// The physical length (seeks to the end); -1 when it cannot be taken.
int64_t o_fileLength(FILE *&handle);
// Writes "eofm" at length + 1 and leaves the position there; true when every step succeeded.
bool o_setLength(FILE *&handle, uint32_t length);
// The description of errno, at most size - 1 characters (empty when there is none).
void o_lastError(char *buffer, size_t size);

namespace OUtilityFunction {

void swap16(void *value);
void swap32(void *value);
void swap64(void *value);

// Entry i is i with its eight bits in reverse order.
inline constexpr std::array<uint8_t, 256> cInvertedBits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (i & (1u << bit))
                reversed |= 0x80u >> bit;
        table[i] = static_cast<uint8_t>(reversed);
    }
    return table;
}();

} // namespace OUtilityFunction

} // namespace OFILE
