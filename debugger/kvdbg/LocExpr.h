// DBG_LOCEXPR: the stack machine that runs DWARF 2 location descriptions to find, read or write
// a value in chip memory or registers, as seen from one call frame.
#pragma once

#include <cstdint>

class DBG_LOCATION;
class Dwarf_Locdesc_Tab;

class DBG_LOCEXPR {
public:
    static uint32_t address(Dwarf_Locdesc_Tab *list, DBG_LOCATION *context);
    static void read(uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list, DBG_LOCATION *context);
    static void write(const uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                      DBG_LOCATION *context);
    // The same with `base` pushed first (data members).
    static uint32_t addressAt(Dwarf_Locdesc_Tab *list, DBG_LOCATION *context, uint32_t base);
    static void readAt(uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list, DBG_LOCATION *context,
                       uint32_t base);
    static void writeAt(const uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                        DBG_LOCATION *context, uint32_t base);

    // Chip register ids of DWARF registers 0 to 23.
    static int chipRegister(uint32_t dwarfRegister);
};
