// The generic priority functions of the list scheduler, each usable alone or as a term of a
// combined priority; all work in unsigned 32-bit arithmetic on the scheduler's current candidate.

#pragma once

namespace QOR::LCG {

class InstructionScheduler;

// The input order: (instructions placed − the candidate's place from the block end) × 100 +
// 100000000.
unsigned conservativeHeuristics(const InstructionScheduler &scheduler);
// Half of the input-order term.
unsigned regPressureHeuristics(const InstructionScheduler &scheduler);
// 1000 for each predecessor that waits for the candidate alone.
unsigned freedomHeuristics(const InstructionScheduler &scheduler);
// 200000000 − 1000 for each cycle the candidate would have to move to fit.
unsigned resourceHeuristics(const InstructionScheduler &scheduler);

} // namespace QOR::LCG
