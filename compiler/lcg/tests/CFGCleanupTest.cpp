// CFG cleanup over high code: each rewrite on one block (branch folding, upward propagation of a
// branch, coalescing, removal of a block that only jumps), the blocks it leaves alone, and the
// cap on sweeps.

#include "compiler/lcg/CFGCleanup.h"
#include "compiler/ici/HighCode.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::ICI::Testing {
namespace {

using LCG::CFGClean;

// Runs the block rewrites on one block outside a sweep.
class Probe : public CFGClean {
public:
    // Fills in the function, graph and expression table that the block rewrites work on, so
    // doBlock can be called directly without a run of doOptimization.
    Probe(CompilationUnit &unit, InstGenerator &generator, Function &f)
        : CFGClean(&unit, &generator, nullptr) {
        function = &f;
        cfg = f.getCFG();
        exprTable = f.exprTable();
    }
};

class Cleanup : public testing::Test, public PassFixture {
protected:
    Expr label(Block *b) { return b->getFirstLabel(); }
    // Adds the operation and the matching edge together. The rewrites read both, so a jump whose
    // edge is missing or leads elsewhere would describe a broken graph.
    void jump(Block *from, Block *to, unsigned comment = 0) {
        at(from);
        generator.jumpToLabel(label(to), 0, comment);
        edge(from, to);
    }
    // The edge for the taken label is added first, and succs reports edges in that order.
    void branch(Block *from, Block *yes, Block *no, Expr src = 0, unsigned comment = 0) {
        at(from);
        generator.branch(5, label(yes), label(no), src, comment);
        edge(from, yes);
        edge(from, no);
    }
    void ret(Block *from) {
        at(from);
        generator.makeReturn(1, 0, 0, 0);
        edge(from, end());
    }
    // The mnemonics of the block's operations after its no-operation, "-" before a deleted one.
    std::string ops(Block *b) {
        std::string text;
        for (Operation *op : afterNop(b))
            text += std::string(text.empty() ? "" : " ") + (op->isCritical() ? "" : "-") +
                    op->details()->getOpcode();
        return text;
    }
    std::string succs(Block *b) {
        std::string text;
        for (Edge *e : b->succEdges())
            text += (text.empty() ? "" : " ") + name(e->target);
        return text;
    }
    // Order and visited marks are renewed before the rewrite, so marks left by an earlier call
    // cannot influence it and a mark found afterwards comes from this one.
    bool doBlock(Block *b) {
        graph().makeOrder();
        graph().clearVisited();
        return Probe(unit, generator, function).doBlock(b);
    }
};

TEST_F(Cleanup, BranchToOneTargetBecomesAJumpBeforeIt) {
    Block *a = block("A"), *t = block("T");
    edge(start(), a);
    Expr src = table().installSourceLine(7, 1, 2);
    // Both labels name T, which also gives two edges to it. One jump with one edge is left,
    // carrying over the branch's source line and comment number.
    branch(a, t, t, src, 321);
    ret(t);
    doBlock(a);
    EXPECT_EQ(ops(a), "JMPl -BR");
    EXPECT_EQ(succs(a), "T");
    // The block's first instruction is its no-operation, so the new jump is the one after it.
    Operation *made = (*std::next(a->instructionList().begin()))->firstOperation();
    EXPECT_EQ(made->getSourceLine(), src);
    EXPECT_EQ(made->getComment(), 321u);
    EXPECT_EQ(made->constExpr(0), label(t));
}

// S has two predecessors, A and B, so it cannot be absorbed into B. B gets its own copy of the
// branch in place of its jump, and S keeps the edge from A alone.
TEST_F(Cleanup, BranchAloneInTheTargetMovesUp) {
    Block *a = block("A"), *b = block("B"), *s = block("S"), *x = block("X"), *y = block("Y");
    edge(start(), a);
    branch(a, s, b);
    jump(b, s);
    branch(s, x, y);
    ret(x);
    ret(y);
    doBlock(b);
    EXPECT_EQ(ops(b), "BR -JMPl");
    EXPECT_EQ(succs(b), "X Y");
    EXPECT_EQ(s->predEdges().size(), 1u);
}

TEST_F(Cleanup, SuccessorWithOnePredecessorIsAbsorbed) {
    Block *a = block("A"), *s = block("S");
    edge(start(), a);
    at(a);
    generator.add(1, 10, 11, 12, 0, 0);
    jump(a, s);
    at(s);
    generator.sub(1, 13, 10, 12, 0, 0);
    ret(s);
    int blocks = graph().blocksCount();
    // The label is taken before the rewrite, because afterwards it belongs to A and no longer to
    // S.
    Expr absorbed = label(s);
    doBlock(a);
    EXPECT_EQ(ops(a), "ADD -JMPl SUB RTN");
    EXPECT_EQ(succs(a), "end");
    EXPECT_EQ(graph().blocksCount(), blocks - 1);
    EXPECT_TRUE(s->isVisited());
    // The successor's label names the block that holds its code now, after the block's own.
    EXPECT_EQ(graph().findBlockByLabel(absorbed), a);
    EXPECT_EQ(table().getBlockLabel(absorbed), a);
    EXPECT_EQ(a->getLabels().back(), absorbed);
}

// E is the second target of P and the first of Q, so both operand positions get rewritten. Q's
// successors turn from E Z into Z T, as the new edge goes to the end of the list. Z also does
// nothing but jump, but stays because a single block is handled here.
TEST_F(Cleanup, BlockThatOnlyJumpsGoesAndItsPredecessorsNameTheTarget) {
    Block *p = block("P"), *q = block("Q"), *e = block("E"), *t = block("T"), *z = block("Z");
    edge(start(), p);
    branch(p, q, e);
    branch(q, e, z);
    jump(e, t);
    jump(z, t);
    ret(t);
    Expr old = label(e);
    doBlock(e);
    EXPECT_EQ(graph().findBlockByLabel(old), t);
    EXPECT_EQ(table().getBlockLabel(old), t);
    EXPECT_EQ(succs(p), "Q T");
    EXPECT_EQ(succs(q), "Z T");
    for (Block *b : {p, q}) {
        Operation *br = b->instructionList().back()->firstOperation();
        EXPECT_FALSE(br->constExpr(0) == old || br->constExpr(1) == old) << name(b);
    }
}

// Retargeting a jump to its own block or merging the block into itself would never end, so the
// loop is left alone. The returning block has no jump or branch to rewrite.
TEST_F(Cleanup, SelfLoopAndReturningBlockStay) {
    Block *a = block("A"), *r = block("R"), *loop = block("L");
    edge(start(), a);
    branch(a, loop, r);
    jump(loop, loop);
    at(r);
    generator.add(1, 10, 11, 12, 0, 0);
    ret(r);
    doBlock(loop);
    EXPECT_EQ(ops(loop), "JMPl");
    EXPECT_EQ(succs(loop).substr(0, 1), "L");
    doBlock(r);
    EXPECT_EQ(ops(r), "ADD RTN");
}

TEST_F(Cleanup, SweepsStopAtTenAndSayWhetherTheGraphSettled) {
    // A chain of blocks each jumping to the next merges by halves, one halving per sweep.
    for (int length : {8, 3000}) {
        PassFixture chainFixture;
        Block *previous = chainFixture.start();
        // All blocks are made before the jumps, as each jump needs the label of the block after
        // it.
        std::vector<Block *> chain;
        for (int i = 0; i < length; ++i)
            chain.push_back(chainFixture.block("C" + std::to_string(i)));
        chainFixture.edge(previous, chain[0]);
        for (int i = 0; i + 1 < length; ++i) {
            chainFixture.at(chain[std::size_t(i)]);
            chainFixture.generator.jumpToLabel(chain[std::size_t(i) + 1]->getFirstLabel(), 0, 0);
            chainFixture.edge(chain[std::size_t(i)], chain[std::size_t(i) + 1]);
        }
        chainFixture.at(chain.back());
        chainFixture.generator.makeReturn(1, 0, 0, 0);
        chainFixture.edge(chain.back(), chainFixture.end());
        bool settled =
            CFGClean(&chainFixture.unit, &chainFixture.generator, nullptr).doOptimization();
        // Eight blocks shrink to 4, 2 and 1 within the cap. Ten halvings divide by 1024, which
        // leaves 3000 blocks with about three still to merge, so the answer is false.
        EXPECT_EQ(settled, length == 8) << length;
        if (settled) {
            // What remains is the start block, the end block and the one block that took in the
            // whole chain.
            EXPECT_EQ(chainFixture.graph().blocksCount(), 3);
        }
    }
}

} // namespace
} // namespace QOR::ICI::Testing
