// Live variables: for every block of one function's graph, the registers live on entry and on
// exit, as a backward union problem of the intermediate code's data-flow solver.
//
// The caller gives every block an AnnotationDFA (or a class derived from it) with four sets large
// enough for every register that occurs, constructs the analysis and calls dfa(); IN and OUT then
// hold the answer. Phi nodes do not take part yet: the analysis runs over plain registers.

#pragma once

#include "compiler/ici/DataFlow.h"

#include <ostream>

namespace QOR::LCG {

class LiveVariables : public BackwardOrDataFlow {
public:
    // universe: the number of registers the caller's sets hold.
    LiveVariables(CFG *graph, unsigned universe);

    // Per block: "Block: (pre,post) name", then its IN, OUT, GEN and KILL sets.
    void dump(std::ostream &stream) override { DataFlowFramework::dump(stream); }
    void confluence(Block *block) override { BackwardOrDataFlow::confluence(block); }
    void initRoot() override { BackwardOrDataFlow::initRoot(); }
    // GEN: registers read before any write in the block; KILL: registers written. Operations are
    // taken one after the other, and within one operation its uses, then its read-write operands,
    // then its definitions.
    void initGenKill(Block *block, VectorSet &gen, VectorSet &kill) override;
    void propagate(Block *) override {}

    unsigned getUniverse() const { return universe_; }

private:
    unsigned universe_;
};

} // namespace QOR::LCG
