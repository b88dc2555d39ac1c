// The data-flow solver's sweeps, the variants' confluences and initial sets, and its dump.

#include "compiler/ici/DataFlow.h"

namespace QOR::LCG {

namespace {

// Solves bit-vector data-flow problems by repeated sweeps over a graph's blocks. dfa() orders the
// blocks and fills their sets, then alternates confluence, which merges neighbours' sets into a
// block, with transfer, which recomputes the block's other set, until a sweep changes no result.
// The forward and backward classes choose the edges followed; the four variants choose empty or
// full starting sets.
void clearSet(VectorSet &set) { set.clear(); }

// The complement of the empty set.
void fillSet(VectorSet &set) {
    set.clear();
    set.doComplement(set);
}

} // namespace

void DataFlowFramework::dfa() {
    graph_->makeOrder();
    int n = blocksCount();
    for (int i = 1; i <= n; ++i) {
        Block *block = getBlock(i);
        initGenKill(block, gen(block), kill(block));
        initInOut(in(block), out(block));
    }
    // Comes after the loop because initInOut would overwrite the root's set.
    initRoot();
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 1; i <= n; ++i) {
            // Merges into the existing set without resetting it, so between transfers a union only
            // adds members and an intersection only removes them.
            confluence(getBlock(i));
            if (transfer(i))
                changed = true;
        }
    }
    for (int i = 1; i <= n; ++i)
        propagate(getBlock(i));
}

// With source {1,2}, kill {2} and gen {3} the result is {1,3}; a member in both gen and kill
// stays.
bool DataFlowFramework::baseTransfer(VectorSet &result, VectorSet &source, VectorSet &gen,
                                     VectorSet &kill) {
    return result.doDifferenceUnion(source, kill, gen);
}

void DataFlowFramework::dump(std::ostream &stream) {
    for (int i = 1; i <= blocksCount(); ++i) {
        Block *block = getBlock(i);
        stream << "Block: (" << block->preIndex() << "," << block->postIndex() << ") ";
        block->dumpBlockName(stream);
        stream << "\nIN Set:\n";
        in(block).dump(stream);
        stream << "OUT Set:\n";
        out(block).dump(stream);
        stream << "GEN Set:\n";
        gen(block).dump(stream);
        stream << "KILL Set:\n";
        kill(block).dump(stream);
        stream << "-------------\n";
    }
}

void ForwardDataFlow::confluence(Block *block) {
    for (const ICI::Edge *edge : block->predEdges())
        conflOp(in(block), out(edge->source));
}

bool ForwardDataFlow::transfer(int i) {
    Block *block = getBlock(i);
    return baseTransfer(out(block), in(block), gen(block), kill(block));
}

void BackwardDataFlow::confluence(Block *block) {
    for (const ICI::Edge *edge : block->succEdges())
        conflOp(out(block), in(edge->target));
}

bool BackwardDataFlow::transfer(int i) {
    Block *block = getBlock(i);
    return baseTransfer(in(block), out(block), gen(block), kill(block));
}

void ForwardOrDataFlow::initInOut(VectorSet &in, VectorSet &out) {
    clearSet(in);
    clearSet(out);
}

// Intersection can only remove members, so the sets start full; an empty start would stay empty.
void ForwardAndDataFlow::initInOut(VectorSet &in, VectorSet &out) {
    fillSet(in);
    fillSet(out);
}

void BackwardOrDataFlow::initInOut(VectorSet &in, VectorSet &out) {
    clearSet(in);
    clearSet(out);
}

void BackwardAndDataFlow::initInOut(VectorSet &in, VectorSet &out) {
    fillSet(in);
    fillSet(out);
}

} // namespace QOR::LCG
