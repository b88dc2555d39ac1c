// Tests of the allocator adaptor and the placement functions: standard containers and single
// objects land in their region, nothing given back is reused, and destructors run as asked.
#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/tests/TracingPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

using namespace QOR::MMF;
using QOR::MMF::testing::TracingPool;

namespace {

std::byte *bytes(void *p) { return static_cast<std::byte *>(p); }

// Members are destroyed in reverse order, so the region returns its chunks to the chunk pool, and
// that returns them to the heap, while each target still exists. Moving a member up would leave a
// reference to something already gone.
struct ArenaRegion {
    TracingPool heap;
    ChunkPool chunks{heap, true, 4096};
    Arena region{chunks};
};

struct StackRegion {
    TracingPool heap;
    StackAlloc region{heap, true, 4096};
};

// Runs each typed test once per region kind. Test bodies reach the region through this->r because
// the base class depends on the type parameter.
template <class R> class AllocatorOnRegion : public ::testing::Test {
protected:
    R r;
};

using RegionKinds = ::testing::Types<ArenaRegion, StackRegion>;
TYPED_TEST_SUITE(AllocatorOnRegion, RegionKinds);

TYPED_TEST(AllocatorOnRegion, StandardContainersLiveInTheRegion) {
    auto &region = this->r.region;
    using A = std::remove_reference_t<decltype(region)>;
    std::vector<int, Allocator<int, A>> vector(region);
    std::list<int, Allocator<int, A>> list(region);
    std::map<int, int, std::less<int>, Allocator<std::pair<const int, int>, A>> map(region);
    std::set<int, std::less<int>, Allocator<int, A>> set(region);
    std::deque<int, Allocator<int, A>> deque(region);
    // Only the unique_ptr objects lie in the region. The int that make_unique creates is on the
    // ordinary heap and is freed when the vector destroys its element.
    std::vector<std::unique_ptr<int>, Allocator<std::unique_ptr<int>, A>> owners(region);
    // 200 elements outgrow one 4096-byte chunk: a list node holds two pointers and an int, which
    // rounds to 32 bytes, so the list alone needs 6400. The checks below therefore cover several
    // chunks.
    for (int i = 0; i < 200; ++i) {
        vector.push_back(i);
        list.push_back(i);
        map[i] = -i;
        set.insert(i);
        deque.push_front(i);
    }
    owners.push_back(std::make_unique<int>(5));

    auto inRegion = [&](const auto &container) {
        for (const auto &element : container)
            if (!this->r.heap.holds(&element, sizeof element))
                return false;
        return true;
    };
    EXPECT_TRUE(inRegion(vector));
    EXPECT_TRUE(inRegion(list));
    EXPECT_TRUE(inRegion(map));
    EXPECT_TRUE(inRegion(set));
    EXPECT_TRUE(inRegion(deque));
    EXPECT_TRUE(inRegion(owners));
    EXPECT_EQ(map.at(150), -150);
    EXPECT_EQ(deque.front(), 199);
    EXPECT_EQ(*owners[0], 5);

    auto copy = vector; // copies share the region
    EXPECT_TRUE(copy.get_allocator() == vector.get_allocator());
    EXPECT_TRUE(inRegion(copy));
    EXPECT_EQ(copy, vector);
}

TYPED_TEST(AllocatorOnRegion, AllocateZeroTakesNothing) {
    using A = std::remove_reference_t<decltype(this->r.region)>;
    Allocator<int, A> allocator(this->r.region);
    // A zero-size request returns the current position without advancing it, so the next request
    // gets the same address. One int then uses a whole 16-byte unit, which puts the following one
    // four ints further on.
    int *zero = allocator.allocate(0);
    int *one = allocator.allocate(1);
    EXPECT_EQ(zero, one);
    EXPECT_EQ(allocator.allocate(1), one + ALIGNMENT / sizeof(int));
}

template <class T> std::size_t maxSize(Arena &arena) {
    return Allocator<T, Arena>(arena).max_size();
}

TEST(Allocator, MaxSizeDividesTheLargest32BitCountByTheElementSize) {
    struct Record24 {
        char bytes[24];
    };
    // Used only as a template argument; no object of this size is created.
    struct Huge {
        char bytes[std::size_t(1) << 33];
    };
    ArenaRegion r;
    EXPECT_EQ(maxSize<char>(r.region), 4294967295u);
    EXPECT_EQ(maxSize<uint32_t>(r.region), 1073741823u);
    EXPECT_EQ(maxSize<Record24>(r.region), 178956970u);
    // 4294967295 divided by 2^33 is 0, yet the expected result is 1: the quotient has a lower
    // bound of one element.
    EXPECT_EQ(maxSize<Huge>(r.region), 1u);
}

TEST(Allocator, EqualExactlyWhenOnTheSameRegion) {
    using Ints = Allocator<int, Arena>;
    using Doubles = Allocator<double, Arena>;
    ArenaRegion r;
    // Shares the chunk pool with r.region but is a different arena, so allocators on the two must
    // compare unequal.
    Arena other(r.chunks);
    Ints ints(r.region);
    Doubles doubles(r.region);
    Doubles rebound(ints);
    EXPECT_TRUE(ints == doubles);
    EXPECT_TRUE(rebound == doubles);
    EXPECT_FALSE(ints != doubles);
    EXPECT_TRUE(Ints(other) != ints);
    EXPECT_FALSE(Ints(other) == ints);
}

TEST(Allocator, GrowingVectorLeavesItsOldStorageInTheArena) {
    TracingPool heap;
    // One 65536-byte chunk holds every storage block the vector goes through, so addresses can be
    // compared with start and the heap ends with one live block.
    ChunkPool chunks(heap, true, 1 << 16);
    Arena arena(chunks);
    std::byte *start = bytes(arena.allocate(0, false));
    std::vector<int, Allocator<int, Arena>> vector(arena);
    std::size_t taken = 0;
    for (int i = 0; i < 100; ++i) {
        // A changed capacity reveals a reallocation. If capacity doubles from 1 to 128, the
        // rounded blocks are 16, 16, 16, 32, 64, 128, 256 and 512 bytes, 1040 in total.
        std::size_t capacity = vector.capacity();
        vector.push_back(i);
        if (vector.capacity() != capacity)
            taken += align(vector.capacity() * sizeof(int));
    }
    EXPECT_EQ(bytes(arena.allocate(0, false)), start + taken);
    EXPECT_EQ(heap.live.size(), 1u);
}

TEST(Allocator, PoolFailureReachesTheContainerAsBadAlloc) {
    ArenaRegion r;
    std::vector<int, Allocator<int, Arena>> vector(r.region);
    // The arena has no chunk yet, so the first push_back has to go to the failing heap.
    r.heap.failing = true;
    EXPECT_THROW(vector.push_back(1), std::bad_alloc);
    EXPECT_TRUE(vector.empty());
}

// Records its id in the log when destroyed, which makes destructor calls and their order visible.
// Without a log it is destroyed silently.
struct Probe {
    Probe() = default;
    explicit Probe(std::vector<int> &log) : log(&log) {}
    ~Probe() {
        if (log != nullptr)
            log->push_back(id);
    }
    std::vector<int> *log = nullptr;
    int id = 42;
};

// Throws from its constructor, after its storage has been taken. The padding makes that storage
// large enough to show in the arena's position.
struct Fussy {
    explicit Fussy(int &v) {
        if (v < 0)
            throw std::invalid_argument("negative");
    }
    char pad[40];
};

TEST(Placement, NewObjectParamBuildsFromItsParameterInTheRegion) {
    ArenaRegion r;
    std::byte *start = bytes(r.region.allocate(0, false));
    using Numbers = std::list<unsigned, Allocator<unsigned, Arena>>;
    Numbers *numbers = newObjectParam<Numbers>(r.region, r.region); // converted to its allocator
    numbers->push_back(3);
    EXPECT_EQ(bytes(numbers), start);
    EXPECT_TRUE(r.heap.holds(&numbers->front()));

    int bad = -1;
    EXPECT_THROW(newObjectParam<Fussy>(bad, r.region), std::invalid_argument);
    std::byte *afterFussy = bytes(r.region.allocate(0, false));
    // A lower bound, because the list node's size depends on the library and each request is
    // rounded up.
    EXPECT_GE(afterFussy, bytes(numbers) + sizeof(Numbers) + sizeof(Fussy)); // kept in the arena

    std::vector<int> log;
    Probe *probe = newObjectParam<Probe>(log, r.region);
    EXPECT_EQ(bytes(probe), afterFussy);
    deleteObject(probe, r.region);
    EXPECT_EQ(log, std::vector<int>{42});
    // Null is accepted and runs no destructor. The check below shows that neither call moved the
    // arena's position back.
    deleteObject(static_cast<Probe *>(nullptr), r.region);
    EXPECT_EQ(bytes(r.region.allocate(0, false)), afterFussy + align(sizeof(Probe)));
}

TEST(Placement, ArraysAreDefaultInitialisedAndDestroyedInAscendingOrder) {
    ArenaRegion r;
    // The mark puts the next allocation in a chunk that releaseMarked hands back with its bytes
    // intact, so the array below starts on known non-zero contents.
    r.region.setMark();
    std::memset(r.region.allocate(64, false), 0x5A, 64);
    r.region.releaseMarked();

    int **pointers = newArrayObject<int *>(4, r.region); // the same dirty chunk again
    uintptr_t pattern;
    std::memset(&pattern, 0x5A, sizeof pattern);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers[i]), pattern) << i;

    std::vector<int> log;
    Probe *probes = newArrayObject<Probe>(3, r.region);
    for (int i = 0; i < 3; ++i) {
        // Default initialisation leaves the pointers above untouched but still applies Probe's
        // member initialisers, hence 42.
        EXPECT_EQ(probes[i].id, 42);
        probes[i].log = &log;
        // Distinct ids let the log show the order of destruction.
        probes[i].id = i;
    }
    deleteArrayObject(probes, 3, r.region);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
    deleteArrayObject(static_cast<Probe *>(nullptr), 3, r.region);
    EXPECT_EQ(log.size(), 3u);
}

} // namespace
