// The optimiser's passes over a whole compilation unit, each built by the back end's wrapper for
// one run: CFG cleanup, tail recursion, constant propagation, dead code, copy coalescing, partial
// redundancy, local value numbering and reassociation.

#pragma once

#include "compiler/lcg/CFGCleanup.h"
#include "compiler/lcg/Coalescing.h"
#include "compiler/lcg/ConstantPropagation.h"
#include "compiler/lcg/DeadCode.h"
#include "compiler/lcg/TailRecursion.h"
#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::LCG {

// Partial redundancy elimination on SSA form.
class PartialRedudancyElimination : public UnbuiltPass {
public:
    PartialRedudancyElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                                SHL::ReportMessage &, ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

// Local value numbering inside each block.
class LocalValueNumbering : public UnbuiltPass {
public:
    LocalValueNumbering(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                        ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

// Reassociation of commutative and associative expressions.
class Reassociation : public UnbuiltPass {
public:
    Reassociation(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                  ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

} // namespace QOR::LCG
