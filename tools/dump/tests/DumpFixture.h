// Helpers of the kvdump tests: a scratch directory, a writer of small ELF images and libraries
// made with the object-file library, and a runner of the installed kvdump.
#pragma once

#include "testing/objfile/ScratchFiles.h"
#include "tools/objfile/Elf.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace dumptest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir : public scratch::ScratchDir {
public:
    TempDir() : ScratchDir("kvdump-test") {}
    const std::string &str() const { return path(); }
};

inline std::string readFile(const std::string &path) { return scratch::readBytes(path); }
inline void writeFile(const std::string &path, const std::string &bytes) {
    scratch::writeBytes(path, bytes);
}

// 32-bit words as a file of that encoding stores them.
std::string words(const std::vector<uint32_t> &values, unsigned encoding = ELFDATA2LSB);

// Records in memory form (host order), as the writer takes them.
template <typename Record> std::string records(const std::vector<Record> &values) {
    return std::string(reinterpret_cast<const char *>(values.data()),
                       values.size() * sizeof(Record));
}

// One section of an image; sections get indices 1, 2, ... in the order given, and the
// section-name string table comes after them.
struct Section {
    std::string name; // empty: the section has no name
    Elf32_Word type = SHT_PROGBITS;
    std::string bytes;          // contents in memory form
    Elf_Type kind = ELF_T_BYTE; // the records the contents hold
    Elf32_Addr addr = 0;
    Elf32_Word link = 0;
    Elf32_Word info = 0;
    Elf32_Word size = 0;    // size of a no-bits section
    Elf32_Word flags = ~0u; // ~0: by name for program and no bits, else none
};

struct Image {
    Elf32_Half type = ET_REL;
    unsigned char encoding = ELFDATA2LSB;
    Elf32_Addr entry = 0;
    std::vector<Elf32_Phdr> segments;
    std::vector<Section> sections;
};

void writeImage(const std::string &path, const Image &image);

// Overwrites bytes of a file in place.
void patch(const std::string &path, size_t offset, const std::string &bytes);
std::string half(uint16_t value);
std::string word(uint32_t value);

// The library `name` in `dir` of the object files there, each added with `date` under its own
// file name.
void writeLibrary(const TempDir &dir, const std::string &name,
                  const std::vector<std::string> &members, std::time_t date);

struct Result {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the installed kvdump (under $KORVANE/bin) with the arguments.
Result kvdump(const std::vector<std::string> &arguments);

// The text with every occurrence of the directory's path shown as "$WORK".
std::string normal(const std::string &text, const TempDir &dir);

// Runs a command of this machine through the shell; "" when it cannot be run or fails.
std::string hostCommand(const std::string &command);

} // namespace dumptest
