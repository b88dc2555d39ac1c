// The list scheduler: the dependence graph of a block, the bottom-up selection loop with its
// reservation table, the merging of instructions that issue together and delay-slot filling.

#include "compiler/lcg/InstructionScheduler.h"

#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/SchedulerPriorities.h"

#include <algorithm>
#include <iterator>

namespace QOR::LCG {

// Reorders the instructions of each block from the bottom up so that they wait less for busy
// units. doBlock may first move instructions into delay slots, then buildDependences links the
// instructions in a forward and a backward pass, and postBlock repeatedly takes the ready
// instruction of highest priority, reserves its units and puts a copy at the front of the result.
// The graph lives in annotations attached to the instructions and in edgeKinds, keyed by position,
// so it must be rebuilt whenever the list changes. Candidates wait in two ready lists, for the
// current cycle and for the next; when the heuristic's inputs are known, they are also grouped
// into classes so that fewer have to be evaluated.
bool SchedAnnotation::directionDown = false;
// Delay slots are filled only while this is 2; see doBlock.
int beo = 0;

namespace {

// Pairs a heuristic with the flags of the annotation fields its result depends on besides the
// place in the block. With inputs of 0 the candidates all share one class, and a single evaluation
// finds the winner.
struct Described {
    SchedulerHeuristic heuristic;
    unsigned inputs;
};

// The table is built on first use, so describePriority can be called during static initialisation
// of another source file.
std::vector<Described> &described() {
    static std::vector<Described> table = {
        {conservativeHeuristics, 0}, {regPressureHeuristics, 0}, {defaultHeurBefore, 0}};
    return table;
}

// On false, inputs stays untouched and the scheduler evaluates each candidate instead of one per
// class.
bool findDescribed(SchedulerHeuristic heuristic, unsigned &inputs) {
    for (const Described &each : described())
        if (each.heuristic == heuristic) {
            inputs = each.inputs;
            return true;
        }
    return false;
}

// Blocks this long or longer may wrap the input-order term of the priorities.
constexpr std::size_t kDescribedBlockLimit = 1000000;

// The cast is unchecked, so the test of the kind has to come first; callers handle null as an
// operation without chip details.
const ICI::AsmOperation *chipOperation(const ICI::Operation *op) {
    return op->getKind() == 2 ? static_cast<const ICI::AsmOperation *>(op) : nullptr;
}

// Other instructions keep their side of such an operation: doInstruction links those before it and
// those after it to it.
bool isBarrier(const ICI::Operation *op) {
    const ICI::OpDetails *d = op->details();
    return d->isJump() || d->isReturn() || d->isEntry() || op->isVolatile();
}

// These operations keep their order among themselves, and the latest one owns the delay slots that
// follow it.
bool isControl(const ICI::Operation *op) {
    const ICI::OpDetails *d = op->details();
    const ICI::AsmOperation *chip = chipOperation(op);
    return (chip != nullptr && chip->getMaxDelayed() > 0) || d->isReturn() || d->isCall() ||
           d->isConditional() || d->isJump();
}

// Registers the operation defines and uses; the read-write operands are both.
template <class Each> void forDefined(const ICI::Operation *op, Each each) {
    for (int i = 0; i < op->numDefs(); ++i)
        each(op->defReg(i));
    for (int i = 0; i < op->numUseDefs(); ++i)
        each(op->useDefReg(i));
}
template <class Each> void forUsed(const ICI::Operation *op, Each each) {
    for (int i = 0; i < op->numUses(); ++i)
        each(op->useReg(i));
    for (int i = 0; i < op->numUseDefs(); ++i)
        each(op->useDefReg(i));
}

// Both halves go through uint32_t so that a sign can't spread into the other half. Positions 3 and
// 5 give 0x300000005, which differs from the key of 5 and 3.
uint64_t pairKey(int p, int s) { return (uint64_t(uint32_t(p)) << 32) | uint32_t(s); }

} // namespace

// A scheduler copies the inputs when it is constructed, so a description given later does not
// reach it.
void describePriority(SchedulerHeuristic heuristic, unsigned inputs) {
    for (Described &each : described())
        if (each.heuristic == heuristic) {
            each.inputs = inputs;
            return;
        }
    described().push_back({heuristic, inputs});
}

// Packing implies that a read and a later write of the same register may share a cycle, hence both
// flags are tested for sameCycleAnti. The conveyor length is kept at 1 or more, because
// resourceUse[0] is written for operations without chip details.
InstructionScheduler::InstructionScheduler(ICI::CompilationUnit *unit,
                                           ICI::InstGenerator *generator,
                                           ICI::ProcessorSpecific *processor,
                                           SchedulerHeuristic chosen, unsigned flags, unsigned mask,
                                           bool)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, backwardInstructions, true),
      nopMask(mask), packSameCycle((flags & schedPackSameCycle) != 0),
      fillDelaySlots((flags & schedFillDelaySlots) != 0),
      sameCycleAnti((flags & (schedPackSameCycle | schedSameCycleAnti)) != 0), heuristic(chosen) {
    if (processor != nullptr)
        conveyor = std::max(1, processor->getConveyorSize());
    byClass = findDescribed(heuristic, inputs);
}

// The symbol is weak, so an ordinary definition elsewhere in the program replaces this one at link
// time.
[[gnu::weak]] bool InstructionScheduler::doOptimization() {
    return OptimizationBase::doOptimization();
}

// The convention is looked up once per function. Without a processor it is null, and calls then
// add no dependences for caller-saved registers.
bool InstructionScheduler::doFunction(ICI::Function *current) {
    convention =
        processor == nullptr
            ? nullptr
            : processor->getConventionTable()->findConvention(current->getCallingConvention());
    return OptimizationBase::doFunction(current);
}

bool InstructionScheduler::doBlock(ICI::Block *current) {
    // Filling needs a graph to tell which instructions may move. The graph is built again
    // afterwards even if nothing moved, because postBlock needs fresh counts and the slot owners.
    if (beo == 2 && fillDelaySlots) {
        buildDependences(current);
        handleDelayed(current);
    }
    SchedAnnotation::directionDown = false;
    buildDependences(current);
    postBlock();
    ICI::InstructionList &list = current->instructionList();
    // The old instructions leave the list and the copies made by postBlock take their place, with
    // a copy of the head in front.
    list.clear();
    for (ICI::Instruction *each : scheduled_)
        list.push_back(each);
    scheduled_.clear();
    instructions.clear();
    annotations.clear();
    edgeKinds.clear();
    return true;
}

// Dependence graph.

void InstructionScheduler::buildDependences(ICI::Block *current) {
    ICI::InstructionList &list = current->instructionList();
    instructions.clear();
    annotations.clear();
    edgeKinds.clear();
    resourceClasses.clear();
    // The first entry is the block's head. It gets no annotation and takes no part in the graph;
    // postBlock puts copies of it where an empty instruction is needed.
    head = list.empty() ? nullptr : list.front();
    const int length = int(list.size());
    for (auto it = std::next(list.begin()); it != list.end(); ++it) {
        ICI::Instruction *each = *it;
        // The instruction keeps a pointer to its annotation, so the container must not move its
        // elements as it grows.
        SchedAnnotation &a = annotations.emplace_back();
        a.index = int(instructions.size());
        a.placeFromTop = a.index;
        // The length includes the head. With a head and four instructions, index 0 gets 5 and
        // index 3 gets 2.
        a.placeFromBottom = length - a.index;
        a.resourceUse.assign(std::size_t(conveyor), 0u);
        // Operations that issue together add up their units stage by stage. One without chip
        // details takes unit bit 0 in the first stage.
        for (ICI::Operation *op : each->operationList())
            if (const ICI::AsmOperation *chip = chipOperation(op))
                for (int s = 0; s < conveyor; ++s)
                    a.resourceUse[std::size_t(s)] |= unsigned(chip->getResourceUse(s));
            else
                a.resourceUse[0] |= 1u;
        // Instructions with equal unit use share a number, handed out from 0 in order of first
        // appearance, so classKey can compare one integer instead of a vector.
        a.resourceClass =
            resourceClasses.emplace(a.resourceUse, int(resourceClasses.size())).first->second;
        a.kind = instructionKind(*each);
        each->setAnnotation(&a);
        instructions.push_back(each);
    }

    lastBarrier = lastControl = nullptr;
    delayWordsLeft = 0;
    forwardPass = true;
    // Going forward, the last writer is the nearest one above, which gives the dependences of
    // reads and writes on earlier writes. The backward pass below sees the nearest writer
    // underneath instead, which gives the edges from a read to the write that follows it.
    for (auto it = std::next(list.begin()); it != list.end(); ++it)
        doInstruction(it);
    lastRegWriter.clear();
    lastMemWriter = nullptr;

    lastBarrier = lastControl = nullptr;
    forwardPass = false;
    for (auto it = std::prev(list.end()); it != list.begin(); --it)
        doInstruction(it);
    lastRegWriter.clear();
    lastMemWriter = nullptr;
}

bool InstructionScheduler::doInstruction(InstIterator at) {
    ICI::Instruction *inst = *at;
    SchedAnnotation &a = ann(inst);
    ICI::Instruction *owner = inst;
    // An instruction in a delay slot moves with its control instruction, so its dependences are
    // booked on that owner and it has no edges itself. The forward pass finds the owner by
    // counting slot words; the backward pass takes it from the annotation.
    if (delayWordsLeft != 0) {
        a.delayOwner = lastControl;
        owner = lastControl;
    } else if (a.delayOwner != nullptr) {
        owner = a.delayOwner;
    }
    auto writer = [this](ICI::Reg r) {
        auto found = lastRegWriter.find(r);
        return found == lastRegWriter.end() ? nullptr : found->second;
    };
    // The operations of one instruction read before they write, so a read and the following write
    // need not be a cycle apart when sameCycleAnti is set.
    const int antiKind = sameCycleAnti ? depKeepOrder : depKeepOrder | depNewCycle;
    for (ICI::Operation *op : inst->operationList()) {
        if (forwardPass) {
            forDefined(op, [&](ICI::Reg r) {
                if (r != 0)
                    addDependence(writer(r), owner, depKeepOrder | depNewCycle);
            });
            // The edge lacks depKeepOrder on purpose: a write to a caller-saved register that the
            // call itself doesn't read may still move into the call's delay slot. If the call
            // reads it, the edge made for that use adds the flag.
            if (op->details()->isCall() && convention != nullptr)
                for (ICI::Reg r : convention->getCallerSaved())
                    addDependence(writer(r), owner, depNewCycle);
        }
        forUsed(op, [&](ICI::Reg r) {
            if (r != 0)
                addDependence(writer(r), owner,
                              forwardPass ? depKeepOrder | depTrue | depNewCycle : antiKind);
        });
        // Memory is followed as one location, whatever the tags. Two writes, or a read and a
        // write, keep their order; two reads get no edge. Pairs of writes are complete after the
        // forward pass, so the backward pass adds just the reads.
        if (forwardPass && op->details()->isDefineTags())
            addDependence(lastMemWriter, owner, depKeepOrder | depNewCycle);
        if (op->details()->isUseTags())
            addDependence(lastMemWriter, owner, depKeepOrder | depNewCycle);
    }
    // Even a kind of 0 makes an edge: the instruction above still has to come before the barrier,
    // but it may share the barrier's cycle or move into its delay slot.
    addDependence(lastBarrier, owner,
                  forwardPass ? depKeepOrder | depNewCycle : (packSameCycle ? 0 : depNewCycle));
    if (delayWordsLeft != 0)
        delayWordsLeft -= instructionWords(*inst);
    // The writers are updated after all operands have been looked up. Done earlier, the
    // instruction would find itself as the writer and lose its dependence on the one before.
    for (ICI::Operation *op : inst->operationList()) {
        forDefined(op, [&](ICI::Reg r) {
            if (r != 0)
                lastRegWriter[r] = owner;
        });
        if (op->details()->isCall() && convention != nullptr)
            for (ICI::Reg r : convention->getCallerSaved())
                lastRegWriter[r] = owner;
        if (op->details()->isDefineTags())
            lastMemWriter = owner;
        if (isBarrier(op))
            lastBarrier = owner;
        if (forwardPass && isControl(op)) {
            addDependence(lastControl, owner, depKeepOrder);
            lastControl = owner;
            const ICI::AsmOperation *chip = chipOperation(op);
            // From here the following instructions belong to this one until the words are used up:
            // with 2, that is two one-word instructions or one of two words.
            if (chip != nullptr && chip->isDelayed())
                delayWordsLeft = chip->getMaxDelayed();
        }
    }
    return true;
}

// The argument a is the remembered instruction and b the current one. In the backward pass the
// remembered one lies further down, so the two change places.
void InstructionScheduler::addDependence(ICI::Instruction *a, ICI::Instruction *b, int kind) {
    if (a == nullptr || b == nullptr || a == b)
        return;
    if (forwardPass)
        addEdge(a, b, kind);
    else
        addEdge(b, a, kind);
}

void InstructionScheduler::addEdge(ICI::Instruction *p, ICI::Instruction *s, int kind) {
    SchedAnnotation &pa = ann(p), &sa = ann(s);
    // A second dependence between the same pair adds its flags to the edge already there. The
    // lists and counts must not grow again, since postBlock takes one off per entry in preds.
    auto [entry, made] = edgeKinds.emplace(pairKey(pa.index, sa.index), kind);
    if (made) {
        pa.succs.push_back(s);
        sa.preds.push_back(p);
        ++sa.unscheduledPreds;
        ++pa.unscheduledSuccs;
    } else {
        entry->second |= kind;
    }
}

int InstructionScheduler::edgeKind(const ICI::Instruction *p, const ICI::Instruction *s) const {
    // The result 0 stands for both a missing edge and one without flags; callers that must tell
    // them apart go through succs or preds.
    auto found = edgeKinds.find(pairKey(annotation(p).index, annotation(s).index));
    return found == edgeKinds.end() ? 0 : found->second;
}

// Kinds and words.

int InstructionScheduler::instructionKind(const ICI::Instruction &instruction) {
    // The result, 1 to 3, indexes readyKinds_ and has to fit the two bits classKey leaves for it.
    // Only the first operation is looked at.
    const ICI::AsmOperation *chip =
        instruction.operationList().empty() ? nullptr : chipOperation(instruction.firstOperation());
    if (chip == nullptr)
        return 3;
    if (chip->getAsmOpDetails()->getWordNum() == 2)
        return 2;
    return chip->getAsmOpDetails()->getSlotNum() == 1 ? 1 : 3;
}

int InstructionScheduler::instructionWords(const ICI::Instruction &instruction) {
    // Operations of one instruction issue together, so the longest one sets the size.
    int words = 1;
    for (const ICI::Operation *op : instruction.operationList())
        if (const ICI::AsmOperation *chip = chipOperation(op))
            words = std::max(words, chip->getAsmOpDetails()->getWordNum());
    return words;
}

// Resources.

int InstructionScheduler::delay(const ICI::Instruction *instruction, int c, int &nops) const {
    // Counts the cycles from c until no stage meets a reserved unit: busy at c and c + 1 but free
    // at c + 2 gives 2. Cycles beyond the end of the table count as free, so the search ends. The
    // counter nops rises just for conflicts on units in nopMask.
    const SchedAnnotation &a = annotation(instruction);
    int result = 0;
    for (int j = 0; j < conveyor; ++j) {
        std::size_t entry = std::size_t(c + j);
        unsigned reserved = entry < reservation.size() ? reservation[entry] : 0u;
        unsigned m = a.resourceUse[std::size_t(tick(j, conveyor))] & reserved;
        if (m != 0) {
            if ((m & nopMask) != 0)
                ++nops;
            result = 1 + delay(instruction, c + 1, nops);
        }
    }
    return result;
}

void InstructionScheduler::lock(const ICI::Instruction *instruction, int c) {
    // The stages must be mapped through tick just as in delay, or the units reserved would not be
    // the ones tested.
    const SchedAnnotation &a = annotation(instruction);
    for (int j = 0; j < conveyor; ++j) {
        std::size_t entry = std::size_t(c + j);
        if (entry >= reservation.size())
            reservation.resize(entry + 30, 0u);
        reservation[entry] |= a.resourceUse[std::size_t(tick(j, conveyor))];
    }
}

// Ready lists and the classes of a described priority.

void InstructionScheduler::addReady(ICI::Instruction *instruction, bool next) {
    // The stamp records the order of arrival, and chooseByClass settles ties by it. The stored
    // iterator lets removeReady erase without a search.
    SchedAnnotation &a = ann(instruction);
    ReadyList &list = next ? readyNext_ : readyNow_;
    a.readyAt = list.insert(list.end(), instruction);
    a.ready = true;
    a.inNext = next;
    a.stamp = ++stampCounter;
    ++readyKinds_[a.kind];
    if (byClass)
        enterClass(instruction);
}

void InstructionScheduler::removeReady(ICI::Instruction *instruction) {
    SchedAnnotation &a = ann(instruction);
    (a.inNext ? readyNext_ : readyNow_).erase(a.readyAt);
    a.ready = false;
    --readyKinds_[a.kind];
    if (byClass)
        leaveClass(instruction);
}

void InstructionScheduler::moveNextToNow() {
    // New stamps, given in list order, place these after everything already in readyNow_, so
    // comparing stamps still matches walking the lists. Splicing keeps the stored iterators valid.
    for (ICI::Instruction *each : readyNext_) {
        SchedAnnotation &a = ann(each);
        a.inNext = false;
        a.stamp = ++stampCounter;
    }
    readyNow_.splice(readyNow_.end(), readyNext_);
}

uint64_t InstructionScheduler::classKey(const SchedAnnotation &a) const {
    // Each part has its own bits: kind 3, resource class 5 and released 1 give 3 + 20 + 2^32.
    // Inputs the heuristic doesn't read stay 0, so they don't split a class.
    uint64_t key = 0;
    if ((inputs & readsKind) != 0)
        key |= uint64_t(a.kind);
    if ((inputs & readsResources) != 0)
        key |= uint64_t(uint32_t(a.resourceClass)) << 2;
    if ((inputs & readsReleased) != 0)
        key |= uint64_t(uint32_t(a.released)) << 32;
    return key;
}

void InstructionScheduler::enterClass(ICI::Instruction *instruction) {
    const SchedAnnotation &a = ann(instruction);
    // The set is ordered by oldPlace first, which leaves the member to evaluate at its beginning.
    classes[classKey(a)].emplace(a.oldPlace(), a.index);
}

void InstructionScheduler::leaveClass(ICI::Instruction *instruction) {
    const SchedAnnotation &a = ann(instruction);
    auto found = classes.find(classKey(a));
    if (found == classes.end())
        return;
    found->second.erase({a.oldPlace(), a.index});
    if (found->second.empty())
        classes.erase(found);
}

// A predecessor now waits only for this instruction (change 1), or no longer (change -1).
void InstructionScheduler::noteReleased(ICI::Instruction *instruction, int change) {
    SchedAnnotation &a = ann(instruction);
    // The class is found by a key computed from the annotation, so a ready instruction must leave
    // its class before the count changes and enter the new one afterwards.
    bool reclass = byClass && a.ready && (inputs & readsReleased) != 0;
    if (reclass)
        leaveClass(instruction);
    a.released += change;
    if (reclass)
        enterClass(instruction);
}

std::pair<unsigned, ICI::Instruction *> InstructionScheduler::evaluate(ICI::Instruction *c) {
    // The heuristic gets the scheduler as its argument and finds the candidate through current_,
    // which is set just for the call.
    current_ = c;
    unsigned value = heuristic(*this);
    current_ = nullptr;
    return {value, c};
}

// The candidate with the largest priority, the earliest on ties (readyNow before readyNext); the
// first candidate when every priority is 0.
ICI::Instruction *InstructionScheduler::choose() {
    // At least one ready list must hold something, as the loop in postBlock ensures. Very long
    // blocks take the full walk, because there the order within a class can no longer be relied
    // on.
    if (byClass && instructions.size() < kDescribedBlockLimit)
        return chooseByClass();
    unsigned best = 0;
    ICI::Instruction *winner = nullptr;
    for (const ReadyList *list : {&readyNow_, &readyNext_})
        for (ICI::Instruction *each : *list)
            if (auto [value, c] = evaluate(each); value > best) {
                best = value;
                winner = c;
            }
    if (winner == nullptr)
        winner = readyNow_.empty() ? readyNext_.front() : readyNow_.front();
    return winner;
}

// Within a class the priority falls strictly with the place from the block end, so only the
// nearest of each class can win; ties between classes go to the earliest in the lists.
ICI::Instruction *InstructionScheduler::chooseByClass() {
    unsigned best = 0;
    ICI::Instruction *winner = nullptr;
    for (const auto &[key, members] : classes) {
        ICI::Instruction *candidate = instructions[std::size_t(members.begin()->second)];
        auto [value, c] = evaluate(candidate);
        // Zero never wins here, just as in choose, so both ways fall back to the same first
        // candidate.
        if (value == 0)
            continue;
        const SchedAnnotation &ca = ann(c);
        // Classes are visited in key order, which says nothing about the lists. Comparing inNext
        // and then the stamp finds the candidate that a walk through readyNow_ and readyNext_
        // would meet first.
        if (winner == nullptr || value > best ||
            (value == best &&
             std::pair(ca.inNext, ca.stamp) < std::pair(ann(winner).inNext, ann(winner).stamp))) {
            best = value;
            winner = c;
        }
    }
    if (winner == nullptr)
        winner = readyNow_.empty() ? readyNext_.front() : readyNow_.front();
    return winner;
}

// The scheduling loop.

void InstructionScheduler::push(ICI::Instruction *instruction) {
    // Scheduling runs from the block's end, so each new instruction goes in front of those already
    // placed.
    scheduled_.push_front(instruction);
}

ICI::Instruction *InstructionScheduler::headCopy() {
    return new (cfg->getArena()) ICI::Instruction(*head, cfg->getArena());
}

bool InstructionScheduler::postBlock() {
    readyNow_.clear();
    readyNext_.clear();
    std::fill(std::begin(readyKinds_), std::end(readyKinds_), 0);
    classes.clear();
    // Slot instructions have no edges and would look ready at once. They are collected with their
    // owner instead and kept out of the ready lists.
    for (ICI::Instruction *each : instructions) {
        SchedAnnotation &a = ann(each);
        if (a.delayOwner != nullptr)
            ann(a.delayOwner).delaySlots.push_back(each);
    }
    // Predecessors that wait for one successor only count for it from the start.
    for (ICI::Instruction *each : instructions) {
        SchedAnnotation &a = ann(each);
        if (a.unscheduledSuccs == 1)
            ++ann(a.succs.front()).released;
    }
    for (ICI::Instruction *each : instructions) {
        SchedAnnotation &a = ann(each);
        if (a.delayOwner == nullptr && a.unscheduledSuccs == 0)
            addReady(each, false);
    }
    reservation.assign(60, 0u);
    cycle_ = 0;
    scheduled_.clear();
    if (head == nullptr)
        return true;

    ICI::Instruction *previous = nullptr;
    while (!readyNow_.empty() || !readyNext_.empty()) {
        // Keeps at least 30 entries beyond the current cycle.
        if (reservation.size() - std::size_t(cycle_) <= 29)
            reservation.resize(reservation.size() + 30, 0u);
        ICI::Instruction *winner = choose();
        SchedAnnotation &w = ann(winner);
        // The winner may join the current cycle when packing is on and it waits in readyNow_;
        // otherwise it starts at least one cycle on. At cycle 4 with a base of 1 and a conflict at
        // 5 but none at 6, the stall is 2 and the winner lands in cycle 6.
        const int base = !packSameCycle || w.inNext ? 1 : 0;
        int nops = base - 1;
        const int stall = base + delay(winner, cycle_ + base, nops);
        if (stall != 0) {
            cycle_ += stall;
            moveNextToNow();
        }
        lock(winner, cycle_);
        // These go in before the winner's copy, so in the finished block they stand between it and
        // the instruction below.
        while (nops > 0) {
            --nops;
            push(headCopy());
        }
        removeReady(winner);
        // The mark -1 means scheduled and keeps the winner apart from ready instructions, whose
        // count is 0. The search for the last waiting successor below depends on it.
        w.unscheduledSuccs = -1;
        for (ICI::Instruction *p : w.preds) {
            SchedAnnotation &pa = ann(p);
            --pa.unscheduledSuccs;
            // With one successor left, scheduling that one would free the predecessor, so it is
            // credited in released, which a heuristic may weigh.
            if (pa.unscheduledSuccs == 1) {
                for (ICI::Instruction *s : pa.succs)
                    if (ann(s).unscheduledSuccs != -1) {
                        noteReleased(s, 1);
                        break;
                    }
            } else if (pa.unscheduledSuccs == 0) {
                // An edge with depNewCycle sends the predecessor to the next cycle's list; without
                // it, it may still join the current cycle.
                addReady(p, (edgeKind(p, winner) & depNewCycle) != 0);
            }
        }
        w.preds.clear();
        auto *copy = new (cfg->getArena()) ICI::Instruction(*winner, cfg->getArena());
        // No stall means the same cycle as the copy placed last, so the operations are merged into
        // that one instruction.
        if (stall == 0 && previous != nullptr && !scheduled_.empty()) {
            spliceInstructions(previous, copy);
        } else {
            push(copy);
            previous = copy;
        }
        // The owner is now at the front, so its slot instructions go directly behind it in their
        // old order.
        if (!w.delaySlots.empty())
            scheduled_.insert(std::next(scheduled_.begin()), w.delaySlots.begin(),
                              w.delaySlots.end());
    }
    push(headCopy());
    return true;
}

void InstructionScheduler::spliceInstructions(ICI::Instruction *target, ICI::Instruction *source) {
    ICI::OperationList &into = target->operationList();
    ICI::OperationList &from = source->operationList();
    // Operations without chip details count as slot 0 and so sort to the front.
    auto slot = [](const ICI::Operation *op) {
        const ICI::AsmOperation *chip = chipOperation(op);
        return chip == nullptr ? 0 : chip->getAsmOpDetails()->getSlotNum();
    };
    auto t = into.begin();
    auto s = from.begin();
    // Both lists must already be in slot order. Merging slot 2 into slots 1 and 3 gives 1, 2, 3;
    // on equal numbers the target's operation stays first. The source is emptied so that no
    // operation sits in two instructions.
    while (t != into.end() && s != from.end()) {
        if (slot(*s) < slot(*t)) {
            into.insert(t, *s);
            ++s;
        } else {
            ++t;
        }
    }
    into.insert(into.end(), s, from.end());
    from.clear();
}

// Delay-slot filling.

void InstructionScheduler::handleDelayed(ICI::Block *current) {
    const bool savedDirection = SchedAnnotation::directionDown;
    SchedAnnotation::directionDown = false;
    ICI::InstructionList &list = current->instructionList();
    for (auto at = std::next(list.begin()); at != list.end(); ++at) {
        ICI::Instruction *b = *at;
        ICI::AsmOperation *delayed = nullptr;
        // Looks for an operation with slots to fill that isn't marked delayed yet; the mark also
        // keeps slots filled earlier from being filled twice.
        for (ICI::Operation *op : b->operationList())
            if (op->getKind() == 2) {
                auto *chip = static_cast<ICI::AsmOperation *>(op);
                if (chip->getMaxDelayed() != 0 && !chip->isDelayed()) {
                    delayed = chip;
                    break;
                }
            }
        if (delayed == nullptr)
            continue;
        const int slots = delayed->getMaxDelayed();
        std::list<ICI::Instruction *> slotList;
        std::set<const ICI::Instruction *> staying;
        int filled = 0;
        auto scan = at;
        // Walks upwards from the control instruction and takes what can move below it. Whatever
        // can't move is remembered in staying, because anything it depends on must stay above it
        // as well.
        while (scan != std::next(list.begin())) {
            auto above = std::prev(scan);
            ICI::Instruction *c = *above;
            const SchedAnnotation &ca = annotation(c);
            const int words = instructionWords(*c);
            // Slots are counted in words, and a longer instruction may only be the first one
            // taken. With 2 slots, a two-word instruction fits while filled is 0, but not after a
            // one-word instruction.
            bool stays =
                ca.delayOwner != nullptr || words + filled > slots || (words > 1 && filled > 0);
            if (!stays)
                for (const ICI::Instruction *s : ca.succs)
                    if ((s == b && (edgeKind(c, b) & depKeepOrder) != 0) || staying.count(s) != 0) {
                        stays = true;
                        break;
                    }
            if (stays) {
                staying.insert(c);
                scan = above;
                continue;
            }
            for (ICI::Operation *op : c->operationList())
                op->setSourceLine(delayed->getSourceLine());
            list.erase(above);
            // The walk goes upwards, so adding at the front keeps the moved instructions in their
            // original order.
            slotList.push_front(c);
            const_cast<SchedAnnotation &>(ca).delayOwner = b;
            filled += words;
        }
        // With nothing to move, the operation stays unmarked and gets no slots.
        if (slotList.empty())
            continue;
        delayed->setDelayed(true);
        auto after = std::next(at);
        list.insert(after, slotList.begin(), slotList.end());
        // Slots left open get copies of the head; the rebuilt graph gives the slot instructions
        // their owner again from the delayed mark.
        for (; filled < slots; ++filled)
            list.insert(after, headCopy());
        // The moves and the added head copies make positions and edges out of date, and the search
        // for the next control instruction reads both.
        buildDependences(current);
    }
    SchedAnnotation::directionDown = savedDirection;
}

} // namespace QOR::LCG
