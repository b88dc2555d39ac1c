// CFG cleanup: a conditional branch whose targets are all one block becomes a jump, a branch
// alone in a jumped-to block is hoisted into the jumping block, a block merges with a successor
// that has no other predecessor, and blocks that only jump elsewhere go. The sweeps repeat until
// one changes nothing, ten at most.

#pragma once

#include "compiler/lcg/OptimizationBase.h"

namespace QOR::LCG {

class CFGClean : public OptimizationBase {
public:
    CFGClean(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
             ICI::ProcessorSpecific *processor);

    // The sweeps over one function; false when the tenth still changed something.
    bool doFunction(ICI::Function *function) override;
    bool doBlock(ICI::Block *block) override;
    // Never reached: the blocks are handled whole.
    bool doOperation(OpIterator) override { return false; }

    // The sweeps a function may take at most.
    static constexpr int maxSweeps = 10;

private:
    void tryBrunchFolding(ICI::Block *block);
    bool tryUpwardPropagate(ICI::Block *block, InstIterator jump, ICI::Operation *j);
    bool tryCoalesceBlocks(ICI::Block *block, ICI::Operation *j);
    bool tryRemoveEmpty(ICI::Block *block);

    bool changed = false;
};

} // namespace QOR::LCG
