// Tests of the chained hash table over an arena, with edges (pairs of numbers) as the register
// allocator keeps them: bucket choice, search order, emptying, and the dump text.
#include "compiler/base/shell/HashTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using QOR::MMF::Arena;
using QOR::MMF::ChunkPool;
using QOR::MMF::LinuxMemoryPool;
using QOR::SHL::HashTable;

namespace {

// An edge between two numbers; tag tells stored copies apart and plays no part in equality.
struct Edge {
    unsigned a, b;
    int tag = 0;

    uint32_t hash() const { return a + b; }
    bool operator==(const Edge &other) const { return a == other.a && b == other.b; }
    void dump(std::ostream &os) const { os << "(" << a << ", " << b << ")"; }
};

using EdgeTable = HashTable<Edge, Arena>;

class HashTableTest : public ::testing::Test {
protected:
    std::string dumped(const EdgeTable &table) {
        std::ostringstream out;
        table.dump(out);
        return out.str();
    }

    LinuxMemoryPool heap;
    ChunkPool chunks{heap, true, 40896};
    Arena arena{chunks};
};

TEST_F(HashTableTest, ElementsLandInBucketHashModuloSizePlusOne) {
    EdgeTable table(3, arena);
    struct {
        Edge edge;
        unsigned bucket;
    } cases[] = {{{0, 0}, 1}, {{1, 1}, 3}, {{2, 1}, 1}, {{4, 0}, 2}, {{0xFFFFFFFF, 0}, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(table.getHash(c.edge), c.bucket) << c.edge.a;
        table.insert(c.edge);
        EXPECT_EQ(table.find(c.edge).bucket, c.bucket);
    }
    EdgeTable single(1, arena);
    for (const auto &c : cases)
        single.insert(c.edge);
    EXPECT_EQ(single.longestList(), 5u); // everything in bucket 1
}

TEST_F(HashTableTest, FindGivesTheFirstEqualElementOrEnd) {
    EdgeTable *table = new (arena) EdgeTable(4, arena);
    EXPECT_EQ(table->find({1, 2}), table->end());
    table->insert({1, 2, 1});
    table->insert({1, 2, 2}); // stored again
    table->insert({2, 1, 3}); // same bucket, not equal
    EXPECT_EQ(table->longestList(), 3u);
    EdgeTable::T0 found = table->find({1, 2});
    ASSERT_NE(found, table->end());
    EXPECT_EQ(found.position->tag, 1);
    EXPECT_EQ(table->find({2, 1}).position->tag, 3);
    EXPECT_EQ(table->find({0, 3}), table->end()); // same bucket, absent
    EXPECT_EQ(table->find({5, 5}), table->end());
}

TEST_F(HashTableTest, ResizeAndClearEmptyTheTable) {
    EdgeTable table(2, arena);
    table.insert({1, 2});
    table.insert({1, 2});
    table.resize(5);
    EXPECT_EQ(table.find({1, 2}), table.end());
    EXPECT_EQ(table.longestList(), 0u);
    EXPECT_EQ(dumped(table),
              "Hash size: 5, dataSize: 0, longest list: 0\n0\t\n1\t\n2\t\n3\t\n4\t\n5\t\n\n");
    table.insert({3, 3});
    EXPECT_EQ(table.find({3, 3}).bucket, 2u);
    table.clear();
    EXPECT_EQ(table.find({3, 3}), table.end());
}

TEST_F(HashTableTest, DumpListsEveryHeadWithItsElements) {
    EXPECT_EQ(dumped(EdgeTable(2, arena)),
              "Hash size: 2, dataSize: 0, longest list: 0\n0\t\n1\t\n2\t\n\n");
    EdgeTable table(3, arena);
    table.insert({1, 2});
    table.insert({4, 6});
    table.insert({1, 2});
    EXPECT_EQ(dumped(table), "Hash size: 3, dataSize: 3, longest list: 2\n"
                             "0\t\n"
                             "1\t(1, 2), (1, 2), \n"
                             "2\t(4, 6), \n"
                             "3\t\n"
                             "\n");
}

TEST_F(HashTableTest, ATableWithoutBucketsFindsNothingAndTakesNothing) {
    EdgeTable table(0, arena);
    EXPECT_EQ(table.find({1, 1}), table.end());
    EXPECT_EQ(table.longestList(), 0u);
    EXPECT_DEATH(table.insert({1, 1}), "");
}

} // namespace
