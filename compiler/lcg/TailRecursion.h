// Tail-recursion elimination: a call of the function itself in tail position becomes a jump.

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
class TailRecursionElimination : public UnbuiltPass {
public:
    TailRecursionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                             ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG
