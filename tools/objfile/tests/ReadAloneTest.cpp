// The reading half on its own, as the programs that load chip code use it: an executable
// assembled byte by byte (big-endian, so every field is translated), opened by path.
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class Bytes {
public:
    Bytes &b(unsigned v) { return Text.push_back(char(v)), *this; }
    Bytes &h(unsigned v) { return b(v >> 8).b(v); }
    Bytes &w(unsigned v) { return h(v >> 16).h(v & 0xFFFF); }
    std::string Text;
};

// File header, one PT_LOAD segment of 8 bytes (memory size 16) at offset 84, no sections.
std::string Executable() {
    Bytes x;
    x.b(0x7F).b('E').b('L').b('F').b(ELFCLASS32).b(ELFDATA2MSB).b(EV_CURRENT);
    for (int i = 7; i < 16; ++i)
        x.b(0);
    x.h(ET_EXEC).h(EM_KV_GEN1).w(EV_CURRENT).w(0x200).w(52).w(0).w(0);
    x.h(52).h(32).h(1).h(40).h(0).h(0);
    x.w(PT_LOAD).w(84).w(0x200).w(0x200).w(8).w(16).w(5).w(4);
    x.w(0x01020304).w(0x05060708);
    return x.Text;
}

struct File {
    explicit File(const std::string &bytes) {
        char name[] = "/tmp/objfile-read-XXXXXX";
        int fd = mkstemp(name);
        ::close(fd);
        Path = name;
        std::ofstream(Path, std::ios::binary) << bytes;
    }
    ~File() { std::remove(Path.c_str()); }
    std::string Path;
};

TEST(ReadAlone, ExecutableLoads) {
    File file(Executable());
    ELF elf(file.Path.c_str(), ELF_CMD_READ);
    EXPECT_EQ(elf.Kind(), 1);
    EXPECT_EQ(file.Path, elf.GetName());
    Elf32_Ehdr *ehdr = elf.GetEhdr(EM_KV_GEN1);
    EXPECT_EQ(ehdr->e_type, ET_EXEC);
    EXPECT_EQ(ehdr->e_entry, 0x200u);
    ASSERT_EQ(ehdr->e_phnum, 1);
    Elf32_Phdr *phdr = elf.GetPhdr();
    EXPECT_EQ(phdr->p_offset, 84u);
    EXPECT_EQ(phdr->p_memsz, 16u);
    unsigned char memory[16];
    elf.LoadProgramSegment(phdr, reinterpret_cast<char *>(memory), 0);
    Elf32_Word words[4];
    ELF::ToM(ELF_T_WORD, reinterpret_cast<unsigned char *>(words), memory, ehdr->e_ident[EI_DATA],
             4);
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ(words[1], 0x05060708u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0u);
}

TEST(ReadAlone, NotAnElfFileIsATypeError) {
    File file("#!/bin/sh\n");
    try {
        ELF elf(file.Path.c_str(), ELF_CMD_READ);
        FAIL();
    } catch (const ELF_ERROR_TYPE &e) {
        EXPECT_EQ(e.Message(), "Elf error - unknown file type");
    }
    try {
        ELF elf("/nonexistent/prog.abs", ELF_CMD_READ);
        FAIL();
    } catch (const ELF_ERROR &e) { // the base catches every class
        EXPECT_EQ(e.Message(), "Elf error - Could not open file /nonexistent/prog.abs");
    }
}

} // namespace
