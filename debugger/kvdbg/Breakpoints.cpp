// The breakpoint table's filing and its mirror on the chip.
#include "debugger/kvdbg/Breakpoints.h"

#include "debugger/kvdbg/Engine.h"

#include <memory>

// Files breakpoints in the hash table and keeps the chip's set of addresses in step with it.
// Filing and removal both ask whether another breakpoint holds the same address, and turn to the
// chip only when none does. Bulk operations clear the chip in one call, then delete the
// breakpoints or move them to a list, which insertAll can file again.
DBG_BREAKPOINT_LIST::~DBG_BREAKPOINT_LIST() {
    while (head) {
        Node *next = head->next;
        delete head->breakpoint;
        delete head;
        head = next;
    }
}

void DBG_BREAKPOINT_LIST::append(DBG_BREAKPOINT *breakpoint) {
    Node *node = new Node{breakpoint, nullptr};
    (tail ? tail->next : head) = node;
    tail = node;
    ++count;
}

DBG_BREAKPOINT_TABLE::Node *DBG_BREAKPOINT_TABLE::insert(DBG_BREAKPOINT *breakpoint) {
    if (!breakpoint)
        throw DEBUG_ERROR_NULLPARAMETER();
    breakpoint->onInsert();
    // A breakpoint without an address is the table's alone: the chip would take the all-ones
    // address for every address.
    if (breakpoint->address != kNoAddress && !contains(breakpoint->address)) {
        if (!owner->chip)
            throw DEBUG_NO_ENTRY();
        owner->chip->setBreakpoint(breakpoint->address);
    }
    return link(breakpoint);
}

void DBG_BREAKPOINT_TABLE::remove(Node *node, uint32_t index) {
    if (!node)
        throw DEBUG_ERROR_UNDEFINED();
    // Unlinking comes before the address check, so contains sees only the remaining breakpoints.
    // With two at 0x100, the first removal leaves the chip alone and the second clears it. The
    // unique_ptr deletes the object on each way out, including the throw.
    std::unique_ptr<DBG_BREAKPOINT> breakpoint(unlink(node, index));
    if (breakpoint->address == kNoAddress || contains(breakpoint->address))
        return;
    if (!owner->chip)
        throw DEBUG_NO_ENTRY();
    owner->chip->clearBreakpoint(breakpoint->address);
}

void DBG_BREAKPOINT_TABLE::removeObject(DBG_BREAKPOINT *breakpoint) {
    for (Iterator it = first(); it.valid(); it.next())
        if (it.get() == breakpoint) {
            // Erasing resets the iterator to the first item, so the search must end here.
            it.erase();
            return;
        }
}

bool DBG_BREAKPOINT_TABLE::insertAll(DBG_BREAKPOINT_LIST &list) {
    bool all = true;
    while (DBG_BREAKPOINT_LIST::Node *node = list.head) {
        list.head = node->next;
        std::unique_ptr<DBG_BREAKPOINT> breakpoint(node->breakpoint);
        delete node;
        try {
            insert(breakpoint.get());
            // The table owns the breakpoint from here; had insert thrown, the unique_ptr would
            // delete it.
            breakpoint.release();
        } catch (const DEBUG_ERROR &) {
            all = false;
        }
    }
    list.tail = nullptr;
    list.count = 0;
    return all;
}

void DBG_BREAKPOINT_TABLE::clearChip() {
    if (owner->chip && owner->chip->hasProcess())
        owner->chip->clearBreakpoints();
}

void DBG_BREAKPOINT_TABLE::clearAll() {
    clearChip();
    empty();
}

DBG_BREAKPOINT_LIST *DBG_BREAKPOINT_TABLE::detachAll() {
    clearChip();
    auto list = std::make_unique<DBG_BREAKPOINT_LIST>();
    // Unlinking frees the node, so the walk restarts from the first item each time. Breakpoints
    // sharing an address are appended oldest first, and filing them again keeps that order.
    for (Iterator it = first(); it.valid(); it = first())
        list->append(unlink(it.node, it.index));
    return list.release();
}
