// lcg_late: the optimiser's last passes (partial redundancy elimination, local value numbering
// and reassociation) on one generated high-code function of a given number of segments, each
// pass run over the unit once, so that time and peak memory show how they grow with the size.
// A segment is a diamond: its head loads a global and branches on it, one arm computes the
// global plus a constant, the join computes it again twice, adds two constants to it and stores
// the results; every segment has its own global and constant. The anchor builds the same
// function and only compacts its graph.
//
// Usage: lcg_late pre|lvn|reassoc|anchor SEGMENTS

#include "bench/BackendSetup.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/lcg/LocalValueNumbering.h"
#include "compiler/lcg/PartialRedundancy.h"
#include "compiler/lcg/Reassociation.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace QOR;

void generate(ICI::CompilationUnit &unit, ICI::InstGenerator &generator, unsigned segments) {
    MMF::Arena &arena = unit.getArena();
    auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
    unit.addNewFunction(function);
    ICI::CFG &graph = *function->getCFG();
    ICI::ExprTab &table = *function->exprTable();
    auto block = [&](const std::string &name) {
        ICI::Block *made = graph.createEmptyBlock(generator);
        made->addBlockLabel(table.installLabel(name.c_str(), made));
        return made;
    };
    auto at = [&](ICI::Block *b) {
        generator.setParameters(graph.getArena(), *b, b->instructionList().end());
    };
    ICI::Reg next = 2;
    ICI::Block *previous = graph.getStartBlock();
    for (unsigned s = 0; s < segments; ++s) {
        std::string n = std::to_string(s);
        ICI::Block *head = block("H" + n), *arm = block("B" + n), *other = block("C" + n),
                   *join = block("J" + n);
        graph.addEdge(previous, head, ICI::edgeNormal);
        if (previous != graph.getStartBlock()) {
            at(previous);
            generator.jumpToLabel(head->getFirstLabel(), 0, 0);
        }
        ICI::Expr global = table.installLabel(("g" + n).c_str(), nullptr);
        ICI::Expr stored = table.installLabel(("h" + n).c_str(), nullptr);
        ICI::Expr constant = table.installNumber(int(s % 1000) + 3);
        at(head);
        if (s == 0)
            generator.entry(1, {}, 0, 0);
        ICI::Reg value = next++, zero = next++, flag = next++;
        generator.loadRegOffset(0, 1, value, 10, 0, global, 0, false, 0);
        generator.loadConst(0, 1, zero, table.installNumber(0), 0, 0);
        generator.compareNE(1, flag, value, zero, 0, 0);
        generator.branch(flag, arm->getFirstLabel(), other->getFirstLabel(), 0, 0);
        graph.addEdge(head, arm, ICI::edgeNormal);
        graph.addEdge(head, other, ICI::edgeNormal);
        // The sum of the global and the constant, loaded afresh.
        auto sum = [&]() {
            ICI::Reg loaded = next++, c = next++, result = next++;
            generator.loadRegOffset(0, 1, loaded, 10, 0, global, 0, false, 0);
            generator.loadConst(0, 1, c, constant, 0, 0);
            generator.add(1, result, loaded, c, 0, 0);
            return result;
        };
        at(arm);
        generator.storeRegOffset(0, 1, sum(), 10, 0, stored, 0, false, 0);
        generator.jumpToLabel(join->getFirstLabel(), 0, 0);
        graph.addEdge(arm, join, ICI::edgeNormal);
        at(other);
        generator.jumpToLabel(join->getFirstLabel(), 0, 0);
        graph.addEdge(other, join, ICI::edgeNormal);
        at(join);
        ICI::Reg first = sum(), second = sum(), two = next++, more = next++, total = next++;
        generator.loadConst(0, 1, two, table.installNumber(2), 0, 0);
        generator.add(1, more, first, two, 0, 0);
        generator.add(1, total, more, second, 0, 0);
        generator.storeRegOffset(0, 1, total, 10, 0, stored, 0, false, 0);
        previous = join;
    }
    at(previous);
    generator.makeReturn(1, 0, 0, 0);
    graph.addEdge(previous, graph.getEndBlock(), ICI::edgeNormal);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: lcg_late pre|lvn|reassoc|anchor SEGMENTS\n";
        return 2;
    }
    std::string mode = argv[1];
    unsigned segments = unsigned(std::strtoul(argv[2], nullptr, 10));
    if (segments < 1) {
        std::cerr << "lcg_late: at least one segment\n";
        return 2;
    }
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    MMF::Arena setup(chunks);
    ICI::KV::ProcessorSpecificKV2103 processor(setup, 2);
    ICI::HC::InstGenerator_HighCode generator;
    SHL::DefaultReportMessage sink(std::cerr, std::cerr);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    generate(unit, generator, segments);
    bool ok = true;
    if (mode == "pre") {
        ok = LCG::PartialRedudancyElimination(&unit, &generator, sink, &processor).doOptimization();
    } else if (mode == "lvn") {
        ok = LCG::LocalValueNumbering(&unit, &generator, sink, &processor).doOptimization();
    } else if (mode == "reassoc") {
        ok = LCG::Reassociation(&unit, &generator, sink, &processor).doOptimization();
    } else if (mode == "anchor") {
        Bench::copyGraph(unit, chunks);
    } else {
        std::cerr << "lcg_late: unknown mode " << mode << '\n';
        return 2;
    }
    return Bench::reportGraph(mode, ok, unit);
}
