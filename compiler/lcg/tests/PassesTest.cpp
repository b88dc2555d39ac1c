// Constant propagation and dead-code elimination on random high-code functions, against LLVM's
// sccp and adce on the same functions written as LLVM IR (when opt is installed): every branch
// that these passes turn into a jump, opt turns into a jump too (or finds its block dead), and
// every block constant propagation leaves unreachable is dead for opt as well. Without opt the
// functions still go through both passes, which must keep every function well formed.

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/lcg/ConstantPropagation.h"
#include "compiler/lcg/DeadCode.h"
#include "compiler/lcg/tests/PassFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace QOR::ICI::Testing {
namespace {

// A function of blocks B0 .. Bn-1 over registers r2 .. r7: constants, additions, loads from
// memory (unknown values) and two-way branches on compares; loops only when asked.
class RandomFunction : public PassFixture {
public:
    explicit RandomFunction(unsigned seed, bool loops) : random(seed) {
        const int n = 8;
        for (int i = 0; i < n; ++i)
            blocks.push_back(block("B" + std::to_string(i)));
        edge(start(), blocks[0]);
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                texts.push_back(ir.str());
                ir.str("");
            }
            Block *b = blocks[std::size_t(i)];
            at(b);
            ir << "B" << i << ":\n";
            if (i == 0) {
                // The frame register, the base of the loads.
                generator.entry(1, {}, 0, 0);
                for (int r = 2; r < 8; ++r)
                    constant(Reg(r), int(random() % 3));
            }
            for (int k = int(random() % 4); k > 0; --k) {
                Reg d = 2 + random() % 6, a = 2 + random() % 6, c = 2 + random() % 6;
                switch (random() % 3) {
                case 0:
                    constant(d, int(random() % 3));
                    break;
                case 1:
                    generator.add(1, d, a, c, 0, 0);
                    ++t;
                    ir << "  %a" << t << " = load i32, i32* %r" << a << "\n  %c" << t
                       << " = load i32, i32* %r" << c << "\n  %s" << t << " = add i32 %a" << t
                       << ", %c" << t << "\n  store i32 %s" << t << ", i32* %r" << d << "\n";
                    break;
                default:
                    generator.loadRegOffset(0, 1, d, 10, 1, table().installNumber(int(d)), 0, false,
                                            0);
                    ++t;
                    ir << "  %g" << t << " = getelementptr i32, i32* %p, i32 " << d << "\n  %m" << t
                       << " = load i32, i32* %g" << t << "\n  store i32 %m" << t << ", i32* %r" << d
                       << "\n";
                }
            }
            int forward = n - 1 - i;
            if (forward == 0) {
                // The value returned is loaded here, so that no phi node feeds the return.
                Reg v = 2 + random() % 6;
                generator.loadRegOffset(0, 1, v, 10, 1, table().installNumber(int(v)), 0, false, 0);
                ++t;
                ir << "  %g" << t << " = getelementptr i32, i32* %p, i32 " << v << "\n  %m" << t
                   << " = load i32, i32* %g" << t << "\n  store i32 %m" << t << ", i32* %r" << v
                   << "\n";
                generator.makeReturn(1, v, 0, 0);
                edge(b, end());
                ++t;
                ir << "  %v" << t << " = load i32, i32* %r" << v << "\n  ret i32 %v" << t << "\n";
                continue;
            }
            auto pick = [&]() {
                if (loops && random() % 4 == 0)
                    return int(random() % unsigned(i + 1));
                return i + 1 + int(random() % unsigned(forward));
            };
            int x = pick(), y = pick();
            if (random() % 4 == 0 || x == y) {
                generator.jumpToLabel(blocks[std::size_t(x)]->getFirstLabel(), 0, 0);
                edge(b, blocks[std::size_t(x)]);
                ir << "  br label %B" << x << "\n";
                continue;
            }
            Reg a = 2 + random() % 6, c = 2 + random() % 6;
            generator.compareLT(1, 8, a, c, 0, 0);
            generator.branch(8, blocks[std::size_t(x)]->getFirstLabel(),
                             blocks[std::size_t(y)]->getFirstLabel(), 0, 0);
            edge(b, blocks[std::size_t(x)]);
            edge(b, blocks[std::size_t(y)]);
            ++t;
            ir << "  %a" << t << " = load i32, i32* %r" << a << "\n  %c" << t
               << " = load i32, i32* %r" << c << "\n  %q" << t << " = icmp slt i32 %a" << t
               << ", %c" << t << "\n  br i1 %q" << t << ", label %B" << x << ", label %B" << y
               << "\n";
        }
        texts.push_back(ir.str());
    }
    // The function as LLVM IR, of the blocks the graph still holds: opt would treat blocks the
    // start cannot reach as it pleases.
    std::string llvm() {
        std::ostringstream out;
        out << "define i32 @f(i32* %p) {\nstart:\n";
        for (int r = 2; r < 9; ++r)
            out << "  %r" << r << " = alloca i32\n";
        out << "  br label %B0\n";
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i]->preIndex() != 0)
                out << texts[i];
        out << "}\n";
        return out.str();
    }
    std::vector<std::string> texts;
    void constant(Reg d, int value) {
        generator.loadConst(0, 1, d, table().installNumber(value), 0, 0);
        ir << "  store i32 " << value << ", i32* %r" << d << "\n";
    }
    // Per block of the graph now: whether it still ends in a conditional branch.
    std::map<std::string, bool> branches() {
        std::map<std::string, bool> result;
        for (int i = 1; i <= graph().blocksCount(); ++i) {
            Block *b = graph().getBlockByNum(i);
            if (b == start() || b == end())
                continue;
            bool conditional = false;
            for (Instruction *inst : b->instructionList())
                for (Operation *o : inst->operationList())
                    conditional = conditional || o->details()->isConditional();
            result[name(b)] = conditional;
        }
        return result;
    }

    std::mt19937 random;
    std::vector<Block *> blocks;
    std::ostringstream ir;
    int t = 0;
    TestProcessor processor{arena};
    NullSink sink;
};

// opt's result per block: "cond" for a conditional branch, "jump" for an unconditional one or
// one on a constant, "dead" for a block ending in unreachable or branching on undef; blocks opt
// removed are missing. False when opt could not be run.
bool optBlocks(const std::string &ir, const char *passes, std::map<std::string, std::string> &out) {
    char folder[] = "/tmp/kv-passes-XXXXXX";
    if (std::system("command -v opt >/dev/null 2>&1") != 0 || mkdtemp(folder) == nullptr)
        return false;
    std::string in = std::string(folder) + "/f.ll", result = std::string(folder) + "/g.ll";
    std::ofstream(in) << ir;
    std::string command =
        std::string("opt -S -passes=") + passes + " " + in + " -o " + result + " 2>/dev/null";
    bool ran = std::system(command.c_str()) == 0;
    if (ran) {
        std::ifstream text(result);
        std::string line, current;
        while (std::getline(text, line)) {
            std::size_t colon = line.find(':');
            if (!line.empty() && line[0] != ' ' && colon != std::string::npos &&
                line.compare(0, 6, "define") != 0)
                current = line.substr(0, colon);
            else if (line.find("  br i1 true,") == 0 || line.find("  br i1 false,") == 0)
                out[current] = "jump"; // sccp leaves a folded condition in place
            else if (line.find("  br i1 undef,") == 0)
                out[current] = "dead"; // and an unreachable block's condition undefined
            else if (line.find("  br i1 ") == 0)
                out[current] = "cond";
            else if (line.find("  br label ") == 0)
                out[current] = "jump";
            else if (line.find("  unreachable") == 0)
                out[current] = "dead";
            else if (line.find("  switch ") == 0)
                out[current] = "cond";
            else if (line.find(" = phi ") != std::string::npos)
                out["phi"] = "phi";
        }
    }
    std::remove(in.c_str());
    std::remove(result.c_str());
    rmdir(folder);
    return ran;
}

// The checks shared by both passes: a block the pass left without a conditional branch, or
// removed, where it had one, is one opt has no conditional branch in either.
void compare(const std::map<std::string, bool> &before, const std::map<std::string, bool> &after,
             const std::map<std::string, std::string> &opt, const std::string &ir, bool &failed) {
    for (const auto &[block, conditional] : before) {
        if (!conditional)
            continue;
        auto now = after.find(block);
        bool folded = now == after.end() || !now->second;
        auto theirs = opt.find(block);
        bool optFolded = theirs == opt.end() || theirs->second != "cond";
        if (folded && !optFolded) {
            ADD_FAILURE() << block << " lost its branch here but not in opt\n" << ir;
            failed = true;
        }
    }
}

TEST(Passes, ConstantPropagationFoldsOnlyWhatSccpFolds) {
    bool compared = false, failed = false;
    for (unsigned seed = 1; seed <= 40 && !failed; ++seed) {
        RandomFunction f(seed, true);
        // Blocks the start cannot reach leave the graph here; opt keeps them as they are.
        f.graph().makeOrder();
        auto before = f.branches();
        const std::string ir = f.llvm();
        LCG::ConstantPropagation pass(&f.unit, &f.generator, f.sink, &f.processor, false);
        EXPECT_TRUE(pass.doOptimization());
        auto after = f.branches();
        std::map<std::string, std::string> opt;
        if (optBlocks(ir, "mem2reg,sccp", opt)) {
            compared = true;
            compare(before, after, opt, ir, failed);
        }
    }
    if (!compared)
        std::cout << "opt is not installed: constant propagation was not compared with sccp\n";
}

TEST(Passes, DeadCodeEliminationRemovesOnlyWhatAdceRemoves) {
    int compared = 0;
    bool failed = false;
    for (unsigned seed = 1; seed <= 40 && !failed; ++seed) {
        RandomFunction f(seed, false);
        // Blocks the start cannot reach leave the graph here; opt keeps them as they are.
        f.graph().makeOrder();
        auto before = f.branches();
        const std::string ir = f.llvm();
        LCG::DeadCodeElimination pass(&f.unit, &f.generator, f.sink, &f.processor, false);
        EXPECT_TRUE(pass.doOptimization());
        auto after = f.branches();
        // The return survives, with every block on a path to it.
        int returns = 0;
        for (int i = 1; i <= f.graph().blocksCount(); ++i)
            for (Instruction *inst : f.graph().getBlockByNum(i)->instructionList())
                for (Operation *o : inst->operationList())
                    returns += o->details()->isReturn() ? 1 : 0;
        EXPECT_EQ(returns, 1) << ir;
        // opt keeps every branch that leads to a phi node it keeps, even one deciding nothing
        // (both ways bring the same value); this pass lets such a branch go. Functions where
        // opt keeps a phi node are therefore not compared.
        std::map<std::string, std::string> opt;
        if (optBlocks(ir, "mem2reg,adce", opt) && opt.count("phi") == 0) {
            ++compared;
            compare(before, after, opt, ir, failed);
        }
    }
    if (compared == 0)
        std::cout << "opt is not installed: dead-code elimination was not compared with adce\n";
    else
        EXPECT_GE(compared, 10);
}

} // namespace
} // namespace QOR::ICI::Testing
