// The generators' shared part: instructions inserted before the insertion point in call order,
// bundles of two and three operations, the saved insertion states, and the register operations
// and tables of a chip's generator.

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestLowCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <sstream>

namespace QOR::ICI::Testing {
namespace {

// Drives generators over a small function graph and checks where instructions land and which
// registers come out. A generator has to be given an arena, a block and an iterator through
// setParameters before it emits; each emitting call then inserts before that iterator, and a
// pushed state brings an earlier position back. The last test runs a chip's generator on the same
// graph but keeps its tables in a separate region, attaching the register table halfway to show
// the calls with and without it.
class Generators : public testing::Test {
protected:
    // The function is built by placement new and never deleted, so its graph is given back by hand
    // while the arena still exists.
    ~Generators() override { CFG::discard(function.getCFG()); }

    // Declaration order matters: the function is built from the arena and the generator, and the
    // graph is then read from the function.
    MMF::Arena arena{runChunks()};
    HC::InstGenerator_HighCode generator;
    Function &function = *new (arena) Function(arena, "f", fbGlobal, generator);
    CFG &graph = *function.getCFG();
};

TEST_F(Generators, InstructionsGoBeforeTheInsertionPoint) {
    Block *block = graph.getStartBlock();
    InstIterator nop = block->instructionList().begin();
    generator.setParameters(graph.getArena(), *block, nop);
    InstIterator first = generator.nop(0, 1);
    InstIterator second = generator.nop(0, 2);
    EXPECT_EQ(std::next(first), second);
    EXPECT_EQ(std::next(second), nop);
    // The insertion point stays on the old no-operation, which is why the second instruction lands
    // between the first and it.
    EXPECT_EQ(generator.getIter(), nop);
    EXPECT_FALSE(block->isEmpty());
    EXPECT_EQ(generator.generatorType(), 1);

    Operation *a =
        new (graph.getArena()) HC::HighCodeOperation(graph.getArena(), HC::opNOP, 0, 0, 0, 0, 0);
    Operation *b = a->copy(graph.getArena()), *c = a->copy(graph.getArena());
    EXPECT_EQ((*generator.generateInstruction2(a, b))->numOps(), 2);
    Instruction &three = **generator.generateInstruction3(a, b, c);
    EXPECT_EQ(three.operationList().back(), c);
    // One critical operation keeps the whole instruction critical. The dump stars the first two
    // operations and leaves the third without a star.
    c->setCritical(false);
    EXPECT_TRUE(three.isCritical());
    std::ostringstream out;
    three.dump(out, nullptr, nullptr);
    EXPECT_EQ(out.str(), "*s0  t0 m0\tNOP\t {} {}\n || *s0  t0 m0\tNOP\t {} {}\n ||  s0  t0 "
                         "m0\tNOP\t {} {}\n");
}

TEST_F(Generators, SavedInsertionStatesNest) {
    Block *start = graph.getStartBlock(), *end = graph.getEndBlock();
    generator.setParameters(graph.getArena(), *start, start->instructionList().end());
    generator.pushParameters();
    generator.setParameters(graph.getArena(), *end, end->instructionList().begin());
    generator.pushParameters();
    // The new block is made with the same generator while two states are saved, so its position in
    // the end block must survive the call.
    Block *made = graph.createEmptyBlock(generator);
    EXPECT_EQ(generator.getBlock(), end);
    generator.nop(0, 5);
    generator.popParameters();
    EXPECT_EQ(generator.getBlock(), end);
    generator.popParameters();
    EXPECT_EQ(generator.getBlock(), start);
    generator.nop(0, 6);
    // Comment 6 was appended to the start block and comment 5 went before the end block's first
    // instruction; neither reached the new block.
    EXPECT_EQ(start->instructionList().back()->firstOperation()->getComment(), 6u);
    EXPECT_EQ(end->instructionList().front()->firstOperation()->getComment(), 5u);
    EXPECT_TRUE(made->isEmpty());
}

TEST_F(Generators, RegisterTables) {
    TestRegion region;
    TestProcessor processor(region.arena);
    TestLowCode low(&processor);
    Block *start = graph.getStartBlock();
    low.setParameters(graph.getArena(), *start, start->instructionList().end());
    Reg high = 0, first = 0, second = 0;
    // No register table is attached yet, so the calls that need one return false.
    EXPECT_FALSE(low.getNewTempRegMap(high, first));
    EXPECT_FALSE(low.convertReg2(9, first, second)); // above the physical registers
    EXPECT_FALSE(low.getNewHighReg(high, 3));

    RegTable table(region.arena);
    low.setRegTable(&table);
    EXPECT_EQ(low.regTable(), &table);
    EXPECT_TRUE(low.getNewHighReg(high, 3));
    // Temporary numbers count down from the top of the 32-bit range, away from the graph's own
    // registers, which count up.
    EXPECT_EQ(high, 0xFFFFFFFFu);
    EXPECT_EQ(table.getNewTempMap(), 0xFFFFFFFEu);
    EXPECT_TRUE(low.addRegMapping(40, 41));
    // A second mapping for 40 is refused here, while addRegMap on the table itself appends one at
    // index 1.
    EXPECT_FALSE(low.addRegMapping(40, 42));
    EXPECT_EQ(table.sizeRegMap(40), 1);
    table.addRegMap(40, 43);
    EXPECT_EQ(table.getRegMap(40, 1), 43u);
    // With two mappings convertReg fails, and convertReg2 returns both, 41 and 43.
    EXPECT_FALSE(low.convertReg(40, first));
    EXPECT_TRUE(low.convertReg2(40, first, second));
    EXPECT_EQ(first, 41u);
    EXPECT_EQ(second, 43u);
    table.clear();
    EXPECT_EQ(table.sizeRegMap(40), 0);
    // Clearing drops the mappings but not the countdown, so a number already handed out does not
    // come back.
    EXPECT_EQ(table.getNewTempMap(), 0xFFFFFFFDu);

    RegFreeTable pool(region.arena);
    pool.insertFreeReg(3, 2);
    pool.insertFreeReg(5, 4);
    pool.returnRegister(1); // never inserted: bank 0, never handed out
    // The mask 6 covers banks 2 and 4. Registers come out in the order of insertion, and 0 means
    // that none is left.
    EXPECT_EQ(pool.getRegister(6), 3u);
    EXPECT_EQ(pool.getRegister(6), 5u);
    EXPECT_EQ(pool.getRegister(6), 0u);
    pool.freeAllRegs();
    EXPECT_EQ(pool.getRegister(0xFFFFFFFF), 3u);
    EXPECT_EQ(low.getNewRegister(1), 1u); // no free-register table: the graph's next

    InstIterator at = low.getIter();
    // Both forms of escape return the insertion point and insert nothing, so the start block keeps
    // its single instruction.
    EXPECT_EQ(low.escape(1, 1, 2, 3, 4, 5, 6, 0, 0), at);
    EXPECT_EQ(low.escape(1, 1, 2, 3, 4, ParamExList{}, 0, 0, 0), at);
    EXPECT_EQ(start->instructionList().size(), 1u);
}

} // namespace
} // namespace QOR::ICI::Testing
