// Chip executables for the tests, written with the object-file library.
#pragma once

#include "tools/objfile/Elf.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ProgramSegment {
    uint32_t address;
    std::vector<uint32_t> words;
    uint32_t extraBytes = 0; // p_memsz beyond the file contents
};

struct ProgramSpec {
    uint32_t entry = 0;
    std::vector<ProgramSegment> segments;
    uint16_t machine = EM_KV_GEN1;
    uint16_t type = ET_EXEC;
    bool bigEndian = false;
    // Changes the program headers after the layout, before the file is written.
    std::function<void(Elf32_Phdr *)> tweak;
};

// Writes the executable: one section and one loadable segment per entry of `segments`.
void writeProgram(const std::string &path, const ProgramSpec &spec);

// A program that loads `result` into GR0 and reaches the end-of-program breakpoint.
ProgramSpec returning(uint32_t result, uint32_t entry = 0x100);
