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
#include <functional>

class Dwarf_Debug;
class Dwarf_Die;
class Dwarf_Attribute;
class Dwarf_Abbrev;
class Dwarf_Abbrev_Tab;
class Dwarf_Filename_Tab;
class Dwarf_Line;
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
    // The compile-unit DIE alone, without reading its children into a tree: the tree's DIE
    // when the tree is read, else a DIE of its own. Fails as `get_first_die` would, so the
    // whole unit is checked on first use (`check_entries`).
    Dwarf_Die *top_die();
    // Reads every entry of the unit once without keeping any, with the checks and errors of
    // `get_first_die`; a unit that passed is not read again for it.
    void check_entries();
    // Calls `visit` with each DIE of the unit in tree order and its depth (0 for the
    // compile-unit DIE), after `check_entries`. The DIE and its attributes are valid during
    // the call only; they have no parent, child or sibling links. Only one DIE is held at a
    // time, whatever the size of the unit.
    void walk_entries(const std::function<void(Dwarf_Die *, int)> &visit);
    // The DIE at `offset` counted from the unit's header.
    Dwarf_Die *off_cu_die(uint32_t offset);
    Dwarf_Macro_Tab *get_macroinfo();

    // The line program (Line.cpp), read on first request.
    Dwarf_Line_Tab *get_lineinfo();
    Dwarf_Filename_Tab *srcfiles();
    Dwarf_Dirs_Tab *srcdirs();
    const char *comp_dir();
    void read_line_info();
    // Calls `visit` with each row of the line program in order, each valid during the call,
    // without keeping the rows; the directory and file tables are read as by `srcfiles`.
    // Fails as `get_lineinfo` would, before the first row.
    void walk_lines(const std::function<void(Dwarf_Line &)> &visit);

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
    Dwarf_Arena entries;      // the DIEs and attributes of the tree
    Dwarf_Die *top = nullptr; // the lone compile-unit DIE of `top_die`, in `entries`
    int32_t entries_checked = 0;

private:
    // Reads the entries from the compile-unit DIE on, each into a region of its own that the
    // next one reuses, calling `visit` when given.
    void read_entries(const std::function<void(Dwarf_Die *, int)> *visit);
    void read_macro();
    void release_lines();
    // The offset of the unit's program in .debug_line.
    uint32_t line_offset();
    // Reads the line program, keeping its rows only when asked to.
    void read_lines(bool keep_rows);
    // Runs the program of tables already read once more, for its rows (to `visit`, or kept in
    // the list returned) and counts them.
    Dwarf_Line *run_lines_again(uint32_t &row_count,
                                const std::function<void(Dwarf_Line &)> *visit);
};

class Dwarf_Die {
public:
    // Decodes the DIE at `offset` of .debug_info and advances past its values; the DIE and its
    // attributes are placed in the unit's region.
    Dwarf_Die(uint32_t &offset, Dwarf_CU *cu, Dwarf_Die *parent);
    // The same, with the attributes placed in `arena` (where the DIE itself must be too).
    Dwarf_Die(uint32_t &offset, Dwarf_CU *cu, Dwarf_Die *parent, Dwarf_Arena &arena);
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
