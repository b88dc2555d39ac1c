// Tests of the sparse and bit-vector sets: membership and iteration order, the set algebra against
// a reference for every way an operand may alias the result, the dump texts, and the misuses that
// end the process.
#include "compiler/base/shell/Set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace QOR::SHL;
using QOR::MMF::Arena;
using QOR::MMF::ChunkPool;
using QOR::MMF::LinuxMemoryPool;

namespace {

using Members = std::set<unsigned>;

class SetTest : public ::testing::Test {
protected:
    LinuxMemoryPool heap;
    ChunkPool chunks{heap, true, 40896};
    Arena arena{chunks};
};

template <class S> void fill(S &set, const Members &members) {
    set.clear();
    for (unsigned n : members)
        set.insertNum(n);
}

template <class S> std::vector<unsigned> walk(const S &set) {
    std::vector<unsigned> visited;
    for (auto it = set.begin(); it; it.next())
        visited.push_back(it.getElem());
    return visited;
}

// The members by iteration, checked against size and isMember over the whole universe.
template <class S> Members members(const S &set, unsigned universe) {
    std::vector<unsigned> visited = walk(set);
    Members found(visited.begin(), visited.end());
    EXPECT_EQ(found.size(), visited.size()) << "a member visited twice";
    EXPECT_EQ(set.size(), visited.size());
    for (unsigned n = 0; n <= universe; ++n)
        EXPECT_EQ(set.isMember(n), found.count(n) == 1) << n;
    return found;
}

template <class S> std::string dumped(S &set) {
    std::ostringstream out;
    set.dump(out);
    return out.str();
}

Members unite(const Members &a, const Members &b) {
    Members r;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
    return r;
}

Members intersect(const Members &a, const Members &b) {
    Members r;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
    return r;
}

Members subtract(const Members &a, const Members &b) {
    Members r;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
    return r;
}

Members everything(unsigned universe) {
    Members all;
    for (unsigned n = 0; n < universe; ++n)
        all.insert(n);
    return all;
}

constexpr unsigned UNIVERSE = 70; // three words, the last one partly used

std::vector<Members> samples() {
    std::mt19937 random(7);
    std::vector<Members> result = {
        {}, {0}, {UNIVERSE - 1}, {0, 31, 32, 63, 64}, everything(UNIVERSE)};
    for (int i = 0; i < 4; ++i) {
        Members m;
        for (unsigned n = 0; n < UNIVERSE; ++n)
            if (random() % 3 == 0)
                m.insert(n);
        result.push_back(m);
    }
    return result;
}

// this := a op b for every pair of samples, with the result a fresh set holding other members,
// a, b, or a and b at once.
template <class S> void checkAlgebra(Arena &arena) {
    struct Op {
        const char *name;
        void (S::*apply)(const S &, const S &);
        Members (*expect)(const Members &, const Members &);
    } ops[] = {{"union", &S::doUnion, unite},
               {"intersect", &S::doIntersect, intersect},
               {"difference", &S::doDifference, subtract}};
    for (const Members &ma : samples())
        for (const Members &mb : samples())
            for (const Op &op : ops) {
                S a(arena, UNIVERSE), b(arena, UNIVERSE), r(arena, UNIVERSE);
                fill(r, {5, 40});
                fill(a, ma);
                fill(b, mb);
                (r.*op.apply)(a, b);
                EXPECT_EQ(members(r, UNIVERSE), op.expect(ma, mb)) << op.name << " fresh";
                (b.*op.apply)(a, b);
                EXPECT_EQ(members(b, UNIVERSE), op.expect(ma, mb)) << op.name << " into b";
                fill(b, mb);
                (a.*op.apply)(a, b);
                EXPECT_EQ(members(a, UNIVERSE), op.expect(ma, mb)) << op.name << " into a";
                fill(a, ma);
                (a.*op.apply)(a, a);
                EXPECT_EQ(members(a, UNIVERSE), op.expect(ma, ma)) << op.name << " with itself";
            }
    for (const Members &ma : samples()) {
        S a(arena, UNIVERSE), r(arena, UNIVERSE);
        fill(a, ma);
        fill(r, {5, 40});
        r.doComplement(a);
        EXPECT_EQ(members(r, UNIVERSE), subtract(everything(UNIVERSE), ma));
        a.doComplement(a);
        EXPECT_EQ(members(a, UNIVERSE), subtract(everything(UNIVERSE), ma));
    }
}

TEST_F(SetTest, SparseSetWalksFromTheLastSlotAndSortMakesItAscending) {
    SparseSet set(arena, 10);
    for (unsigned n : {5, 3, 9})
        set.insertNum(n);
    EXPECT_EQ(walk(set), (std::vector<unsigned>{9, 3, 5}));
    EXPECT_EQ(set.chooseMember(), 5u);
    set.sort();
    EXPECT_EQ(walk(set), (std::vector<unsigned>{3, 5, 9}));
    EXPECT_EQ(set.chooseMember(), 9u); // slot 0 holds the greatest
    EXPECT_EQ(members(set, 10), (Members{3, 5, 9}));
}

TEST_F(SetTest, SparseSetDeletionMovesTheLastMemberIntoTheHole) {
    SparseSet set(arena, 10);
    for (unsigned n : {5, 3, 9})
        set.insertNum(n);
    set.deleteNum(5);
    EXPECT_EQ(walk(set), (std::vector<unsigned>{3, 9}));
    EXPECT_EQ(set.chooseMember(), 9u);
    set.insertNum(3); // already a member
    set.deleteNum(7); // not a member
    EXPECT_EQ(walk(set), (std::vector<unsigned>{3, 9}));
    EXPECT_FALSE(set.isMember(10));

    SparseSet::Iterator none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.getElem(), 0u);
    none.next();
    EXPECT_FALSE(none);
}

TEST_F(SetTest, SparseSetMatchesAReferenceUnderRandomEdits) {
    constexpr unsigned universe = 100;
    std::mt19937 random(1);
    SparseSet set(arena, universe);
    Members reference;
    for (int step = 0; step < 3000; ++step) {
        unsigned n = random() % universe;
        switch (random() % 10) {
        case 0:
            if (random() % 20 == 0) {
                set.clear();
                reference.clear();
            } else {
                set.sort();
                std::vector<unsigned> visited = walk(set);
                ASSERT_TRUE(std::is_sorted(visited.begin(), visited.end()));
            }
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            set.deleteNum(n);
            reference.erase(n);
            break;
        default:
            set.insertNum(n);
            reference.insert(n);
        }
        if (step % 50 == 0) {
            ASSERT_EQ(members(set, universe), reference) << step;
        }
    }
}

TEST_F(SetTest, SparseSetSortOrdersAnyArrangement) {
    std::mt19937 random(3);
    SparseSet set(arena, 150 * 613); // reused: clearing leaves stale fields behind
    for (unsigned count = 0; count < 150; ++count) {
        std::vector<unsigned> values(count);
        std::iota(values.begin(), values.end(), 0);
        for (unsigned &v : values)
            v = v * 613 + random() % 613; // distinct, spread over the universe
        for (int arrangement = 0; arrangement < 3; ++arrangement) {
            if (arrangement == 1)
                std::reverse(values.begin(), values.end());
            if (arrangement == 2)
                std::shuffle(values.begin(), values.end(), random);
            set.clear();
            for (unsigned v : values)
                set.insertNum(v);
            set.sort();
            std::vector<unsigned> visited = walk(set);
            ASSERT_TRUE(std::is_sorted(visited.begin(), visited.end())) << count;
            ASSERT_EQ(visited.size(), count);
            for (unsigned v : values)
                ASSERT_TRUE(set.isMember(v)) << v;
        }
    }
}

TEST_F(SetTest, SparseSetAlgebraMatchesTheReference) { checkAlgebra<SparseSet>(arena); }

TEST_F(SetTest, VectorSetAlgebraMatchesTheReference) { checkAlgebra<VectorSet>(arena); }

TEST_F(SetTest, SparseDifferenceIntoItsSecondOperandGivesItsCopyBack) {
    SparseSet a(arena, 50), s(arena, 50);
    fill(a, {1, 2, 3, 4});
    fill(s, {2, 4, 6});
    void *position = arena.allocate(0, false);
    s.doDifference(a, s);
    EXPECT_EQ(members(s, 50), (Members{1, 3}));
    EXPECT_EQ(arena.allocate(0, false), position);
}

TEST_F(SetTest, CopiesAreDeepAndEqualityIgnoresOrder) {
    SparseSet a(arena, 40);
    fill(a, {1, 7, 30});
    Arena other(chunks);
    SparseSet copied(a, other);
    copied.insertNum(2);
    EXPECT_EQ(members(a, 40), (Members{1, 7, 30}));
    SparseSet b(arena, 40);
    for (unsigned n : {30, 1, 7})
        b.insertNum(n);
    EXPECT_TRUE(a.equal(b));
    EXPECT_FALSE(a.equal(copied));
    copied.copy(a); // fewer members than before
    EXPECT_EQ(members(copied, 40), (Members{1, 7, 30}));

    VectorSet v(arena, 40);
    fill(v, {0, 39});
    VectorSet w(v, other);
    w.deleteNum(0);
    EXPECT_FALSE(v.equal(w));
    w.copy(v);
    EXPECT_TRUE(v.equal(w));
    EXPECT_EQ(members(w, 40), (Members{0, 39}));
}

TEST_F(SetTest, VectorSetComplementStopsAtTheUniverse) {
    for (unsigned universe : {1u, 31u, 32u, 33u, 64u, 65u}) {
        VectorSet set(arena, universe);
        set.doComplement(set);
        EXPECT_EQ(members(set, universe), everything(universe)) << universe;
        EXPECT_EQ(set.size(), universe);
        set.doComplement(set);
        EXPECT_EQ(set.size(), 0u) << universe;
    }
}

TEST_F(SetTest, VectorSetWalksAscendingAndChoosesTheSmallest) {
    VectorSet set(arena, 70);
    EXPECT_TRUE(walk(set).empty());
    set.insertNum(0);
    EXPECT_EQ(walk(set), std::vector<unsigned>{0});
    fill(set, {69, 32, 31, 5});
    EXPECT_EQ(walk(set), (std::vector<unsigned>{5, 31, 32, 69}));
    EXPECT_EQ(set.chooseMember(), 5u);
    auto it = set.begin();
    for (int i = 0; i < 6; ++i)
        it.next(); // past the end stays at the end
    EXPECT_FALSE(it);
    EXPECT_EQ(it.getElem(), 0u);
    set.sort();
    EXPECT_EQ(walk(set), (std::vector<unsigned>{5, 31, 32, 69}));
}

TEST_F(SetTest, VectorSetImplyAndDifferenceUnionMatchTheReference) {
    const Members all = everything(UNIVERSE);
    for (const Members &ma : samples())
        for (const Members &mb : samples()) {
            VectorSet a(arena, UNIVERSE), b(arena, UNIVERSE), r(arena, UNIVERSE);
            fill(a, ma);
            fill(b, mb);
            r.doImply(a, b);
            EXPECT_EQ(members(r, UNIVERSE), intersect(subtract(all, ma), mb));

            // (a - b) | c, with c = b, into a fresh set, a, b, and a set already equal to it.
            const Members expect = unite(subtract(ma, mb), mb);
            fill(r, {5});
            EXPECT_EQ(r.doDifferenceUnion(a, b, b), expect != Members{5});
            EXPECT_EQ(members(r, UNIVERSE), expect);
            EXPECT_FALSE(r.doDifferenceUnion(a, b, b));
            EXPECT_EQ(b.doDifferenceUnion(a, b, b), expect != mb);
            EXPECT_EQ(members(b, UNIVERSE), expect);
            fill(b, mb);
            EXPECT_EQ(a.doDifferenceUnion(a, b, b), expect != ma);
            EXPECT_EQ(members(a, UNIVERSE), expect);
        }
}

TEST_F(SetTest, DumpsWriteRunsOfConsecutiveMembers) {
    struct {
        Members members;
        const char *text;
    } cases[] = {
        {{}, "{ }\n"}, {{0}, "{ 0 }\n"}, {{7, 1, 3, 2}, "{ 1-3 7 }\n"}, {{4, 5}, "{ 4-5 }\n"}};
    for (const auto &c : cases) {
        SparseSet sparse(arena, 20);
        for (unsigned n : c.members)
            sparse.insertNum(n);
        VectorSet bits(arena, 20);
        fill(bits, c.members);
        EXPECT_EQ(dumped(sparse), c.text);
        EXPECT_EQ(dumped(bits), c.text);
    }
}

TEST_F(SetTest, PrettyDumpBreaksTheLineAfterEveryTenthRunButTheLast) {
    auto pretty = [&](unsigned runs) {
        SparseSet set(arena, 100);
        for (unsigned i = runs; i-- > 0;)
            set.insertNum(2 * i);
        std::ostringstream out;
        set.dumpPretty(out);
        return out.str();
    };
    EXPECT_EQ(pretty(10), "{ 0 2 4 6 8 10 12 14 16 18 }\n");
    EXPECT_EQ(pretty(12), "{ 0 2 4 6 8 10 12 14 16 18 \n20 22 }\n");
    EXPECT_EQ(pretty(0), "{ }\n");
}

TEST_F(SetTest, MisuseEndsTheProcess) {
    SparseSet sparse(arena, 10);
    VectorSet bits(arena, 10);
    EXPECT_DEATH(sparse.insertNum(10), "");
    EXPECT_DEATH(sparse.deleteNum(10), "");
    EXPECT_DEATH(sparse.chooseMember(), "");
    EXPECT_DEATH(bits.insertNum(10), "");
    EXPECT_DEATH(bits.deleteNum(10), "");
    EXPECT_DEATH(bits.chooseMember(), "");
    EXPECT_DEATH(VectorSet(arena, 0), "");
}

} // namespace
