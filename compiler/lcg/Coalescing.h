// Copy coalescing on SSA form: the source and the destination of every copy whose live ranges do
// not interfere become one live range, heavier blocks first, and every register of the function
// is renumbered densely by its live range, so that the merged copies drop out. Register variables
// keep one live range wherever their pieces do not interfere.

#pragma once

#include "compiler/lcg/ConflictGraph.h"
#include "compiler/lcg/SSAOptimizationBase.h"

#include <vector>

namespace QOR::LCG {

class CoalesceRegisters : public SSAOptimizationBase {
public:
    CoalesceRegisters(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                      SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor,
                      bool lowCode);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    bool doFunction(ICI::Function *function) override;

    // One sweep over the copies; true when it merged or removed one.
    bool tryCoalesce(ConflictGraph &graph, const std::vector<ICI::Block *> &blocks);
    void tryCoalesceVariables(ConflictGraph &graph, ICI::VarTable *table);
    void rewriteProgram(ConflictGraph &graph);
};

} // namespace QOR::LCG
