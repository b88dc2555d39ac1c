// A function generator ready for expressions: its Function in the unit, the entry block with
// the entry instruction and the frame register, and the first full expression begun, as the
// per-function entry makes them; the instructions of a function as text. Shared by the generator's
// tests and its benchmark.

#pragma once

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/CompilationUnit.h"

#include <memory>
#include <sstream>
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

// The instructions of a function's blocks, one line each without source positions; NOP and
// ENTRY are left out.
inline std::string instructions(ICI::Function *function) {
    std::ostringstream out;
    ICI::CFG *cfg = function->getCFG();
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        cfg->getBlockByNum(i)->dumpInstructions(out, nullptr);
    std::istringstream lines(out.str());
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tNOP\t") != std::string::npos ||
            line.find("\tENTRY\t") != std::string::npos)
            continue;
        std::size_t type = line.find(" t");
        line = line.substr(type == std::string::npos ? 0 : type + 1);
        for (char &c : line)
            if (c == '\t')
                c = ' ';
        if (line.size() >= 6 && line.compare(line.size() - 6, 6, " {} {}") == 0)
            line.resize(line.size() - 6);
        text += line + "\n";
    }
    return text;
}

} // namespace QOR::HCG::Testing
