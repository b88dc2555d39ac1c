// Decoded location expressions (DWARF 2, section 2.4): operations grouped into descriptions,
// and the descriptions of one location attribute.
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>

class Dwarf_Locdesc;
class Dwarf_Locdesc_Tab;

// One operation. A signed operand is stored in two's complement; `offset` counts the
// expression's bytes up to and including this operation's opcode byte.
class Dwarf_Loc {
public:
    Dwarf_Loc(uint8_t atom, uint32_t op1, uint32_t op2, uint32_t offset)
        : atom(atom), op1(op1), op2(op2), offset(offset) {}

    Dwarf_Loc *next = nullptr;
    Dwarf_Locdesc *owner = nullptr;
    uint8_t atom;
    uint32_t op1;
    uint32_t op2;
    uint32_t offset;
};

// The operations of one expression, valid for addresses in [lowpc, highpc); 0 and 0xFFFFFFFF
// for a description that holds everywhere.
class Dwarf_Locdesc : public Dwarf_Tab<Dwarf_Loc, Dwarf_Locdesc> {
public:
    explicit Dwarf_Locdesc(uint32_t n) : Dwarf_Tab(n) {}

    Dwarf_Locdesc *next = nullptr;
    Dwarf_Locdesc_Tab *owner = nullptr;
    uint32_t lowpc = 0;
    uint32_t highpc = 0;
};

class Dwarf_Locdesc_Tab : public Dwarf_Tab<Dwarf_Locdesc, Dwarf_Locdesc_Tab> {
public:
    explicit Dwarf_Locdesc_Tab(uint32_t n) : Dwarf_Tab(n) {}
};
