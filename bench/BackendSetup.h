// What the back end's benchmarks share: the generated function of a unit with its frame-slot
// locals, and the making of its labelled blocks.

#pragma once

#include "compiler/ici/CFG.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Variable.h"

#include <cstdio>
#include <string>

namespace QOR::Bench {

// Makes the unit's function _big, its blocks made by the generator, with the locals v1 .. vN in
// the frame slots 1 .. N.
inline ICI::Function *bigFunction(ICI::CompilationUnit &unit, ICI::InstGenerator &generator,
                                  int locals) {
    MMF::Arena &arena = unit.getArena();
    auto *f = new (arena) ICI::Function(arena, "_big", ICI::fbGlobal, generator);
    unit.addNewFunction(f);
    ICI::ExprTab &t = *f->exprTable();
    for (int i = 1; i <= locals; ++i) {
        auto *v = new (arena) ICI::Variable(arena, "v" + std::to_string(i), ICI::vbLocal, 1, 1);
        v->setOffset(t.installLocalOffset(i, f));
        f->localVarTable()->newVariable(v);
    }
    return f;
}

// A new empty block of the function, made by the generator and labelled name.
inline ICI::Block *labelledBlock(ICI::Function &f, ICI::InstGenerator &generator,
                                 const std::string &name) {
    ICI::Block *b = f.getCFG()->createEmptyBlock(generator);
    b->addBlockLabel(f.exprTable()->installLabel(name.c_str(), b));
    return b;
}

// The anchor of the pass benchmarks: ordering the function's blocks and copying its graph, the
// walk every pass makes at the least.
inline void copyGraph(ICI::CompilationUnit &unit, MMF::ChunkPool &chunks) {
    ICI::Function *f = unit.getFunctions().front();
    f->getCFG()->makeOrder();
    ICI::CFG::discard(f->replaceCFG(ICI::CFG::CopyCFG(chunks, *f->getCFG())));
}

// Prints what a pass left of the unit's function and gives the benchmark's exit status.
inline int reportGraph(const std::string &mode, bool ok, ICI::CompilationUnit &unit) {
    ICI::CFG *graph = unit.getFunctions().front()->getCFG();
    std::printf("%s: %d, %d blocks, registers below %d\n", mode.c_str(), ok ? 1 : 0,
                graph->blocksCount(), graph->getMaxRegister());
    return ok ? 0 : 1;
}

} // namespace QOR::Bench
