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
int lookInstr(const ICI::Instruction &instruction);

} // namespace QOR::LCG::KV
