// Stand-ins for the optimiser and the register allocators until they are built:
// each pass lets a unit without functions through and fails as not available on a function.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/lcg/BlockLocalPasses.h"
#include "compiler/lcg/Optimizations.h"
#include "compiler/lcg/RegisterAllocation.h"

namespace QOR::LCG {

KV_STAND_IN bool PartialRedudancyElimination::doOptimization() {
    return runWithoutFunctions("partial redundancy elimination");
}
KV_STAND_IN bool LocalValueNumbering::doOptimization() {
    return runWithoutFunctions("local value numbering");
}
KV_STAND_IN bool Reassociation::doOptimization() { return runWithoutFunctions("reassociation"); }

} // namespace QOR::LCG
