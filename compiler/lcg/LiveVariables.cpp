// The local sets of liveness: what each block reads before writing it, and what it writes.

#include "compiler/lcg/LiveVariables.h"

namespace QOR::LCG {

LiveVariables::LiveVariables(CFG *graph, unsigned universe)
    : BackwardOrDataFlow(graph), universe_(universe) {}

void LiveVariables::initGenKill(Block *block, VectorSet &gen, VectorSet &kill) {
    gen.clear();
    kill.clear();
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

} // namespace QOR::LCG
