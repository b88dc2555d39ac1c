// Live variables: for every block of one function's graph, the registers (or SSA names) live on
// entry and on exit, as a backward union problem of the intermediate code's data-flow solver.
//
// The caller gives every block an AnnotationDFA (or a class derived from it) with four sets large
// enough for every register that occurs, constructs the analysis and calls dfa(); IN and OUT then
// hold the answer. Over SSA names, phi nodes define their names at the top of their block, and
// each phi argument is used at the end of the predecessor that supplies it.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/DataFlow.h"

#include <ostream>
#include <vector>

namespace QOR::LCG {

class SSA;

class LiveVariables : public BackwardOrDataFlow {
public:
    // universe: the number of registers the caller's sets hold.
    LiveVariables(CFG *graph, unsigned universe);
    // Over the names of ssa when it is given; universe 0 then means the form's name count.
    LiveVariables(CFG *graph, SSA *ssa, unsigned universe);

    // Per block: "Block: (pre,post) name", with SSA names its "PHI-IN:" set, then its IN, OUT,
    // GEN and KILL sets.
    void dump(std::ostream &stream) override;
    void confluence(Block *block) override;
    void initRoot() override;
    // GEN: registers read before any write in the block; KILL: registers written, and the names
    // of the block's phi nodes. Operations are taken one after the other, and within one
    // operation its uses, then its read-write operands, then its definitions.
    void initGenKill(Block *block, VectorSet &gen, VectorSet &kill) override;
    void propagate(Block *) override {}

    unsigned getUniverse() const { return universe_; }

private:
    unsigned universe_;
    SSA *ssa_ = nullptr;
    MMF::Arena arena_;
    // By postorder position: the phi arguments the block supplies to its successors.
    std::vector<VectorSet *> phiIn_;
};

} // namespace QOR::LCG
