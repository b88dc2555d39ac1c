// Local common-subexpression elimination and copy removal over high code, and the tracker of
// register-variable locations with its graph walker.

#include "compiler/lcg/BlockLocalPasses.h"
#include "compiler/ici/HighCode.h"
#include "compiler/lcg/DebugLocations.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::ICI::Testing {
namespace {

// Inherits the pass fixture next to the test class, so the tests reach its generator, graph and
// block helpers by their plain names.
class BlockLocal : public testing::Test, public PassFixture {
protected:
    // A block after start holding what fill generates, ending in a return.
    template <class Fill> Block *body(const char *label, Fill fill) {
        Block *b = block(label);
        edge(start(), b);
        at(b);
        fill();
        generator.makeReturn(1, 0, 0, 0);
        edge(b, end());
        return b;
    }
    // Follows the graph from the start block, so it shows what the pass left reachable. It needs a
    // start block with at least one successor.
    Block *onlyBlock() { return graph().getStartBlock()->succEdges().front()->target; }
    // Raises the register base to 100 before the pass, so the temporary it makes is 101 and cannot
    // collide with the registers the tests write by hand.
    void cse() {
        graph().setRegisterBase(100);
        LCG::LocalCommonSubexpressionElimination(&unit, &generator, nullptr).doOptimization();
    }
};

TEST(LocalCSE, CommonSubexpressionsOfOneBlock) {
    // The fill functions capture nothing, which is what lets a lambda turn into the plain function
    // pointer held here.
    struct Case {
        const char *name;
        void (*fill)(InstGenerator &);
        const char *expected;
    };
    const Case cases[] = {
        {"twice: one add and two copies",
         [](InstGenerator &g) {
             // Both adds read 20 and 21. The first is made to write temporary 101, and each
             // original target then becomes a copy of it, so 10 and 11 keep their values for later
             // readers.
             g.add(1, 10, 20, 21, 0, 0);
             g.add(1, 11, 20, 21, 0, 0);
         },
         "ADD 101 = 20 21; COPY 10 = 101; COPY 11 = 101; RTN = 0"},
        {"three times: one temporary, no second copy after the first",
         [](InstGenerator &g) {
             g.add(1, 10, 20, 21, 0, 0);
             g.add(1, 11, 20, 21, 0, 0);
             g.add(1, 12, 20, 21, 0, 0);
         },
         "ADD 101 = 20 21; COPY 10 = 101; COPY 11 = 101; COPY 12 = 101; RTN = 0"},
        {"an operand redefined in between",
         [](InstGenerator &g) {
             // Register 20 gets a new value between the adds, so their operands look alike but the
             // sums may differ, and both have to be computed.
             g.add(1, 10, 20, 21, 0, 0);
             g.copy(1, 20, 22, 0, 0);
             g.add(1, 11, 20, 21, 0, 0);
         },
         "ADD 10 = 20 21; COPY 20 = 22; ADD 11 = 20 21; RTN = 0"},
        {"another type",
         [](InstGenerator &g) {
             // The adds differ in their first argument, the type. The expected text does not show
             // types, so the two lines look the same although they are not a common expression.
             g.add(1, 10, 20, 21, 0, 0);
             g.add(2, 11, 20, 21, 0, 0);
         },
         "ADD 10 = 20 21; ADD 11 = 20 21; RTN = 0"},
    };
    for (const Case &c : cases) {
        // A new fixture for each case starts the register numbers and the graph afresh; with a
        // shared one the temporary would not be 101 every time.
        PassFixture f;
        Block *b = f.block("B");
        f.edge(f.start(), b);
        f.at(b);
        c.fill(f.generator);
        f.generator.makeReturn(1, 0, 0, 0);
        f.edge(b, f.end());
        f.graph().setRegisterBase(100);
        LCG::LocalCommonSubexpressionElimination(&f.unit, &f.generator, nullptr).doOptimization();
        EXPECT_EQ(operandText(f.graph().getStartBlock()->succEdges().front()->target), c.expected)
            << c.name;
    }
}

TEST_F(BlockLocal, NothingSharedAcrossBlocksNorLoads) {
    Block *a = block("A"), *b = block("B");
    edge(start(), a);
    at(a);
    generator.add(1, 10, 20, 21, 0, 0);
    // The two loads have the same base and offset within one block, yet both stay: the pass does
    // not treat a load as a common expression.
    generator.loadRegOffset(0, 1, 12, 10, 1, table().installNumber(4), 0, false, 0);
    generator.loadRegOffset(0, 1, 13, 10, 1, table().installNumber(4), 0, false, 0);
    generator.jumpToLabel(b->getFirstLabel(), 0, 0);
    edge(a, b);
    at(b);
    generator.add(1, 11, 20, 21, 0, 0);
    generator.makeReturn(1, 0, 0, 0);
    edge(b, end());
    cse();
    EXPECT_EQ(operandText(graph().findBlockByLabel(table().findExpr("A"))),
              "ADD 10 = 20 21; LDor 12 = 1; LDor 13 = 1; JMPl =");
    EXPECT_EQ(operandText(graph().findBlockByLabel(table().findExpr("B"))),
              "ADD 11 = 20 21; RTN = 0");
}

TEST_F(BlockLocal, OnlyCopiesOfARegisterToItselfGo) {
    body("B", [this] {
        // Copying 5 to itself changes nothing and goes. The copy from 5 to 6 stays, as 6 would
        // otherwise lose its value.
        generator.copy(1, 5, 5, 0, 0);
        generator.copy(1, 6, 5, 0, 0);
    });
    LCG::RemoveDumbCopies(&unit, &generator, nullptr).doOptimization();
    EXPECT_EQ(operandText(onlyBlock()), "COPY 6 = 5; RTN = 0");
}

// The tracker: operations come from the end of the block to its start.
class Tracker : public BlockLocal {
protected:
    // Builds four copies and then indexes the block's operations, so op[1] to op[4] are the copies
    // in program order. The variables v1 to v3 live in registers 41 to 43 and the parameter p in
    // 50, stored last in vars.
    void SetUp() override {
        b = block("B");
        edge(start(), b);
        at(b);
        for (int i = 0; i < 4; ++i)
            generator.copy(1, Reg(20 + i), Reg(30 + i), 0, 0);
        for (Instruction *i : b->instructionList())
            op.push_back(i->firstOperation());
        // op[0] is the block's no-operation.
        for (int i = 1; i <= 3; ++i) {
            auto *v = new (arena) Variable(arena, "v" + std::to_string(i), vbLocal, 1, 1);
            v->setVariableReg(Reg(40 + i));
            function.localVarTable()->newVariable(v);
            vars.push_back(v);
        }
        auto *p = new (arena) Variable(arena, "p", vbLocal, 1, 1);
        p->setVariableReg(50);
        function.paramVarTable()->newVariable(p);
        vars.push_back(p);
    }
    // Writes the travel list as comment:register pairs in list order, so a test compares positions
    // and registers in one string.
    std::string travel(Variable *v) {
        std::string text;
        for (Variable::TravelBlock *t : v->travelList())
            text += (text.empty() ? "" : " ") + std::to_string(t->comment) + ":" +
                    std::to_string(t->reg);
        return text;
    }
    Block *b = nullptr;
    std::vector<Operation *> op;
    std::vector<Variable *> vars;
};

TEST_F(Tracker, UnnamedValuesCostACommentNumberOnlyWhileTheTrackerLives) {
    // This number is set before the tracker exists. It has to survive, while the number the
    // tracker gives op[1] is taken back at the end of the scope because no variable came to refer
    // to it.
    op[2]->setComment(77);
    {
        DBG::DebugTracker tracker(b);
        tracker.AllocRegister(nullptr, op[3], 99, 1, false);
        EXPECT_EQ(op[3]->getComment(), 0u);
        tracker.AllocRegister(nullptr, op[2], 99, 1, true);
        tracker.AllocRegister(nullptr, op[1], 98, 2, true);
        EXPECT_NE(op[1]->getComment(), 0u);
    }
    EXPECT_EQ(op[1]->getComment(), 0u);
    EXPECT_EQ(op[2]->getComment(), 77u);
}

TEST_F(Tracker, StaysStartsAndEndsOfVariables) {
    Variable *v1 = vars[0], *v2 = vars[1];
    {
        // The inner scope ends the tracker before anything is checked, since its destructor
        // settles which comment numbers remain.
        DBG::DebugTracker tracker(b);
        // Walking up: op3 holds an unnamed value in r1, op2 and op1 hold v1 in r1, so v1's stay
        // starts at op1 and ends at op3; v2 is in r2 at op3 and in r3 at op1: two starts.
        tracker.AllocRegister(nullptr, op[3], 99, 1, true);
        tracker.AllocRegister(v2, op[3], 42, 2, false);
        tracker.AllocRegister(v1, op[2], 41, 1, false);
        tracker.AllocRegister(v1, op[1], 41, 1, true);
        tracker.AllocRegister(v2, op[1], 42, 3, false);
    }
    unsigned c1 = op[1]->getComment(), c3 = op[3]->getComment();
    EXPECT_NE(c1, 0u);
    EXPECT_NE(c3, 0u);
    // Register 0 marks the end of a stay. The entry for op3 comes first because the walk goes
    // upwards, and op2 has no entry since v1 merely stays in r1 there.
    EXPECT_EQ(travel(v1), std::to_string(c3) + ":0 " + std::to_string(c1) + ":1");
    EXPECT_EQ(travel(v2), std::to_string(c3) + ":2 " + std::to_string(c1) + ":3");
}

TEST_F(Tracker, SearchByRegisterFindsTheLastLocalAndParameters) {
    DBG::RegisterVariableIndex index(function);
    EXPECT_EQ(index.find(43), vars[2]);
    EXPECT_EQ(index.find(50), vars[3]);
    EXPECT_EQ(index.find(60), nullptr);
    {
        DBG::DebugTracker tracker(b);
        // No variable is passed, so the tracker has to find it by the register in the third
        // argument: 43 leads to v3 and 50 to the parameter.
        tracker.AllocRegister(nullptr, op[1], 43, 1, false);
        tracker.AllocRegister(nullptr, op[2], 50, 2, false);
    }
    EXPECT_EQ(vars[2]->travelList().size(), 1u);
    EXPECT_EQ(vars[3]->travelList().size(), 1u);
}

TEST_F(Tracker, MoveVariableMarksOnlyLoadsCopiesAndStores) {
    DBG::DebugTracker tracker(b);
    tracker.MoveVariable(vars[0], op[1], 1);
    EXPECT_NE(op[1]->getComment(), 0u);
    at(b);
    // An add also defines a register, but it is not a load, copy or store, so it must keep comment
    // 0 even though a variable is named.
    generator.add(1, 60, 61, 62, 0, 0);
    Operation *add = b->instructionList().back()->firstOperation();
    tracker.MoveVariable(vars[0], add, 1);
    EXPECT_EQ(add->getComment(), 0u);
}

TEST_F(Tracker, WalkerFindsOperationsByCommentInDepthFirstOrder) {
    Block *c = block("C"), *u = block("U");
    edge(b, c);
    at(c);
    generator.copy(1, 70, 71, 0, 555);
    edge(c, end());
    // No edge leads to this block, so a walk along the graph cannot reach the copy numbered 556.
    at(u);
    generator.copy(1, 72, 73, 0, 556);
    {
        DBG::GraphWalker walker(&function);
        EXPECT_EQ(walker.findNext(555, true), nullptr);
    }
    // A search moves the walker forward, so the second query needs a walker of its own that starts
    // from the beginning again.
    DBG::GraphWalker walker(&function);
    Operation *found = walker.findNext(555, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->defReg(0), 70u);
    // The search runs off the end of the reachable blocks, which gives null and leaves the walker
    // done.
    EXPECT_EQ(walker.findNext(556, false), nullptr);
    EXPECT_TRUE(walker.isWalkerDone());

    PassFixture empty;
    DBG::GraphWalker none(&empty.function);
    EXPECT_TRUE(none.isWalkerDone());
    EXPECT_EQ(none.findNext(1, false), nullptr);
}

} // namespace
} // namespace QOR::ICI::Testing
