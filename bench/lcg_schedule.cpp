// lcg_schedule: the list scheduler with the chip's priorities on one generated function of chip
// low code, before allocation (virtual registers) or after it (the same code on a few physical
// registers), so that time per operation shows how scheduling grows with the block. The
// function is one block of OPERATIONS operations, or blocks of 50 operations each; the
// operations are constants, additions over recent values, and loads and stores of 2,000 frame
// slots, with a call every 200 operations. The anchor builds the same function and only compacts
// its graph.
//
// Usage: lcg_schedule before|after|anchor one|many OPERATIONS

#include "compiler/base/memory/Memory.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/ChipHeuristics.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/InstructionScheduler.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace QOR;

void generate(ICI::CompilationUnit &unit, ICI::InstGenerator_LowCode &generator, bool oneBlock,
              unsigned operations, bool physical) {
    MMF::Arena &arena = unit.getArena();
    auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
    unit.addNewFunction(function);
    ICI::CFG &graph = *function->getCFG();
    ICI::ExprTab &table = *function->exprTable();
    const unsigned perBlock = oneBlock ? operations : 50;
    const unsigned blocks = (operations + perBlock - 1) / perBlock;
    std::vector<ICI::Block *> made;
    for (unsigned b = 0; b < blocks; ++b) {
        ICI::Block *block = graph.createEmptyBlock(generator);
        block->addBlockLabel(table.installLabel(("L" + std::to_string(b)).c_str(), block));
        made.push_back(block);
    }
    graph.addEdge(graph.getStartBlock(), made[0], ICI::edgeNormal);
    std::mt19937 random(12345);
    // Before allocation every value has a register of its own; after it, the values share the
    // general registers gr0 to gr5.
    ICI::Reg next = 100;
    auto fresh = [&]() { return physical ? ICI::Reg(9 + random() % 6) : next++; };
    std::vector<ICI::Reg> defined;
    auto recent = [&]() {
        return defined[defined.size() - 1 - random() % std::min<std::size_t>(defined.size(), 16)];
    };
    const ICI::Expr callee = table.installLabel("_g", nullptr);
    unsigned done = 0;
    for (unsigned b = 0; b < blocks; ++b) {
        ICI::Block *block = made[b];
        generator.setParameters(graph.getArena(), *block, block->instructionList().end());
        for (unsigned i = 0; i < perBlock && done < operations; ++i, ++done) {
            ICI::Expr slot = table.installNumber(int(1 + random() % 2000));
            if (done % 200 == 199) {
                generator.callLabel(0, 0, callee, {}, 0, 1, 0);
                continue;
            }
            unsigned pick = defined.size() < 2 ? 0 : unsigned(random() % 4);
            ICI::Reg d = fresh();
            switch (pick) {
            case 0:
                generator.loadConst(0, 1, d, table.installNumber(int(random() % 1000)), 0, 0);
                break;
            case 1:
                generator.add(1, d, recent(), recent(), 0, 0);
                break;
            case 2:
                generator.loadRegOffset(0, 1, d, 10, 7, slot, 0, false, 0);
                break;
            default:
                generator.storeRegOffset(0, 1, recent(), 10, 7, slot, 0, false, 0);
                continue;
            }
            defined.push_back(d);
        }
        if (b + 1 < blocks) {
            generator.jumpToLabel(made[b + 1]->getFirstLabel(), 0, 0);
            graph.addEdge(block, made[b + 1], ICI::edgeNormal);
        } else {
            generator.makeReturn(0, 0, 0, 0);
            graph.addEdge(block, graph.getEndBlock(), ICI::edgeNormal);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: lcg_schedule before|after|anchor one|many OPERATIONS\n";
        return 2;
    }
    const std::string mode = argv[1], shape = argv[2];
    const unsigned operations = unsigned(std::strtoul(argv[3], nullptr, 10));
    if (operations < 1 || (shape != "one" && shape != "many") ||
        (mode != "before" && mode != "after" && mode != "anchor")) {
        std::cerr << "lcg_schedule: before|after|anchor, one|many and at least one operation\n";
        return 2;
    }
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    LCG::KV::BackendFactory_KV2103 factory;
    std::unique_ptr<ICI::ProcessorSpecific> processor(
        factory.createProcessorSpecific(unit.getArena()));
    std::unique_ptr<ICI::InstGenerator_LowCode> generator(
        factory.createLowCodeInstGenerator(processor.get()));
    generate(unit, *generator, shape == "one", operations, mode == "after");
    const auto started = std::chrono::steady_clock::now();
    if (mode == "anchor") {
        ICI::Function *f = unit.getFunctions().front();
        f->getCFG()->makeOrder();
        ICI::CFG::discard(f->replaceCFG(ICI::CFG::CopyCFG(chunks, *f->getCFG())));
    } else {
        const bool before = mode == "before";
        LCG::InstructionScheduler(&unit, generator.get(), processor.get(),
                                  before ? LCG::KV::heuristicsKVBefore : LCG::KV::heuristicsKVAfter,
                                  before ? 0x11u : 0x0Fu, 0xFF000000u, before)
            .doOptimization();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s %s: %u operations, %.3f us per operation\n", mode.c_str(), shape.c_str(),
                operations, seconds * 1e6 / operations);
    return 0;
}
