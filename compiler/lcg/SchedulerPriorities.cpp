// The generic priority functions and the two the generic back end hands the scheduler.

#include "compiler/lcg/SchedulerPriorities.h"

#include "compiler/lcg/InstructionScheduler.h"

namespace QOR::LCG {

unsigned conservativeHeuristics(const InstructionScheduler &scheduler) {
    const SchedAnnotation &a = InstructionScheduler::annotation(scheduler.current());
    return (unsigned(scheduler.scheduled().size()) - unsigned(a.oldPlace())) * 100u + 100000000u;
}

unsigned regPressureHeuristics(const InstructionScheduler &scheduler) {
    return conservativeHeuristics(scheduler) / 2u;
}

unsigned defaultHeurBefore(const InstructionScheduler &scheduler) {
    return regPressureHeuristics(scheduler);
}

// The scheduler keeps the count of such predecessors as it places instructions.
unsigned freedomHeuristics(const InstructionScheduler &scheduler) {
    const SchedAnnotation &a = InstructionScheduler::annotation(scheduler.current());
    return 1000u * unsigned(a.released);
}

unsigned resourceHeuristics(const InstructionScheduler &scheduler) {
    int counter = 0;
    return 200000000u -
           1000u * unsigned(scheduler.delay(scheduler.current(), scheduler.cycle(), counter));
}

unsigned defaultHeurAfter(const InstructionScheduler &scheduler) {
    return resourceHeuristics(scheduler);
}

} // namespace QOR::LCG
