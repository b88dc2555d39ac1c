// Control-flow graphs: block and edge edits, removal of a block with parallel and self edges,
// source order, the block queries, block numbers beyond 16 bits, and copies that stand on their
// own once the old graph's memory has gone back to the heap.

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

// Builds small control-flow graphs and checks that blocks, edges, labels and numbers stay
// consistent through edits and copies. Block numbers start at 1, with the start and end blocks as
// 1 and 2, so the first block a test makes is number 3. A test creates labelled blocks, points the
// generator at one to fill it, edits the graph and then reads the links from both ends. The copy
// tests place a second graph in a chunk pool and discard it themselves.
class Graph : public testing::Test {
protected:
    // Discards just the graph that the fixture's function holds; a copy made by a test has to be
    // discarded in that test.
    ~Graph() override { CFG::discard(function.getCFG()); }

    CFG &graph() { return *function.getCFG(); }
    Block *block(const char *label) {
        Block *b = graph().createEmptyBlock(generator);
        // The label is recorded twice, in the function's table with the block it names and in the
        // block's own list. Removing a block changes the first record and not the second.
        b->addBlockLabel(function.exprTable()->installLabel(label, b));
        return b;
    }
    // Has to be called before emitting into a block; with the list's end as insertion point, later
    // instructions are appended in call order.
    void at(Block *b) {
        generator.setParameters(graph().getArena(), *b, b->instructionList().end());
    }
    std::vector<Block *> sourceOrder() {
        // The order has to be computed before blockSourceOrder is read, and its positions run from
        // 1 to the block count.
        graph().makeSourceOrder();
        std::vector<Block *> order;
        for (int i = 1; i <= graph().blocksCount(); ++i)
            order.push_back(graph().blockSourceOrder(i));
        return order;
    }

    MMF::Arena arena{runChunks()};
    HC::InstGenerator_HighCode generator;
    Function &function = *new (arena) Function(arena, "f", fbGlobal, generator);
};

TEST_F(Graph, AFreshGraphHoldsStartAndEnd) {
    EXPECT_EQ(graph().blocksCount(), 2);
    EXPECT_EQ(graph().getStartBlock()->index(), 1);
    EXPECT_EQ(graph().getEndBlock()->index(), 2);
    for (Block *b : {graph().getStartBlock(), graph().getEndBlock()}) {
        EXPECT_TRUE(b->isEmpty());
        ASSERT_EQ(b->instructionList().size(), 1u);
        EXPECT_EQ(b->instructionList().front()->firstOperation()->getOpcode(), HC::opNOP);
        EXPECT_TRUE(b->getLabels().empty());
        EXPECT_EQ(b->getFirstLabel(), 0u);
    }
    // The value is one above the highest register in use, so it equals the number getNewRegister
    // hands out next.
    EXPECT_EQ(graph().getMaxRegister(), 1);
    EXPECT_EQ(graph().getNewRegister(), 1u);
    // A base with the top bit set checks that register numbers are treated as unsigned.
    graph().setRegisterBase(0xFFFFFFF0u);
    EXPECT_EQ(graph().getNewRegister(), 0xFFFFFFF1u);
}

TEST_F(Graph, EdgesAndParallelEdges) {
    Block *a = block("A"), *b = block("B");
    Edge *first = graph().addEdge(a, b, edgeNormal);
    Edge *second = graph().addEdge(a, b, edgeAbnormal);
    // Deleting by end points removes one edge, the first added, and leaves its parallel twin in
    // both blocks' lists.
    graph().deleteEdge(a, b);
    ASSERT_EQ(a->succEdges().size(), 1u);
    EXPECT_EQ(a->succEdges().front(), second);
    EXPECT_EQ(b->predEdges().front(), second);
    graph().deleteEdge(a, graph().getEndBlock()); // no such edge: nothing changes
    EXPECT_EQ(a->succEdges().size(), 1u);
    graph().deleteEdge(second);
    EXPECT_TRUE(a->succEdges().empty());
    EXPECT_TRUE(b->predEdges().empty());
    EXPECT_FALSE(first->backEdge);
}

// The block's own edge lists change while its edges are deleted; every neighbour must lose them.
TEST_F(Graph, RemovingABlockUnlinksEveryEdge) {
    Block *a = block("A"), *x = block("X"), *b = block("B");
    graph().addEdge(a, x, edgeNormal);
    graph().addEdge(a, x, edgeNormal);
    // A self edge sits in both the predecessor and the successor list of the same block, so
    // removal meets it twice.
    graph().addEdge(x, x, edgeNormal);
    graph().addEdge(x, b, edgeNormal);
    graph().addEdge(x, b, edgeAbnormal);
    Expr label = x->getFirstLabel();
    EXPECT_TRUE(graph().removeBlock(x));
    EXPECT_TRUE(a->succEdges().empty());
    EXPECT_TRUE(b->predEdges().empty());
    // The blocks were numbered A 3, X 4 and B 5. Removing X closes the gap: B becomes 4 and A
    // stays 3.
    EXPECT_EQ(graph().blocksCount(), 4);
    EXPECT_EQ(b->index(), 4);
    EXPECT_EQ(graph().getBlockByNum(3), a);
    EXPECT_FALSE(function.exprTable()->isBlockLabel(label));
    // The removed block still lists its label, but the table no longer binds it, so a lookup by
    // label finds nothing. A second removal returns false.
    EXPECT_EQ(x->getFirstLabel(), label);
    EXPECT_FALSE(graph().removeBlock(x));
    EXPECT_EQ(graph().findBlockByLabel(label), nullptr);
}

TEST_F(Graph, SwapAndNewOrderRenumber) {
    Block *a = block("A"), *b = block("B");
    // The arguments are block numbers, not pointers: A was 3 and B was 4.
    graph().swapBlocks(3, 4);
    EXPECT_EQ(graph().getBlockByNum(3), b);
    EXPECT_EQ(b->index(), 3);
    EXPECT_EQ(a->index(), 4);
    // The vector names every block of the graph, and a block's new number is its place in it plus
    // one: the start block at index 2 becomes number 3.
    std::vector<Block *> order{a, b, graph().getStartBlock(), graph().getEndBlock()};
    graph().newBlockOrder(order);
    EXPECT_EQ(graph().getBlockByNum(1), a);
    EXPECT_EQ(graph().getStartBlock()->index(), 3);
}

// The entry block first, blocks without a position next, equal keys in build order.
TEST_F(Graph, SourceOrder) {
    ExprTab &positions = *function.exprTable();
    Expr early = positions.installSourceLine(1, 0, 1), late = positions.installSourceLine(2, 0, 1);
    Block *start = graph().getStartBlock(), *end = graph().getEndBlock();
    Block *a = block("A"), *b = block("B"), *c = block("C"), *d = block("D");
    at(start);
    generator.entry(1, {}, 0, 0);
    at(a);
    generator.nop(late, 0);
    // An instruction without a position, even as the block's last, does not turn A into a block
    // without one; A still sorts by the late line.
    generator.nop(0, 0);
    at(b);
    generator.nop(early, 0);
    at(d);
    generator.nop(early, 0);
    // The end block and C have no position and keep their build order, 2 before 5. B and D share
    // the early line, 4 before 6, and A with the late line comes last although it was built first.
    std::vector<Block *> expected{start, end, c, b, d, a};
    EXPECT_EQ(sourceOrder(), expected);
}

TEST_F(Graph, JumpQueries) {
    Block *a = block("A");
    // The label is bound to no block, since the jump queries compare the label itself and need no
    // target block.
    Expr target = function.exprTable()->installLabel("T", nullptr);
    at(a);
    generator.add(1, 3, 4, 5, 0, 0);
    InstIterator jump = generator.jumpToLabel(target, 0, 0);
    EXPECT_FALSE(a->isOnlyJump());
    EXPECT_EQ(a->jumpInstruction(false), jump);
    // The iterator is passed by reference and is moved to the instruction that holds the jump
    // found.
    InstIterator from = a->instructionList().begin();
    EXPECT_EQ(a->findJump(target, from), (*jump)->firstOperation());
    EXPECT_EQ(from, jump);
    from = a->instructionList().begin();
    // A target of 0 accepts a jump to whatever label.
    EXPECT_EQ(a->findJump(0, from), (*jump)->firstOperation());
    (*jump)->firstOperation()->setCritical(false);
    from = a->instructionList().begin();
    // A jump that is no longer critical is passed over, even with the right target.
    EXPECT_EQ(a->findJump(target, from), nullptr);
    EXPECT_EQ(a->jumpInstruction(true), a->instructionList().end());
    (*std::next(a->instructionList().begin()))->firstOperation()->setCritical(false);
    // The addition is now non-critical too and no longer counts against the block, so only the
    // jump remains.
    EXPECT_TRUE(a->isOnlyJump());
    // The addition used registers 3 to 5, so the next free number is 6.
    EXPECT_EQ(graph().getMaxRegister(), 6);
}

TEST_F(Graph, InstructionEdits) {
    Block *a = block("A");
    at(a);
    Instruction &instruction = **generator.add(1, 3, 4, 5, 0, 0);
    Operation *add = instruction.firstOperation();
    Operation *sub =
        new (graph().getArena()) HC::SubOperation(graph().getArena(), 0, 1, 3, 4, 5, 0);
    // Replacing and deleting succeed only while the given operation is in the instruction; the
    // repeated calls return false and change nothing.
    EXPECT_TRUE(instruction.replaceOperation(add, sub));
    EXPECT_FALSE(instruction.replaceOperation(add, sub));
    EXPECT_TRUE(instruction.deleteOperation(sub));
    EXPECT_FALSE(instruction.deleteOperation(sub));
    // Deleting the last operation leaves an instruction with none, a state that copying a graph
    // has to cope with.
    EXPECT_EQ(instruction.numOps(), 0);
}

// Numbers above 65,535 stay whole, in the block and in its copy.
TEST_F(Graph, BlockNumbersBeyondSixteenBits) {
    // The start and end blocks already hold numbers 1 and 2, so the loop begins at 3 and the last
    // block gets number 70000.
    const int count = 70000;
    // skip
    for (int i = 3; i <= count; ++i)
        graph().createEmptyBlock(generator);
    for (int i = 1; i <= count; ++i) {
        Block *b = graph().getBlockByNum(i);
        b->setPreIndex(uint32_t(i));
        // The values run against the block number: block 1 gets 70000 and block 70000 gets 1, the
        // postNum expected in the dump below.
        b->setPostIndex(uint32_t(count + 1 - i));
        b->setDescendants(uint32_t(count + 1 - i));
    }
    CFG *copy = CFG::CopyCFG(runChunks(), graph());
    Block *last = copy->getBlockByNum(count);
    EXPECT_EQ(last->preIndex(), uint32_t(count));
    EXPECT_EQ(copy->getBlockByNum(1)->postIndex(), uint32_t(count));
    EXPECT_EQ(copy->getBlockByNum(1)->descendants(), uint32_t(count));
    std::ostringstream out;
    copy->getBlockByNum(count)->dump(out, nullptr);
    EXPECT_NE(out.str().find("buildIndex: 70000, preNum: 70000, postNum: 1"), std::string::npos);
    CFG::discard(copy);
}

// Blocks without their opening no-operation are copied as they are: one with no instructions,
// one whose first instruction holds no operation and one that opens with an addition.
TEST_F(Graph, BlocksWithoutTheirNoOperationAreCopied) {
    // A new block comes with its opening no-operation, so the list is cleared to get a block with
    // nothing in it.
    Block *none = graph().createEmptyBlock(generator);
    none->instructionList().clear();
    Block *hollow = graph().createEmptyBlock(generator);
    hollow->instructionList().clear();
    hollow->instructionList().push_back(new (graph().getArena()) Instruction(graph().getArena()));
    Block *adds = graph().createEmptyBlock(generator);
    adds->instructionList().clear();
    generator.setParameters(graph().getArena(), *adds, adds->instructionList().end());
    generator.add(1, 3, 4, 5, 0, 0);
    CFG *copy = CFG::CopyCFG(runChunks(), graph());
    EXPECT_TRUE(copy->getBlockByNum(none->index())->instructionList().empty());
    // The instruction without operations is not carried over, while the block with the addition
    // keeps exactly one: the copy adds no no-operation of its own.
    EXPECT_TRUE(copy->getBlockByNum(hollow->index())->instructionList().empty());
    EXPECT_EQ(copy->getBlockByNum(adds->index())->instructionList().size(), 1u);
    CFG::discard(copy);
}

// The copy holds nothing of the old graph: after the old arena's chunks go back to the heap,
// the copy still dumps, with its labels bound to its own blocks.
TEST_F(Graph, ACopyOutlivesTheDiscardedGraph) {
    // A separate pool is used so that releasing its unused chunks below really gives back the old
    // graph's memory.
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 4096);
    MMF::Arena own(chunks);
    HC::InstGenerator_HighCode local;
    Function &g = *new (own) Function(own, "g", fbGlobal, local);
    CFG &old = *g.getCFG();
    Block *a = old.createEmptyBlock(local);
    Expr label = g.exprTable()->installLabel("A", a);
    a->addBlockLabel(label);
    local.setParameters(old.getArena(), *a, a->instructionList().end());
    local.add(1, 3, 4, 5, 0, 0);
    // The text and the substitution table are data beyond the operand words, so a shallow copy
    // would still point into the old arena.
    local.inlineAsm("mov r1, x", {InlineAsmSubst("x", label)}, 0, 0);
    old.addEdge(old.getStartBlock(), a, edgeImpossible);
    Edge *back = old.addEdge(a, a, edgeAbnormal);
    // Set by hand to show that the copy keeps an edge's type but not its back-edge mark.
    back->backEdge = true;
    std::ostringstream before;
    old.dumpAll(before, nullptr);

    // The copy is made first, while the old graph is intact; replaceCFG then returns the old graph
    // for discarding. From here on the old blocks and edges must not be touched.
    CFG::discard(g.replaceCFG(CFG::CopyCFG(chunks, old)));
    chunks.releaseUnusedChunk();
    CFG &copy = *g.getCFG();
    Block *copied = copy.getBlockByNum(3);
    // The label keeps its number but now leads to the copied block.
    EXPECT_EQ(g.exprTable()->getBlockLabel(label), copied);
    ASSERT_EQ(copied->succEdges().size(), 1u);
    EXPECT_FALSE(copied->succEdges().front()->backEdge);
    EXPECT_EQ(copied->succEdges().front()->type, edgeAbnormal);
    auto *asmCopy = static_cast<const HC::AsmInlineOperation *>(
        copied->instructionList().back()->firstOperation());
    EXPECT_EQ(asmCopy->getInlineText(), "mov r1, x");
    std::ostringstream after;
    copy.dumpAll(after, nullptr);
    std::string expected = before.str();
    std::string edge = ", back edge\n";
    // A marked edge is dumped as a back edge in place of its type. The copy has lost the mark, so
    // the expected text is rewritten wherever the edge appears; the replacement does not contain
    // the searched text, so the loop ends.
    for (auto at = expected.find(edge); at != std::string::npos; at = expected.find(edge))
        expected.replace(at, edge.size(), ", abnormal\n");
    EXPECT_EQ(after.str(), expected);
    // This function is not the fixture's, so its graph is discarded here.
    CFG::discard(g.getCFG());
}

} // namespace
} // namespace QOR::ICI::Testing
