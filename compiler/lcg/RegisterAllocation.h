// The register allocators: global allocation by graph colouring (from level 1) and block-local
// allocation (level 0).

#pragma once

#include "compiler/lcg/LocalAllocation.h"
#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::MMF {
class Arena;
}

namespace QOR::LCG {

// Global register allocation by graph colouring, with spill code.
class GlobalRegisterAllocation : public UnbuiltPass {
public:
    GlobalRegisterAllocation(ICI::CompilationUnit *unit, ICI::InstGenerator_LowCode *,
                             SHL::ReportMessage &, ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

} // namespace QOR::LCG
