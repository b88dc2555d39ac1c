// Byte access and the number assembler for the OFILE tests.

#include "compiler/persist/tests/Scratch.h"

#include <filesystem>

namespace OFILE::test {

std::vector<uint8_t> readFile(const std::string &path) {
    const std::string bytes = kvtest::readBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    kvtest::writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

bool fileExists(const std::string &path) { return std::filesystem::exists(path); }

uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

uint16_t le16(const std::vector<uint8_t> &b, size_t at) {
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}

void putLe32(std::vector<uint8_t> &b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = uint8_t(value >> (8 * i));
}

void putLe16(std::vector<uint8_t> &b, size_t at, uint16_t value) {
    b.at(at) = uint8_t(value);
    b.at(at + 1) = uint8_t(value >> 8);
}

Bytes &Bytes::u32(uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data.push_back(uint8_t(value >> (big ? 24 - 8 * i : 8 * i)));
    return *this;
}

Bytes &Bytes::u16(uint16_t value) {
    data.push_back(uint8_t(big ? value >> 8 : value));
    data.push_back(uint8_t(big ? value : value >> 8));
    return *this;
}

Bytes &Bytes::raw(std::initializer_list<uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
}

Bytes &Bytes::zeros(size_t n) {
    data.insert(data.end(), n, 0);
    return *this;
}

} // namespace OFILE::test
