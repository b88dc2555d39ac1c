// The breakpoint table: filing by address, the mirror on the chip, buckets shared by addresses
// 239 apart, and handing breakpoints out and back in.
#include "debugger/kvdbg/tests/Program.h"

#include <gtest/gtest.h>

namespace {

using namespace kvdbgtest;

// Whether the chip holds a breakpoint at the address (it refuses a second one).
bool onChip(DBG_UNICHIP &chip, uint32_t address) {
    try {
        chip.setBreakpoint(address);
    } catch (const DEBUG_ERROR &) {
        return true;
    }
    chip.clearBreakpoint(address);
    return false;
}

TEST(Breakpoints, TableAndChipAgree) {
    Session<> s;
    DBG_BREAKPOINT_TABLE &t = s.engine.breakpoints;
    auto *a = new DBG_BREAKPOINT_UNCONDITIONAL(0x200);
    auto *b = new DBG_BREAKPOINT_UNCONDITIONAL(0x200);
    auto *far = new DBG_BREAKPOINT_UNCONDITIONAL(0x200 + 239);
    t.insert(a);
    t.insert(far);
    t.insert(b);
    EXPECT_EQ(t.count, 3u);
    // One bucket: the new address at the front, then the run of 0x200, oldest first.
    uint32_t index = 0;
    DBG_BREAKPOINT_TABLE::Node *node = t.find(0x200, index);
    EXPECT_EQ(index, 0x200u % 239);
    EXPECT_EQ(t.buckets[index].head->item, far);
    EXPECT_EQ(node->item, a);
    EXPECT_EQ(node->next->item, b);
    EXPECT_TRUE(onChip(s.chip, 0x200));
    t.remove(node, index);
    EXPECT_TRUE(onChip(s.chip, 0x200));
    t.removeObject(b);
    EXPECT_FALSE(onChip(s.chip, 0x200));
    EXPECT_TRUE(onChip(s.chip, 0x200 + 239));
    EXPECT_THROW(t.find(0x200, index), DEBUG_NO_ENTRY);
    EXPECT_THROW(t.insert(nullptr), DEBUG_ERROR_NULLPARAMETER);
    EXPECT_THROW(t.remove(nullptr, 0), DEBUG_ERROR_UNDEFINED);

    // Out of the table and back in, each address set once.
    t.insert(new DBG_BREAKPOINT_FINISH(0x106));
    t.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x106));
    std::unique_ptr<DBG_BREAKPOINT_LIST> list(t.detachAll());
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(t.count, 0u);
    EXPECT_FALSE(onChip(s.chip, 0x106));
    EXPECT_TRUE(t.insertAll(*list));
    EXPECT_EQ(t.count, 3u);
    EXPECT_TRUE(onChip(s.chip, 0x106));
    t.find(0x106, index);
    EXPECT_EQ(t.find(0x106, index)->item->kind, 3);

    // A chip that refuses an address: the breakpoint is not filed and stays the caller's.
    s.chip.setBreakpoint(0x300);
    DBG_BREAKPOINT_UNCONDITIONAL refused(0x300);
    EXPECT_THROW(t.insert(&refused), DEBUG_ERROR);
    EXPECT_FALSE(t.contains(0x300));
    t.clearAll();
    EXPECT_EQ(t.count, 0u);
    EXPECT_FALSE(onChip(s.chip, 0x106));
}

TEST(Breakpoints, WithoutAChip) {
    DBG_ENGINE engine;
    DBG_BREAKPOINT_UNCONDITIONAL b(0x10);
    EXPECT_THROW(engine.breakpoints.insert(&b), DEBUG_NO_ENTRY);
    EXPECT_EQ(engine.breakpoints.count, 0u);
    engine.breakpoints.clearAll();
    delete engine.breakpoints.detachAll();
}

} // namespace
