// The non-SSA pass skeleton: the order of its hooks over blocks, instructions and operations,
// blocks holding only their no-operation, call stubs, a failing hook that still lets
// the function complete, deletion by the critical mark, and the register base after a pass.

#include "compiler/lcg/OptimizationBase.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

using LCG::OptimizationBase;

// Records every hook as a word of a trace; an operation whose first definition is failAt makes
// doOperation fail, and one whose first use is deleteAt loses its critical mark.
class Recorder : public OptimizationBase {
public:
    Recorder(CompilationUnit &unit, InstGenerator &generator, int blocks, int instructions,
             bool processSkipped = true)
        : OptimizationBase(&unit, generator, nullptr, blocks, instructions, processSkipped) {}

    bool preOptimization() override { return word("pre") && preOk; }
    bool postOptimization() override { return word("post") && postOk; }
    bool preFunction(Function *f) override { return word("F:" + f->getName()); }
    bool postFunction(Function *) override { return word("/F"); }
    bool preBlock() override {
        return word("B:" + std::string(block->getFirstLabel() != 0
                                           ? exprTable->getLabel(block->getFirstLabel())
                                           : "-"));
    }
    bool postBlock() override { return word("/B"); }
    bool doOperation(OpIterator at) override {
        const Operation *op = *at;
        EXPECT_EQ(op, operation);
        EXPECT_EQ(firstOperation, instruction->firstOperation());
        if (op->numDefs() > 0 && op->defReg(0) == failAt)
            return word("fail") && false;
        if (op->numUses() > 0 && op->useReg(0) == deleteAt)
            (*at)->setCritical(false);
        return word(std::to_string(op->numDefs() > 0 ? op->defReg(0) : 0));
    }

    bool word(const std::string &w) {
        trace += (trace.empty() ? "" : " ") + w;
        return true;
    }
    bool allCriticalSetting(bool all) { return allCritical = all; }
    bool stubsSkipped(bool skip) { return skipStubs = skip; }

    std::string trace;
    unsigned failAt = 0, deleteAt = 0;
    bool preOk = true, postOk = true;
};

class Skeleton : public testing::Test, public PassFixture {
protected:
    // start -> A -> {B, C}; B -> end; C -> end. A holds r10 || r11 then r12; B only its
    // no-operation; C r13.
    void SetUp() override {
        a = block("A");
        b = block("B");
        c = block("C");
        edge(start(), a);
        edge(a, b);
        edge(a, c);
        edge(b, end());
        edge(c, end());
        instruction(a, {{{}, {}, {10}}, {{}, {}, {11}}});
        instruction(a, {{{}, {}, {12}}});
        instruction(c, {{{10}, {}, {13}}});
    }
    Block *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Skeleton, WalkOrders) {
    // B, holding only its no-operation, gets its block hooks and nothing else; the start and
    // end blocks are not visited; a backward walk stops at the second instruction.
    struct Case {
        int blocks, instructions;
        const char *trace;
    } cases[] = {
        {LCG::preorderBlocks, LCG::forwardInstructions,
         "pre F:f B:A 10 11 12 /B B:B /B B:C 13 /B /F post"},
        {LCG::preorderBlocks, LCG::backwardInstructions,
         "pre F:f B:A 12 10 11 /B B:B /B B:C 13 /B /F post"},
        {LCG::postorderBlocks, LCG::noInstructions, "pre F:f B:B /B B:C /B B:A /B /F post"},
        {LCG::rPostorderBlocks, LCG::noInstructions, "pre F:f B:A /B B:C /B B:B /B /F post"},
        {LCG::rPreorderBlocks, LCG::noInstructions, "pre F:f B:C /B B:B /B B:A /B /F post"},
    };
    for (const Case &each : cases) {
        Recorder pass(unit, generator, each.blocks, each.instructions);
        EXPECT_TRUE(pass.doOptimization());
        EXPECT_EQ(pass.trace, each.trace) << each.blocks << " " << each.instructions;
    }
}

TEST_F(Skeleton, AFailingFirstBlockStillCompletesTheFunction) {
    CFG *before = &graph();
    Recorder pass(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    pass.failAt = 10;
    EXPECT_FALSE(pass.doOptimization());
    // No further operation, block or postFunction after the failure; postOptimization runs.
    EXPECT_NE(pass.trace.find("fail post"), std::string::npos) << pass.trace;
    // The function was completed: its graph is a fresh copy with a register base above r13.
    EXPECT_NE(&graph(), before);
    EXPECT_GT(graph().getNewRegister(), 13u);
}

TEST_F(Skeleton, ClearedCriticalMarksDropOperationsAndEmptiedInstructions) {
    Recorder pass(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    pass.deleteAt = 10; // C's only operation
    EXPECT_TRUE(pass.doOptimization());
    Block *copiedC = graph().findBlockByLabel(c->getFirstLabel());
    ASSERT_NE(copiedC, nullptr);
    EXPECT_EQ(copiedC->instructionList().size(), 1u); // its no-operation only
    Block *copiedA = graph().findBlockByLabel(a->getFirstLabel());
    EXPECT_EQ(copiedA->instructionList().size(), 3u);
    EXPECT_TRUE(graph().getNewRegister() > 12u);
}

TEST_F(Skeleton, StubsAreSkippedUnlessAsked) {
    function.setStub(true);
    Recorder skipping(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    EXPECT_TRUE(skipping.doOptimization());
    EXPECT_EQ(skipping.trace, "pre post");
    Recorder visiting(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    visiting.stubsSkipped(false);
    EXPECT_TRUE(visiting.doOptimization());
    EXPECT_NE(visiting.trace.find("F:f"), std::string::npos);
}

TEST_F(Skeleton, PreAndPostOptimizationFailures) {
    CFG *before = &graph();
    Recorder stopped(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    stopped.preOk = false;
    EXPECT_FALSE(stopped.doOptimization());
    EXPECT_EQ(stopped.trace, "pre");
    EXPECT_EQ(&graph(), before);
    Recorder late(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    late.postOk = false;
    EXPECT_FALSE(late.doOptimization());
    EXPECT_NE(late.trace.find("/F post"), std::string::npos);
}

TEST_F(Skeleton, CriticalMarksComeFromTheKindUnlessAllAreCritical) {
    instruction(c, {{{}, {}, {20}, 1}});
    for (Instruction *inst : c->instructionList())
        for (Operation *op : inst->operationList())
            op->setCritical(false);
    Recorder kinds(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    kinds.allCriticalSetting(false);
    EXPECT_TRUE(kinds.doOptimization());
    Block *copiedC = graph().findBlockByLabel(c->getFirstLabel());
    // The nop stays; r13's operation is of an ordinary kind and goes; the "keep" kind stays.
    ASSERT_EQ(copiedC->instructionList().size(), 2u);
    EXPECT_EQ(copiedC->instructionList().back()->firstOperation()->defReg(0), 20u);
}

TEST_F(Skeleton, GenerateInstructionInsertsBeforeThePosition) {
    class Inserter : public Recorder {
    public:
        using Recorder::Recorder;
        PassFixture *fixture = nullptr;
        bool doOperation(OpIterator at) override {
            if ((*at)->numDefs() > 0 && (*at)->defReg(0) == 13)
                generateInstruction(cfg->getArena(), position, fixture->operation({{}, {}, {30}}));
            return true;
        }
    } pass(unit, generator, LCG::preorderBlocks, LCG::forwardInstructions);
    pass.fixture = this;
    EXPECT_TRUE(pass.doOptimization());
    Block *copiedC = graph().findBlockByLabel(c->getFirstLabel());
    ASSERT_EQ(copiedC->instructionList().size(), 3u);
    EXPECT_EQ((*std::next(copiedC->instructionList().begin()))->firstOperation()->defReg(0), 30u);
}

} // namespace
} // namespace QOR::ICI::Testing
