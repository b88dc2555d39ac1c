// The chip's back end: the generic pass driver with the chip's stages in their places (its
// high-code peephole before selection, its low-code peepholes, scheduling, normalisation and
// inline-assembly substitution around allocation, the assembly text writer at the end) and the
// chip's pass switches, which run the peepholes at every level and the optimiser from level 1.

#pragma once

#include "compiler/lcg/Backend.h"

namespace QOR::LCG::KV {

class BackendKV2103 : public Backend {
public:
    class Options : public Backend::Options {
    public:
        Options(int32_t level, bool debug);
    };

    BackendKV2103(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                  ICI::InstGenerator *hcGenerator, ICI::InstGenerator_LowCode *lcGenerator,
                  const char *outputName, SHL::ReportMessage &reporter, HCG::Mangler *mangler);

    bool highCodePreparation(ICI::CompilationUnit *unit) override;
    bool lowCodeOptimization(ICI::CompilationUnit *unit) override;
    bool lowCodeCompletion(ICI::CompilationUnit *unit) override;
    // The assembly text; nothing and true when no output is open.
    bool programOutput(ICI::CompilationUnit *unit) override;
    unsigned getSchedulerFlags(bool beforeAllocation) override;
    unsigned getResourcesNeedNOPsMask() override;
    SchedulerHeuristic setHeuristics(bool beforeAllocation) override;

    bool highCodePeephole(ICI::CompilationUnit *unit);
    bool lowCodePeepholeSSA(ICI::CompilationUnit *unit);

private:
    // The unit being written, while programOutput runs.
    ICI::CompilationUnit *unit = nullptr;
};

} // namespace QOR::LCG::KV
