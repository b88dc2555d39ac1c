// The line-number information of a unit (DWARF 2, section 6.2): include directories, source
// files and the rows of the line-number state machine, with the row lookup by address.
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>
#include <functional>

class Dwarf_CU;
class Dwarf_Dirs_Tab;
class Dwarf_Filename_Tab;
class Dwarf_Line_Tab;

class Dwarf_Dirname {
public:
    explicit Dwarf_Dirname(const char *name) : name(name) {}

    const char *name; // inside .debug_line
    Dwarf_Dirname *next = nullptr;
    Dwarf_Dirs_Tab *owner = nullptr;
};

// Include directory n is entry n - 1.
class Dwarf_Dirs_Tab : public Dwarf_Tab<Dwarf_Dirname, Dwarf_Dirs_Tab> {
public:
    explicit Dwarf_Dirs_Tab(uint32_t n) : Dwarf_Tab(n) {}
};

class Dwarf_Filename {
public:
    Dwarf_Filename(const char *name, uint32_t dir_index, uint32_t mtime, uint32_t file_length)
        : name(name), dir_index(dir_index), mtime(mtime), file_length(file_length) {}

    // The file's path as a new[] text that the caller frees: the name itself when it is
    // absolute, else joined to its include directory or the compilation directory with '/'.
    char *fullname();

    const char *name; // inside .debug_line
    uint32_t dir_index;
    uint32_t mtime;
    uint32_t file_length;
    Dwarf_Filename *next = nullptr;
    Dwarf_Filename_Tab *owner = nullptr;
};

// File number n is entry n - 1: the header's files, then those the program defines.
class Dwarf_Filename_Tab : public Dwarf_Tab<Dwarf_Filename, Dwarf_Filename_Tab> {
public:
    explicit Dwarf_Filename_Tab(uint32_t n) : Dwarf_Tab(n) {}

    Dwarf_CU *cu = nullptr;
};

class Dwarf_Line {
public:
    // The row's entry of the unit's file table.
    Dwarf_Filename *file();
    // The row's file as a full path (see Dwarf_Filename::fullname).
    char *srcfile();

    uint32_t address = 0;
    uint32_t file_num = 1; // the file register (1-based)
    int32_t line = 1;
    uint16_t column = 0;
    uint8_t is_stmt = 0;
    uint8_t basic_block = 0;
    uint8_t end_sequence = 0;
    Dwarf_CU *cu = nullptr;
    Dwarf_Line *next = nullptr;
    Dwarf_Line_Tab *owner = nullptr;
};

// What receives the rows of a line program that are not kept.
using Dwarf_Line_Visit = std::function<void(Dwarf_Line &)>;

class Dwarf_Line_Tab : public Dwarf_Tab<Dwarf_Line, Dwarf_Line_Tab> {
public:
    enum Slide { SLIDE_DOWN = -1, SLIDE_NONE = 0, SLIDE_UP = 1 };

    explicit Dwarf_Line_Tab(uint32_t n) : Dwarf_Tab(n) {}

    // The row for `address`: the row at it that does not end a sequence, or else with a slide
    // the nearest row below (SLIDE_DOWN) or above (SLIDE_UP) it, for any address.
    Dwarf_Line *pcline(uint32_t address, Slide slide);
};

// The line-number state machine over one program, `begin` to `end`, under a header's values.
// Exposed for the line-program reader and its tests.
struct Dwarf_Line_Program {
    uint8_t min_inst_length = 1;
    uint8_t default_is_stmt = 1;
    int8_t line_base = 0;
    uint8_t line_range = 1;
    uint8_t opcode_base = 1;
    const uint8_t *opcode_lengths = nullptr; // opcode_base - 1 entries
    uint8_t byteorder = 1;
    uint8_t offsize = 4;
};

// Runs the program and returns the rows in order (linked through `next`, each with `cu`) and
// their number; files defined by the program are appended to the list at `files` (a tail
// pointer) and counted in `file_count`.
// With `visit` the rows go to it, each valid during the call, and none is kept (the result
// is null).
Dwarf_Line *run_line_program(const Dwarf_Line_Program &header, const uint8_t *begin,
                             const uint8_t *end, Dwarf_CU *cu, uint32_t &row_count,
                             Dwarf_Filename **&files_tail, uint32_t &file_count,
                             const Dwarf_Line_Visit *visit = nullptr);
