// The chip's priorities for the list scheduler: the generic terms with the chip's parity term,
// which steers the mix of one-word and two-word instructions.

#pragma once

namespace QOR::ICI {
class Instruction;
}
namespace QOR::LCG {
class InstructionScheduler;
}

namespace QOR::LCG::KV {

unsigned heuristicsKVBefore(const InstructionScheduler &scheduler);
unsigned heuristicsKVAfter(const InstructionScheduler &scheduler);

// The parity term (state kept for the whole run) and the instruction kind it reads: 2 long
// (two words), 1 short (slot 1), 3 right.
unsigned parityHeuristics(const InstructionScheduler &scheduler);

// The parity term's state: the length of the scheduled sequence it was brought up to, the state,
// and the ready counts of the last recount.
struct ParityState {
    int instrCounter = -1;
    int prcState = 0;
    int shortsReady = 0;
    int longsReady = 0;
};
// Installs state as the parity term's and answers the state it replaces.
ParityState exchangeParityState(const ParityState &state);
int lookInstr(const ICI::Instruction &instruction);

} // namespace QOR::LCG::KV
