// lcg_colouring: global register allocation by graph colouring, as levels 1 and 2 run it, on one
// generated low-code function of the chip, so that its time per operation shows how colouring
// grows with the function. "block N" puts N operations in one block: every operation defines a
// value and reads two earlier ones, a few of which stay live long enough to make the colouring
// spill. "blocks N LOCALS" spreads N operations over blocks of ten that load two of LOCALS frame
// slots, combine them with a value carried from the block before and store the result; the
// blocks branch two ways and every eighth one closes a loop. The anchor builds the same function
// and only compacts its graph. Each prints a checksum of the registers chosen and the time.
//
// Usage: lcg_colouring block|blocks|anchor-block|anchor-blocks N [LOCALS]

#include "bench/BackendSetup.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Control.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/GlobalAllocation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QOR;
using ICI::Block;
using ICI::Reg;

// The operations' registers, combined.
unsigned long long checksum(ICI::CFG &g) {
    unsigned long long sum = 0;
    for (int i = 1; i <= g.blocksCount(); ++i)
        for (ICI::Instruction *in : g.getBlockByNum(i)->instructionList())
            for (ICI::Operation *op : in->operationList()) {
                for (int u = 0; u < op->numUses(); ++u)
                    sum = sum * 131 + op->useReg(u);
                for (int d = 0; d < op->numDefs(); ++d)
                    sum = sum * 131 + op->defReg(d);
            }
    return sum;
}

int run(const std::string &mode, int operations, int locals) {
    bool anchor = mode.rfind("anchor-", 0) == 0;
    bool many = mode == "blocks" || mode == "anchor-blocks";
    MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
    MMF::ChunkPool chunks(*memory, true, 64 * 1024);
    ICI::CompilationUnit *unit = ICI::CompilationUnit::CreateCU(chunks);
    MMF::Arena &arena = unit->getArena();
    LCG::KV::BackendFactory_KV2103 factory;
    std::unique_ptr<ICI::ProcessorSpecific> processor(factory.createProcessorSpecific(arena));
    std::unique_ptr<ICI::InstGenerator_LowCode> lc(
        factory.createLowCodeInstGenerator(processor.get()));
    ICI::Function *f = Bench::bigFunction(*unit, *lc, locals);
    ICI::CFG &g = *f->getCFG();
    ICI::ExprTab &t = *f->exprTable();
    auto newBlock = [&](const std::string &name) { return Bench::labelledBlock(*f, *lc, name); };
    auto at = [&](Block *b) { lc->setParameters(g.getArena(), *b, b->instructionList().end()); };
    Reg next = Reg(processor->getMaxPhysicalReg()) + 100;
    auto fresh = [&next] { return next++; };

    Block *entry = newBlock("Lentry");
    g.addEdge(g.getStartBlock(), entry, ICI::edgeNormal);
    auto *op =
        new (g.getArena()) ICI::KV::Entry(g.getArena(), t.installLocalOffset(0, nullptr), 0, 0);
    auto *instruction = new (g.getArena()) ICI::Instruction(g.getArena());
    instruction->operationList().push_back(op);
    entry->instructionList().push_back(instruction);
    at(entry);
    Reg carried = fresh();
    lc->loadConst(0, 1, carried, t.installNumber(1), 0, 0);
    Block *last = entry;
    if (!many) {
        std::vector<Reg> values{carried};
        for (int i = 0; i < operations; ++i) {
            Reg a = values[values.size() - 1],
                b = values[values.size() > 7 ? values.size() - 7 : 0];
            // Every 50th value is read again 40 operations later.
            if (i % 50 == 10 && values.size() > 40)
                b = values[values.size() - 40];
            Reg r = fresh();
            if (i % 3 == 0)
                lc->loadConst(0, 1, r, t.installNumber(i), 0, 0);
            else
                lc->add(1, r, a, b, 0, 0);
            values.push_back(r);
        }
        carried = values.back();
    } else {
        int count = operations / 10 > 0 ? operations / 10 : 1;
        std::vector<Block *> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(newBlock("L" + std::to_string(i)));
        lc->jumpToLabel(blocks[0]->getFirstLabel(), 0, 0);
        g.addEdge(entry, blocks[0], ICI::edgeNormal);
        Block *exit = newBlock("Lexit");
        for (int i = 0; i < count; ++i) {
            Block *b = blocks[std::size_t(i)];
            at(b);
            for (int s = 0; s < 3; ++s) {
                int x = 1 + (i * 7 + s) % locals, y = 1 + (i * 13 + s + 1) % locals,
                    z = 1 + (i * 3 + s + 2) % locals;
                Reg p = fresh(), q = fresh(), r = fresh();
                lc->loadRegOffset(0, 1, p, 10, 7, t.installLocalOffset(x, f), 0, false, 0);
                lc->loadRegOffset(0, 1, q, 10, 7, t.installLocalOffset(y, f), 0, false, 0);
                lc->add(1, r, p, q, 0, 0);
                lc->add(1, carried, carried, r, 0, 0);
                lc->storeRegOffset(0, 1, r, 10, 7, t.installLocalOffset(z, f), 0, false, 0);
            }
            Block *following = i + 1 < count ? blocks[std::size_t(i + 1)] : exit;
            Block *other = i % 8 == 7 ? blocks[std::size_t(i - 7)] : following;
            if (other == following) {
                lc->jumpToLabel(following->getFirstLabel(), 0, 0);
                g.addEdge(b, following, ICI::edgeNormal);
            } else {
                lc->branch(carried, other->getFirstLabel(), following->getFirstLabel(), 0, 0);
                g.addEdge(b, other, ICI::edgeNormal);
                g.addEdge(b, following, ICI::edgeNormal);
            }
        }
        last = exit;
    }
    at(last);
    lc->makeReturn(1, carried, 0, 0);
    g.addEdge(last, g.getEndBlock(), ICI::edgeNormal);
    g.setRegisterBase(int(next));

    auto begin = std::chrono::steady_clock::now();
    if (anchor) {
        g.makeOrder();
        ICI::CFG::discard(f->replaceCFG(ICI::CFG::CopyCFG(chunks, g)));
    } else {
        SHL::DefaultReportMessage sink(std::cerr, std::cerr);
        LCG::GlobalRegisterAllocation pass(unit, lc.get(), sink, processor.get());
        pass.setVerification(false);
        pass.doOptimization();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%llu %s %.3f s, %.3f us per operation\n", checksum(*f->getCFG()),
                anchor ? "copy" : "colouring", seconds, seconds * 1e6 / operations);
    ICI::CFG::discard(f->getCFG());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lcg_colouring block|blocks|anchor-block|anchor-blocks N "
                             "[LOCALS]\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode != "block" && mode != "blocks" && mode != "anchor-block" && mode != "anchor-blocks") {
        std::fprintf(stderr, "lcg_colouring: unknown mode %s\n", argv[1]);
        return 2;
    }
    int n = std::atoi(argv[2]);
    int locals = argc > 3 ? std::atoi(argv[3]) : 1;
    return run(mode, n > 0 ? n : 1, locals > 0 ? locals : 1);
}
