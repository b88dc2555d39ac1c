// opt0: the back end at level 0 (CFG cleanup, copy removal, the chip's peepholes, block-local
// register allocation, frame offsets, normalisation and the assembly text) on one large function
// built in high code, against the standard containers doing comparable work, for scripts/bench.
//
// "opt0 N" builds a function of N statements over N/5 locals: a switch of N/10 cases, each case
// a block of loads, adds and stores of locals that jumps to the join, and writes "opt0.asm".
// "opt0-anchor N" keeps the same statements as texts in a list of blocks and writes lines of
// the same shape. Each prints a checksum and the back end's time, so that the work cannot be
// optimised away and the stage can be told from the set-up.

#include "bench/BackendSetup.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/Backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace QOR;

int backend(int statements) {
    int locals = statements / 5 > 0 ? statements / 5 : 1;
    int cases = statements / 10 > 0 ? statements / 10 : 1;
    MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
    MMF::ChunkPool chunks(*memory, true, 64 * 1024);
    ICI::CompilationUnit *unit = ICI::CompilationUnit::CreateCU(chunks);
    MMF::Arena &arena = unit->getArena();
    LCG::KV::BackendFactory_KV2103 factory;
    std::unique_ptr<ICI::ProcessorSpecific> processor(factory.createProcessorSpecific(arena));
    std::unique_ptr<ICI::InstGenerator> hc(factory.createHighCodeInstGenerator());
    std::unique_ptr<ICI::InstGenerator_LowCode> lc(
        factory.createLowCodeInstGenerator(processor.get()));
    ICI::Function *f = Bench::bigFunction(*unit, *hc, locals);
    ICI::CFG &g = *f->getCFG();
    ICI::ExprTab &t = *f->exprTable();
    auto newBlock = [&](const std::string &name) { return Bench::labelledBlock(*f, *hc, name); };
    auto at = [&](ICI::Block *b) {
        hc->setParameters(g.getArena(), *b, b->instructionList().end());
    };
    ICI::Block *entry = newBlock("Lentry"), *join = newBlock("Ljoin");
    g.addEdge(g.getStartBlock(), entry, ICI::edgeNormal);
    at(entry);
    hc->entry(1, ICI::ParamList(), 0, 0);
    ICI::Reg index = g.getNewRegister() + 1000;
    g.setRegisterBase(int(index));
    hc->loadRegOffset(0, 1, index, 10, 1, t.installLocalOffset(1, f), 0, false, 0);
    ICI::JumpTargetList targets;
    std::vector<ICI::Block *> blocks;
    for (int c = 0; c < cases; ++c) {
        ICI::Block *b = newBlock("Lcase" + std::to_string(c));
        blocks.push_back(b);
        targets.emplace_back(c == 0 ? 0 : t.installNumber(c), b->getFirstLabel());
        g.addEdge(entry, b, ICI::edgeNormal);
    }
    hc->jumpToTable(1, index, targets, 0, 0);
    int made = 0;
    for (int c = 0; c < cases; ++c) {
        at(blocks[std::size_t(c)]);
        for (int s = 0; s < statements / cases && made < statements; ++s, ++made) {
            int a = 1 + (made * 7) % locals, b = 1 + (made * 13 + 1) % locals,
                d = 1 + (made * 3 + 2) % locals;
            ICI::Reg x = g.getNewRegister(), y = g.getNewRegister(), z = g.getNewRegister();
            hc->loadRegOffset(0, 1, x, 10, 1, t.installLocalOffset(a, f), 0, false, 0);
            hc->loadRegOffset(0, 1, y, 10, 1, t.installLocalOffset(b, f), 0, false, 0);
            hc->add(1, z, x, y, 0, 0);
            hc->storeRegOffset(0, 1, z, 10, 1, t.installLocalOffset(d, f), 0, false, 0);
        }
        hc->jumpToLabel(join->getFirstLabel(), 0, 0);
        g.addEdge(blocks[std::size_t(c)], join, ICI::edgeNormal);
    }
    at(join);
    hc->makeReturn(0, 0, 0, 0);
    g.addEdge(join, g.getEndBlock(), ICI::edgeNormal);

    std::ostringstream messages;
    SHL::DefaultReportMessage sink(messages, messages);
    std::unique_ptr<LCG::Backend> back(factory.createBackend(chunks, processor.get(), hc.get(),
                                                             lc.get(), "opt0.asm", sink, nullptr));
    std::unique_ptr<LCG::Backend::Options> options(factory.createBackendOptions(0, false));
    auto begin = std::chrono::steady_clock::now();
    bool ok = back->generate(unit, options.get());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::ifstream written("opt0.asm");
    std::stringstream text;
    text << written.rdbuf();
    unsigned long long sum = 0;
    for (char ch : text.str())
        sum = sum * 131 + static_cast<unsigned char>(ch);
    std::printf("%llu back end %.3f s\n", sum, seconds);
    return ok ? 0 : 1;
}

int anchor(int statements) {
    int cases = statements / 10 > 0 ? statements / 10 : 1;
    int locals = statements / 5 > 0 ? statements / 5 : 1;
    std::list<std::vector<std::string>> blocks;
    int made = 0;
    for (int c = 0; c < cases; ++c) {
        std::vector<std::string> &b = blocks.emplace_back();
        for (int s = 0; s < statements / cases && made < statements; ++s, ++made) {
            int a = 1 + (made * 7) % locals, d = 1 + (made * 3 + 2) % locals;
            b.push_back("\tar5 = ar6;\n\tgr0 = [ar5 += " + std::to_string(-a) + "];\n");
            b.push_back("\tgr0 = gr0 + gr1;\n\t[ar5 += " + std::to_string(-d) + "] = gr0;\n");
        }
    }
    std::ofstream out("opt0.asm");
    unsigned long long sum = 0;
    for (const auto &b : blocks)
        for (const std::string &line : b) {
            out << line;
            for (char ch : line)
                sum = sum * 131 + static_cast<unsigned char>(ch);
        }
    std::printf("%llu\n", sum);
    return out.good() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: opt0 opt0|opt0-anchor STATEMENTS\n");
        return 2;
    }
    std::string mode = argv[1];
    int n = std::atoi(argv[2]);
    if (mode == "opt0")
        return backend(n);
    if (mode == "opt0-anchor")
        return anchor(n);
    std::fprintf(stderr, "opt0: unknown mode %s\n", argv[1]);
    return 2;
}
