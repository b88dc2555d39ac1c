// Reading .debug_pubnames. Kept apart from the rest of the reader: a program that never asks
// for the public names does not link this file.
//
// set := unit_length(4) version(2) = 2 cu_offset(4) cu_length(4) (die_offset(4) name NUL)* 0

#include "tools/dump/dwarf/Globals.h"

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Unit.h"

#include <memory>

namespace {

const char *const PAST_END = "read pubnames past end of .debug_pubnames";

} // namespace

void Dwarf_Debug::read_global() {
    if (!pubnames_data)
        throw Dwarf_No_Entry();
    Dwarf_Cursor in(pubnames_data, pubnames_data + pubnames_size, byteorder);
    Dwarf_Global *head = nullptr, *tail = nullptr;
    uint32_t count = 0;
    try {
        while (!in.at_end()) {
            uint32_t set_length = in.u32();
            uint16_t version = in.u16();
            if (!in.ok())
                throw Dwarf_Error_Global(PAST_END);
            if (version != 2)
                throw Dwarf_Error_Global("version stamp of pubnames incorrect");
            uint32_t cu_offset = in.u32();
            in.u32(); // the unit's length in .debug_info
            uint32_t die_offset = in.u32();
            if (!in.ok())
                throw Dwarf_Error_Global(PAST_END);
            while (die_offset != 0) {
                const char *name = in.cstr();
                uint32_t following = in.u32();
                if (!in.ok())
                    throw Dwarf_Error_Global(PAST_END);
                auto *global = new Dwarf_Global(die_offset, name, set_length, cu_offset);
                (tail ? tail->next : head) = global;
                tail = global;
                ++count;
                die_offset = following;
            }
        }
        std::unique_ptr<Dwarf_Global_Tab> table(new Dwarf_Global_Tab(count, this));
        table->convert_list(head);
        global_tab = table.release();
    } catch (...) {
        while (head) {
            Dwarf_Global *next = head->next;
            delete head;
            head = next;
        }
        throw;
    }
}

Dwarf_Global_Tab *Dwarf_Debug::get_globalinfo() {
    if (!global_tab)
        read_global();
    return global_tab;
}

Dwarf_Die *Dwarf_Global::get_die() {
    if (!owner)
        throw Dwarf_Error_Internal("null table pointer in Dwarf_Global::get_die");
    try {
        return owner->debug->offcu(cu_offset)->off_cu_die(die_offset);
    } catch (const Dwarf_No_Entry &) {
        throw Dwarf_Error_Global("invalid offset to DIE in section .debug_global");
    }
}
