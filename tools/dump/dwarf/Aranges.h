// The address ranges of .debug_aranges (DWARF 2, section 6.1.2): which unit covers an address.
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>

class Dwarf_Debug;
class Dwarf_Arange_Tab;

class Dwarf_Arange {
public:
    Dwarf_Arange(uint32_t address, uint32_t length, uint32_t cu_offset, Dwarf_Debug *debug)
        : address(address), length(length), cu_offset(cu_offset), debug(debug) {}

    uint32_t address;
    uint32_t length;
    uint32_t cu_offset; // header of the covering unit in .debug_info
    Dwarf_Debug *debug;
    Dwarf_Arange *next = nullptr;
    Dwarf_Arange_Tab *owner = nullptr;
};

class Dwarf_Arange_Tab : public Dwarf_Tab<Dwarf_Arange, Dwarf_Arange_Tab> {
public:
    explicit Dwarf_Arange_Tab(uint32_t n) : Dwarf_Tab(n) {}

    // The first range, in file order, that holds `address`.
    Dwarf_Arange *get_arange(uint32_t address);
};
