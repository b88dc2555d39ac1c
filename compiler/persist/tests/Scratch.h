// Test helpers: the shared scratch directory under the names these tests use, whole-file byte
// access, and a small assembler of little- and big-endian numbers for hand-built files.
#pragma once

#include "testing/Scratch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OFILE::test {

class Scratch : public kvtest::ScratchDir {
public:
    Scratch() : kvtest::ScratchDir("ofile-test") {}
    std::string path(const std::string &name) const { return *this / name; }
    // Names of the files in the directory, sorted.
    std::vector<std::string> files() const { return entries(); }
};

std::vector<uint8_t> readFile(const std::string &path);
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes);
bool fileExists(const std::string &path);

uint32_t le32(const std::vector<uint8_t> &bytes, size_t at);
uint16_t le16(const std::vector<uint8_t> &bytes, size_t at);
void putLe32(std::vector<uint8_t> &bytes, size_t at, uint32_t value);
void putLe16(std::vector<uint8_t> &bytes, size_t at, uint16_t value);

// Appends numbers in one byte order.
struct Bytes {
    bool big = false;
    std::vector<uint8_t> data;
    Bytes &u32(uint32_t value);
    Bytes &u16(uint16_t value);
    Bytes &raw(std::initializer_list<uint8_t> bytes);
    Bytes &zeros(size_t n);
};

} // namespace OFILE::test
