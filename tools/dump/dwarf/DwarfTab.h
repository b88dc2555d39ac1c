// The one result container of the DWARF reader: an owned array of items built from a list.
//
// A builder links its items through their `next` field as it reads them, then makes a table of
// the list's length and calls convert_list once. The items keep their links, so getnext walks
// the table in list order; each item's `owner` names the table that holds it. The table deletes
// its items (never through `next`) and its array.
#pragma once

#include "tools/dump/dwarf/DwarfError.h"

#include <cstdint>

template <class Item, class Tab> class Dwarf_Tab {
public:
    explicit Dwarf_Tab(uint32_t n) : count(n) {
        try {
            items = new Item *[n]();
        } catch (...) {
            count = 0;
            throw;
        }
    }
    virtual ~Dwarf_Tab() {
        for (uint32_t i = 0; i < count; ++i)
            delete items[i];
        delete[] items;
    }
    Dwarf_Tab(const Dwarf_Tab &) = delete;
    Dwarf_Tab &operator=(const Dwarf_Tab &) = delete;

    // With null the first item (null for an empty table), else the item after `item`.
    virtual Item *getnext(Item *item) {
        if (!item)
            return count ? items[0] : nullptr;
        if (item->owner != static_cast<Tab *>(this))
            throw Dwarf_Error_Tab_Match("element not match table");
        return item->next;
    }
    virtual Item *operator[](uint32_t index) {
        if (index >= count)
            throw Dwarf_Error_Tab_Range("bad index in table Dwarf_Tab");
        return items[index];
    }

    // Takes the `count` items of the list that starts at `head`. A list of another length
    // raises Dwarf_Error_Internal and leaves the list with the caller.
    void convert_list(Item *head) {
        Item *item = head;
        for (uint32_t i = 0; i < count; ++i, item = item->next)
            if (!item)
                throw Dwarf_Error_Internal(Dwarf::bare,
                                           "bad short list in Dwarf_Tab::convert_list");
        if (item)
            throw Dwarf_Error_Internal(Dwarf::bare, "bad long list in Dwarf_Tab::convert_list");
        item = head;
        for (uint32_t i = 0; i < count; ++i, item = item->next) {
            items[i] = item;
            item->owner = static_cast<Tab *>(this);
        }
    }

    uint32_t count;
    Item **items = nullptr;
};
