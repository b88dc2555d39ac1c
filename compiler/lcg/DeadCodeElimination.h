// Dead-code elimination on SSA form: operations whose results nothing needs are dropped.

#pragma once

#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::SHL {
class ReportMessage;
}
namespace QOR::ICI {
class InstGenerator;
class InstGenerator_LowCode;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

// One run over the unit; lowCode tells whether selection has run.
class DeadCodeElimination : public UnbuiltPass {
public:
    DeadCodeElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                        ICI::ProcessorSpecific *, bool)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG
