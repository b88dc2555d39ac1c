// The registry of debug documents and the hint broadcast.
#include "debugger/kvdbg/ui/DebugDocs.h"

#include <algorithm>
#include <vector>

namespace kvdbg {
namespace {

std::list<DBGDOC *> &documents() {
    static std::list<DBGDOC *> list;
    return list;
}

int gLastHint = kHintAll;
const ChangedBreakpointList *gChanged = nullptr;

// A document may close itself (or open another) while it handles a hint, so the broadcast
// walks a copy and skips documents that have gone meanwhile.
void deliver(int hint) {
    const std::vector<DBGDOC *> targets(documents().begin(), documents().end());
    for (DBGDOC *document : targets) {
        const auto &now = documents();
        if (std::find(now.begin(), now.end(), document) != now.end())
            document->update(hint);
    }
}

} // namespace

DBGDOC::DBGDOC() { documents().push_front(this); }

DBGDOC::~DBGDOC() {
    auto &list = documents();
    auto at = std::find(list.begin(), list.end(), this);
    if (at != list.end())
        list.erase(at);
}

ChangedBreakpointList::~ChangedBreakpointList() {
    while (head) {
        ChangedBreakpoint *next = head->next;
        delete head;
        head = next;
    }
}

void ChangedBreakpointList::append(int32_t address, int32_t line, int32_t fileIndex) {
    auto *record = new ChangedBreakpoint{address, line, fileIndex};
    if (tail)
        tail->next = record;
    else
        head = record;
    tail = record;
    ++count;
}

void broadcastRefresh(int hint) {
    if (gLastHint != kHintRunning || hint == kHintAll)
        deliver(hint);
    gLastHint = hint;
}

void notifyBreakpointsChanged(std::unique_ptr<ChangedBreakpointList> list) {
    gChanged = list.get();
    if (gLastHint != kHintRunning)
        deliver(kHintBreakpoints);
    gLastHint = kHintBreakpoints;
    gChanged = nullptr;
}

const ChangedBreakpointList *changedBreakpoints() { return gChanged; }
int lastHint() { return gLastHint; }
const std::list<DBGDOC *> &debugDocuments() { return documents(); }

} // namespace kvdbg
