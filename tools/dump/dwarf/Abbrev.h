// Abbreviations of .debug_abbrev: a DIE's tag, children flag and (attribute, form) list.
#pragma once

#include <cstdint>

class Dwarf_Debug;

struct Dwarf_Abbrev_Attribute {
    uint16_t attr = 0; // DW_AT code
    uint16_t form = 0; // DW_FORM code
};

class Dwarf_Abbrev {
public:
    // Decodes the abbreviation at `offset` of .debug_abbrev and advances past it; the entry of
    // code 0 that ends a unit's abbreviations leaves the offset where it is.
    Dwarf_Abbrev(uint32_t &offset, Dwarf_Debug *debug);
    ~Dwarf_Abbrev() { delete[] attrs; }
    Dwarf_Abbrev(const Dwarf_Abbrev &) = delete;
    Dwarf_Abbrev &operator=(const Dwarf_Abbrev &) = delete;

    Dwarf_Abbrev_Attribute *get_abbrev_entry(uint32_t index);

    uint32_t code = 0;
    uint16_t tag = 0;
    uint16_t children = 0;
    Dwarf_Abbrev_Attribute *attrs = nullptr;
    uint32_t attr_count = 0;
    Dwarf_Abbrev *next = nullptr; // next of the same bucket
};

class Dwarf_Abbrev_Tab {
public:
    explicit Dwarf_Abbrev_Tab(uint32_t buckets);
    ~Dwarf_Abbrev_Tab();
    Dwarf_Abbrev_Tab(const Dwarf_Abbrev_Tab &) = delete;
    Dwarf_Abbrev_Tab &operator=(const Dwarf_Abbrev_Tab &) = delete;

    // Takes `abbrev`; a code already present raises Dwarf_Error_Internal and leaves it with
    // the caller.
    void insert(Dwarf_Abbrev *abbrev);
    Dwarf_Abbrev *find_at_code(uint32_t code);

    uint32_t size;
    Dwarf_Abbrev **buckets;
};
