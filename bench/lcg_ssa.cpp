// lcg_ssa: the back end's SSA passes on one generated high-code function of a given number of
// blocks and operations: building and leaving SSA form, constant propagation and dead-code
// elimination, each run over the unit once, so that time and peak memory show how they grow
// with the blocks and the registers. Every operation defines a register of its own and reads
// earlier ones; blocks branch two ways on a compare, and every 16th block closes a loop. The
// anchor builds the same function and only compacts its graph.
//
// Usage: lcg_ssa ssa|sccp|dce|anchor BLOCKS OPERATIONS

#include "bench/BackendSetup.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/lcg/ConstantPropagation.h"
#include "compiler/lcg/DeadCode.h"
#include "compiler/lcg/SSAOptimizationBase.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace QOR;

// A pass that only builds and leaves the form.
class BuildAndLeave : public LCG::SSAOptimizationBase {
public:
    BuildAndLeave(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                  SHL::ReportMessage &sink)
        : SSAOptimizationBase(unit, generator, sink, nullptr, false, false, true) {
        buildFlags |= LCG::ssaBuildDefUse;
    }
    bool doFunction(ICI::Function *) override { return true; }
};

void generate(ICI::CompilationUnit &unit, ICI::InstGenerator &generator, unsigned blocks,
              unsigned operations) {
    MMF::Arena &arena = unit.getArena();
    auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
    unit.addNewFunction(function);
    ICI::CFG &graph = *function->getCFG();
    ICI::ExprTab &table = *function->exprTable();
    std::vector<ICI::Block *> made;
    for (unsigned b = 0; b < blocks; ++b) {
        ICI::Block *block = graph.createEmptyBlock(generator);
        block->addBlockLabel(table.installLabel(("L" + std::to_string(b)).c_str(), block));
        made.push_back(block);
    }
    std::mt19937 random(12345);
    ICI::Reg next = 2;
    std::vector<ICI::Reg> defined;
    graph.addEdge(graph.getStartBlock(), made[0], ICI::edgeNormal);
    unsigned perBlock = operations / blocks > 2 ? operations / blocks - 2 : 1;
    for (unsigned b = 0; b < blocks; ++b) {
        ICI::Block *block = made[b];
        generator.setParameters(graph.getArena(), *block, block->instructionList().end());
        if (b == 0)
            generator.entry(1, {}, 0, 0);
        for (unsigned i = 0; i < perBlock; ++i) {
            ICI::Reg d = next++;
            if (defined.size() < 2 || random() % 4 == 0) {
                generator.loadConst(0, 1, d, table.installNumber(int(random() % 100)), 0, 0);
            } else {
                ICI::Reg a =
                    defined[defined.size() - 1 - random() % std::min<size_t>(defined.size(), 64)];
                ICI::Reg c = defined[random() % defined.size()];
                generator.add(1, d, a, c, 0, 0);
            }
            defined.push_back(d);
        }
        if (b + 1 == blocks) {
            generator.makeReturn(1, defined.back(), 0, 0);
            graph.addEdge(block, graph.getEndBlock(), ICI::edgeNormal);
            continue;
        }
        ICI::Reg flag = next++;
        generator.compareLT(1, flag, defined.back(), defined[random() % defined.size()], 0, 0);
        ICI::Block *first = made[b + 1];
        ICI::Block *second = b % 16 == 15 ? made[b - 15] : made[std::min(b + 2, blocks - 1)];
        generator.branch(flag, first->getFirstLabel(), second->getFirstLabel(), 0, 0);
        graph.addEdge(block, first, ICI::edgeNormal);
        graph.addEdge(block, second, ICI::edgeNormal);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: lcg_ssa ssa|sccp|dce|anchor BLOCKS OPERATIONS\n";
        return 2;
    }
    std::string mode = argv[1];
    unsigned blocks = unsigned(std::strtoul(argv[2], nullptr, 10));
    unsigned operations = unsigned(std::strtoul(argv[3], nullptr, 10));
    if (blocks < 2 || operations < blocks) {
        std::cerr << "lcg_ssa: at least 2 blocks and one operation a block\n";
        return 2;
    }
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    MMF::Arena setup(chunks);
    ICI::KV::ProcessorSpecificKV2103 processor(setup, 2);
    ICI::HC::InstGenerator_HighCode generator;
    SHL::DefaultReportMessage sink(std::cerr, std::cerr);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    generate(unit, generator, blocks, operations);
    bool ok = true;
    if (mode == "ssa") {
        ok = BuildAndLeave(&unit, generator, sink).doOptimization();
    } else if (mode == "sccp") {
        ok = LCG::ConstantPropagation(&unit, &generator, sink, &processor, false).doOptimization();
    } else if (mode == "dce") {
        ok = LCG::DeadCodeElimination(&unit, &generator, sink, &processor, false).doOptimization();
    } else if (mode == "anchor") {
        Bench::copyGraph(unit, chunks);
    } else {
        std::cerr << "lcg_ssa: unknown mode " << mode << '\n';
        return 2;
    }
    return Bench::reportGraph(mode, ok, unit);
}
