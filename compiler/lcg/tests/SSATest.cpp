// SSA form: refused flag words; phi placement of the pruned form on random graphs against
// LLVM's mem2reg on the same functions (when opt is installed), with the form's own invariants
// and the way back to the old registers; the minimal, semi-pruned and pruned forms on one
// graph; arguments 0, the exit block, instructions of several operations, copy folding, phi
// simplification in both forms; uses that no definition reaches; and leaving the form by copies
// (the swap and the lost copy) and by renumbering.

#include "compiler/lcg/SSA.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/Dominators.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/LiveVariables.h"
#include "compiler/lcg/SSAOptimizationBase.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace QOR::ICI::Testing {
namespace {

using LCG::enterSSA;
using LCG::leaveSSA;
using LCG::PhiNode;
using LCG::SSA;

// Messages the form reports, one line each: type, code, file, line, column and the text.
class CollectingSink : public SHL::ReportMessage {
public:
    void report(SHL::MessageType type, int code, const char *file, int line, int col,
                const char *format, va_list args) override {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        std::ostringstream s;
        s << type << ' ' << code << ' ' << (file ? file : "-") << ' ' << line << ' ' << col << ' '
          << text;
        lines.push_back(s.str());
    }
    void display(SHL::MessageType, int, const char *) override {}
    std::vector<std::string> lines;
};

class Form : public PassFixture {
public:
    ~Form() {
        if (ssa != nullptr)
            ssa->~SSA();
        for (int i = 1; i <= graph().blocksCount(); ++i)
            graph().getBlockByNum(i)->setAnnotation(nullptr);
    }
    SSA *build(unsigned flags, SHL::ReportMessage *sink = nullptr) {
        return ssa = enterSSA(forms, &graph(), generator, sink, flags);
    }
    // The old names of the block's phi nodes.
    std::multiset<unsigned> phis(Block *b) {
        std::multiset<unsigned> names;
        for (const PhiNode *phi : SSA::getPhiNode(b))
            names.insert(phi->oldName);
        return names;
    }
    PhiNode *phiOf(Block *b, unsigned old) {
        for (PhiNode *phi : SSA::getPhiNode(b))
            if (phi->oldName == old)
                return phi;
        return nullptr;
    }
    // The operation of instruction n (from 0, the nop being 0) of b, operation k.
    Operation *op(Block *b, int n, int k = 0) {
        auto at = b->instructionList().begin();
        std::advance(at, n);
        auto o = (*at)->operationList().begin();
        std::advance(o, k);
        return *o;
    }
    // A diamond: top -> left, right -> join -> end.
    void diamond() {
        top = block("top");
        left = block("left");
        right = block("right");
        join = block("join");
        edge(start(), top);
        edge(top, left);
        edge(top, right);
        edge(left, join);
        edge(right, join);
        edge(join, end());
    }

    MMF::Arena forms{runChunks()};
    SSA *ssa = nullptr;
    Block *top = nullptr, *left = nullptr, *right = nullptr, *join = nullptr;
};

class SSAForm : public testing::Test, public Form {};

TEST_F(SSAForm, FlagWordsWithoutExactlyOneFormAreRefusedUntouched) {
    diamond();
    instruction(left, {{{}, {}, {2}}});
    instruction(join, {{{2}, {}, {}}});
    for (unsigned flags : {0u, 3u, 5u, 6u, 7u, 0x58u | 3u}) {
        EXPECT_EQ(build(flags), nullptr) << flags;
        for (int i = 1; i <= graph().blocksCount(); ++i)
            EXPECT_EQ(graph().getBlockByNum(i)->getAnnotation(), nullptr);
        EXPECT_EQ(op(left, 1)->defReg(0), 2u);
        EXPECT_EQ(op(join, 1)->useReg(0), 2u);
    }
}

TEST_F(SSAForm, MinimalSemiPrunedAndPrunedPlaceDifferently) {
    // r2 is used after the join; r3 is read before written in left but dead after the join;
    // r4 is written in both arms and never read.
    struct Case {
        unsigned flags;
        std::multiset<unsigned> atJoin;
    } cases[] = {{LCG::ssaMinimal, {2, 3, 4}}, {LCG::ssaSemiPruned, {2, 3}}, {LCG::ssaPruned, {2}}};
    for (const Case &c : cases) {
        Form f;
        f.diamond();
        f.instruction(f.left, {{{3}, {}, {}}});
        f.instruction(f.left, {{{}, {}, {2}}, {{}, {}, {3}}, {{}, {}, {4}}});
        f.instruction(f.right, {{{}, {}, {2}}, {{}, {}, {3}}, {{}, {}, {4}}});
        f.instruction(f.join, {{{2}, {}, {}}});
        ASSERT_NE(f.build(c.flags), nullptr);
        EXPECT_EQ(f.phis(f.join), c.atJoin) << c.flags;
        EXPECT_TRUE(f.phis(f.left).empty());
    }
}

TEST_F(SSAForm, DefinitionInOneArmGivesArgumentZeroAndTheEdgeMapNamesTheArms) {
    diamond();
    instruction(left, {{{}, {}, {5}}});
    instruction(join, {{{5}, {}, {}}});
    ASSERT_NE(build(LCG::ssaSemiPruned | LCG::ssaBuildUseDef), nullptr);
    PhiNode *phi = phiOf(join, 5);
    ASSERT_NE(phi, nullptr);
    unsigned fromLeft = op(left, 1)->defReg(0);
    ASSERT_EQ(phi->parms.size(), 2u);
    const LCG::EdgeMap &map = SSA::getEdgeMap(join);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(phi->parms[k], map[k]->source == left ? fromLeft : 0u);
    EXPECT_EQ(op(join, 1)->useReg(0), phi->newName);
    EXPECT_TRUE(ssa->useDefChain(phi->newName)->isPhi);
    EXPECT_EQ(ssa->ssaOldName(phi->newName), 5u);
    EXPECT_EQ(ssa->getBlockByDef(fromLeft), left);
}

TEST_F(SSAForm, TheExitBlockNeverGetsAPhi) {
    top = block("top");
    left = block("left");
    right = block("right");
    edge(start(), top);
    edge(top, left);
    edge(top, right);
    edge(left, end());
    edge(right, end());
    instruction(left, {{{}, {}, {2}}});
    instruction(right, {{{}, {}, {2}}});
    ASSERT_NE(build(LCG::ssaMinimal), nullptr);
    EXPECT_TRUE(phis(end()).empty());
}

TEST_F(SSAForm, AnInstructionReadsAllItsUsesBeforeItsDefinitionsTakeEffect) {
    top = block("top");
    join = block("next");
    edge(start(), top);
    edge(top, join);
    edge(join, end());
    instruction(top, {{{}, {}, {3}}});
    // One instruction: the first operation writes r3, the second reads it.
    instruction(join, {{{}, {}, {3}}, {{3}, {}, {7}}});
    instruction(join, {{{3}, {}, {}}});
    ASSERT_NE(build(LCG::ssaSemiPruned), nullptr);
    unsigned before = op(top, 1)->defReg(0);
    unsigned inside = op(join, 1, 0)->defReg(0);
    EXPECT_NE(before, inside);
    EXPECT_EQ(op(join, 1, 1)->useReg(0), before);
    EXPECT_EQ(op(join, 2)->useReg(0), inside);
}

TEST_F(SSAForm, TwoDefinitionsInOneBlockLeaveOneStackEntry) {
    diamond();
    instruction(top, {{{}, {}, {2}}});
    instruction(left, {{{}, {}, {2}}});
    instruction(left, {{{}, {}, {2}}});
    instruction(right, {{{2}, {}, {}}});
    instruction(join, {{{2}, {}, {}}});
    ASSERT_NE(build(LCG::ssaPruned), nullptr);
    // right sees top's definition: left's entries are gone when right is renamed.
    EXPECT_EQ(op(right, 1)->useReg(0), op(top, 1)->defReg(0));
    PhiNode *phi = phiOf(join, 2);
    ASSERT_NE(phi, nullptr);
    std::multiset<unsigned> args(phi->parms.begin(), phi->parms.end());
    EXPECT_EQ(args, (std::multiset<unsigned>{op(top, 1)->defReg(0), op(left, 2)->defReg(0)}));
}

TEST_F(SSAForm, CopiesFoldIntoTheirSource) {
    top = block("top");
    edge(start(), top);
    edge(top, end());
    instruction(top, {{{}, {}, {2}}});
    instruction(top, {{{2}, {}, {3}, 2}});
    instruction(top, {{{3}, {}, {}}});
    ASSERT_NE(build(LCG::ssaPruned | LCG::ssaFoldCopies), nullptr);
    EXPECT_EQ(op(top, 3)->useReg(0), op(top, 1)->defReg(0));
    EXPECT_EQ(op(top, 2)->getOpcode(), op(top, 0)->getOpcode());
}

// A loop whose body copies r4 into itself: the header's phi merges r4's value before the loop
// and its own name, and goes. The use after the loop is the second operation of an instruction
// whose first operation reads another register, so its position counts within its operation.
TEST_F(SSAForm, SelfReferencingPhisAreRemovedInBothForms) {
    for (unsigned chains : {0u, unsigned(LCG::ssaBuildDefUse)}) {
        Form f;
        Block *pre = f.block("pre"), *head = f.block("head"), *body = f.block("body"),
              *out = f.block("out");
        f.edge(f.start(), pre);
        f.edge(pre, head);
        f.edge(head, body);
        f.edge(body, head);
        f.edge(head, out);
        f.edge(out, f.end());
        f.instruction(pre, {{{}, {}, {4}}, {{}, {}, {6}}});
        f.instruction(body, {{{4}, {}, {4}, 2}});
        f.instruction(out, {{{6}, {}, {}}, {{4}, {}, {}}});
        ASSERT_NE(f.build(LCG::ssaPruned | LCG::ssaFoldCopies | LCG::ssaSimplifyPhis |
                          LCG::ssaBuildUseDef | chains),
                  nullptr);
        EXPECT_TRUE(f.phis(head).empty()) << chains;
        EXPECT_EQ(f.op(out, 1, 1)->useReg(0), f.op(pre, 1, 0)->defReg(0)) << chains;
        EXPECT_EQ(f.op(out, 1, 0)->useReg(0), f.op(pre, 1, 1)->defReg(0)) << chains;
    }
}

// Random graphs with every register written at the top of the first block, then random
// operations of one use and one definition: the form's invariants, the way back, and, with
// LLVM's opt installed, the pruned placement against mem2reg on the same function.
class Random : public Form {
public:
    static constexpr unsigned kRegs = 6; // registers 2 .. 7

    std::vector<Block *> make(unsigned seed) {
        std::vector<Block *> blocks = randomGraph(seed, 9);
        std::mt19937 random(seed * 7 + 1);
        std::vector<Regs> first;
        for (unsigned r = 2; r < 2 + kRegs; ++r)
            first.push_back({{}, {}, {r}});
        instruction(blocks[0], first);
        for (Block *b : blocks)
            for (int n = int(random() % 4); n > 0; --n) {
                unsigned use = 2 + random() % kRegs, def = 2 + random() % kRegs;
                if (random() % 3 == 0)
                    instruction(b, {{{use}, {}, {}}});
                else
                    instruction(b, {{{use}, {}, {def}}});
            }
        return blocks;
    }
    std::string ir(const std::vector<Block *> &blocks) {
        std::ostringstream s;
        s << "define void @f(i32 %n) {\nstart:\n";
        for (unsigned r = 2; r < 2 + kRegs; ++r)
            s << "  %r" << r << " = alloca i32\n";
        s << "  br label %B0\n";
        int t = 0;
        for (Block *b : blocks) {
            if (b->preIndex() == 0)
                continue;
            s << name(b) << ":\n";
            for (Instruction *inst : b->instructionList())
                for (Operation *o : inst->operationList()) {
                    if (o->numUses() > 0 && o->useReg(0) != 0) {
                        s << "  %t" << ++t << " = load i32, i32* %r" << o->useReg(0) << "\n";
                    }
                    // Every definition is a value of its own, so that no phi node merges
                    // equal values.
                    if (o->numDefs() > 0) {
                        std::string from = o->numUses() > 0 ? "%t" + std::to_string(t) : "%n";
                        ++t;
                        s << "  %v" << t << " = add i32 " << from << ", " << t << "\n"
                          << "  store i32 %v" << t << ", i32* %r" << o->defReg(0) << "\n";
                    }
                }
            const EdgeList &out = b->succEdges();
            auto target = [&](const Edge *e) {
                return e->target == end() ? std::string("end") : name(e->target);
            };
            if (out.empty()) {
                s << "  ret void\n";
            } else if (out.size() == 1) {
                s << "  br label %" << target(out.front()) << "\n";
            } else {
                s << "  switch i32 %n, label %" << target(out.front()) << " [";
                int k = 0;
                for (const Edge *e : out)
                    if (k++ > 0)
                        s << " i32 " << k << ", label %" << target(e);
                s << " ]\n";
            }
        }
        s << "end:\n  ret void\n}\n";
        return s.str();
    }
};

// mem2reg's phi nodes per block, by the register their alloca was; empty when opt is missing.
std::map<std::string, std::multiset<unsigned>> mem2reg(const std::string &ir, bool &ran) {
    std::map<std::string, std::multiset<unsigned>> result;
    ran = false;
    char folder[] = "/tmp/kv-ssa-XXXXXX";
    if (std::system("command -v opt >/dev/null 2>&1") != 0 || mkdtemp(folder) == nullptr)
        return result;
    std::string in = std::string(folder) + "/f.ll", out = std::string(folder) + "/g.ll";
    std::ofstream(in) << ir;
    std::string command = "opt -S -passes=mem2reg " + in + " -o " + out + " 2>/dev/null";
    if (std::system(command.c_str()) == 0) {
        ran = true;
        std::ifstream text(out);
        std::string line, current;
        // Labels stand at the start of a line ("B3:"), phi nodes as "  %r4.1 = phi ...".
        while (std::getline(text, line)) {
            std::size_t colon = line.find(':');
            if (!line.empty() && line[0] != ' ' && colon != std::string::npos &&
                line.compare(0, 6, "define") != 0) {
                current = line.substr(0, colon);
            } else if (std::size_t at = line.find("= phi "); at != std::string::npos) {
                std::size_t r = line.find("%r");
                if (r != std::string::npos && r < at)
                    result[current].insert(unsigned(std::stoul(line.substr(r + 2))));
            }
        }
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(folder);
    return result;
}

TEST_F(SSAForm, PrunedPlacementMatchesMem2RegAndTheFormHoldsTogether) {
    bool compared = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Random f;
        std::vector<Block *> blocks = f.make(seed);
        f.graph().makeOrder();
        std::string text = f.ir(blocks);
        // The registers before the form, to compare after restore.
        std::vector<std::vector<uint32_t>> before;
        for (int i = 1; i <= f.graph().blocksCount(); ++i)
            for (Instruction *inst : f.graph().blockPreorder(i)->instructionList())
                for (Operation *o : inst->operationList()) {
                    std::vector<uint32_t> regs;
                    for (int j = 0; j < o->numUses(); ++j)
                        regs.push_back(o->useReg(j));
                    for (int j = 0; j < o->numDefs(); ++j)
                        regs.push_back(o->defReg(j));
                    before.push_back(regs);
                }
        SSA *form = f.build(LCG::ssaPruned | LCG::ssaSimplifyPhis | LCG::ssaBuildUseDef |
                            LCG::ssaBuildDefUse);
        ASSERT_NE(form, nullptr);
        // Every name is defined once, and every use names a definition of its old register.
        std::set<unsigned> defined;
        for (int i = 1; i <= f.graph().blocksCount(); ++i) {
            Block *b = f.graph().blockPreorder(i);
            for (const PhiNode *phi : SSA::getPhiNode(b)) {
                EXPECT_TRUE(defined.insert(phi->newName).second);
                for (unsigned a : phi->parms) {
                    EXPECT_TRUE(a == 0 || form->ssaOldName(a) == phi->oldName);
                }
            }
            for (Instruction *inst : b->instructionList())
                for (Operation *o : inst->operationList()) {
                    for (int j = 0; j < o->numDefs(); ++j)
                        EXPECT_TRUE(defined.insert(o->defReg(j)).second);
                    for (int j = 0; j < o->numUses(); ++j) {
                        unsigned n = o->useReg(j);
                        ASSERT_LT(n, form->ssaDefCount());
                        EXPECT_NE(form->ssaOldName(n), 0u);
                        EXPECT_TRUE(f.graph().getBlockByNum(1) == nullptr ||
                                    form->getBlockByDef(n) != nullptr);
                    }
                }
        }
        bool ran = false;
        auto expected = mem2reg(text, ran);
        if (ran) {
            compared = true;
            for (Block *b : blocks) {
                if (b->preIndex() == 0)
                    continue;
                EXPECT_EQ(f.phis(b), expected[f.name(b)])
                    << "seed " << seed << " " << f.name(b) << "\n"
                    << text;
            }
        }
        leaveSSA(form, 0);
        f.ssa = nullptr;
        std::size_t k = 0;
        for (int i = 1; i <= f.graph().blocksCount(); ++i)
            for (Instruction *inst : f.graph().blockPreorder(i)->instructionList())
                for (Operation *o : inst->operationList()) {
                    std::vector<uint32_t> regs;
                    for (int j = 0; j < o->numUses(); ++j)
                        regs.push_back(o->useReg(j));
                    for (int j = 0; j < o->numDefs(); ++j)
                        regs.push_back(o->defReg(j));
                    ASSERT_LT(k, before.size());
                    EXPECT_EQ(regs, before[k++]) << "seed " << seed;
                }
    }
    if (!compared)
        std::cout << "opt is not installed: the placement was not compared with mem2reg\n";
}

// Uses that no definition reaches, in high code: a branch on such a register becomes a jump to
// its label, a call passes the entry register instead, and an ordinary operation becomes a
// no-operation. A register variable read so is reported once, as a numbered warning with the
// position of the operation.
TEST_F(SSAForm, UndefinedUsesAreMendedAndRegisterVariablesReported) {
    top = block("top");
    left = block("left");
    right = block("right");
    edge(start(), top);
    edge(top, left);
    edge(top, right);
    edge(left, end());
    edge(right, end());
    Expr line = table().installSourceLine(12, 0, 3);
    Variable *x = new (arena) Variable(arena, "x", vbLocal, 1, 1);
    x->setRegister(true);
    x->setVariableReg(9);
    function.localVarTable()->newVariable(x);
    // A definition in the start block, so that the entry register's name (2) differs from
    // its register (1), and register 2 defined under a name of its own.
    instruction(start(), {{{}, {}, {3}}});
    at(top);
    generator.entry(1, {}, 0, 0);
    generator.loadConst(0, 2, 2, table().installNumber(4), 0, 0);
    generator.add(2, 5, 9, 9, line, 0);
    generator.callLabel(2, 0, table().installLabel("g", nullptr), {Param{2, 8}}, 0, 0, 0);
    generator.branch(8, left->getFirstLabel(), right->getFirstLabel(), 0, 0);
    CollectingSink sink;
    ASSERT_NE(build(LCG::ssaPruned | LCG::ssaWarnUndefined, &sink), nullptr);
    unsigned entryName = op(top, 1)->defReg(0);
    EXPECT_EQ(entryName, 2u);
    EXPECT_EQ(std::string(op(top, 3)->details()->getOpcode()), op(top, 0)->details()->getOpcode());
    EXPECT_EQ(op(top, 3)->getSourceLine(), line);
    Operation *call = op(top, 4);
    ASSERT_TRUE(call->details()->isCall());
    for (int j = 0; j < call->numUses(); ++j)
        EXPECT_NE(call->useReg(j), 8u);
    bool passesEntry = false;
    for (int j = 0; j < call->numUses(); ++j)
        passesEntry = passesEntry || call->useReg(j) == entryName;
    EXPECT_TRUE(passesEntry);
    Operation *jump = op(top, 5);
    EXPECT_TRUE(jump->details()->isJump());
    EXPECT_FALSE(jump->details()->isConditional());
    EXPECT_EQ(jump->constExpr(0), left->getFirstLabel());
    // Register 9 is read twice by the addition; the register 8 of the call and the branch has no
    // variable.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "2 2002 - 12 3 Using of undefined variable x");
}

// A loop header whose two phi nodes exchange their values: the copies on the back edge form a
// cycle, broken by one temporary made in the header just after its first instruction.
TEST_F(SSAForm, LeavingBreaksASwapWithOneTemporaryInTheHeader) {
    Block *pre = block("pre"), *head = block("head"), *body = block("body"), *out = block("out");
    edge(start(), pre);
    edge(pre, head);
    edge(head, body);
    edge(head, out);
    edge(body, head);
    edge(out, end());
    instruction(pre, {{{}, {}, {2}}});
    instruction(pre, {{{}, {}, {3}}});
    instruction(head, {{{2}, {}, {}}, {{3}, {}, {}}});
    instruction(body, {{{2}, {}, {4}, 2}});
    instruction(body, {{{3}, {}, {2}, 2}});
    instruction(body, {{{4}, {}, {3}, 2}});
    instruction(out, {{{2}, {}, {}}, {{3}, {}, {}}});
    const unsigned flags = LCG::ssaPruned | LCG::ssaFoldCopies | LCG::ssaBuildUseDef;
    ASSERT_NE(build(flags), nullptr);
    ASSERT_EQ(phis(head), (std::multiset<unsigned>{2, 3}));
    unsigned a = phiOf(head, 2)->newName, b = phiOf(head, 3)->newName;
    std::size_t headBefore = head->instructionList().size();
    leaveSSA(ssa, flags);
    ssa = nullptr;
    // One temporary in the header, second in its list, copying one of the two.
    ASSERT_EQ(head->instructionList().size(), headBefore + 1);
    Operation *temp = op(head, 1);
    ASSERT_TRUE(temp->details()->isCopy());
    unsigned saved = temp->useReg(0), t = temp->defReg(0);
    EXPECT_TRUE(saved == a || saved == b);
    unsigned other = saved == a ? b : a;
    // The body ends with the two copies: saved := other first, then other := t.
    std::map<unsigned, unsigned> copies;
    std::vector<unsigned> order;
    for (Instruction *inst : body->instructionList())
        for (Operation *o : inst->operationList())
            if (o->details()->isCopy() && (o->defReg(0) == a || o->defReg(0) == b)) {
                copies[o->defReg(0)] = o->useReg(0);
                order.push_back(o->defReg(0));
            }
    EXPECT_EQ(copies[saved], other);
    EXPECT_EQ(copies[other], t);
    EXPECT_EQ(order, (std::vector<unsigned>{saved, other}));
}

// A loop whose header keeps the old value of a variable in y and increments it, the old value
// being read after the loop: the copy on the back edge would overwrite it, so a temporary keeps
// it and the later use names the temporary.
TEST_F(SSAForm, LeavingSavesALostCopyInATemporary) {
    Block *pre = block("pre"), *head = block("head"), *out = block("out");
    edge(start(), pre);
    edge(pre, head);
    edge(head, head);
    edge(head, out);
    edge(out, end());
    instruction(pre, {{{}, {}, {2}}});
    instruction(head, {{{2}, {}, {3}, 2}});
    instruction(head, {{{3}, {}, {2}}});
    instruction(out, {{{3}, {}, {}}});
    const unsigned flags = LCG::ssaPruned | LCG::ssaFoldCopies | LCG::ssaBuildUseDef;
    ASSERT_NE(build(flags), nullptr);
    EXPECT_FALSE(ssa->cfgEdgesSplit());
    PhiNode *phi = phiOf(head, 2);
    ASSERT_NE(phi, nullptr);
    unsigned x = phi->newName;
    EXPECT_EQ(op(out, 1)->useReg(0), x);
    leaveSSA(ssa, flags);
    ssa = nullptr;
    Operation *temp = op(head, 1);
    ASSERT_TRUE(temp->details()->isCopy());
    EXPECT_EQ(temp->useReg(0), x);
    EXPECT_EQ(op(out, 1)->useReg(0), temp->defReg(0));
    // The back edge's copy writes x from the incremented value.
    bool backCopy = false;
    for (Instruction *inst : head->instructionList())
        for (Operation *o : inst->operationList())
            backCopy = backCopy || (o->details()->isCopy() && o->defReg(0) == x &&
                                    o->useReg(0) == op(head, 3)->defReg(0));
    EXPECT_TRUE(backCopy);
}

TEST_F(SSAForm, RestoreRenumbersNamesBeyondTheNameSpace) {
    top = block("top");
    edge(start(), top);
    edge(top, end());
    instruction(top, {{{}, {}, {2}}});
    instruction(top, {{{2}, {}, {3}}});
    ASSERT_NE(build(LCG::ssaPruned), nullptr);
    unsigned count = ssa->ssaDefCount(), max = ssa->getMaxRegister();
    op(top, 2)->defReg(0) = count + 2;
    leaveSSA(ssa, 0);
    ssa = nullptr;
    EXPECT_EQ(op(top, 1)->defReg(0), 2u);
    EXPECT_EQ(op(top, 2)->useReg(0), 2u);
    EXPECT_EQ(op(top, 2)->defReg(0), max + 2);
}

TEST_F(SSAForm, KeptNamesAfterPhiReplacementSetTheRegisterBound) {
    diamond();
    instruction(left, {{{}, {}, {2}}});
    instruction(right, {{{}, {}, {2}}});
    instruction(join, {{{2}, {}, {}}});
    const unsigned flags = LCG::ssaPruned | LCG::ssaFoldCopies;
    ASSERT_NE(build(flags), nullptr);
    SSA *form = ssa;
    unsigned phiName = phiOf(join, 2)->newName;
    form->replacePhiNodes();
    form->restore();
    EXPECT_EQ(form->getMaxRegister(), form->ssaDefCount());
    EXPECT_EQ(op(join, 1)->useReg(0), phiName);
    for (Block *arm : {left, right}) {
        Operation *last = arm->instructionList().back()->firstOperation();
        EXPECT_TRUE(last->details()->isCopy());
        EXPECT_EQ(last->defReg(0), phiName);
    }
    form->~SSA();
    ssa = nullptr;
}

} // namespace
} // namespace QOR::ICI::Testing

namespace QOR::ICI::Testing {
namespace {

// Liveness over SSA names: a phi node's name is killed at the top of its block and never read
// there; each argument is live at the end of the predecessor that supplies it and not at the
// start of the phi's block; an argument 0 puts name 0 into the supplier's phi-in set, which the
// dump shows; over plain registers the dump has no such part.
TEST_F(SSAForm, LivenessOverNamesCountsPhiNodesAtTheEdges) {
    diamond();
    instruction(left, {{{}, {}, {5}}});
    instruction(join, {{{5}, {}, {}}});
    ASSERT_NE(build(LCG::ssaSemiPruned | LCG::ssaBuildUseDef), nullptr);
    PhiNode *phi = phiOf(join, 5);
    ASSERT_NE(phi, nullptr);
    unsigned fromLeft = op(left, 1)->defReg(0);
    const unsigned universe = ssa->ssaDefCount();
    MMF::Arena sets(runChunks());
    for (int i = 1; i <= graph().blocksCount(); ++i) {
        LCG::AnnotationDFA &a = SSA::annotation(graph().getBlockByNum(i));
        a.in = new (sets) SHL::VectorSet(sets, universe);
        a.out = new (sets) SHL::VectorSet(sets, universe);
        a.gen = new (sets) SHL::VectorSet(sets, universe);
        a.kill = new (sets) SHL::VectorSet(sets, universe);
    }
    std::ostringstream text;
    {
        LCG::LiveVariables live(&graph(), ssa, 0);
        live.dfa();
        live.dump(text);
    }
    using LV = LCG::LiveVariables;
    EXPECT_TRUE(LV::kill(join).isMember(phi->newName));
    EXPECT_FALSE(LV::gen(join).isMember(phi->newName));
    EXPECT_TRUE(LV::out(left).isMember(fromLeft));
    EXPECT_FALSE(LV::in(join).isMember(fromLeft));
    EXPECT_TRUE(LV::out(right).isMember(0));
    EXPECT_FALSE(LV::in(join).isMember(phi->newName));
    EXPECT_NE(text.str().find("PHI-IN:\n"), std::string::npos);
    for (int i = 1; i <= graph().blocksCount(); ++i) {
        LCG::AnnotationDFA &a = SSA::annotation(graph().getBlockByNum(i));
        a.in = a.out = a.gen = a.kill = nullptr;
    }

    // The same graph over plain registers.
    Form plain;
    plain.diamond();
    plain.instruction(plain.left, {{{}, {}, {5}}});
    plain.instruction(plain.join, {{{5}, {}, {}}});
    std::deque<LCG::AnnotationDFA> annotations;
    for (int i = 1; i <= plain.graph().blocksCount(); ++i) {
        LCG::AnnotationDFA &a = annotations.emplace_back();
        a.in = new (sets) SHL::VectorSet(sets, 6);
        a.out = new (sets) SHL::VectorSet(sets, 6);
        a.gen = new (sets) SHL::VectorSet(sets, 6);
        a.kill = new (sets) SHL::VectorSet(sets, 6);
        plain.graph().getBlockByNum(i)->setAnnotation(&a);
    }
    std::ostringstream registers;
    {
        LCG::LiveVariables live(&plain.graph(), nullptr, 6);
        live.dfa();
        live.dump(registers);
    }
    EXPECT_EQ(registers.str().find("PHI-IN:"), std::string::npos);
    EXPECT_TRUE(LV::in(plain.right).isMember(5));
}

} // namespace
} // namespace QOR::ICI::Testing
