// Dominator and post-dominator trees and their frontiers: random graphs against a brute-force
// oracle (b dominates c when c cannot be reached from the root without passing b), a sample whose
// trees this machine's LLVM opt printed, the small shapes with known answers, a chain deep
// enough to overflow a recursive walk, and the blocks' annotations kept.

#include "compiler/ici/Dominators.h"
#include "compiler/ici/tests/GraphFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

// Checks dominator and post-dominator trees and frontiers against the definition worked out by
// brute force, against trees known from elsewhere, and on small shapes. A test builds its graph
// from blocks and edges, runs calculateDominators or calculatePostDominators, and only then reads
// the nodes hung on the blocks, which the helpers here turn into names. A flag runs through
// helpers and oracle alike: true means the tree rooted at the start block, false the one rooted at
// the end block with the edges followed backward. The oracle reads the graph's edges when it is
// built, so it is made after the calculation it judges.
class Dominators : public testing::Test, public GraphFixture {
protected:
    DomNode *node(Block *b, bool forward) {
        return forward ? b->getDomNode() : b->getPostDomNode();
    }
    std::string idom(Block *b, bool forward = true) {
        return name(node(b, forward)->immediateDominator);
    }
    std::set<std::string> frontier(Block *b, bool forward = true) {
        std::set<std::string> names;
        for (Block *f : node(b, forward)->frontier)
            names.insert(name(f));
        return names;
    }
};

// The answers by definition, over the graph as it stands (after makeOrder's edges).
class Oracle {
public:
    // Runs one graph search for each ordered pair of distinct blocks, which is affordable only
    // because the random graphs are small. In a diamond B, {C, D}, E, leaving out C still reaches
    // E through D, so C does not dominate E; leaving out B cuts E off, so B does.
    Oracle(CFG &graph, bool forward) : forward_(forward) {
        for (int i = 1; i <= graph.blocksCount(); ++i)
            blocks_.push_back(graph.getBlockByNum(i));
        root_ = forward ? graph.getStartBlock() : graph.getEndBlock();
        for (Block *b : blocks_)
            for (Block *c : blocks_)
                dominates_[{b, c}] = b == c || !reachableWithout(c, b);
    }

    // The map is const here, so at() is used: it throws for a pair outside the graph instead of
    // adding one.
    bool dominates(Block *b, Block *c) const { return dominates_.at({b, c}); }

    // The strict dominator of c that all its other strict dominators dominate.
    Block *idom(Block *c) const {
        for (Block *d : blocks_) {
            if (d == c || !dominates(d, c))
                continue;
            // With strict dominators start and B for the join E, start is rejected because B
            // dominates E but not start, and B is left. The root has no strict dominator, so the
            // search falls through to nullptr, the value its node is expected to hold.
            bool closest = true;
            for (Block *e : blocks_)
                if (e != c && e != d && dominates(e, c) && !dominates(e, d))
                    closest = false;
            if (closest)
                return d;
        }
        return nullptr;
    }

    // y such that b dominates a predecessor of y but does not strictly dominate y.
    std::set<Block *> frontier(Block *b) const {
        std::set<Block *> result;
        for (Block *y : blocks_)
            for (const Edge *e : forward_ ? y->predEdges() : y->succEdges()) {
                Block *p = forward_ ? e->source : e->target;
                // The test b == y is needed because a block dominates itself: without it a loop
                // header could never be in its own frontier, although it dominates the source of
                // its back edge.
                if (dominates(b, p) && (b == y || !dominates(b, y)))
                    result.insert(y);
            }
        return result;
    }

private:
    bool reachableWithout(Block *target, Block *avoided) const {
        // No path avoids the root, so the root comes out as dominating each block, itself
        // included.
        if (root_ == avoided)
            return false;
        std::set<Block *> seen{root_};
        std::vector<Block *> work{root_};
        while (!work.empty()) {
            Block *b = work.back();
            work.pop_back();
            if (b == target)
                return true;
            for (const Edge *e : forward_ ? b->succEdges() : b->predEdges()) {
                Block *next = forward_ ? e->target : e->source;
                // The avoided block is tested first and so never enters seen. The insertion
                // succeeds only once per block, which bounds the work and ends the walk on cycles.
                if (next != avoided && seen.insert(next).second)
                    work.push_back(next);
            }
        }
        return false;
    }

    bool forward_;
    Block *root_;
    std::vector<Block *> blocks_;
    std::map<std::pair<Block *, Block *>, bool> dominates_;
};

void expectAsOracle(GraphFixture &g, bool forward, unsigned seed) {
    Oracle oracle(g.graph(), forward);
    CFG &graph = g.graph();
    for (int i = 1; i <= graph.blocksCount(); ++i) {
        Block *b = graph.getBlockByNum(i);
        DomNode *n = forward ? b->getDomNode() : b->getPostDomNode();
        // A missing node leaves only this function, before the node is read; the caller then sees
        // the failure and stops.
        ASSERT_NE(n, nullptr) << "seed " << seed << " block " << g.name(b);
        EXPECT_EQ(n->immediateDominator, oracle.idom(b)) << "seed " << seed << " " << g.name(b);
        std::set<Block *> frontier(n->frontier.begin(), n->frontier.end());
        // Building the set drops duplicates, so equal sizes mean that the node lists each frontier
        // block once.
        EXPECT_EQ(frontier.size(), n->frontier.size());
        EXPECT_EQ(frontier, oracle.frontier(b)) << "seed " << seed << " " << g.name(b);
        // Checks the links from both ends: a block listed as a child has to name b as its
        // immediate dominator.
        for (Block *child : n->children) {
            DomNode *c = forward ? child->getDomNode() : child->getPostDomNode();
            EXPECT_EQ(c->immediateDominator, b);
        }
    }
}

TEST(DominatorsRandom, TreesAndFrontiersMatchTheDefinition) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        GraphFixture g;
        // The size argument runs from 2 to 24 with the seed.
        g.randomGraph(seed, 2 + int(seed % 23));
        g.graph().calculateDominators();
        expectAsOracle(g, true, seed);
        g.graph().calculatePostDominators();
        expectAsOracle(g, false, seed);
        if (testing::Test::HasFailure())
            return;
    }
}

// The graph of this function, with opt's trees (opt -passes='print<domtree>,print<postdomtree>')
// and its virtual exit node standing for the end block:
//   entry: br a; a: br b, c; b: br d, e; c: br f; d: br g; e: br g, a; f: br f, h; g: br h;
//   h: br a, exit; exit: ret
TEST_F(Dominators, SampleAgreesWithLlvmOpt) {
    std::map<std::string, Block *> b;
    for (const char *label : {"a", "b", "c", "d", "e", "f", "g", "h", "exit"})
        b[label] = block(label);
    edge(start(), b["a"]);
    const char *edges[][2] = {{"a", "b"}, {"a", "c"}, {"b", "d"},   {"b", "e"}, {"c", "f"},
                              {"d", "g"}, {"e", "g"}, {"e", "a"},   {"f", "f"}, {"f", "h"},
                              {"g", "h"}, {"h", "a"}, {"h", "exit"}};
    for (auto &e : edges)
        edge(b[e[0]], b[e[1]]);
    edge(b["exit"], end());
    graph().calculateDominators();
    graph().calculatePostDominators();
    // The join g is reached through d and e, which part at b, so b is its dominator. The block h
    // is reached through f and through g, whose paths part as early as a.
    const std::map<std::string, std::string> dom = {{"a", "start"}, {"b", "a"}, {"d", "b"},
                                                    {"g", "b"},     {"e", "b"}, {"h", "a"},
                                                    {"exit", "h"},  {"c", "a"}, {"f", "c"}};
    // Going back to a from e or h only delays the exit: each way out passes h, so h post-dominates
    // a, b and e directly.
    const std::map<std::string, std::string> postdom = {{"exit", "end"}, {"h", "exit"}, {"f", "h"},
                                                        {"c", "f"},      {"a", "h"},    {"e", "h"},
                                                        {"b", "h"},      {"g", "h"},    {"d", "g"}};
    for (auto &[block, dominator] : dom)
        EXPECT_EQ(idom(b[block]), dominator) << block;
    for (auto &[block, dominator] : postdom)
        EXPECT_EQ(idom(b[block], false), dominator) << block;
    EXPECT_EQ(idom(start(), false), "a");
}

// With a single path there is no join or split, so the frontiers are empty both ways. The root of
// each tree has no immediate dominator, which the helper shows as "null".
TEST_F(Dominators, ChainHasEmptyFrontiers) {
    Block *a = block("A");
    edge(start(), a);
    edge(a, end());
    graph().calculateDominators();
    graph().calculatePostDominators();
    EXPECT_EQ(idom(start()), "null");
    EXPECT_EQ(idom(a), "start");
    EXPECT_EQ(idom(end()), "A");
    EXPECT_EQ(idom(start(), false), "A");
    EXPECT_EQ(idom(a, false), "end");
    EXPECT_EQ(idom(end(), false), "null");
    for (Block *x : {start(), a, end()}) {
        EXPECT_TRUE(frontier(x).empty());
        EXPECT_TRUE(frontier(x, false).empty());
    }
}

TEST_F(Dominators, DiamondJoinsInItsFrontier) {
    Block *b = block("B"), *c = block("C"), *d = block("D"), *e = block("E");
    edge(start(), b);
    edge(b, c);
    edge(b, d);
    edge(c, e);
    edge(d, e);
    edge(e, end());
    graph().calculateDominators();
    graph().calculatePostDominators();
    EXPECT_EQ(frontier(c), std::set<std::string>{"E"});
    EXPECT_EQ(frontier(d), std::set<std::string>{"E"});
    EXPECT_EQ(idom(e), "B");
    EXPECT_EQ(idom(b, false), "E");
    // Backward, B is where the paths meet: C post-dominates itself, a successor of B, but not B,
    // which can also leave through D.
    EXPECT_EQ(frontier(c, false), std::set<std::string>{"B"});
    // The children stand in the graph's postorder.
    std::vector<std::string> children;
    for (Block *child : b->getDomNode()->children)
        children.push_back(name(child));
    // The depth-first walk goes from B through C to E, so E is finished first, then C, then D.
    EXPECT_EQ(children, (std::vector<std::string>{"E", "C", "D"}));
}

TEST_F(Dominators, LoopHeaderIsInItsOwnFrontier) {
    Block *h = block("H"), *l = block("L");
    edge(start(), h);
    edge(h, l);
    edge(l, h);
    edge(h, end());
    graph().calculateDominators();
    // L is the source of an edge to H without dominating H. H dominates L and so meets its own
    // back edge.
    EXPECT_EQ(frontier(l), std::set<std::string>{"H"});
    EXPECT_EQ(frontier(h), std::set<std::string>{"H"});
}

TEST_F(Dominators, ExitlessLoopGetsPostDominatorsThroughItsImpossibleEdge) {
    Block *a = block("A"), *l = block("L"), *m = block("M");
    edge(start(), a);
    edge(a, end());
    edge(a, l);
    edge(l, m);
    edge(m, l);
    graph().calculatePostDominators();
    for (Block *x : {start(), a, l, m, end()})
        EXPECT_NE(x->getPostDomNode(), nullptr) << name(x);
    // L and M have no way out of their own, and the expected tree is that of an added edge from M
    // to the end. L can only go on to M, while A reaches the end directly or through the loop, so
    // the end is its nearest common point.
    EXPECT_EQ(idom(m, false), "end");
    EXPECT_EQ(idom(l, false), "M");
    EXPECT_EQ(idom(a, false), "end");
}

TEST_F(Dominators, AnnotationsAreKeptAndNodesRenewed) {
    AnnotationBlock mine;
    Block *a = block("A");
    edge(start(), a);
    edge(a, end());
    a->setAnnotation(&mine);
    graph().calculateDominators();
    DomNode *first = a->getDomNode();
    graph().calculateDominators();
    graph().calculatePostDominators();
    EXPECT_EQ(a->getAnnotation(), &mine);
    EXPECT_EQ(start()->getAnnotation(), nullptr);
    // A second calculation makes new nodes, so a DomNode pointer must be fetched again after each
    // one.
    EXPECT_NE(a->getDomNode(), first);
}

TEST_F(Dominators, DumpWritesTheTreeWithFrontiers) {
    Block *h = block("HEAD"), *l = block("L");
    edge(start(), h);
    edge(h, l);
    edge(l, h);
    edge(h, end());
    std::ostringstream before;
    // Before any calculation the dump still works: it shows the start block with index 0 and says
    // that the frontier is missing.
    graph().dumpDominators(before, true);
    EXPECT_EQ(before.str(), "\n\tBlock index = 0 (  START BLOCK: )\n\tDominance Frontier = "
                            "Not calculated.\n\n");
    graph().calculateDominators();
    std::ostringstream out, data;
    graph().dumpDominators(out, true);
    // The calculation numbers the blocks from 1, and the frontiers are written as these numbers.
    // Each level of the tree is indented one tab further.
    EXPECT_EQ(out.str(), "\n\tBlock index = 1 (  START BLOCK: )\n\tDominance Frontier = "
                         "\n\t\tBlock index = 2 (  \"HEAD\" )\n\t\tDominance Frontier =  2, "
                         "\n\t\t\tBlock index = 3 (  \"L\" )\n\t\t\tDominance Frontier =  2, "
                         "\n\t\t\tBlock index = 4 (  END BLOCK: )\n\t\t\tDominance Frontier = "
                         "\n");
    computeDominators(graph(), true, [&](const DominatorData &d) { d.dumpDomInfo(data); });
    EXPECT_NE(data.str().find("HEAD(2)\t\tROOT-1\tROOT-1\tROOT-1\t"), std::string::npos)
        << data.str();
    EXPECT_NE(data.str().find("L(3)\t\tHEAD-2\t"), std::string::npos);
}

// Depth-first walks, compression and the frontier walk keep their own stacks.
TEST_F(Dominators, HundredThousandBlockChain) {
    const int count = 100000;
    Block *previous = chain(count);
    edge(previous, end());
    // Closes the chain into one loop. Each chain block dominates the last one, whose new edge
    // leads to the first, so the first is in the frontier of them all.
    edge(previous, start()->succEdges().front()->target);
    graph().calculateDominators();
    graph().calculatePostDominators();
    EXPECT_EQ(end()->getDomNode()->immediateDominator, previous);
    EXPECT_EQ(start()->getPostDomNode()->immediateDominator, start()->succEdges().front()->target);
    Block *first = start()->succEdges().front()->target;
    // The one entry is the block itself, put there by the edge from the end of the chain.
    EXPECT_EQ(first->getDomNode()->frontier.size(), 1u);
}

} // namespace
} // namespace QOR::ICI::Testing
