// Tail-recursion elimination on small high-code functions of one parameter: which calls of the
// function itself count as tail calls, and what a rewritten call leaves in the graph.

#include "compiler/lcg/TailRecursion.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace QOR::ICI::Testing {
namespace {

// _f(n): block A holds the entry and branches to T or J; T and J are filled by the case, with
// their edges; the generator's registers: 1 the frame, 2 the parameter's value.
class TailCall : public PassFixture {
public:
    TailCall() {
        function.setFuncLabel(table().installLabel("_f", nullptr));
        auto *n = new (arena) Variable(arena, "n", vbLocal, 1, 1);
        n->setOffset(
            table().installLocalOffset(-function.paramVarTable()->newVariable(n), nullptr));
        a = block("A");
        t = block("T");
        j = block("J");
        edge(start(), a);
        at(a);
        generator.entry(1, {}, 0, 0);
        slot = n->getOffset();
        generator.loadRegOffset(0, 1, 2, 10, 1, slot, 0, false, 0);
        generator.branch(2, table().installLabel("T", t), table().installLabel("J", j), 0, 0);
        edge(a, t);
        edge(a, j);
    }
    void call(const char *callee, Reg result, const ParamList &args, Expr src = 0) {
        generator.callLabel(1, result, table().installLabel(callee, nullptr), args, src, 1, 0);
    }
    void jumpToJ() {
        generator.jumpToLabel(table().installLabel("J", j), 0, 0);
        edge(t, j);
    }
    void ret(Block *b, Reg value) {
        generator.makeReturn(1, value, 0, 0);
        edge(b, end());
    }
    // The calls of _f left, and the blocks jumping to A.
    std::pair<int, int> run() {
        LCG::TailRecursionElimination(&unit, &generator, nullptr).doOptimization();
        int calls = 0, jumps = 0;
        Expr self = function.getFuncLabel(), head = table().installLabel("A", nullptr);
        for (int i = 1; i <= graph().blocksCount(); ++i)
            for (Instruction *inst : graph().getBlockByNum(i)->instructionList())
                for (Operation *op : inst->operationList()) {
                    calls += op->details()->isCall() && op->constExpr(0) == self;
                    jumps += op->details()->isJump() && !op->details()->isConditional() &&
                             op->constExpr(0) == head;
                }
        return {calls, jumps};
    }

    Block *a, *t, *j;
    Expr slot = 0;
};

TEST(TailRecursion, OnlyCallsWhoseResultIsReturnedAtOnceAreTailCalls) {
    struct Case {
        const char *name;
        void (*fill)(TailCall &);
        int callsLeft;
    };
    const Case cases[] = {
        {"call; return of its result",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {{1, 2}}), f.ret(f.t, 3);
             f.at(f.j), f.ret(f.j, 2);
         },
         0},
        {"call of nothing; return of nothing",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 0, {{1, 2}}), f.ret(f.t, 0);
             f.at(f.j), f.ret(f.j, 0);
         },
         0},
        {"call; jump to a block holding only the return of its result",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {{1, 2}}), f.jumpToJ();
             f.at(f.j), f.ret(f.j, 3);
         },
         0},
        {"f(n-1); g(): the joined block calls first",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 0, {{1, 2}}), f.jumpToJ();
             f.at(f.j), f.call("_g", 0, {}), f.ret(f.j, 0);
         },
         1},
        {"a destructor at the join before the return",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {{1, 2}}), f.jumpToJ();
             f.at(f.j), f.call("_dtor", 0, {{10, 1}}), f.ret(f.j, 3);
         },
         1},
        {"the result is worked on before the return",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {{1, 2}}), f.generator.add(1, 4, 3, 3, 0, 0);
             f.ret(f.t, 4);
             f.at(f.j), f.ret(f.j, 2);
         },
         1},
        {"another value is returned",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {{1, 2}}), f.ret(f.t, 2);
             f.at(f.j), f.ret(f.j, 2);
         },
         1},
        {"the parameter's address is passed on",
         [](TailCall &f) {
             f.at(f.t), f.generator.loadConst(0, 10, 5, f.slot, 0, 0);
             f.generator.add(10, 6, 5, 1, 0, 0);
             f.call("_f", 3, {{10, 6}}), f.ret(f.t, 3);
             f.at(f.j), f.ret(f.j, 2);
         },
         1},
        {"fewer arguments than parameters",
         [](TailCall &f) {
             f.at(f.t), f.call("_f", 3, {}), f.ret(f.t, 3);
             f.at(f.j), f.ret(f.j, 2);
         },
         1},
    };
    for (const Case &c : cases) {
        TailCall f;
        c.fill(f);
        auto [calls, jumps] = f.run();
        EXPECT_EQ(calls, c.callsLeft) << c.name;
        // Each rewritten call jumps to the loop head, as does the new entry block.
        EXPECT_EQ(jumps, c.callsLeft == 0 ? 2 : 0) << c.name;
    }
}

TEST(TailRecursion, TwoTailCallsShareOneLoopHead) {
    TailCall f;
    f.at(f.t), f.call("_f", 3, {{1, 2}}, f.table().installNumber(7)), f.ret(f.t, 3);
    f.at(f.j), f.call("_f", 4, {{1, 2}}, f.table().installNumber(8)), f.ret(f.j, 4);
    auto [calls, jumps] = f.run();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(jumps, 3);
    // The loop head A has the new entry block and both rewritten blocks as predecessors; the
    // first rewrite's store carries the call's position, the second's none.
    Block *head = f.graph().findBlockByLabel(f.table().installLabel("A", nullptr));
    EXPECT_EQ(head->predEdges().size(), 3u);
    std::vector<Expr> positions;
    for (int i = 1; i <= f.graph().blocksCount(); ++i)
        for (Instruction *inst : f.graph().getBlockByNum(i)->instructionList())
            if (inst->firstOperation()->details()->isStore())
                positions.push_back(inst->firstOperation()->getSourceLine());
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(std::count(positions.begin(), positions.end(), 0u), 1);
}

} // namespace
} // namespace QOR::ICI::Testing
