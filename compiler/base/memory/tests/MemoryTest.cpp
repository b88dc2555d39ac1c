// Tests of the memory pools, chunk pools, arenas, stack and fixed allocators: where each request
// lands, when a chunk is taken, reused or given back, and what failures leave behind.
#include "compiler/base/memory/Memory.h"
#include "compiler/base/memory/tests/TracingPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace QOR::MMF;
using QOR::MMF::testing::TracingPool;

namespace {

std::byte *bytes(void *p) { return static_cast<std::byte *>(p); }

bool aligned(const void *p) { return reinterpret_cast<uintptr_t>(p) % ALIGNMENT == 0; }

// Gives back a single chunk: one from the free list still carries its old next link, which the
// taker is to overwrite.
void giveBack(ChunkPool &chunks, Chunk *chunk) {
    chunk->next = nullptr;
    chunks.releaseChunk(chunk);
}

class RegionTest : public ::testing::Test {
protected:
    TracingPool heap;
};

TEST(Align, RoundsSizesAndAddressesToTheMaximumAlignment) {
    struct {
        std::size_t size, rounded;
    } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {40896, 40896}, {40897, 40912}};
    for (auto c : cases)
        EXPECT_EQ(align(c.size), c.rounded) << c.size;
    EXPECT_EQ(align(reinterpret_cast<void *>(0x1001)), reinterpret_cast<void *>(0x1010));
    EXPECT_EQ(align(reinterpret_cast<void *>(0x1010)), reinterpret_cast<void *>(0x1010));
}

TEST(LinuxMemoryPool, ZeroFillsAndIgnoresBlocksItDoesNotHold) {
    LinuxMemoryPool pool;
    auto *block = static_cast<unsigned char *>(pool.allocate(100, true));
    EXPECT_TRUE(aligned(block));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block[i], 0) << i;
    int local = 0;
    pool.deallocate(&local);
    pool.deallocate(block);
    pool.deallocate(block); // already freed: ignored, no double free
    pool.allocate(10, false);
    pool.allocate(0, false); // both left for the destructor
}

TEST(LinuxMemoryPool, DefaultPoolFreesItsLiveBlocksWhenDeleted) {
    MemoryPool *pool = MemoryPool::createDefault();
    EXPECT_NE(dynamic_cast<LinuxMemoryPool *>(pool), nullptr);
    for (std::size_t size : {1, 100, 5000})
        pool->allocate(size, false);
    delete pool; // the leak checker sees whatever it failed to free
}

TEST_F(RegionTest, NewChunkHasTheChunkSizeOrTwiceTheRoundedRequest) {
    ChunkPool chunks(heap, true, 1000); // the chunk size is kept unrounded
    Chunk *small = chunks.getChunk(10);
    Chunk *large = chunks.getChunk(1001); // rounds to 1008
    EXPECT_EQ(small->capacity, 1000u);
    EXPECT_EQ(large->capacity, 2016u);
    EXPECT_EQ(small->used, 0u);
    EXPECT_EQ(small->next, nullptr);
    EXPECT_TRUE(aligned(small->payload()));
    ASSERT_EQ(heap.live.size(), 2u);
    EXPECT_EQ(heap.live[0].size, CHUNK_HEADER_SIZE + 1000);
    EXPECT_EQ(heap.live[1].size, CHUNK_HEADER_SIZE + 2016);
    giveBack(chunks, small);
    giveBack(chunks, large);
}

TEST_F(RegionTest, FreeListIsFirstFitAndLastReleasedFirst) {
    ChunkPool chunks(heap, true, 64);
    Chunk *a = chunks.getChunk(64);
    Chunk *b = chunks.getChunk(1000); // 2016 bytes, far above the chunk size
    Chunk *c = chunks.getChunk(64);
    c->used = 48;
    giveBack(chunks, a);
    giveBack(chunks, b);
    giveBack(chunks, c); // free list: c, b, a
    EXPECT_EQ(c->used, 0u);
    EXPECT_EQ(chunks.getChunk(500), b); // c is too small and skipped; b is reused whole
    EXPECT_EQ(b->capacity, 2016u);
    EXPECT_EQ(chunks.getChunk(0), c);
    EXPECT_EQ(chunks.getChunk(16), a);
    EXPECT_EQ(heap.live.size(), 3u);
    Chunk *d = chunks.getChunk(16); // the list is empty: a new chunk
    EXPECT_EQ(heap.live.size(), 4u);
    for (Chunk *chunk : {a, b, c, d})
        giveBack(chunks, chunk);
}

TEST_F(RegionTest, OnlyOwningRegionsGiveChunksBackWhenDestroyed) {
    auto chunksLeft = [&](auto use) {
        std::size_t before = heap.live.size();
        use();
        return heap.live.size() - before;
    };
    EXPECT_EQ(chunksLeft([&] {
                  ChunkPool chunks(heap, false, 64);
                  giveBack(chunks, chunks.getChunk(0));
              }),
              1u);
    EXPECT_EQ(chunksLeft([&] {
                  ChunkPool chunks(heap, true, 64);
                  chunks.getChunk(0); // held by its user: not the pool's to free
                  giveBack(chunks, chunks.getChunk(0));
              }),
              1u);
    for (bool owns : {false, true}) {
        EXPECT_EQ(chunksLeft([&] {
                      StackAlloc stack(heap, owns, 256);
                      stack.allocate(8, false);
                      stack.allocate(1000, false);
                  }),
                  owns ? 0u : 2u);
        EXPECT_EQ(chunksLeft([&] {
                      FixedAlloc<64> cells(heap, owns, 128);
                      for (int i = 0; i < 3; ++i)
                          cells.allocate(64, false);
                  }),
                  owns ? 0u : 2u);
    }
}

TEST_F(RegionTest, ArenaBumpsInItsNewestChunkOnly) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    std::byte *start = bytes(arena.allocate(0, false)); // an empty arena first takes a chunk
    EXPECT_EQ(heap.live.size(), 1u);
    EXPECT_TRUE(aligned(start));
    EXPECT_EQ(bytes(arena.allocate(0, false)), start); // consumes nothing
    EXPECT_EQ(bytes(arena.allocate(1, false)), start);
    EXPECT_EQ(bytes(arena.allocate(16, false)), start + 16);
    EXPECT_EQ(bytes(arena.allocate(224, false)), start + 32); // exactly fills the chunk
    EXPECT_EQ(heap.live.size(), 1u);

    arena.allocate(1, false); // one unit more: a new chunk
    EXPECT_EQ(heap.live.size(), 2u);
    std::byte *large = bytes(arena.allocate(1000, false)); // twice the rounded request
    EXPECT_EQ(heap.live.back().size, CHUNK_HEADER_SIZE + 2016);
    EXPECT_EQ(bytes(arena.allocate(500, false)), large + 1008);
    // The second chunk still has room, but only the newest chunk is used.
    EXPECT_EQ(bytes(arena.allocate(16, false)), large + 1008 + 512);
    EXPECT_EQ(&arena.getChunkPool(), &chunks);
}

TEST_F(RegionTest, ArenaZeroFillCoversTheRoundedSize) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    arena.setMark();
    std::memset(arena.allocate(256, false), 0xAB, 256);
    arena.releaseMarked();
    auto *p = static_cast<unsigned char *>(arena.allocate(20, true)); // the same chunk again
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[32], 0xAB);
}

TEST_F(RegionTest, ReleaseMarkedRestoresTheChainAsItWasBeforeTheMark) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    arena.releaseMarked(); // no mark: nothing happens
    std::byte *before = bytes(arena.allocate(32, false));
    arena.setMark();
    std::byte *marked = bytes(arena.allocate(16, false)); // in the fresh mark chunk
    EXPECT_NE(marked, before + 32);
    arena.allocate(300, false); // a chunk of its own, 2 x 304 bytes
    std::byte *last = bytes(arena.allocate(16, false));
    arena.releaseMarked();

    EXPECT_EQ(bytes(arena.allocate(16, false)), before + 32); // same chunk, same used count
    // The released chunks head the free list, newest first, emptied.
    Chunk *newest = chunks.getChunk(0);
    Chunk *mark = chunks.getChunk(0);
    EXPECT_EQ(newest->payload() + 304, last);
    EXPECT_EQ(newest->used, 0u);
    EXPECT_EQ(mark->payload(), marked);
    EXPECT_EQ(mark->used, 0u);
    giveBack(chunks, newest);
    giveBack(chunks, mark);
}

TEST_F(RegionTest, ASecondMarkReplacesTheFirst) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    arena.setMark();
    std::byte *first = bytes(arena.allocate(16, false));
    arena.setMark();
    arena.allocate(16, false);
    arena.releaseMarked();
    EXPECT_EQ(bytes(arena.allocate(16, false)), first + 16); // the first mark chunk stays
    arena.releaseMarked();                                   // the mark is gone
    EXPECT_EQ(bytes(arena.allocate(16, false)), first + 32);
}

TEST_F(RegionTest, DestroyedArenaGivesItsChunksToTheChunkPool) {
    ChunkPool chunks(heap, false, 256);
    std::byte *newest;
    {
        Arena arena(chunks);
        arena.allocate(16, false);
        newest = bytes(arena.allocate(1000, false));
    }
    EXPECT_EQ(heap.live.size(), 2u);
    Arena next(chunks);
    EXPECT_EQ(bytes(next.allocate(16, false)), newest); // first on the free list
    EXPECT_EQ(heap.live.size(), 2u);
}

// Pages of a free chunk that its arenas wrote do not stay resident once the chunk has moved
// down the free list: a chunk that is recycled many times would otherwise keep every page any of
// its users ever touched. The chunk header and the pages around the payload's ends stay; a
// reused page reads as zero and takes new data.
TEST_F(RegionTest, ColdFreeChunkGivesTheWrittenPagesBack) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    LinuxMemoryPool memory;
    ChunkPool chunks(memory, false, unsigned(16 * page));
    std::byte *data;
    {
        Arena arena(chunks);
        data = bytes(arena.allocate(12 * page, false));
        std::memset(data, 0x5A, 12 * page);
    }
    // As many chunks again released after it push it out of the warm head of the list.
    std::vector<Chunk *> later;
    for (int i = 0; i < ChunkPool::hotChunks; ++i)
        later.push_back(chunks.getChunk(20 * page));
    const auto firstPage = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto resident = [&](std::size_t pages) {
        std::vector<unsigned char> map(pages);
        EXPECT_EQ(mincore(reinterpret_cast<void *>(firstPage), pages * page, map.data()), 0);
        return std::count_if(map.begin(), map.end(), [](unsigned char m) { return m & 1; });
    };
    for (std::size_t i = 0; i < later.size(); ++i) {
        EXPECT_EQ(resident(10), 10) << i; // still among the warm chunks
        giveBack(chunks, later[i]);
    }
    EXPECT_EQ(resident(10), 0);
    for (std::size_t i = 0; i < later.size(); ++i)
        EXPECT_EQ(chunks.getChunk(0), later[later.size() - 1 - i]);
    Arena next(chunks);
    std::byte *again = bytes(next.allocate(12 * page, false));
    EXPECT_EQ(again, data);
    EXPECT_EQ(again[page * 6], std::byte{0});
    std::memset(again, 0x33, 12 * page);
    EXPECT_EQ(again[page * 6], std::byte{0x33});
    EXPECT_EQ(resident(10), 10);
    for (Chunk *chunk : later)
        giveBack(chunks, chunk);
}

TEST_F(RegionTest, StackAllocRoundsItsChunkSizeAndGrowsForLargeRequests) {
    StackAlloc stack(heap, true, 100); // 112 bytes a chunk
    std::byte *a = bytes(stack.allocate(100, false));
    EXPECT_EQ(heap.live.back().size, CHUNK_HEADER_SIZE + 112);
    EXPECT_TRUE(aligned(a));
    stack.allocate(1, false); // the first chunk is exactly full
    EXPECT_EQ(heap.live.size(), 2u);
    std::byte *large = bytes(stack.allocate(200, false));
    EXPECT_EQ(heap.live.back().size, CHUNK_HEADER_SIZE + 416);
    EXPECT_EQ(bytes(stack.allocate(8, false)), large + 208);
    EXPECT_EQ(&stack.getPool(), &heap);
}

TEST_F(RegionTest, FixedAllocHandsOutWholeCellsAndReusesTheLastFreed) {
    FixedAlloc<64> cells(heap, true, 128); // two cells a chunk
    try {
        cells.allocate(65, false);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "FixedAlloc<N>::allocate: too large memory block!");
    }
    std::byte *a = bytes(cells.allocate(0, false));
    std::byte *b = bytes(cells.allocate(64, false));
    EXPECT_EQ(b, a + 64);
    EXPECT_TRUE(aligned(a));
    std::byte *c = bytes(cells.allocate(1, false));
    EXPECT_EQ(heap.live.size(), 2u);
    cells.deallocate(nullptr);
    cells.deallocate(a);
    cells.deallocate(c);
    EXPECT_EQ(bytes(cells.allocate(8, false)), c);
    EXPECT_EQ(bytes(cells.allocate(8, false)), a);
    EXPECT_EQ(bytes(cells.allocate(8, false)), c + 64);
    EXPECT_EQ(heap.live.size(), 2u);
}

TEST_F(RegionTest, FixedAllocZeroFillsOnlyTheRequestedBytes) {
    FixedAlloc<64> cells(heap, true, 64);
    auto *cell = static_cast<unsigned char *>(cells.allocate(64, false));
    std::memset(cell, 0xAB, 64);
    cells.deallocate(cell);
    EXPECT_EQ(cells.allocate(16, true), cell);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(cell[i], i < 16 ? 0 : 0xAB) << i;
}

TEST_F(RegionTest, FixedAllocCellSizeIsItsParameter) {
    FixedAlloc<32> cells(heap, true, 16); // the chunk size is raised to one cell
    EXPECT_THROW(cells.allocate(33, false), std::out_of_range);
    cells.allocate(32, false);
    cells.allocate(32, false);
    ASSERT_EQ(heap.live.size(), 2u);
    EXPECT_EQ(heap.live[0].size, CHUNK_HEADER_SIZE + 32);
}

TEST_F(RegionTest, FailedAllocationLeavesTheRegionUsable) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    StackAlloc stack(heap, true, 256);
    FixedAlloc<64> cells(heap, true, 256);
    std::byte *a = bytes(arena.allocate(16, false));
    std::byte *s = bytes(stack.allocate(16, false));
    heap.failing = true;
    EXPECT_THROW(arena.allocate(1000, false), std::bad_alloc);
    EXPECT_THROW(stack.allocate(1000, false), std::bad_alloc);
    EXPECT_THROW(cells.allocate(8, false), std::bad_alloc);
    heap.failing = false;
    EXPECT_EQ(bytes(arena.allocate(16, false)), a + 16);
    EXPECT_EQ(bytes(stack.allocate(16, false)), s + 16);

    // Sizes are 32-bit counts: these never reach the pool.
    std::size_t chunksBefore = heap.live.size();
    EXPECT_THROW(arena.allocate(std::size_t(1) << 32, false), std::bad_alloc);
    EXPECT_THROW(stack.allocate(0xFFFFFFF0u, false), std::bad_alloc); // its chunk would be 2x
    EXPECT_EQ(heap.live.size(), chunksBefore);
}

struct Placed : ArenaObject {
    explicit Placed(int v) : value(v) {
        if (v < 0)
            throw std::invalid_argument("negative");
    }
    int value;
};

struct Owner : ArenaObjectComplex {
    using ArenaObjectComplex::ArenaObjectComplex;
};

TEST_F(RegionTest, ArenaObjectsArePlacedInTheirArena) {
    ChunkPool chunks(heap, true, 256);
    Arena arena(chunks);
    std::byte *start = bytes(arena.allocate(0, false));
    Placed *placed = new (arena) Placed(7);
    EXPECT_EQ(bytes(placed), start);
    EXPECT_EQ(placed->value, 7);
    EXPECT_THROW(new (arena) Placed(-1), std::invalid_argument);
    EXPECT_EQ(bytes(arena.allocate(0, false)), start + 2 * align(sizeof(Placed)));
    Owner *owner = new (arena) Owner(arena);
    EXPECT_EQ(&owner->getArena(), &arena);
}

} // namespace
