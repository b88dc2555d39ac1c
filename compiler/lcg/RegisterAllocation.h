// The register allocators: global allocation by graph colouring (from level 1) and block-local
// allocation (level 0).

#pragma once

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

// Block-local register allocation: every virtual register gets a physical one within its
// block, with spills to the frame where the banks run out.
class LocalRegAlloc {
public:
    // The arena holds the allocator's tables for its one run.
    LocalRegAlloc(MMF::Arena &arena, ICI::ProcessorSpecific *processor,
                  ICI::InstGenerator_LowCode *generator)
        : arena_(arena), processor_(processor), generator_(generator) {}

    void doLocalRegAlloc(ICI::CompilationUnit *unit);

private:
    MMF::Arena &arena_;
    ICI::ProcessorSpecific *processor_;
    ICI::InstGenerator_LowCode *generator_;
};

} // namespace QOR::LCG
