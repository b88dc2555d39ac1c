// Copy coalescing over high code and the conflict graph's block weights: copies within one live
// range and copies between non-interfering values go, interfering copies stay, the registers are
// renumbered densely, a register variable keeps its live range, and loops weigh by depth.

#include "compiler/lcg/Coalescing.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/SSAOptimizationBase.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace QOR::ICI::Testing {
namespace {

class Coalescing : public testing::Test, public PassFixture {
protected:
    // A block after start whose entry defines the frame register 1 and the parameters 20 and
    // 21, then what fill generates, ending in a return of 0.
    template <class Fill> Block *body(Fill fill) {
        Block *b = block("B");
        edge(start(), b);
        at(b);
        generator.entry(1, {Param(1, 20), Param(1, 21)}, 0, 0);
        fill();
        if (b->succEdges().empty())
            edge(b, end());
        return b;
    }
    void coalesce() {
        NullSink sink;
        LCG::CoalesceRegisters(&unit, &generator, sink, &processor, false).doOptimization();
    }
    Block *onlyBlock() { return graph().getStartBlock()->succEdges().front()->target; }

    TestProcessor processor{unit.getArena()};
};

TEST_F(Coalescing, CopiesOfOneValueGoAndRegistersAreNumberedDensely) {
    body([this] {
        // 10 copies 20, which is dead after; 12 copies 11, which is read after but still holds
        // the same value: both merge.
        generator.copy(1, 10, 20, 0, 0);
        generator.add(1, 11, 10, 21, 0, 0);
        generator.copy(1, 12, 11, 0, 0);
        generator.add(1, 13, 12, 11, 0, 0);
        generator.add(1, 12, 12, 13, 0, 0);
        generator.makeReturn(1, 12, 0, 0);
    });
    coalesce();
    EXPECT_EQ(operandText(onlyBlock()),
              "ENTRY 1 2 3 =; ADD 4 = 2 3; ADD 5 = 4 4; ADD 6 = 4 5; RTN = 6");
}

TEST_F(Coalescing, ACopyWhoseSourceChangesWhileTheCopyLivesStays) {
    Block *loop = block("L"), *done = block("X");
    body([&] {
        generator.jumpToLabel(loop->getFirstLabel(), 0, 0);
        edge(graph().getStartBlock()->succEdges().front()->target, loop);
    });
    at(loop);
    // 20 goes round the loop; 10 keeps its value from before the add.
    generator.copy(1, 10, 20, 0, 0);
    generator.add(1, 20, 20, 21, 0, 0);
    generator.branch(20, loop->getFirstLabel(), done->getFirstLabel(), 0, 0);
    edge(loop, loop);
    edge(loop, done);
    at(done);
    generator.add(1, 11, 10, 20, 0, 0);
    generator.makeReturn(1, 11, 0, 0);
    edge(done, end());
    coalesce();
    EXPECT_EQ(operandText(graph().findBlockByLabel(loop->getFirstLabel())).substr(0, 4), "COPY");
}

TEST_F(Coalescing, ACopyWithinOneLiveRangeIsRemoved) {
    body([this] {
        generator.copy(1, 10, 20, 0, 0);
        generator.copy(1, 20, 10, 0, 0);
        generator.makeReturn(1, 20, 0, 0);
    });
    coalesce();
    EXPECT_EQ(operandText(onlyBlock()), "ENTRY 1 2 3 =; RTN = 2");
}

TEST_F(Coalescing, ARegisterVariableKeepsItsLiveRangeAndItsNewNumber) {
    auto *v = new (unit.getArena()) Variable(unit.getArena(), "x", vbLocal, 1, 1);
    v->setRegister(true);
    v->setVariableReg(30);
    function.localVarTable()->newVariable(v);
    body([this] {
        generator.copy(1, 30, 21, 0, 0);
        generator.add(1, 31, 30, 20, 0, 0);
        generator.makeReturn(1, 31, 0, 0);
    });
    coalesce();
    // 21 merges into the variable's live range, which keeps the variable.
    EXPECT_EQ(operandText(onlyBlock()), "ENTRY 1 2 3 =; ADD 4 = 3 2; RTN = 4");
    EXPECT_TRUE(v->isRegister());
    EXPECT_EQ(v->getVariableReg(), 3u);
}

TEST_F(Coalescing, LoopsWeighOneMorePerLevelAndTheDepthOrderIsStable) {
    // start -> A -> B -> C -> D -> end, with loops C->C inside B..D (D->B).
    Block *a = block("A"), *b = block("B"), *c = block("C"), *d = block("D"), *e = block("E");
    edge(start(), a);
    edge(a, b);
    edge(b, c);
    edge(c, c);
    edge(c, d);
    edge(d, b);
    edge(d, e);
    edge(e, end());
    for (Block *x : {a, b, c, d, e}) {
        at(x);
        generator.nop(0, 0);
    }
    MMF::Arena work(unit.getArena().getChunkPool());
    LCG::SSA *ssa =
        LCG::enterSSA(work, &graph(), generator, nullptr, LCG::ssaPruned, LCG::createCoalesceAnn);
    ASSERT_NE(ssa, nullptr);
    EXPECT_EQ(LCG::ConflictGraph::computeBlockDepth(&graph()), 3);
    std::string weights;
    for (Block *x : {a, b, c, d, e})
        weights += name(x) + std::to_string(LCG::getAnn(x)->weight) + " ";
    EXPECT_EQ(weights, "A1 B2 C3 D2 E1 ");
    std::vector<Block *> order;
    LCG::ConflictGraph::sortBlocksByDepth(&graph(), order);
    std::string sorted;
    for (Block *x : order)
        sorted += name(x) + " ";
    // Heavier first; blocks of one weight keep their reverse postorder.
    EXPECT_EQ(sorted, "C B D start A E end ");
    LCG::leaveSSA(ssa, LCG::ssaPruned);
}

} // namespace
} // namespace QOR::ICI::Testing
