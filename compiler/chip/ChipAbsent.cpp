// Stand-ins for the chip back end's parts still to be built: the peepholes, the normalisation,
// the inline-assembly substitution and the scheduler's priorities let a unit without functions
// through and fail on a function.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/ChipHeuristics.h"

namespace QOR::LCG::KV {

KV_STAND_IN unsigned heuristicsKVBefore(const InstructionScheduler &) {
    notAvailable("instruction scheduling");
}
KV_STAND_IN unsigned heuristicsKVAfter(const InstructionScheduler &) {
    notAvailable("instruction scheduling");
}

} // namespace QOR::LCG::KV
