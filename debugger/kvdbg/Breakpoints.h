// Breakpoints and the engine's address-keyed breakpoint table.
//
// The table keeps every breakpoint of the program and mirrors the set of distinct addresses on
// the engine's chip: the chip is told of an address when its first breakpoint is filed and told
// to forget it when its last one goes. At a chip break the engine asks the breakpoints of the
// address in chain order whether this hit stops the program.
#pragma once

#include "debugger/kvdbg/DbgHash.h"

#include <cstdint>

class DBG_ENGINE;

class DBG_BREAKPOINT {
public:
    DBG_BREAKPOINT(int kind, uint32_t address) : kind(kind), address(address) {}
    virtual ~DBG_BREAKPOINT() = default;
    virtual void onInsert() {}
    virtual int shouldStop(uint32_t pc) = 0;

    int kind; // 1 temporary, 3 program end, 6 user
    uint32_t address;
    int enabled = 1;
};

// The engine's temporary stops: run to an address or a line, step out.
class DBG_BREAKPOINT_UNCONDITIONAL : public DBG_BREAKPOINT {
public:
    explicit DBG_BREAKPOINT_UNCONDITIONAL(uint32_t address, int kind = 1)
        : DBG_BREAKPOINT(kind, address) {}
    int shouldStop(uint32_t pc) override { return pc == address; }
};

// The program's end, which the loader places after the entry point.
class DBG_BREAKPOINT_FINISH : public DBG_BREAKPOINT_UNCONDITIONAL {
public:
    explicit DBG_BREAKPOINT_FINISH(uint32_t address) : DBG_BREAKPOINT_UNCONDITIONAL(address, 3) {}
};

// A list of breakpoints handed out of the table or into it; the list owns what it holds.
struct DBG_BREAKPOINT_LIST {
    struct Node {
        DBG_BREAKPOINT *breakpoint;
        Node *next;
    };
    DBG_BREAKPOINT_LIST() = default;
    DBG_BREAKPOINT_LIST(const DBG_BREAKPOINT_LIST &) = delete;
    DBG_BREAKPOINT_LIST &operator=(const DBG_BREAKPOINT_LIST &) = delete;
    ~DBG_BREAKPOINT_LIST();
    void append(DBG_BREAKPOINT *breakpoint);

    Node *head = nullptr;
    Node *tail = nullptr;
    int count = 0;
};

struct BreakpointAddress {
    uint32_t operator()(const DBG_BREAKPOINT &b) const { return b.address; }
};

class DBG_BREAKPOINT_TABLE : public DBG_HASH<DBG_BREAKPOINT, BreakpointAddress> {
public:
    static constexpr uint32_t kBuckets = 239;
    static constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

    explicit DBG_BREAKPOINT_TABLE(DBG_ENGINE *owner) : DBG_HASH(kBuckets, true), owner(owner) {}

    // Files the breakpoint, telling the chip of a new address first. On failure the breakpoint
    // is not filed and stays the caller's.
    Node *insert(DBG_BREAKPOINT *breakpoint);
    // Deletes the breakpoint; the chip forgets the address when no other breakpoint holds it.
    void remove(Node *node, uint32_t index) override;
    // Removes that very object, wherever it is filed.
    void removeObject(DBG_BREAKPOINT *breakpoint);
    // Files every breakpoint of the list; false when one failed (it is dropped).
    bool insertAll(DBG_BREAKPOINT_LIST &list);
    // Clears the chip's breakpoints (when it has a process) and deletes every breakpoint.
    void clearAll();
    // Clears the chip as clearAll does and hands every breakpoint to a new list.
    DBG_BREAKPOINT_LIST *detachAll();

    DBG_ENGINE *owner;

private:
    void clearChip();
};
