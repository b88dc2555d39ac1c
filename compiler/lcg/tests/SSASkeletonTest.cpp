// The SSA pass skeletons: a failing pass body still completes its function (compacted copy,
// register counter above every register), a function whose form cannot be built is left as it
// was and the pass fails, stubs are skipped, the peephole engine sweeps to a fixed point trying
// rules in order, and the definition worklist hands phi and operation definitions apart.

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/base/shell/Set.h"
#include "compiler/lcg/SSAOptimizationBase.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

namespace QOR::ICI::Testing {
namespace {

class SSASkeleton : public testing::Test, public PassFixture {
public:
    // pre -> head <-> body, head -> out -> end; r2 and r3 defined before the loop, r2 redefined
    // in the body, both read after it.
    void loop() {
        Block *pre = block("pre"), *head = block("head"), *body = block("body"),
              *out = block("out");
        edge(start(), pre);
        edge(pre, head);
        edge(head, body);
        edge(body, head);
        edge(head, out);
        edge(out, end());
        instruction(pre, {{{}, {}, {2}}, {{}, {}, {3}}});
        instruction(head, {{{2}, {}, {}}});
        instruction(body, {{{2}, {}, {2}}});
        instruction(out, {{{2}, {}, {}}, {{3}, {}, {}}});
    }
    NullSink sink;
};

class Probe : public LCG::SSAOptimizationBase {
public:
    Probe(CompilationUnit *unit, InstGenerator &generator, SHL::ReportMessage &sink, bool result,
          unsigned flags)
        : SSAOptimizationBase(unit, generator, sink, nullptr, false, false, true), result(result) {
        buildFlags = flags;
    }
    bool doFunction(Function *) override {
        ++bodies;
        return result;
    }
    bool userInitFunction() override {
        ++inits;
        return true;
    }
    bool result;
    int bodies = 0, inits = 0;
};

TEST_F(SSASkeleton, AFailingBodyStillCompletesTheFunction) {
    loop();
    CFG *before = &graph();
    Probe pass(&unit, generator, sink, false, LCG::ssaPruned | LCG::ssaBuildUseDef);
    EXPECT_FALSE(pass.doOptimization());
    EXPECT_EQ(pass.bodies, 1);
    EXPECT_NE(&graph(), before);
    // Registers are back to their old numbers, and new ones come above all of them.
    int max = graph().getMaxRegister();
    EXPECT_EQ(max, 4);
    EXPECT_GE(int(graph().getNewRegister()), max);
}

TEST_F(SSASkeleton, AFormThatCannotBeBuiltLeavesTheFunctionAlone) {
    loop();
    CFG *before = &graph();
    Probe pass(&unit, generator, sink, true, LCG::ssaMinimal | LCG::ssaPruned);
    EXPECT_FALSE(pass.doOptimization());
    EXPECT_EQ(pass.bodies, 0);
    EXPECT_EQ(pass.inits, 0);
    EXPECT_EQ(&graph(), before);
    for (int i = 1; i <= graph().blocksCount(); ++i)
        EXPECT_EQ(graph().getBlockByNum(i)->getAnnotation(), nullptr);
}

TEST_F(SSASkeleton, AUnitOfStubsOnlyIsNotVisited) {
    loop();
    function.setStub(true);
    Probe pass(&unit, generator, sink, true, LCG::ssaPruned);
    EXPECT_TRUE(pass.doOptimization());
    EXPECT_EQ(pass.bodies, 0);
}

// Rules: the first always matches and never applies; the second rewrites each use of r2's
// names into the definition's own use, once per operation, until nothing is left to do.
class Peephole : public LCG::SSAPeepholeBase {
public:
    Peephole(CompilationUnit *unit, InstGenerator &generator, SHL::ReportMessage &sink)
        : SSAPeepholeBase(unit, generator, sink, nullptr, false, true) {
        addRule(&Peephole::matchAny, &Peephole::refuse);
        addRule(&Peephole::matchCountdown, &Peephole::countDown);
    }
    bool matchAny(Operation *, Instruction *, Block *, LCG::HoleVector &) {
        ++tried;
        return true;
    }
    bool refuse(LCG::HoleVector &) { return false; }
    bool matchCountdown(Operation *op, Instruction *, Block *, LCG::HoleVector &holes) {
        if (left == 0 || op->numUses() == 0)
            return false;
        holes.push_back(LCG::HoleRef{op, nullptr, nullptr, 0});
        return true;
    }
    bool countDown(LCG::HoleVector &holes) {
        EXPECT_EQ(holes.size(), 1u);
        --left;
        ++applied;
        return true;
    }
    int tried = 0, applied = 0, left = 7;
};

TEST_F(SSASkeleton, PeepholesSweepUntilNoRuleChangesAnything) {
    loop();
    Peephole pass(&unit, generator, sink);
    EXPECT_TRUE(pass.doOptimization());
    EXPECT_EQ(pass.applied, 7);
    EXPECT_EQ(pass.left, 0);
    // Six operations a sweep, four of them reading: four changes, then three, then a sweep
    // that changes nothing.
    EXPECT_EQ(pass.tried, 18);
}

class Worklist : public LCG::SSAUseDefWorklist {
public:
    Worklist(CompilationUnit *unit, InstGenerator &generator, SHL::ReportMessage &sink)
        : SSAUseDefWorklist(unit, generator, sink, nullptr, false, true) {}
    bool initialOpRunner(Block *, InstIterator, Operation *op) override {
        for (int j = 0; j < op->numUses(); ++j)
            if (op->useReg(j) != 0)
                worklist->insertNum(op->useReg(j));
        return true;
    }
    bool processPhiNode(LCG::PhiNode *phi, unsigned name) override {
        EXPECT_EQ(phi->newName, name);
        ++phis;
        return true;
    }
    bool processOperation(Operation *op, unsigned name) override {
        bool defines = false;
        for (int k = 0; k < op->numDefs(); ++k)
            defines = defines || op->defReg(k) == name;
        EXPECT_TRUE(defines);
        ++operations;
        return true;
    }
    bool postFunction() override {
        ++posts;
        return true;
    }
    int phis = 0, operations = 0, posts = 0;
};

TEST_F(SSASkeleton, TheWorklistHandsPhiAndOperationDefinitionsApart) {
    loop();
    Worklist pass(&unit, generator, sink);
    EXPECT_TRUE(pass.doOptimization());
    // Read: the head's phi for r2 (in the head and after the loop), the body's r2 (by the phi
    // only, not from the worklist) and r3 from before the loop.
    EXPECT_EQ(pass.phis, 1);
    EXPECT_EQ(pass.operations, 1);
    EXPECT_EQ(pass.posts, 1);
}

} // namespace
} // namespace QOR::ICI::Testing
