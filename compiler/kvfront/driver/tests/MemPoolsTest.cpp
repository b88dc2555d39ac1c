// Tests of kvfront's memory pools: size classes, reuse in last-in first-out order, release.
#include "compiler/kvfront/driver/MemPools.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kvfront;

// PooledBlocks is compared with exact counts, so each test needs empty pools at its start and
// leaves none filled.
class Pools : public testing::Test {
protected:
    void SetUp() override { ReleasePools(); }
    void TearDown() override { ReleasePools(); }
};

TEST_F(Pools, RequestsAreRoundedUpToTheirClass) {
    // Classes go in steps of four bytes: 38 and 40 share a class, while 13 belongs to 16 and
    // cannot reuse a block of 12. A larger block is not split for a smaller request, as 8 then 4
    // shows, and 41 is above PoolMaximum and is not pooled.
    struct {
        size_t freed, asked;
        bool same;
    } cases[] = {{4, 1, true},  {4, 3, true},    {1, 4, true},  {40, 37, true}, {38, 40, true},
                 {12, 9, true}, {12, 13, false}, {8, 4, false}, {41, 41, false}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
        void *block = MemAlloc(c.freed);
        std::memset(block, 0x5a, c.freed);
        MemFree(block, c.freed);
        EXPECT_EQ(PooledBlocks(c.freed), c.freed > PoolMaximum ? 0u : 1u);
        void *again = MemAlloc(c.asked);
        // Where no reuse is expected the count is checked and not the address, since the heap may
        // hand out the same address again.
        if (c.same)
            EXPECT_EQ(again, block);
        else
            EXPECT_EQ(PooledBlocks(c.freed), c.freed > PoolMaximum ? 0u : 1u);
        MemFree(again, c.asked);
        ReleasePools();
    }
}

TEST_F(Pools, AClassIsLastInFirstOut) {
    void *a = MemAlloc(20), *b = MemAlloc(20);
    MemFree(a, 20);
    MemFree(b, 20);
    EXPECT_EQ(MemAlloc(20), b);
    // 17 rounds up to 20, so this takes the last block of that class.
    EXPECT_EQ(MemAlloc(17), a);
    EXPECT_EQ(PooledBlocks(20), 0u);
    MemFree(a, 20);
    MemFree(b, 20);
}

TEST_F(Pools, NothingForSizeZeroOrNoBlock) {
    MemFree(MemAlloc(4), 4);
    // Size 0 takes nothing from the pool: the block of four freed above is still counted.
    EXPECT_EQ(MemAlloc(0), nullptr);
    EXPECT_EQ(PooledBlocks(4), 1u);
    MemFree(nullptr, 4);
    FreeString(nullptr);
    EXPECT_EQ(PooledBlocks(4), 1u);
}

TEST_F(Pools, ReleaseEmptiesEveryList) {
    for (size_t size = 4; size <= PoolMaximum; size += 4)
        MemFree(MemAlloc(size), size);
    ReleasePools();
    // Each size is asked for, not just the multiples of four, so the rounding in PooledBlocks is
    // covered too.
    for (size_t size = 1; size <= PoolMaximum; ++size)
        EXPECT_EQ(PooledBlocks(size), 0u);
}

// The leak check of the sanitizer build sees whether the blocks still in use are given back.
TEST_F(Pools, AnAbandonedRunGivesBackTheBlocksStillInUse) {
    void *small = MemAlloc(12), *large = MemAlloc(100);
    std::memset(small, 1, 12);
    std::memset(large, 2, 100);
    MemFree(MemAlloc(8), 8);
    MemFree(MemAlloc(200), 200);
    // This frees small and large as well, so neither pointer may be used or passed to MemFree
    // afterwards.
    ReleaseAllBlocks();
    EXPECT_EQ(PooledBlocks(8), 0u);
    EXPECT_EQ(PooledBlocks(12), 0u);
}

TEST_F(Pools, StringsGoBackWithTheirLength) {
    // Eleven letters and the NUL make 12 bytes. FreeString gets no size and goes by the length, so
    // a pooled string must keep its length until it is freed.
    char *s = PoolString("abcdefghijk");
    EXPECT_STREQ(s, "abcdefghijk");
    FreeString(s);
    EXPECT_EQ(PooledBlocks(12), 1u);
}

} // namespace
