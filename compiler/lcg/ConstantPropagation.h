// Sparse conditional constant propagation on SSA form, on high code and on low code.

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
class ConstantPropagation : public UnbuiltPass {
public:
    ConstantPropagation(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                        ICI::ProcessorSpecific *, bool)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG
