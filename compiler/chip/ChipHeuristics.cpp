// The chip's scheduler priorities: the parity term, a small state machine over the instructions
// already placed that prefers the candidates fitting the mix of one-word and two-word
// instructions, added to the generic terms.

#include "compiler/chip/ChipHeuristics.h"

#include "compiler/lcg/InstructionScheduler.h"
#include "compiler/lcg/SchedulerPriorities.h"

namespace QOR::LCG::KV {

namespace {

// The parity state, kept for the whole run.
ParityState parity;
int &instrCounter = parity.instrCounter;
int &prcState = parity.prcState;
int &shortsReady = parity.shortsReady;
int &longsReady = parity.longsReady;

int nextState(int state, int words) {
    switch (state) {
    case 2:
        return words == 2 ? 3 : 1;
    case 1:
        return words == 2 ? 3 : 2;
    default:
        return words == 2 ? 2 : 1;
    }
}

// The scheduler's classes of equal inputs for these priorities.
[[maybe_unused]] const bool described =
    (describePriority(heuristicsKVBefore, readsKind),
     describePriority(heuristicsKVAfter, readsKind | readsResources | readsReleased), true);

} // namespace

ParityState exchangeParityState(const ParityState &state) {
    ParityState previous = parity;
    parity = state;
    return previous;
}

int lookInstr(const ICI::Instruction &instruction) {
    return InstructionScheduler::instructionKind(instruction);
}

unsigned parityHeuristics(const InstructionScheduler &scheduler) {
    const auto &scheduled = scheduler.scheduled();
    const int n = int(scheduled.size());
    if (n != instrCounter) {
        shortsReady = longsReady = 0;
        if (n == 0 || n < instrCounter) {
            prcState = 2;
            instrCounter = 0;
        }
        // The entries placed since the last update stand at the front, the latest first: walk
        // them from the one nearest the block end towards the top.
        for (int i = n - instrCounter - 1; i >= 0; --i) {
            prcState = nextState(
                prcState, InstructionScheduler::instructionWords(*scheduled[std::size_t(i)]));
            ++instrCounter;
        }
        shortsReady = scheduler.readyOfKind(1);
        longsReady = scheduler.readyOfKind(2);
    }
    const int kind = lookInstr(*scheduler.current());
    switch (prcState) {
    case 1:
        return kind == 1 ? 1000u : kind == 3 ? 500u : 1u;
    case 3:
        return kind == 1 ? 1u : kind == 3 ? 500u : 1000u;
    default:
        if (kind == 1)
            return shortsReady > 1 ? 400u : 1u;
        if (kind == 3)
            return 600u;
        return longsReady > 1 ? 1000u : 200u;
    }
}

unsigned heuristicsKVBefore(const InstructionScheduler &scheduler) {
    return parityHeuristics(scheduler) / 2u + conservativeHeuristics(scheduler) / 2u;
}

unsigned heuristicsKVAfter(const InstructionScheduler &scheduler) {
    return parityHeuristics(scheduler) / 2u + resourceHeuristics(scheduler) / 2u +
           freedomHeuristics(scheduler) / 10u + conservativeHeuristics(scheduler) / 10u;
}

} // namespace QOR::LCG::KV
