// What the back end's benchmarks share: the generated function of a unit with its frame-slot
// locals, and the making of its labelled blocks.

#pragma once

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Variable.h"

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

} // namespace QOR::Bench
