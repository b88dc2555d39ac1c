// The chip's back end: the generic pass driver with the chip's stages in their places (its
// high-code peephole before selection, its low-code peepholes, scheduling, normalisation and
// inline-assembly substitution around allocation, the assembly text writer at the end) and the
// chip's pass switches, which run the peepholes at every level and the optimiser from level 1.

#pragma once

#include "compiler/chip/AssemblyWriter.h"
#include "compiler/chip/ChipHeuristics.h"
#include "compiler/lcg/Backend.h"

#include <memory>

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
    // Makes the function's assembly text while its graph exists and keeps it for programOutput.
    bool functionOutput(ICI::Function *function) override;
    // The assembly text; nothing and true when no output is open.
    bool programOutput(ICI::CompilationUnit *unit) override;
    // Runs the scheduler with the parity state its own pass (before or after allocation) left
    // at the previous function, as if each pass went over the whole unit at once.
    bool instructionScheduling(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                               bool beforeAllocation) override;
    unsigned getSchedulerFlags(bool beforeAllocation) override;
    unsigned getResourcesNeedNOPsMask() override;
    SchedulerHeuristic setHeuristics(bool beforeAllocation) override;

    bool highCodePeephole(ICI::CompilationUnit *unit);
    bool lowCodePeepholeSSA(ICI::CompilationUnit *unit);

private:
    AssemblyWriter &writer();

    // Holds the texts of the functions finished so far.
    std::unique_ptr<AssemblyWriter> writer_;
    ParityState parityBefore_;
    ParityState parityAfter_;
};

} // namespace QOR::LCG::KV
