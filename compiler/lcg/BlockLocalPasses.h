// The passes that work inside one block at a time: copy removal, register variables, local common-
// subexpression elimination, and the count of the physical registers a function uses, which the
// chip's writer reads for its prologues.

#pragma once

#include "compiler/lcg/UnbuiltPass.h"
#include <vector>

namespace QOR::LCG {

// Removes copies whose source and destination are the same register.
class RemoveDumbCopies : public UnbuiltPass {
public:
    RemoveDumbCopies(ICI::CompilationUnit *unit, ICI::InstGenerator *, ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

// Keeps register variables in their registers within a block.
class HandleRegisterVariables : public UnbuiltPass {
public:
    HandleRegisterVariables(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                            ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

// Reuses a value computed earlier in the same block.
class LocalCommonSubexpressionElimination : public UnbuiltPass {
public:
    LocalCommonSubexpressionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                                        ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

// Counts, per function, how often each physical register is read, written or clobbered.
class FindRegistersUsed : public UnbuiltPass {
public:
    // usage is indexed by register number; the caller sizes and clears it.
    FindRegistersUsed(ICI::CompilationUnit *unit, ICI::InstGenerator *, ICI::ProcessorSpecific *,
                      std::vector<int> &usage)
        : UnbuiltPass(unit), usage_(usage) {}
    // Adds the counts of one function.
    bool countFunction(ICI::Function *function);

private:
    std::vector<int> &usage_;
};

} // namespace QOR::LCG
