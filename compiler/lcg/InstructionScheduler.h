// The list scheduler, run on low code before and after register allocation, and the generic
// priority functions it is given.

#pragma once

#include "compiler/lcg/Backend.h"
#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::LCG {

class InstructionScheduler : public UnbuiltPass {
public:
    // After the heuristic: the flag word (bit 0 enables the run), the mask of the resources that
    // need NOPs and whether allocation is still to come, all the back end's answers.
    InstructionScheduler(ICI::CompilationUnit *unit, ICI::InstGenerator *, ICI::ProcessorSpecific *,
                         SchedulerHeuristic heuristic, unsigned, unsigned, bool)
        : UnbuiltPass(unit), heuristic_(heuristic) {}

    bool doOptimization();

private:
    SchedulerHeuristic heuristic_;
};

// The priorities the generic back end hands the scheduler before and after allocation.
unsigned defaultHeurBefore(const InstructionScheduler &scheduler);
unsigned defaultHeurAfter(const InstructionScheduler &scheduler);

} // namespace QOR::LCG
