// Copy coalescing: registers joined by copies whose live ranges do not conflict become one.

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
class CoalesceRegisters : public UnbuiltPass {
public:
    CoalesceRegisters(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                      ICI::ProcessorSpecific *, bool)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG
