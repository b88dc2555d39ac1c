// Helpers of the kvdump tests: a scratch directory, small ELF images and libraries made with the
// object-file library, and a runner of the installed kvdump.
#pragma once

#include "testing/ElfImage.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "tools/objfile/Elf.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace dumptest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir : public kvtest::ScratchDir {
public:
    TempDir() : ScratchDir("kvdump-test") {}
    const std::string &str() const { return path(); }
};

inline std::string readFile(const std::string &path) { return kvtest::readBytes(path); }
inline void writeFile(const std::string &path, const std::string &bytes) {
    kvtest::writeBytes(path, bytes);
}

// 32-bit words as a file of that encoding stores them.
std::string words(const std::vector<uint32_t> &values, unsigned encoding = ELFDATA2LSB);

// Records in memory form (host order), as the writer takes them.
template <typename Record> std::string records(const std::vector<Record> &values) {
    return std::string(reinterpret_cast<const char *>(values.data()),
                       values.size() * sizeof(Record));
}

using kvtest::Image;
using kvtest::Section;
using kvtest::writeImage;

// Overwrites bytes of a file in place.
void patch(const std::string &path, size_t offset, const std::string &bytes);
std::string half(uint16_t value);
std::string word(uint32_t value);

// The library `name` in `dir` of the object files there, each added with `date` under its own
// file name.
void writeLibrary(const TempDir &dir, const std::string &name,
                  const std::vector<std::string> &members, std::time_t date);

using Result = kvtest::Outcome;

// Runs the installed kvdump (under $KORVANE/bin) with the arguments.
Result kvdump(const std::vector<std::string> &arguments);
// Runs kvdump's printers in this process with the arguments, as kvdump would.
Result dumpHere(const std::vector<std::string> &arguments);

// The text with every occurrence of the directory's path shown as "$WORK".
std::string normal(const std::string &text, const TempDir &dir);

// Runs a command of this machine through the shell; "" when it cannot be run or fails.
std::string hostCommand(const std::string &command);

} // namespace dumptest
