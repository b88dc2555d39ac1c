// Reading .debug_aranges.
//
// set := unit_length(4) version(2) = 2 cu_offset(4) address_size(1) segment_size(1) = 0
//        padding to a multiple of twice the address size, (address(4) length(4))* 0 0

#include "tools/dump/dwarf/Aranges.h"

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfError.h"

#include <memory>

namespace {

// Reads the address ranges of all sets into one table on first use and finds the range that covers
// an address. `read_arange` gathers the ranges in a linked list, because their number is known
// only at the end, then converts the list to a table that `get_arange` searches in order.
// `arange_tab` is set last, so after a failure the next `get_arangeinfo` reads the section again.
// An absent section and an uncovered address both raise Dwarf_No_Entry, while malformed data
// raises Dwarf_Error_Arange.
const char *const PAST_END = "aranges do not end at end of .debug_aranges";
const char *const BAD_LENGTH = "length of arange section in .debug_aranges bad";

} // namespace

void Dwarf_Debug::read_arange() {
    if (!aranges_data)
        throw Dwarf_No_Entry();
    const uint8_t *end = aranges_data + aranges_size;
    Dwarf_Arange *head = nullptr, *tail = nullptr;
    uint32_t count = 0;
    try {
        Dwarf_Cursor in(aranges_data, end, byteorder);
        while (!in.at_end()) {
            const uint8_t *set = in.pos();
            uint64_t remaining = in.u32();
            uint16_t version = in.u16();
            // Covers both reads above, so a cut-off set is reported as such and not as a bad
            // version.
            if (!in.ok())
                throw Dwarf_Error_Arange(PAST_END);
            if (version != 2)
                throw Dwarf_Error_Arange("bad version stamp");
            uint32_t cu_offset = in.u32();
            // `in.ok()` comes first so that a failed read is left to the PAST_END check below.
            if (in.ok() && cu_offset >= info_size)
                throw Dwarf_Error_Arange("offset into .debug_info in .debug_aranges bad");
            uint8_t address_size = in.u8();
            uint8_t segment_size = in.u8();
            if (!in.ok())
                throw Dwarf_Error_Arange(PAST_END);
            if (segment_size != 0)
                throw Dwarf_Error_Arange("segment size should be 0 for korchip");
            // Zero would make `tuple` 0 and the remainder below a division by zero.
            if (address_size == 0)
                throw Dwarf_Error_Arange("address size 0 in .debug_aranges");
            uint32_t tuple = 2u * address_size;
            uint32_t header = static_cast<uint32_t>(in.pos() - set);
            // The header takes 12 bytes. With 4-byte addresses `tuple` is 8, 12 % 8 is 4, and 4
            // bytes are skipped. The outer remainder turns a full tuple into 0 when the header is
            // already aligned.
            uint32_t padding = (tuple - header % tuple) % tuple;
            // The 8 bytes are the header fields after the length, which doesn't count itself. A
            // length of 28 with 4 bytes of padding leaves 16: one range and the closing pair.
            if (remaining < 8 + padding)
                throw Dwarf_Error_Arange(BAD_LENGTH);
            remaining -= 8 + padding;
            in.skip(padding);
            for (;;) {
                // Keeps the unsigned `remaining` from wrapping below zero.
                if (remaining < 8)
                    throw Dwarf_Error_Arange(BAD_LENGTH);
                uint32_t address = in.u32();
                uint32_t length = in.u32();
                if (!in.ok())
                    throw Dwarf_Error_Arange(PAST_END);
                remaining -= 8;
                // Both must be zero; a range at address 0 with a length is kept.
                if (address == 0 && length == 0)
                    break;
                auto *range = new Dwarf_Arange(address, length, cu_offset, this);
                (tail ? tail->next : head) = range;
                tail = range;
                ++count;
            }
            // The closing pair must also be the end of the set's stated length.
            if (remaining != 0)
                throw Dwarf_Error_Arange(BAD_LENGTH);
        }
        std::unique_ptr<Dwarf_Arange_Tab> table(new Dwarf_Arange_Tab(count));
        table->convert_list(head);
        arange_tab = table.release();
    } catch (...) {
        // Until conversion the list belongs to this function alone, so its nodes are freed here
        // before the error goes on.
        while (head) {
            Dwarf_Arange *next = head->next;
            delete head;
            head = next;
        }
        throw;
    }
}

Dwarf_Arange_Tab *Dwarf_Debug::get_arangeinfo() {
    if (!arange_tab)
        read_arange();
    return arange_tab;
}

Dwarf_Arange *Dwarf_Arange_Tab::get_arange(uint32_t address) {
    // Subtracting avoids the overflow of `address + length`: a range at 0xFFFFFF00 of length 0x100
    // still holds 0xFFFFFFFF, as 0xFF < 0x100. The end is exclusive, and a range of length 0 holds
    // nothing.
    for (uint32_t i = 0; i < count; ++i)
        if (address >= items[i]->address && address - items[i]->address < items[i]->length)
            return items[i];
    throw Dwarf_No_Entry();
}
