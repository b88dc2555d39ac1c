// Live variables over plain registers: random graphs with random operations against a search of
// every path, and the local rules of one block (use then write, write then use, read-write
// operands, several operations in one instruction, register 0) with the dump.

#include "compiler/lcg/LiveVariables.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace QOR::ICI::Testing {
namespace {

using LCG::AnnotationDFA;
using LCG::LiveVariables;
using SHL::VectorSet;

// Test fixture owning everything the solver works on: the blocks hold only pointers to the
// annotations, and the annotations only pointers to the sets. It is not a gtest fixture itself, so
// the random test can build a fresh one per seed.
class Liveness : public PassFixture {
public:
    // Gives every block its four sets over universe registers and solves.
    void solve(unsigned universe) {
        for (int i = 1; i <= graph().blocksCount(); ++i) {
            // A deque keeps references to its elements valid while it grows at the end, so the
            // pointers handed to earlier blocks stay good; a vector could move them.
            AnnotationDFA &a = annotations.emplace_back();
            a.in = set(universe);
            a.out = set(universe);
            a.gen = set(universe);
            a.kill = set(universe);
            graph().getBlockByNum(i)->setAnnotation(&a);
        }
        live = std::make_unique<LiveVariables>(&graph(), universe);
        live->dfa();
    }
    // The graph belongs to the base class and outlives this class's members, so the blocks let go
    // of the annotations before those are destroyed.
    ~Liveness() {
        for (int i = 1; i <= graph().blocksCount(); ++i)
            graph().getBlockByNum(i)->setAnnotation(nullptr);
    }
    static std::set<unsigned> members(const VectorSet &s) {
        std::set<unsigned> result;
        for (auto it = s.begin(); it; it.next())
            result.insert(it.getElem());
        return result;
    }
    static VectorSet &in(Block *b) { return LiveVariables::in(b); }
    static VectorSet &out(Block *b) { return LiveVariables::out(b); }
    static VectorSet &gen(Block *b) { return LiveVariables::gen(b); }
    static VectorSet &kill(Block *b) { return LiveVariables::kill(b); }
    VectorSet *set(unsigned universe) { return new (sets) VectorSet(sets, universe); }

    // Members are destroyed in reverse order: the solver goes first, then the annotations, and the
    // arena holding the sets last.
    MMF::Arena sets{runChunks()};
    std::deque<AnnotationDFA> annotations;
    std::unique_ptr<LiveVariables> live;
};

// The first access of reg in block b, in the order reads happen: 1 read first, -1 written
// first, 0 untouched.
int firstAccess(Block *b, unsigned reg) {
    for (const Instruction *inst : b->instructionList())
        for (const Operation *op : inst->operationList()) {
            // Reads are checked before definitions, so an operation that reads and writes r5
            // counts as a read. A read-write operand counts as a read too.
            for (int i = 0; i < op->numUses(); ++i)
                if (op->useReg(i) == reg)
                    return 1;
            for (int i = 0; i < op->numUseDefs(); ++i)
                if (op->useDefReg(i) == reg)
                    return 1;
            for (int i = 0; i < op->numDefs(); ++i)
                if (op->defReg(i) == reg)
                    return -1;
        }
    return 0;
}

// Some path from the start of b reads reg before writing it.
bool liveOnEntry(Block *b, unsigned reg) {
    // Blocks are marked when pushed, so loops end the search. A loop back to b needs no second
    // look: the search only went past b because b does not touch reg.
    std::set<Block *> seen{b};
    std::vector<Block *> stack{b};
    while (!stack.empty()) {
        Block *x = stack.back();
        stack.pop_back();
        int access = firstAccess(x, reg);
        if (access == 1)
            return true;
        // A write ends this path only; the blocks still on the stack may lead to a read.
        if (access == -1)
            continue;
        for (const Edge *e : x->succEdges())
            if (seen.insert(e->target).second)
                stack.push_back(e->target);
    }
    return false;
}

// The size argument runs from 2 (seed 15) to 16 (seed 14), and the loop stops after the first seed
// that fails.
TEST(LiveVariables, RandomGraphsMatchASearchOfEveryPath) {
    constexpr unsigned kRegs = 10;
    for (unsigned seed = 1; seed <= 120 && !testing::Test::HasFailure(); ++seed) {
        Liveness g;
        std::mt19937 random(seed);
        std::vector<Block *> blocks = g.randomGraph(seed, 2 + int(seed % 15));
        // Gives 0 to most registers out of r0 to r9, repeats allowed.
        auto some = [&](unsigned most) {
            std::vector<unsigned> regs(random() % (most + 1));
            for (unsigned &r : regs)
                r = random() % kRegs;
            return regs;
        };
        for (Block *b : blocks)
            for (unsigned n = random() % 4; n > 0; --n) {
                std::vector<PassFixture::Regs> ops(1 + random() % 2);
                // A braced list is evaluated left to right, so the random draws come in a fixed
                // order and a seed gives the same operations again. About one operation in four
                // may get a read-write operand.
                for (PassFixture::Regs &r : ops)
                    r = {some(2), random() % 4 == 0 ? some(1) : std::vector<unsigned>{}, some(2)};
                g.instruction(b, ops);
            }
        g.solve(kRegs);
        for (int i = 1; i <= g.graph().blocksCount(); ++i) {
            Block *b = g.graph().getBlockByNum(i);
            std::set<unsigned> in, out;
            for (unsigned r = 0; r < kRegs; ++r) {
                if (liveOnEntry(b, r))
                    in.insert(r);
                // A register is live out if it is live on entry to at least one successor; with no
                // successors the expected set stays empty.
                for (const Edge *e : b->succEdges())
                    if (liveOnEntry(e->target, r))
                        out.insert(r);
            }
            EXPECT_EQ(Liveness::members(LiveVariables::in(b)), in)
                << "seed " << seed << " " << g.name(b);
            EXPECT_EQ(Liveness::members(LiveVariables::out(b)), out)
                << "seed " << seed << " " << g.name(b);
        }
        EXPECT_TRUE(Liveness::members(LiveVariables::out(g.end())).empty());
    }
}

class LiveBlocks : public testing::Test, public Liveness {
protected:
    // start -> A -> B -> end
    void SetUp() override {
        a = block("A");
        b = block("B");
        edge(start(), a);
        edge(a, b);
        edge(b, end());
    }
    Block *a = nullptr, *b = nullptr;
};

TEST_F(LiveBlocks, LocalRulesOfOneBlock) {
    instruction(a, {{{5}, {}, {5}}});               // r5 read, then written: live on entry
    instruction(a, {{{}, {}, {6}}});                // r6 written, then read: not live
    instruction(a, {{{6}, {}, {}}});                //
    instruction(a, {{{}, {7}, {}}});                // r7 read and written by one operand
    instruction(a, {{{}, {}, {8}}, {{8}, {}, {}}}); // written by the first operation only
    instruction(a, {{{9}, {}, {}}, {{}, {}, {9}}}); // read by the first, written by the second
    instruction(a, {{{0}, {}, {}}});                // register 0 like any other
    // r3 is untouched in A, so this read makes it live through the whole of A.
    instruction(b, {{{5, 6, 7, 3}, {}, {}}});
    solve(12);
    // Entry is gen plus what is live out and not killed: {3,5,6,7} without {5,6,7,8,9} leaves {3},
    // and adding {0,5,7,9} gives this set.
    EXPECT_EQ(members(in(a)), (std::set<unsigned>{0, 3, 5, 7, 9}));
    // Every register written counts, even one read first, so 5, 7 and 9 are in both kill and gen.
    EXPECT_EQ(members(kill(a)), (std::set<unsigned>{5, 6, 7, 8, 9}));
    EXPECT_EQ(members(gen(a)), (std::set<unsigned>{0, 5, 7, 9}));
    EXPECT_EQ(members(out(a)), (std::set<unsigned>{3, 5, 6, 7}));
    EXPECT_EQ(members(in(b)), (std::set<unsigned>{3, 5, 6, 7}));
    EXPECT_TRUE(members(out(b)).empty());
    EXPECT_TRUE(members(out(end())).empty());
}

TEST_F(LiveBlocks, DumpListsTheFourSetsOfEveryBlockWithoutPhiArguments) {
    instruction(a, {{{4}, {}, {2}}});
    solve(8);
    std::ostringstream text;
    live->dump(text);
    std::ostringstream first;
    first << "Block: (" << end()->preIndex() << "," << end()->postIndex() << ") ";
    // Finding the text at position 0 makes this a prefix test: the dump starts with the end block.
    EXPECT_EQ(text.str().rfind(first.str(), 0), 0u) << text.str();
    EXPECT_EQ(text.str().find("PHI-IN:"), std::string::npos);
    EXPECT_NE(text.str().find("IN Set:\n"), std::string::npos);
    EXPECT_NE(text.str().find("KILL Set:\n"), std::string::npos);
    std::size_t blocks = 0;
    // The newline in the pattern lets each dashed line match just once, so the count is one
    // separator per block.
    for (std::size_t at = text.str().find("-------------\n"); at != std::string::npos;
         at = text.str().find("-------------\n", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, std::size_t(graph().blocksCount()));
}

} // namespace
} // namespace QOR::ICI::Testing
