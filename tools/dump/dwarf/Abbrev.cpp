// Decoding of abbreviations (DWARF 2, section 7.5.3) and the per-unit hash table of them.

#include "tools/dump/dwarf/Abbrev.h"

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfError.h"

// abbreviation := code tag children (attribute form)* 0 0, every number an unsigned LEB128
Dwarf_Abbrev::Dwarf_Abbrev(uint32_t &offset, Dwarf_Debug *debug) {
    // Checked before the pointer is formed, so decoding starts inside the section; with a size of
    // 0 every offset is refused.
    if (offset >= debug->abbrev_size)
        throw Dwarf_Error_Abbrev("internal error in decoding abbreviation");
    const uint8_t *end = debug->abbrev_data + debug->abbrev_size;
    Dwarf_Cursor in(debug->abbrev_data + offset, end, debug->byteorder);
    uint32_t value = in.uleb_word();
    if (!in.ok())
        throw Dwarf_Error_Abbrev("error in decoding abbreviation");
    code = value;
    // `attrs` is still null here, so the destructor has nothing to free.
    if (code == 0)
        return;
    tag = static_cast<uint16_t>(in.uleb_word());
    children = in.u8();
    const uint8_t *list = in.pos();
    // The list is read twice: this pass finds its end and its length, the second fills an array of
    // that size. For the bytes 01 11 01 03 08 00 00, the code is 1, the tag 0x11, children 1, one
    // pair (3, 8) is counted, and `offset` advances by 7.
    uint32_t counted = 0;
    while (in.ok() && !in.at_end()) {
        uint16_t attr = static_cast<uint16_t>(in.uleb_word());
        uint16_t form = static_cast<uint16_t>(in.uleb_word());
        if (attr == 0 && form == 0)
            break;
        if (attr != 0)
            ++counted;
    }
    // Has to come before the allocation: a constructor that throws doesn't run its own destructor,
    // so `attrs` would leak.
    if (!in.ok())
        throw Dwarf_Error_Abbrev("error in decoding abbreviation");
    attrs = new Dwarf_Abbrev_Attribute[counted];
    attr_count = counted;
    // Written only after a successful decode, so a failure leaves the caller's offset unchanged.
    offset = static_cast<uint32_t>(in.pos() - debug->abbrev_data);
    Dwarf_Cursor again(list, end, debug->byteorder);
    for (uint32_t i = 0; i < attr_count; ++i) {
        attrs[i].attr = static_cast<uint16_t>(again.uleb_word());
        attrs[i].form = static_cast<uint16_t>(again.uleb_word());
    }
}

Dwarf_Abbrev_Attribute *Dwarf_Abbrev::get_abbrev_entry(uint32_t index) {
    if (index >= attr_count)
        throw Dwarf_Error_Abbrev("invalid index in decoding abbreviation");
    return &attrs[index];
}

// The trailing `()` sets every bucket to null, which ends the chain walks. `buckets_count` must
// not be 0, because codes are reduced modulo `size`.
Dwarf_Abbrev_Tab::Dwarf_Abbrev_Tab(uint32_t buckets_count)
    : size(buckets_count), buckets(new Dwarf_Abbrev *[buckets_count]()) {}

Dwarf_Abbrev_Tab::~Dwarf_Abbrev_Tab() {
    for (uint32_t i = 0; i < size; ++i)
        for (Dwarf_Abbrev *abbrev = buckets[i]; abbrev;) {
            // Read before the delete, which destroys the link. The table owns its entries, so they
            // must come from `new`.
            Dwarf_Abbrev *next = abbrev->next;
            delete abbrev;
            abbrev = next;
        }
    delete[] buckets;
}

void Dwarf_Abbrev_Tab::insert(Dwarf_Abbrev *abbrev) {
    // A reference, so that assigning `head` below changes the bucket itself. With 10 buckets,
    // codes 3 and 13 share one chain.
    Dwarf_Abbrev *&head = buckets[abbrev->code % size];
    for (Dwarf_Abbrev *other = head; other; other = other->next)
        if (other->code == abbrev->code)
            throw Dwarf_Error_Internal("duplicate abbreviations in table");
    abbrev->next = head;
    head = abbrev;
}

Dwarf_Abbrev *Dwarf_Abbrev_Tab::find_at_code(uint32_t code) {
    for (Dwarf_Abbrev *abbrev = buckets[code % size]; abbrev; abbrev = abbrev->next)
        if (abbrev->code == code)
            return abbrev;
    // A miss throws, so the result is never null.
    throw Dwarf_Error_Abbrev("no abbreviation for code in DIE found");
}
