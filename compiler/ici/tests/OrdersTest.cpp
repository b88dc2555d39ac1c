// Block orders: depth-first numbers and descendants, the removal of unreachable blocks, the
// impossible edges out of loops without exit, back edges, exact numbers past 16 bits, and the
// splitting of critical edges, which leaves impossible edges and edges into the end block alone.

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/tests/GraphFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace QOR::ICI::Testing {
namespace {

class Orders : public testing::Test, public GraphFixture {
protected:
    std::string order(Block *(CFG::*at)(int) const) {
        std::string names;
        for (int i = 1; i <= graph().blocksCount(); ++i)
            names += (names.empty() ? "" : " ") + name((graph().*at)(i));
        return names;
    }
    int impossibleEdges() {
        int count = 0;
        for (const Edge *e : end()->predEdges())
            count += e->type == edgeImpossible;
        return count;
    }
};

TEST_F(Orders, ChainNumbersPreorderPostorderAndDescendants) {
    Block *a = block("A");
    edge(start(), a);
    edge(a, end());
    EXPECT_EQ(graph().makeOrder(), 3);
    EXPECT_EQ(order(&CFG::blockPreorder), "start A end");
    EXPECT_EQ(order(&CFG::blockPostOrder), "end A start");
    EXPECT_EQ(order(&CFG::blockOrder), "start A end");
    EXPECT_EQ(order(&CFG::blockRPreorder), "end A start");
    EXPECT_EQ(start()->descendants(), 3u);
    EXPECT_EQ(a->descendants(), 2u);
    EXPECT_EQ(end()->descendants(), 1u);
    EXPECT_EQ(impossibleEdges(), 0);
}

TEST_F(Orders, FreshGraphGetsAnImpossibleEdgeFromStartToEnd) {
    EXPECT_EQ(graph().makeOrder(), 2);
    ASSERT_EQ(start()->succEdges().size(), 1u);
    EXPECT_EQ(start()->succEdges().front()->target, end());
    EXPECT_EQ(start()->succEdges().front()->type, edgeImpossible);
}

TEST_F(Orders, UnreachableBlocksGoAndTheirLabelsComeUnbound) {
    Block *a = block("A");
    Block *lost = block("LOST");
    Block *lost2 = block("LOST2");
    Block *b = block("B");
    edge(start(), a);
    edge(a, b);
    edge(b, end());
    edge(lost, lost2);
    edge(lost2, lost);
    edge(lost2, b);
    Expr lostLabel = lost->getFirstLabel();
    EXPECT_EQ(graph().makeOrder(), 4);
    EXPECT_EQ(graph().blocksCount(), 4);
    EXPECT_FALSE(table().isBlockLabel(lostLabel));
    EXPECT_EQ(b->predEdges().size(), 1u);
    for (int i = 1; i <= graph().blocksCount(); ++i)
        EXPECT_EQ(graph().getBlockByNum(i)->index(), i);
    EXPECT_EQ(order(&CFG::blockPreorder), "start A B end");
}

TEST_F(Orders, LoopsWithoutExitGetOneImpossibleEdgeFromTheirHighestBlock) {
    Block *a = block("A");
    Block *l1 = block("L1");
    Block *l2 = block("L2");
    Block *m1 = block("M1");
    Block *m2 = block("M2");
    edge(start(), a);
    edge(a, end());
    edge(a, l1);
    edge(l1, l2);
    edge(l2, l1);
    edge(a, m1);
    edge(m1, m2);
    edge(m2, m1);
    EXPECT_EQ(graph().makeOrder(), 7);
    ASSERT_EQ(impossibleEdges(), 2);
    EXPECT_EQ(m2->succEdges().back()->type, edgeImpossible);
    EXPECT_EQ(l2->succEdges().back()->type, edgeImpossible);
    std::ostringstream dump;
    m2->dumpEdges(dump);
    EXPECT_NE(dump.str().find("from \"M2\" to END BLOCK:, impossible"), std::string::npos);
    // Once reachable, nothing more is added.
    graph().makeOrder();
    EXPECT_EQ(impossibleEdges(), 2);
}

// The scan goes on below a loop it has just given an exit; restarting it from the top, as a
// plain reading would, finds the same blocks in the same order.
TEST(OrdersRandom, InfiniteLoopsAsByRestartingTheScan) {
    int withSeveral = 0; // graphs that needed more than one impossible edge
    for (unsigned seed = 1; seed <= 200; ++seed) {
        GraphFixture g;
        g.randomGraph(seed, 3 + int(seed % 30));
        CFG &graph = g.graph();
        int n = graph.blocksCount();
        std::vector<std::vector<int>> preds(std::size_t(n + 1));
        for (int i = 1; i <= n; ++i)
            for (const Edge *e : graph.getBlockByNum(i)->predEdges())
                preds[std::size_t(i)].push_back(e->source->index());
        std::vector<bool> marked(std::size_t(n + 1), false);
        auto mark = [&](int from) {
            std::vector<int> work{from};
            marked[std::size_t(from)] = true;
            while (!work.empty()) {
                int b = work.back();
                work.pop_back();
                for (int p : preds[std::size_t(b)])
                    if (!marked[std::size_t(p)]) {
                        marked[std::size_t(p)] = true;
                        work.push_back(p);
                    }
            }
        };
        mark(g.end()->index());
        std::vector<int> expected;
        for (int i = n; i >= 1; --i)
            if (!marked[std::size_t(i)]) {
                expected.push_back(i);
                mark(i);
                i = n + 1;
            }
        graph.findInfiniteLoops();
        std::vector<int> found;
        for (const Edge *e : g.end()->predEdges())
            if (e->type == edgeImpossible)
                found.push_back(e->source->index());
        ASSERT_EQ(found, expected) << "seed " << seed;
        withSeveral += found.size() > 1;
    }
    EXPECT_GT(withSeveral, 50);
}

TEST_F(Orders, BackEdgesIncludingSelfLoopsAndFlagsStaySet) {
    Block *h = block("H");
    Block *body = block("BODY");
    edge(start(), h);
    Edge *self = edge(h, h);
    edge(h, body);
    Edge *back = edge(body, h);
    Edge *forward = edge(h, end());
    graph().makeOrder();
    EXPECT_TRUE(self->backEdge);
    EXPECT_TRUE(back->backEdge);
    EXPECT_FALSE(forward->backEdge);
    EXPECT_FALSE(start()->succEdges().front()->backEdge);
    // Retargeting the loop makes BODY -> H an edge to an ancestor no more; the flag stays.
    graph().deleteEdge(start(), h);
    edge(start(), body);
    graph().makeOrder();
    EXPECT_TRUE(back->backEdge);
}

// A chain longer than 65,535 blocks keeps exact numbers (and needs no deep recursion).
TEST_F(Orders, SeventyThousandBlocksNumberExactly) {
    const int count = 70000;
    Block *previous = chain(count);
    edge(previous, end());
    EXPECT_EQ(graph().makeOrder(), count + 2);
    Block *last = end()->predEdges().front()->source;
    EXPECT_EQ(last->preIndex(), uint32_t(count + 1));
    EXPECT_EQ(last->postIndex(), 2u);
    EXPECT_EQ(start()->descendants(), uint32_t(count + 2));
    EXPECT_EQ(graph().blockPreorder(count + 1), last);
    EXPECT_EQ(graph().blockOrder(count + 2), end());
}

class Splitting : public Orders {
protected:
    // A with a branch to C and D, B jumping to C: A -> C is the one critical edge.
    void SetUp() override {
        a = block("A");
        b = block("B");
        c = block("C");
        d = block("D");
        edge(start(), a);
        edge(start(), b);
        critical = edge(a, c);
        edge(a, d);
        edge(b, c);
        edge(c, end());
        edge(d, end());
        at(a);
        generator.branch(1, c->getFirstLabel(), d->getFirstLabel(), 0, 0);
        at(b);
        generator.jumpToLabel(c->getFirstLabel(), 0, 0);
    }
    Operation *lastOperation(Block *x) { return x->instructionList().back()->firstOperation(); }

    Block *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Edge *critical = nullptr;
};

TEST_F(Splitting, CriticalEdgeGetsABlockWithALabelAndAJump) {
    int before = graph().blocksCount();
    graph().splitCriticalEdges(generator);
    ASSERT_EQ(graph().blocksCount(), before + 1);
    Block *n = graph().getBlockByNum(before + 1);
    ASSERT_EQ(n->getLabels().size(), 1u);
    Expr label = n->getFirstLabel();
    EXPECT_EQ(table().getBlockLabel(label), n);
    EXPECT_EQ(name(n), "L1");
    // A now branches to N, N jumps to C; the other edges are untouched.
    EXPECT_EQ(a->succEdges().back()->target, n);
    EXPECT_EQ(a->succEdges().back()->type, edgeNormal);
    ASSERT_EQ(n->succEdges().size(), 1u);
    EXPECT_EQ(n->succEdges().front()->target, c);
    EXPECT_EQ(lastOperation(a)->constExpr(0), label);
    EXPECT_EQ(lastOperation(a)->constExpr(1), d->getFirstLabel());
    EXPECT_EQ(lastOperation(n)->getOpcode(), HC::opJMPl);
    EXPECT_EQ(lastOperation(n)->constExpr(0), c->getFirstLabel());
    EXPECT_EQ(lastOperation(b)->constExpr(0), c->getFirstLabel());
    EXPECT_EQ(c->predEdges().size(), 2u);
}

TEST_F(Splitting, ImpossibleEdgesAndEdgesIntoTheEndBlockStay) {
    // D loops on itself without exit; C goes to end and back to A.
    graph().deleteEdge(d, end());
    edge(d, d);
    edge(c, a);
    graph().makeOrder(); // D -> end, impossible
    ASSERT_EQ(impossibleEdges(), 1);
    int before = graph().blocksCount();
    graph().splitCriticalEdges(generator);
    // Split, in the order the edges were made: start -> A, A -> C, A -> D, D -> D, C -> A; not
    // C -> end nor the impossible D -> end.
    ASSERT_EQ(graph().blocksCount(), before + 5);
    const char *targets[] = {"A", "C", "D", "D", "A"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(name(graph().getBlockByNum(before + 1 + i)->succEdges().front()->target),
                  targets[i]);
    for (const Edge *e : end()->predEdges())
        EXPECT_TRUE(e->source == c || e->source == d) << name(e->source);
    EXPECT_EQ(impossibleEdges(), 1);
}

} // namespace
} // namespace QOR::ICI::Testing
