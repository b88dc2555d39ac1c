// One attribute value of a DIE and its decoders (DWARF 2, sections 7.5.4 and 7.7).
//
// An attribute points at its value inside .debug_info; the decoders turn it into what its form
// says and refuse forms that do not fit. Every value lies inside its unit: sizes and texts are
// bounded by the unit's end when the DIE is read.
#pragma once

#include "tools/dump/dwarf/Arena.h"

#include <cstddef>
#include <cstdint>

class Dwarf_CU;
class Dwarf_Die;
class Dwarf_Debug;
class Dwarf_Locdesc;
class Dwarf_Locdesc_Tab;
struct Dwarf_Abbrev_Attribute;

struct Dwarf_Block {
    uint32_t length = 0;
    const uint8_t *data = nullptr; // inside .debug_info
};

class Dwarf_Attribute {
public:
    // Records the value at `pos` under `spec`'s form and advances `pos` past it.
    Dwarf_Attribute(Dwarf_Abbrev_Attribute *spec, const uint8_t *&pos, Dwarf_Die *die);
    Dwarf_Attribute(const Dwarf_Attribute &) = delete;
    Dwarf_Attribute &operator=(const Dwarf_Attribute &) = delete;

    // Attributes live in their unit's region with their DIE and go with it.
    static void *operator new(size_t size, Dwarf_Arena &arena) { return arena.allocate(size); }
    static void operator delete(void *, Dwarf_Arena &) {}
    static void operator delete(void *) = delete;

    uint16_t attr() const;
    uint16_t form() const;
    int hasform(uint16_t form_code) const { return form() == form_code ? 1 : 0; }
    Dwarf_CU *check() const;

    // The size of the value at `pos` under `form`, which must end by `end`.
    static uint32_t get_size(Dwarf_Debug *debug, uint16_t form, const uint8_t *pos,
                             const uint8_t *end);

    int form_flag() const;
    uint32_t form_ref_off() const;
    Dwarf_Die *form_ref() const;
    const char *form_string() const;
    Dwarf_Block *form_block() const;
    int32_t form_sdata() const;
    uint32_t form_udata() const;
    uint32_t form_addr() const;
    Dwarf_Locdesc_Tab *form_loc() const;

    // The operations of the `length` bytes of expression at `pos`.
    static Dwarf_Locdesc *get_locdesc(const uint8_t *pos, uint32_t length, Dwarf_Debug *debug);

    Dwarf_Die *die;
    Dwarf_Attribute *next = nullptr;
    Dwarf_Abbrev_Attribute *spec;
    const uint8_t *value;
    uint32_t size = 0;

private:
    const uint8_t *unit_end() const;
};
