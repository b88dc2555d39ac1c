// The data-flow solver: liveness (backward, union) and available expressions (forward,
// intersection) on random graphs against a naive fixed point, the sweeps of an acyclic graph,
// the initial sets of the root and the other blocks, and one propagation per block.

#include "compiler/ici/DataFlow.h"
#include "compiler/ici/tests/GraphFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

namespace QOR::ICI::Testing {
namespace {

using LCG::AnnotationDFA;
using SHL::VectorSet;

// Solves data-flow problems on small graphs and compares the IN and OUT sets the solver leaves
// with those of a plain iteration over the same equations. A Problem draws GEN and KILL over the
// numbers 0 to 39 and attaches an annotation to each block, so it has to be built once the blocks
// exist and must outlive the solving. A Client passes those sets to the solver variant it derives
// from and notes initial set sizes, sweeps and propagations as the solver calls it. Random graphs
// check the fixed point, and one fixed diamond checks sweep counts, initial sets and the dump.
constexpr unsigned kUniverse = 40;

// Random GEN and KILL sets for every block, and the sets attached as the solver wants them.
class Problem {
public:
    Problem(GraphFixture &g, unsigned seed) : g_(g) {
        std::mt19937 random(seed);
        CFG &graph = g.graph();
        for (int i = 1; i <= graph.blocksCount(); ++i) {
            Block *b = graph.getBlockByNum(i);
            // A deque keeps references to its elements valid when it grows at the end, so the
            // addresses handed to setAnnotation stay good while later blocks are added; a vector
            // would move the annotations.
            AnnotationDFA &a = annotations_.emplace_back();
            a.in = set();
            a.out = set();
            a.gen = set();
            a.kill = set();
            for (unsigned n = 0; n < kUniverse; ++n) {
                // One draw decides both sets: 0 puts the number in GEN, 1 in KILL and 2 to 5 in
                // neither, so no number is in both sets of a block.
                unsigned pick = random() % 6;
                if (pick == 0)
                    genOf_[b].push_back(n);
                else if (pick == 1)
                    killOf_[b].push_back(n);
            }
            b->setAnnotation(&a);
        }
    }
    // The annotations die with this object while the graph lives on, so the blocks must not keep
    // pointing at them.
    ~Problem() {
        for (int i = 1; i <= g_.graph().blocksCount(); ++i)
            g_.graph().getBlockByNum(i)->setAnnotation(nullptr);
    }

    // The solver, through Client, and the naive iteration both take their sets from here, so the
    // two solve the same equations. A block that drew nothing gets an empty list from the map.
    void initGenKill(Block *b, VectorSet &gen, VectorSet &kill) {
        gen.clear();
        kill.clear();
        for (unsigned n : genOf_[b])
            gen.insertNum(n);
        for (unsigned n : killOf_[b])
            kill.insertNum(n);
    }
    // Nothing deletes these sets singly; they lie in the arena member, so a pointer to one must
    // not be used after the Problem is gone.
    VectorSet *set() { return new (arena_) VectorSet(arena_, kUniverse); }

private:
    GraphFixture &g_;
    MMF::Arena arena_{runChunks()};
    std::deque<AnnotationDFA> annotations_;
    std::map<Block *, std::vector<unsigned>> genOf_, killOf_;
};

// A client over the problem's sets that records what the tests look at.
template <class Base> class Client : public Base {
public:
    Client(CFG *graph, Problem &problem) : Base(graph), problem_(problem) {}

    void initGenKill(Block *b, VectorSet &gen, VectorSet &kill) override {
        problem_.initGenKill(b, gen, kill);
    }
    // The sizes are taken on the first call for a block and before the base computes anything, so
    // they show the sets as the solver initialised them.
    void confluence(Block *b) override {
        if (firstIn.count(b) == 0) {
            firstIn[b] = this->in(b).size();
            firstOut[b] = this->out(b).size();
        }
        Base::confluence(b);
    }
    // Index 1 stands for the whole sweep: a sweep that passes it once adds one to the count.
    bool transfer(int i) override {
        sweeps += i == 1;
        return Base::transfer(i);
    }
    void propagate(Block *b) override { ++propagated[b]; }

    int sweeps = 0;
    std::map<Block *, unsigned> firstIn, firstOut;
    std::map<Block *, int> propagated;

private:
    Problem &problem_;
};

using Sets = std::map<Block *, std::pair<VectorSet *, VectorSet *>>;

// The fixed point by the equations, sweeping in build order until nothing changes.
void naiveFixedPoint(CFG &graph, Problem &problem, bool forward, bool intersection, Sets &sets) {
    int n = graph.blocksCount();
    std::map<Block *, std::pair<VectorSet *, VectorSet *>> genKill;
    for (int i = 1; i <= n; ++i) {
        Block *b = graph.getBlockByNum(i);
        VectorSet *in = problem.set(), *out = problem.set(), *gen = problem.set(),
                  *kill = problem.set();
        problem.initGenKill(b, *gen, *kill);
        genKill[b] = {gen, kill};
        // Intersection has to start from full sets, the complement of new empty ones. Starting
        // empty, a loop's back edge would hold the meet at its header empty for good.
        if (intersection) {
            in->doComplement(*in);
            out->doComplement(*out);
        }
        sets[b] = {in, out};
    }
    // The root's entry set is the boundary condition: it is emptied here and skipped by the meet
    // below, even if edges lead into the root.
    Block *root = forward ? graph.getStartBlock() : graph.getEndBlock();
    (forward ? sets[root].first : sets[root].second)->clear();
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 1; i <= n; ++i) {
            Block *b = graph.getBlockByNum(i);
            // Entry is the side where values arrive, IN going forward and OUT going backward; the
            // rest of the loop needs no other notion of direction.
            VectorSet &entry = forward ? *sets[b].first : *sets[b].second;
            VectorSet &exit = forward ? *sets[b].second : *sets[b].first;
            if (b != root) {
                // The meet begins with the neutral element, full for intersection and empty for
                // union, so the first neighbour's set passes through unchanged.
                VectorSet *meet = problem.set();
                if (intersection)
                    meet->doComplement(*meet);
                for (const Edge *e : forward ? b->predEdges() : b->succEdges()) {
                    Block *other = forward ? e->source : e->target;
                    VectorSet &from = forward ? *sets[other].second : *sets[other].first;
                    if (intersection)
                        meet->doIntersect(*meet, from);
                    else
                        meet->doUnion(*meet, from);
                }
                entry.copy(*meet);
            }
            // Computes exit = GEN + (entry - KILL), with KILL passed before GEN. The |= still
            // evaluates the call when changed is already true, so a sweep updates each block.
            changed |= exit.doDifferenceUnion(entry, *genKill[b].second, *genKill[b].first);
        }
    }
}

// The two flags steer only the naive side and must describe the same direction and meet as
// Variant.
template <class Variant> void expectFixedPoint(unsigned seed, bool forward, bool intersection) {
    GraphFixture g;
    g.randomGraph(seed, 2 + int(seed % 19));
    g.graph().makeOrder(); // the solver's own numbering: blocks and edges as it will see them
    Problem problem(g, seed);
    Client<Variant> client(&g.graph(), problem);
    client.dfa();
    Sets expected;
    naiveFixedPoint(g.graph(), problem, forward, intersection, expected);
    for (auto &[b, pair] : expected) {
        EXPECT_TRUE(client.in(b).equal(*pair.first)) << "seed " << seed << " " << g.name(b);
        EXPECT_TRUE(client.out(b).equal(*pair.second)) << "seed " << seed << " " << g.name(b);
        EXPECT_EQ(client.propagated[b], 1);
    }
}

TEST(DataFlow, LivenessMatchesTheNaiveFixedPoint) {
    // Stops after the first failing seed, so the messages concern a single graph.
    for (unsigned seed = 1; seed <= 150 && !testing::Test::HasFailure(); ++seed)
        expectFixedPoint<LCG::BackwardOrDataFlow>(seed, false, false);
}

TEST(DataFlow, AvailableExpressionsMatchTheNaiveFixedPoint) {
    for (unsigned seed = 1; seed <= 150 && !testing::Test::HasFailure(); ++seed)
        expectFixedPoint<LCG::ForwardAndDataFlow>(seed, true, true);
}

TEST(DataFlow, OtherVariantsMatchTheNaiveFixedPoint) {
    for (unsigned seed = 1; seed <= 60 && !testing::Test::HasFailure(); ++seed) {
        expectFixedPoint<LCG::ForwardOrDataFlow>(seed, true, false);
        expectFixedPoint<LCG::BackwardAndDataFlow>(seed, false, true);
    }
}

// D joins two paths and A splits into two, so there is a real meet in either direction, and no
// cycle delays the result.
class DataFlowShapes : public testing::Test, public GraphFixture {
protected:
    // start -> A -> {B, C} -> D -> end
    void SetUp() override {
        a = block("A");
        Block *b = block("B"), *c = block("C");
        d = block("D");
        edge(start(), a);
        edge(a, b);
        edge(a, c);
        edge(b, d);
        edge(c, d);
        edge(d, end());
    }
    Block *a = nullptr, *d = nullptr;
};

TEST_F(DataFlowShapes, AcyclicGraphSettlesInTwoSweeps) {
    Problem problem(*this, 7);
    Client<LCG::ForwardOrDataFlow> forward(&graph(), problem);
    forward.dfa();
    // The first sweep reaches the final sets, since without a cycle each block can follow those it
    // depends on; the second finds no change.
    EXPECT_EQ(forward.sweeps, 2);
    Client<LCG::BackwardAndDataFlow> backward(&graph(), problem);
    backward.dfa();
    EXPECT_EQ(backward.sweeps, 2);
    for (int i = 1; i <= graph().blocksCount(); ++i)
        EXPECT_EQ(backward.propagated[graph().getBlockByNum(i)], 1);
}

TEST_F(DataFlowShapes, RootSetStartsEmptyAndTheOthersAsTheVariantSays) {
    Problem problem(*this, 3);
    Client<LCG::ForwardAndDataFlow> forward(&graph(), problem);
    forward.dfa();
    EXPECT_EQ(forward.firstIn[start()], 0u);
    EXPECT_EQ(forward.firstIn[a], kUniverse);
    EXPECT_EQ(forward.firstIn[end()], kUniverse);
    EXPECT_EQ(forward.in(start()).size(), 0u);
    Client<LCG::ForwardOrDataFlow> union_(&graph(), problem);
    union_.dfa();
    EXPECT_EQ(union_.in(start()).size(), 0u);
    EXPECT_EQ(union_.firstIn[d], 0u);
    // Backward: the end block's OUT is emptied before the first sweep although the variant
    // starts every set full.
    Client<LCG::BackwardAndDataFlow> backward(&graph(), problem);
    backward.dfa();
    EXPECT_EQ(backward.firstOut[end()], 0u);
    EXPECT_EQ(backward.firstOut[d], kUniverse);
}

TEST_F(DataFlowShapes, DumpWritesEveryBlocksSetsInSolverOrder) {
    Problem problem(*this, 5);
    Client<LCG::BackwardOrDataFlow> backward(&graph(), problem);
    backward.dfa();
    std::ostringstream out;
    backward.dump(out);
    // rfind with position 0 can match only at the very beginning, which makes this a prefix test.
    // Going backward the end block comes first, and of the six blocks the start block comes last.
    EXPECT_EQ(out.str().rfind("Block: (5,1)  END BLOCK:\nIN Set:\n{ ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("OUT Set:\n{ }\nGEN Set:\n"), std::string::npos);
    EXPECT_NE(out.str().find("-------------\nBlock: (1,6)  START BLOCK:\n"), std::string::npos);
}

} // namespace
} // namespace QOR::ICI::Testing
