// A writer of small ELF images for tests, made with the kit's own object-file writer, so that a
// test shows its input as a list of sections instead of an opaque binary.
#pragma once

#include "tools/objfile/Elf.h"

#include <string>
#include <vector>

namespace kvtest {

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
    Elf32_Word align = 4;   // of byte contents; records are aligned to 8
};

struct Image {
    Elf32_Half machine = EM_KV_GEN1;
    Elf32_Half type = ET_REL;
    unsigned char encoding = ELFDATA2LSB;
    Elf32_Addr entry = 0;
    std::vector<Elf32_Phdr> segments;
    std::vector<Section> sections;
};

void writeImage(const std::string &path, const Image &image);

} // namespace kvtest
