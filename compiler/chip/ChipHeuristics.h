// The chip's priorities for the list scheduler: the generic terms with the chip's parity term,
// which steers the mix of one-word and two-word instructions.

#pragma once

namespace QOR::LCG {
class InstructionScheduler;
}

namespace QOR::LCG::KV {

unsigned heuristicsKVBefore(const InstructionScheduler &scheduler);
unsigned heuristicsKVAfter(const InstructionScheduler &scheduler);

} // namespace QOR::LCG::KV
