// Compilation units of .debug_info and their trees of debugging information entries
// (DWARF 2, sections 3 and 7.5).
//
// A unit reads its header and abbreviations when constructed and its DIE tree on first use.
// The tree is read without recursion, so a sibling chain of any length is safe, and every read
// stays inside the unit. The tree's DIEs and attributes live in the unit's region and go with it
// (or with `release_entries`), all at once.
#pragma once

#include "tools/dump/dwarf/Arena.h"
#include "tools/dump/dwarf/DwarfTab.h"

#include <cstddef>
#include <cstdint>

class Dwarf_Debug;
class Dwarf_Die;
class Dwarf_Attribute;
class Dwarf_Abbrev;
class Dwarf_Abbrev_Tab;
class Dwarf_Filename_Tab;
class Dwarf_Line_Tab;
class Dwarf_Dirs_Tab;
class Dwarf_Macro_Tab;

class Dwarf_Macro_Details {
public:
    Dwarf_Macro_Details *next = nullptr;
    Dwarf_Macro_Tab *owner = nullptr;
};

class Dwarf_Macro_Tab : public Dwarf_Tab<Dwarf_Macro_Details, Dwarf_Macro_Tab> {
public:
    explicit Dwarf_Macro_Tab(uint32_t n) : Dwarf_Tab(n) {}
};

class Dwarf_CU {
public:
    Dwarf_CU(uint32_t offset, Dwarf_Debug *debug);
    ~Dwarf_CU();
    Dwarf_CU(const Dwarf_CU &) = delete;
    Dwarf_CU &operator=(const Dwarf_CU &) = delete;

    Dwarf_Die *get_first_die();
    // The DIE at `offset` counted from the unit's header.
    Dwarf_Die *off_cu_die(uint32_t offset);
    Dwarf_Macro_Tab *get_macroinfo();

    // The line program (Line.cpp), read on first request.
    Dwarf_Line_Tab *get_lineinfo();
    Dwarf_Filename_Tab *srcfiles();
    Dwarf_Dirs_Tab *srcdirs();
    const char *comp_dir();
    void read_line_info();

    // The first byte after the unit, inside .debug_info.
    const uint8_t *unit_end() const;

    // Releases the DIE tree and the line tables, which are read again on next use, so that a
    // walk over every unit holds one unit's at a time. Pointers into them become invalid.
    void release_entries();

    uint32_t length = 0;
    uint16_t version = 0;
    uint32_t abbrev_offset = 0;
    uint8_t address_size = 0;
    uint32_t offset;
    Dwarf_Abbrev_Tab *abbrevs = nullptr;
    Dwarf_Debug *debug;
    Dwarf_CU *next = nullptr;
    Dwarf_Die *first_die = nullptr;
    Dwarf_Filename_Tab *files = nullptr;
    Dwarf_Line_Tab *lines = nullptr;
    Dwarf_Dirs_Tab *dirs = nullptr;
    int32_t line_read = 0;
    const char *compdir = nullptr;
    Dwarf_Macro_Tab *macros = nullptr;
    Dwarf_Arena entries; // the DIEs and attributes of the tree

private:
    void read_macro();
    void release_lines();
};

class Dwarf_Die {
public:
    // Decodes the DIE at `offset` of .debug_info and advances past its values; the DIE and its
    // attributes are placed in the unit's region.
    Dwarf_Die(uint32_t &offset, Dwarf_CU *cu, Dwarf_Die *parent);
    Dwarf_Die(const Dwarf_Die &) = delete;
    Dwarf_Die &operator=(const Dwarf_Die &) = delete;

    // DIEs live only in a unit's region and are released with it, never one by one.
    static void *operator new(size_t size, Dwarf_Arena &arena) { return arena.allocate(size); }
    static void operator delete(void *, Dwarf_Arena &) {}
    static void operator delete(void *) = delete;

    // Reads the children and following siblings, from `offset` just after this DIE's values,
    // and advances past the null entry that ends this DIE's sibling chain. `top` is 1 for the
    // compile-unit DIE, which may have no siblings.
    void read_subtree(uint32_t &offset, int top);

    Dwarf_Die *next();
    Dwarf_Die *findoff(uint32_t offset);
    Dwarf_Attribute *nextattr(Dwarf_Attribute *attribute);
    Dwarf_Attribute *attr(uint16_t code);
    int hasattr(uint16_t code);
    uint16_t tag() const;
    uint16_t has_child() const;
    uint32_t die_cu_offset() const;

    const char *name();
    uint32_t lowpc();
    uint32_t highpc();
    uint32_t bytesize();
    uint32_t bitsize();
    uint32_t bitoffset();
    uint32_t srclang();
    uint32_t arrayorder();

    Dwarf_Abbrev *abbrev = nullptr;
    Dwarf_Die *child = nullptr;
    Dwarf_Die *sibling = nullptr;
    Dwarf_Die *parent;
    Dwarf_CU *cu;
    uint32_t offset;
    Dwarf_Attribute *attrs = nullptr;

private:
    uint32_t address_of(uint16_t code);
};
