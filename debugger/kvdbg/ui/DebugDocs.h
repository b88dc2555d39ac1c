// The debug documents and their refresh hints.
//
// Every window that shows state of the debugged program has a document that is also a
// `DBGDOC`: constructing that part registers it, destroying it unregisters it. When the
// program's state changes, one hint goes to every registered document, the newest first. While
// the program runs (after the running hint) only the full refresh gets through, so that no
// window reads a target that is executing.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

namespace kvdbg {

enum RefreshHint : int {
    kHintAll = 0x10000,         // re-read registers, memory, frames and variables
    kHintRestarted = 0x10001,   // the program was reloaded
    kHintBreakpoints = 0x10002, // breakpoints changed at the places of `changedBreakpoints`
    kHintFrame = 0x10003,       // the current frame changed
    kHintRunning = 0x10004,     // the program runs; windows show that their data is stale
    kHintFirstFill = 200,       // the call stack document's first fill (not broadcast)
};

class DBGDOC {
public:
    DBGDOC();
    virtual ~DBGDOC();
    DBGDOC(const DBGDOC &) = delete;
    DBGDOC &operator=(const DBGDOC &) = delete;

    virtual void update(int hint) = 0;
};

// One place whose breakpoints changed.
struct ChangedBreakpoint {
    int32_t address;   // code address, or -1 when the breakpoint has none
    int32_t line;      // source line, 0 when none
    int32_t fileIndex; // index in the engine's source-file list, or -1
    ChangedBreakpoint *next = nullptr;
};

// An owning singly linked list of changed places.
struct ChangedBreakpointList {
    ChangedBreakpointList() = default;
    ChangedBreakpointList(const ChangedBreakpointList &) = delete;
    ChangedBreakpointList &operator=(const ChangedBreakpointList &) = delete;
    ~ChangedBreakpointList();
    void append(int32_t address, int32_t line, int32_t fileIndex);

    ChangedBreakpoint *head = nullptr;
    ChangedBreakpoint *tail = nullptr;
    int count = 0;
};

// Sends the hint to every registered document unless the program runs (see above).
void broadcastRefresh(int hint);
// Publishes the list for hint 0x10002, sends that hint unless the program runs, frees the list.
void notifyBreakpointsChanged(std::unique_ptr<ChangedBreakpointList> list);
// The list of the breakpoint hint being delivered, else null.
const ChangedBreakpointList *changedBreakpoints();
int lastHint();
// The registered documents, the newest first.
const std::list<DBGDOC *> &debugDocuments();

} // namespace kvdbg
