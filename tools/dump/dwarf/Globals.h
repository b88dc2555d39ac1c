// The public names of .debug_pubnames (DWARF 2, section 6.1.1) and the DIE of each.
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>

class Dwarf_Debug;
class Dwarf_Die;
class Dwarf_Global_Tab;

class Dwarf_Global {
public:
    Dwarf_Global(uint32_t die_offset, const char *name, uint32_t set_length, uint32_t cu_offset)
        : die_offset(die_offset), name(name), set_length(set_length), cu_offset(cu_offset) {}

    Dwarf_Die *get_die();

    uint32_t die_offset; // from the start of the unit's header
    const char *name;    // inside .debug_pubnames
    uint32_t set_length;
    uint32_t cu_offset;
    Dwarf_Global *next = nullptr;
    Dwarf_Global_Tab *owner = nullptr;
};

class Dwarf_Global_Tab : public Dwarf_Tab<Dwarf_Global, Dwarf_Global_Tab> {
public:
    Dwarf_Global_Tab(uint32_t n, Dwarf_Debug *debug) : Dwarf_Tab(n), debug(debug) {}

    Dwarf_Debug *debug;
};
