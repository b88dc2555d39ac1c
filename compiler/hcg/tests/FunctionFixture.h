// A function generator ready for expressions: its Function in the unit, the entry block with
// the entry instruction and the frame register, and the first full expression begun, as the
// per-function entry makes them. Shared by the generator's tests and its benchmark.

#pragma once

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/CompilationUnit.h"

#include <memory>
#include <string>

namespace QOR::HCG::Testing {

inline std::unique_ptr<FunctionGenerator>
openFunction(HighCodeGenerator &owner, IRI::SmallObject *object, const std::string &name) {
    auto generator = std::make_unique<FunctionGenerator>(&owner, false, 0);
    ICI::CompilationUnit *unit = owner.getCompileUnit();
    auto *function = new (unit->getArena())
        ICI::Function(unit->getArena(), name, ICI::fbGlobal, owner.instGenerator());
    unit->addNewFunction(function);
    generator->function = function;
    generator->functionObject = object;
    ICI::Block *entry = generator->newBlock();
    generator->setCurrentBlock(entry, NodeIterator(), false, true);
    function->getCFG()->addEdge(function->getCFG()->getStartBlock(), entry, ICI::edgeNormal);
    generator->framePointer = generator->newRegister();
    generator->entryPoint =
        owner.instGenerator().entry(generator->framePointer, ICI::ParamList(), 0, 0);
    generator->entryBlock = entry;
    generator->beginFullExpression();
    return generator;
}

} // namespace QOR::HCG::Testing
