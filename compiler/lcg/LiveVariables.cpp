// The local sets of liveness: what each block reads before writing it, and what it writes; over
// SSA names also the phi arguments each block supplies.

#include "compiler/lcg/LiveVariables.h"

#include "compiler/lcg/SSA.h"

namespace QOR::LCG {

LiveVariables::LiveVariables(CFG *graph, unsigned universe)
    : BackwardOrDataFlow(graph), universe_(universe), arena_(graph->getArena().getChunkPool()) {}

LiveVariables::LiveVariables(CFG *graph, SSA *ssa, unsigned universe)
    : BackwardOrDataFlow(graph),
      universe_(universe == 0 && ssa != nullptr ? ssa->ssaDefCount() : universe), ssa_(ssa),
      arena_(graph->getArena().getChunkPool()) {}

void LiveVariables::initGenKill(Block *block, VectorSet &gen, VectorSet &kill) {
    gen.clear();
    kill.clear();
    if (ssa_ != nullptr)
        for (const PhiNode *phi : SSA::getPhiNode(block))
            kill.insertNum(phi->newName);
    for (const ICI::Instruction *instruction : block->instructionList()) {
        for (const ICI::Operation *operation : instruction->operationList()) {
            for (int i = 0; i < operation->numUses(); ++i) {
                unsigned reg = operation->useReg(i);
                if (!kill.isMember(reg))
                    gen.insertNum(reg);
            }
            for (int i = 0; i < operation->numUseDefs(); ++i) {
                unsigned reg = operation->useDefReg(i);
                if (!kill.isMember(reg)) {
                    gen.insertNum(reg);
                    kill.insertNum(reg);
                }
            }
            for (int i = 0; i < operation->numDefs(); ++i)
                kill.insertNum(operation->defReg(i));
        }
    }
}

void LiveVariables::initRoot() {
    BackwardOrDataFlow::initRoot();
    if (ssa_ == nullptr)
        return;
    int n = blocksCount();
    phiIn_.assign(std::size_t(n) + 1, nullptr);
    for (int i = 1; i <= n; ++i) {
        Block *block = getBlock(i);
        auto *set = new (arena_) VectorSet(arena_, universe_ == 0 ? 1 : universe_);
        phiIn_[std::size_t(i)] = set;
        for (const ParmMapNode &entry : SSA::getParmMap(block))
            for (const PhiNode *phi : SSA::getPhiNode(entry.successor))
                if (entry.index < phi->parms.size())
                    set->insertNum(phi->parms[entry.index]);
    }
}

void LiveVariables::confluence(Block *block) {
    BackwardOrDataFlow::confluence(block);
    if (ssa_ != nullptr && block->postIndex() < phiIn_.size())
        out(block).doUnion(out(block), *phiIn_[block->postIndex()]);
}

void LiveVariables::dump(std::ostream &stream) {
    for (int i = 1; i <= blocksCount(); ++i) {
        Block *block = getBlock(i);
        stream << "Block: (" << block->preIndex() << "," << block->postIndex() << ") ";
        block->dumpBlockName(stream);
        stream << "\n";
        if (ssa_ != nullptr && std::size_t(i) < phiIn_.size()) {
            stream << "PHI-IN:\n";
            phiIn_[std::size_t(i)]->dump(stream);
        }
        stream << "IN Set:\n";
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

} // namespace QOR::LCG
