// Helpers of the object-file tests: a scratch directory, whole-file reads and a builder of small
// relocatable objects made with the library's own writer.
#pragma once

#include "testing/Scratch.h"
#include "tools/objfile/Elf.h"

#include <string>
#include <vector>

namespace objtest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir : public kvtest::ScratchDir {
public:
    TempDir() : ScratchDir("objfile-test") {}
};

inline std::string ReadBytes(const std::string &path) { return kvtest::readBytes(path); }
inline void WriteBytes(const std::string &path, const std::string &bytes) {
    kvtest::writeBytes(path, bytes);
}

// One symbol of a test object: defined in .text (1), .data (2), .bss (3), undefined (0) or
// absolute (SHN_ABS).
struct Symbol {
    std::string name;
    unsigned char bind = STB_GLOBAL;
    unsigned char type = STT_FUNC;
    Elf32_Half shndx = 1;
    Elf32_Addr value = 0;
    Elf32_Word size = 0;
};

struct ObjectSpec {
    unsigned char encoding = ELFDATA2LSB;
    Elf32_Half machine = EM_KV_GEN1;
    std::vector<Symbol> symbols; // locals must come first
    bool withSymtab = true;
};

// Writes a relocatable object with .text (8 bytes), .data (6 bytes), .bss (16 bytes), .rel.text
// (one relocation against the last symbol), .symtab and .strtab, in that index order.
void WriteObject(const std::string &path, const ObjectSpec &spec);

// The message of the failure of `action` when it is of class Error; otherwise a text that says
// what happened instead.
template <typename Error> std::string FailureOf(auto &&action) {
    try {
        try {
            action();
        } catch (const Error &e) {
            return e.Message();
        }
    } catch (const ELF_ERROR &e) {
        return "wrong class: " + e.Message();
    }
    return "no failure";
}

// A 32-bit word as stored in a file of that encoding.
Elf32_Word Word(const std::string &bytes, size_t offset, unsigned encoding = ELFDATA2LSB);

} // namespace objtest
