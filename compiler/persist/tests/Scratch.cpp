// Scratch directories and byte access for the OFILE tests.

#include "compiler/persist/tests/Scratch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace OFILE::test {

Scratch::Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ofile-test.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    dir_ = pattern;
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> Scratch::files() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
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
