// The list scheduler over the chip's low code with the chip's priorities: on random blocks it
// only reorders (the same operations, one instruction each, no NOPs) and keeps every pair of
// dependent instructions in order, judged by an oracle of its own; the choice through the classes
// of a described priority is the choice of asking every candidate. Then the numbers of the
// generic and the chip's priority terms on small blocks, and the filling of a jump's delay slots.

#include "compiler/base/memory/Memory.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/ChipHeuristics.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/tests/ChipFunction.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/InstructionScheduler.h"
#include "compiler/lcg/SchedulerPriorities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace QOR::LCG::KV {
namespace {

using ICI::Block;
using ICI::Instruction;
using ICI::Operation;
using ICI::Reg;

// The same priorities, unknown to the scheduler's classes: it then asks every candidate.
unsigned askEveryBefore(const InstructionScheduler &s) { return heuristicsKVBefore(s); }
unsigned askEveryAfter(const InstructionScheduler &s) { return heuristicsKVAfter(s); }

// One operation as the oracle sees it.
struct Seen {
    std::string text;
    std::set<Reg> uses, defs;
    bool useTags = false, defTags = false, barrier = false, control = false;
};

class Blocks : public Testing::ChipFunction {
public:
    Blocks() { makeFunction(*lowCode); }

    ICI::ExprTab &table() { return *function->exprTable(); }

    // Blocks of random loads, stores, constants, additions and calls over a few registers, each
    // ending in a jump to the next or the return; every operation has its own comment number.
    void randomFunction(unsigned seed, int blocks, int length) {
        std::mt19937 random(seed);
        std::vector<Block *> made;
        for (int b = 0; b < blocks; ++b)
            made.push_back(block("B" + std::to_string(b)));
        edge(graph().getStartBlock(), made[0]);
        unsigned comment = 1;
        for (int b = 0; b < blocks; ++b) {
            at(made[std::size_t(b)]);
            for (int i = 0; i < length; ++i) {
                Reg d = 100 + random() % 6, x = 100 + random() % 6, y = 100 + random() % 6;
                ICI::Expr slot = table().installNumber(int(1 + random() % 4));
                switch (random() % 6) {
                case 0:
                    lowCode->loadConst(0, 1, d, table().installNumber(int(random() % 1000)), 0,
                                       comment++);
                    break;
                case 1:
                case 2:
                    lowCode->add(1, d, x, y, 0, comment++);
                    break;
                case 3:
                    lowCode->loadRegOffset(0, 1, d, 10, 7, slot, 0, false, comment++);
                    break;
                case 4:
                    lowCode->storeRegOffset(0, 1, x, 10, 7, slot, 0, false, comment++);
                    break;
                default:
                    if (random() % 3 == 0)
                        lowCode->callLabel(0, 0, table().installLabel("_g", nullptr), {}, 0, 1,
                                           comment++);
                    else
                        lowCode->copy(1, d, x, 0, comment++);
                }
            }
            if (b + 1 < blocks) {
                lowCode->jumpToLabel(made[std::size_t(b + 1)]->getFirstLabel(), 0, comment++);
                edge(made[std::size_t(b)], made[std::size_t(b + 1)]);
            } else {
                lowCode->makeReturn(0, 0, 0, comment++);
                edge(made[std::size_t(b)], graph().getEndBlock());
            }
        }
        // A generator operation may make several chip operations: each gets a number of its own.
        for (Block *b : made)
            for (Instruction *inst : b->instructionList())
                for (Operation *op : inst->operationList())
                    op->setComment(comment++);
    }

    // The skeleton's run itself: this program's pipeline test records the scheduler's run in
    // its place.
    void schedule(SchedulerHeuristic heuristic, bool before) {
        InstructionScheduler(unit, lowCode.get(), processor.get(), heuristic,
                             before ? 0x11u : 0x0Fu, 0xFF000000u, before)
            .OptimizationBase::doOptimization();
    }

    Seen see(const Operation *op) {
        Seen s;
        std::ostringstream text;
        static_cast<const ICI::AsmOperation *>(op)->outString(text, processor.get(), table());
        s.text = text.str();
        for (int i = 0; i < op->numUses(); ++i)
            s.uses.insert(op->useReg(i));
        for (int i = 0; i < op->numUseDefs(); ++i)
            s.uses.insert(op->useDefReg(i)), s.defs.insert(op->useDefReg(i));
        for (int i = 0; i < op->numDefs(); ++i)
            s.defs.insert(op->defReg(i));
        s.uses.erase(0);
        s.defs.erase(0);
        const ICI::OpDetails *d = op->details();
        if (d->isCall())
            for (Reg r : processor->getConventionTable()->findConvention(1)->getCallerSaved())
                s.defs.insert(r);
        s.useTags = d->isUseTags();
        s.defTags = d->isDefineTags();
        s.barrier = d->isJump() || d->isReturn() || d->isEntry() || op->isVolatile();
        s.control = d->isJump() || d->isReturn() || d->isCall() || d->isConditional() ||
                    static_cast<const ICI::AsmOperation *>(op)->getMaxDelayed() > 0;
        return s;
    }
    static bool depends(const Seen &a, const Seen &b) {
        auto meets = [](const std::set<Reg> &x, const std::set<Reg> &y) {
            return std::any_of(x.begin(), x.end(), [&](Reg r) { return y.count(r) != 0; });
        };
        return meets(a.defs, b.uses) || meets(a.defs, b.defs) || meets(a.uses, b.defs) ||
               (a.defTags && (b.useTags || b.defTags)) || (a.useTags && b.defTags) || a.barrier ||
               b.barrier || (a.control && b.control);
    }

    // Per block, the comment numbers of its operations in order (every instruction holds one
    // operation here), and what each is.
    std::vector<std::vector<unsigned>> order(std::map<unsigned, Seen> *seen = nullptr) {
        std::vector<std::vector<unsigned>> blocks;
        for (int i = 1; i <= graph().blocksCount(); ++i) {
            std::vector<unsigned> comments;
            bool head = true;
            for (Instruction *inst : graph().getBlockByNum(i)->instructionList()) {
                if (head) {
                    head = false;
                    continue;
                }
                EXPECT_EQ(inst->numOps(), 1);
                for (Operation *op : inst->operationList()) {
                    comments.push_back(op->getComment());
                    if (seen != nullptr)
                        (*seen)[op->getComment()] = see(op);
                }
            }
            blocks.push_back(comments);
        }
        return blocks;
    }
};

class Scheduling : public ::testing::Test, public Blocks {};

TEST_F(Scheduling, OnlyReordersAndKeepsDependentPairsInOrder) {
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (bool before : {true, false}) {
            Blocks f;
            f.randomFunction(seed, 3, 25);
            std::map<unsigned, Seen> seen;
            auto input = f.order(&seen);
            f.schedule(before ? heuristicsKVBefore : heuristicsKVAfter, before);
            auto output = f.order();
            ASSERT_EQ(input.size(), output.size());
            for (std::size_t b = 0; b < input.size(); ++b) {
                std::vector<unsigned> sortedIn = input[b], sortedOut = output[b];
                std::sort(sortedIn.begin(), sortedIn.end());
                std::sort(sortedOut.begin(), sortedOut.end());
                ASSERT_EQ(sortedIn, sortedOut) << "seed " << seed << " block " << b;
                std::map<unsigned, std::size_t> place;
                for (std::size_t k = 0; k < output[b].size(); ++k)
                    place[output[b][k]] = k;
                for (std::size_t i = 0; i < input[b].size(); ++i)
                    for (std::size_t j = i + 1; j < input[b].size(); ++j)
                        if (Blocks::depends(seen[input[b][i]], seen[input[b][j]])) {
                            EXPECT_LT(place[input[b][i]], place[input[b][j]])
                                << "seed " << seed << ": " << seen[input[b][i]].text << " / "
                                << seen[input[b][j]].text;
                        }
            }
        }
}

TEST_F(Scheduling, ClassesOfADescribedPriorityChooseAsAskingEveryCandidate) {
    int reordered = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (bool before : {true, false}) {
            std::vector<std::vector<unsigned>> results[2];
            for (int slow = 0; slow < 2; ++slow) {
                Blocks f;
                f.randomFunction(seed, 2, 40);
                auto input = f.order();
                SchedulerHeuristic h = before ? (slow ? askEveryBefore : heuristicsKVBefore)
                                              : (slow ? askEveryAfter : heuristicsKVAfter);
                f.schedule(h, before);
                results[slow] = f.order();
                reordered += results[slow] != input;
            }
            EXPECT_EQ(results[0], results[1]) << "seed " << seed << (before ? " before" : " after");
        }
    // The parity term does move instructions on these blocks.
    EXPECT_GT(reordered, 0);
}

unsigned nothing(const InstructionScheduler &) { return 0; }

TEST(SchedulingOrder, IndependentInstructionsKeepTheirOrder) {
    // With the default before allocation, and with a priority that answers 0 for everything,
    // where the first candidate is taken each time.
    for (SchedulerHeuristic h : {defaultHeurBefore, nothing}) {
        Blocks f;
        Block *b = f.block("A");
        f.edge(f.graph().getStartBlock(), b);
        f.at(b);
        for (unsigned i = 0; i < 8; ++i)
            f.lowCode->loadConst(0, 1, 100 + i, f.table().installNumber(int(5 + i)), 0, i + 1);
        f.lowCode->makeReturn(0, 0, 0, 9);
        f.edge(b, f.graph().getEndBlock());
        f.schedule(h, true);
        EXPECT_EQ(f.order()[2], (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

// What each call of the priority sees: the placed count, the candidate's comment and kind, and
// every term.
struct Asked {
    std::size_t placed;
    unsigned comment;
    int kind;
    unsigned parity, conservative, regPressure, freedom, resource;
};
std::vector<Asked> asked;

unsigned recordTerms(const InstructionScheduler &s) {
    asked.push_back({s.scheduled().size(), s.current()->firstOperation()->getComment(),
                     lookInstr(*s.current()), parityHeuristics(s), conservativeHeuristics(s),
                     regPressureHeuristics(s), freedomHeuristics(s), resourceHeuristics(s)});
    return heuristicsKVAfter(s);
}

TEST_F(Scheduling, NumbersOfThePriorityTerms) {
    // 1: r100 = 12345, 2: r101 = 23456 (long), 3: r102 = r100 + r101 (right), 4: return (short).
    Block *b = block("A");
    edge(graph().getStartBlock(), b);
    at(b);
    lowCode->loadConst(0, 1, 100, table().installNumber(12345), 0, 1);
    lowCode->loadConst(0, 1, 101, table().installNumber(23456), 0, 2);
    lowCode->add(1, 102, 100, 101, 0, 3);
    lowCode->makeReturn(0, 0, 0, 4);
    edge(b, graph().getEndBlock());
    asked.clear();
    schedule(recordTerms, false);
    ASSERT_EQ(asked.size(), 5u);
    // Nothing placed: the last instruction, two from the end, in parity state 2 with one short
    // instruction ready; it fits at once.
    EXPECT_EQ(asked[0].comment, 4u);
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].conservative, 100000000u - 200u);
    EXPECT_EQ(asked[0].regPressure, (100000000u - 200u) / 2);
    EXPECT_EQ(asked[0].parity, 1u);
    EXPECT_EQ(asked[0].freedom, 1000u); // the addition waits for it alone
    EXPECT_EQ(asked[0].resource, 200000000u);
    // After the one-word return: state 1; the addition (right) waits for the next cycle, and
    // both constants wait for it alone.
    EXPECT_EQ(asked[1].comment, 3u);
    EXPECT_EQ(asked[1].kind, 3);
    EXPECT_EQ(asked[1].parity, 500u);
    EXPECT_EQ(asked[1].freedom, 2000u);
    EXPECT_EQ(asked[1].resource, 200000000u - 1000u);
    // After a one-word instruction from state 1: state 2, two long ones ready: 1000 each; after
    // one of them, state 3: 1000 for the other.
    EXPECT_EQ(asked[2].kind, 2);
    EXPECT_EQ(asked[2].parity, 1000u);
    EXPECT_EQ(asked[3].parity, 1000u);
    EXPECT_EQ(asked[4].placed, 3u);
    EXPECT_EQ(asked[4].parity, 1000u);
    EXPECT_EQ(order()[2], (std::vector<unsigned>{1, 2, 3, 4}));
}

TEST_F(Scheduling, ParityStatesFollowTheWordsPlaced) {
    // Five independent two-word constants and the return: after the return (one word) state 1
    // answers 1 for a long candidate, after one long state 3 answers 1000, after a second long
    // state 2 answers 1000 while two longs are ready, and 200 when only one is.
    Block *b = block("A");
    edge(graph().getStartBlock(), b);
    at(b);
    for (unsigned i = 0; i < 5; ++i)
        lowCode->loadConst(0, 1, 100 + i, table().installNumber(int(1000 + i)), 0, i + 1);
    lowCode->makeReturn(0, 0, 0, 6);
    edge(b, graph().getEndBlock());
    asked.clear();
    schedule(recordTerms, false);
    std::map<std::size_t, unsigned> parityAt;
    for (const Asked &a : asked)
        parityAt[a.placed] = a.parity;
    EXPECT_EQ(parityAt[0], 1u);    // state 2, one short ready
    EXPECT_EQ(parityAt[1], 1u);    // state 1, long
    EXPECT_EQ(parityAt[2], 1000u); // state 3, long
    EXPECT_EQ(parityAt[3], 1000u); // state 2, two longs ready
    EXPECT_EQ(parityAt[4], 1000u); // state 3
    EXPECT_EQ(parityAt[5], 200u);  // state 2, one long ready
}

TEST_F(Scheduling, DelaySlotsTakeTheOneWordInstructionAboveTheJump) {
    // 1: a two-word constant, 2: an addition, 3: the jump with two words of delay slots. The
    // addition moves into the first slot, the constant may not take the second (a two-word
    // instruction only takes the last slot when it is the first), so a no-operation fills it.
    Block *a = block("A"), *b = block("B");
    edge(graph().getStartBlock(), a);
    at(a);
    lowCode->loadConst(0, 1, 100, table().installNumber(12345), 0, 1);
    lowCode->add(1, 101, 102, 103, 0, 2);
    lowCode->jumpToLabel(b->getFirstLabel(), 0, 3);
    edge(a, b);
    at(b);
    lowCode->makeReturn(0, 0, 0, 4);
    edge(b, graph().getEndBlock());
    beo = 2;
    schedule(heuristicsKVAfter, false);
    beo = 0;
    EXPECT_EQ(order()[2], (std::vector<unsigned>{1, 3, 2, 0}));
    auto jump = std::next(graph().getBlockByNum(3)->instructionList().begin(), 2);
    EXPECT_TRUE(static_cast<ICI::AsmOperation *>((*jump)->firstOperation())->isDelayed());
}

} // namespace
} // namespace QOR::LCG::KV
