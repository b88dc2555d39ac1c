// Partial redundancy elimination on SSA form.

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

// One run over the unit.
class PartialRedudancyElimination : public UnbuiltPass {
public:
    PartialRedudancyElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                                SHL::ReportMessage &, ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG
