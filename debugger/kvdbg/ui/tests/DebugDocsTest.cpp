// The debug documents' registry and the hint broadcast with its hold while the program runs.
#include "debugger/kvdbg/ui/DebugDocs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kvdbg;

struct Doc : DBGDOC {
    void update(int hint) override {
        hints.push_back(hint);
        if (hint == kHintBreakpoints && changedBreakpoints())
            changed = changedBreakpoints()->count;
    }
    std::vector<int> hints;
    int changed = -1;
};

TEST(DebugDocs, TheNewestDocumentHearsFirst) {
    std::vector<int> order;
    struct Ordered : DBGDOC {
        Ordered(std::vector<int> &order, int id) : order(order), id(id) {}
        void update(int) override { order.push_back(id); }
        std::vector<int> &order;
        int id;
    };
    Ordered first(order, 1), second(order, 2);
    broadcastRefresh(kHintAll);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(DebugDocs, OnlyTheFullRefreshGetsThroughWhileRunning) {
    Doc doc;
    broadcastRefresh(kHintAll);
    broadcastRefresh(kHintRunning);
    broadcastRefresh(kHintAll); // the run completed
    broadcastRefresh(kHintRunning);
    auto list = std::make_unique<ChangedBreakpointList>();
    list->append(0x200, 3, 0);
    notifyBreakpointsChanged(std::move(list)); // held back, but it ends the hold
    EXPECT_EQ(lastHint(), kHintBreakpoints);
    broadcastRefresh(kHintFrame);
    EXPECT_EQ(doc.hints,
              (std::vector<int>{kHintAll, kHintRunning, kHintAll, kHintRunning, kHintFrame}));
    EXPECT_EQ(doc.changed, -1);

    auto two = std::make_unique<ChangedBreakpointList>();
    two->append(-1, 10, 1);
    two->append(0x300, 0, -1);
    notifyBreakpointsChanged(std::move(two));
    EXPECT_EQ(doc.changed, 2);
    EXPECT_EQ(changedBreakpoints(), nullptr); // valid only during the delivery
    broadcastRefresh(kHintAll);
}

TEST(DebugDocs, ADocumentThatClosesAnotherDuringTheBroadcast) {
    struct Closer : DBGDOC {
        void update(int) override { victim.reset(); }
        std::unique_ptr<Doc> victim = std::make_unique<Doc>();
    };
    Closer closer; // newest, so it hears first and deletes the older one before its turn
    broadcastRefresh(kHintAll);
    EXPECT_EQ(closer.victim, nullptr);
    EXPECT_EQ(debugDocuments().size(), 1u);
}

} // namespace
