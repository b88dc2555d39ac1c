// The list scheduler, run on low code before and after register allocation, and the generic
// priority functions it is given.
//
// Each block is scheduled on its own, bottom-up: a dependence graph over the block's
// instructions (registers, memory, calls, barriers and control transfers), then a loop that
// picks, among the instructions whose successors are all placed, the one the priority function
// answers most for, and places it above those placed before. The block's list becomes copies of
// the instructions in their new order.

#pragma once

#include "compiler/lcg/Backend.h"
#include "compiler/lcg/OptimizationBase.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class CallingConvention;
}

namespace QOR::LCG {

// Dependence kinds: bits ORed on the edge between two instructions.
enum DependenceKind : int {
    depNewCycle = 1,  // the two may not issue in the same cycle
    depTrue = 2,      // a register true dependence
    depKeepOrder = 4, // delay-slot filling may not move the earlier below the later
};

// The scheduler's record of one instruction of the block being scheduled.
class SchedAnnotation : public ICI::AnnotationInstruction {
public:
    // Top-down scheduling when set; the scheduler clears it before every block.
    static bool directionDown;

    int deficit() const { return directionDown ? unscheduledPreds : unscheduledSuccs; }
    const std::vector<ICI::Instruction *> &candidates() const {
        return directionDown ? succs : preds;
    }
    int oldPlace() const { return directionDown ? placeFromTop : placeFromBottom; }

    int index = 0; // place in the block after its head, from 0
    int placeFromTop = 0;
    int placeFromBottom = 0;
    int unscheduledPreds = 0;
    // -1 once the instruction itself is placed.
    int unscheduledSuccs = 0;
    // Both in the order the edges were made.
    std::vector<ICI::Instruction *> succs;
    std::vector<ICI::Instruction *> preds;
    // One resource mask per pipeline stage.
    std::vector<unsigned> resourceUse;
    ICI::Instruction *delayOwner = nullptr;
    std::vector<ICI::Instruction *> delaySlots;

    // Bookkeeping of the selection: the predecessors whose only unplaced successor this is, the
    // instruction's kind and resource class, and where it stands among the ready instructions.
    int released = 0;
    int kind = 0;
    int resourceClass = 0;
    bool ready = false;
    bool inNext = false;
    uint64_t stamp = 0;
    std::list<ICI::Instruction *>::iterator readyAt;
};

// Flags of the back end's answer to getSchedulerFlags.
enum SchedulerFlags : unsigned {
    schedRun = 0x1,
    schedPackSameCycle = 0x2,
    schedFillDelaySlots = 0x4,
    schedSameCycleAnti = 0x8,
};

// Delay-slot filling runs when this is 2; nothing in the compiler sets it.
extern int beo;

// What a priority function reads of its candidate besides the candidate's place in the input
// order, which a described function prefers strictly (the nearer the block end, the more),
// as long as the block has fewer than a million instructions. For a described function the
// scheduler asks one candidate per class of equal inputs, the nearest the block end, instead
// of every ready instruction; the choice is the same.
enum PriorityInputs : unsigned {
    readsKind = 1,      // the instruction's kind (long, short, right)
    readsResources = 2, // the delay its resource use meets
    readsReleased = 4,  // its predecessors that wait only for it
};
void describePriority(SchedulerHeuristic heuristic, unsigned inputs);

class InstructionScheduler : public OptimizationBase {
public:
    using ReadyList = std::list<ICI::Instruction *>;

    // After the heuristic: the flag word (bit 0 enables the run), the mask of the resources that
    // need NOPs and whether allocation is still to come, all the back end's answers.
    InstructionScheduler(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                         ICI::ProcessorSpecific *processor, SchedulerHeuristic heuristic,
                         unsigned flags, unsigned nopMask, bool beforeAllocation);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    bool doFunction(ICI::Function *function) override;
    bool doBlock(ICI::Block *block) override;
    // One instruction's step of the dependence passes.
    bool doInstruction(InstIterator position) override;
    // The scheduling loop of the current block.
    bool postBlock() override;
    bool doOperation(OpIterator) override { return false; }

    // What a priority function reads.
    ICI::Instruction *current() const { return current_; }
    int cycle() const { return cycle_; }
    // The block's new sequence so far, from its top; entry 0 is the latest placed.
    const std::deque<ICI::Instruction *> &scheduled() const { return scheduled_; }
    const ReadyList &readyNow() const { return readyNow_; }
    const ReadyList &readyNext() const { return readyNext_; }
    // The ready instructions of a kind (1 short, 2 long, 3 right), both lists together.
    int readyOfKind(int kind) const { return readyKinds_[kind & 3]; }
    static const SchedAnnotation &annotation(const ICI::Instruction *instruction) {
        return *static_cast<const SchedAnnotation *>(instruction->getAnnotation());
    }
    // The cycles the instruction has to move further from the block end to fit at cycle c;
    // every colliding stage of a resource in the NOP mask counts one in nops.
    int delay(const ICI::Instruction *instruction, int c, int &nops) const;
    // The reservation entry of stage j of k stages, bottom-up or top-down.
    static int tick(int j, int k) { return SchedAnnotation::directionDown ? j : k - 1 - j; }

    // The kind of an instruction by its first operation: 2 long (two words), 1 short (slot 1),
    // 3 right (any other); one word of slot 0 for an instruction without chip operations.
    static int instructionKind(const ICI::Instruction &instruction);
    // The words the instruction's first operation takes.
    static int instructionWords(const ICI::Instruction &instruction);

    // The dependence graph of the block: annotations, then the forward and backward passes.
    void buildDependences(ICI::Block *block);
    // Moves instructions into the delay slots of the block's delayed branches.
    void handleDelayed(ICI::Block *block);
    // Merges source's operations into target, keeping them ordered by slot.
    static void spliceInstructions(ICI::Instruction *target, ICI::Instruction *source);

private:
    SchedAnnotation &ann(ICI::Instruction *instruction) {
        return *static_cast<SchedAnnotation *>(instruction->getAnnotation());
    }
    void addDependence(ICI::Instruction *a, ICI::Instruction *b, int kind);
    void addEdge(ICI::Instruction *p, ICI::Instruction *s, int kind);
    int edgeKind(const ICI::Instruction *p, const ICI::Instruction *s) const;
    void lock(const ICI::Instruction *instruction, int c);
    void push(ICI::Instruction *instruction);
    ICI::Instruction *headCopy();

    void addReady(ICI::Instruction *instruction, bool next);
    void removeReady(ICI::Instruction *instruction);
    void moveNextToNow();
    void noteReleased(ICI::Instruction *instruction, int change);
    ICI::Instruction *choose();
    ICI::Instruction *chooseByClass();
    std::pair<unsigned, ICI::Instruction *> evaluate(ICI::Instruction *candidate);
    uint64_t classKey(const SchedAnnotation &a) const;
    void enterClass(ICI::Instruction *instruction);
    void leaveClass(ICI::Instruction *instruction);

    ICI::Instruction *current_ = nullptr;
    int cycle_ = 0;
    std::deque<ICI::Instruction *> scheduled_;
    ReadyList readyNow_;
    ReadyList readyNext_;
    int readyKinds_[4] = {0, 0, 0, 0};
    const ICI::CallingConvention *convention = nullptr;
    bool forwardPass = false;
    std::unordered_map<ICI::Reg, ICI::Instruction *> lastRegWriter;
    ICI::Instruction *lastMemWriter = nullptr;
    ICI::Instruction *lastBarrier = nullptr;
    ICI::Instruction *lastControl = nullptr;
    int delayWordsLeft = 0;
    std::vector<unsigned> reservation;
    unsigned nopMask;
    bool packSameCycle;
    bool fillDelaySlots;
    bool sameCycleAnti;
    SchedulerHeuristic heuristic;
    int conveyor = 1;

    // The block's instructions after its head, their annotations and the kinds of their edges.
    std::vector<ICI::Instruction *> instructions;
    std::deque<SchedAnnotation> annotations;
    std::unordered_map<uint64_t, int> edgeKinds;
    std::map<std::vector<unsigned>, int> resourceClasses;
    ICI::Instruction *head = nullptr;
    uint64_t stampCounter = 0;
    // For a described priority function: the ready instructions by class, each class ordered by
    // the place from the block end.
    bool byClass = false;
    unsigned inputs = 0;
    std::map<uint64_t, std::set<std::pair<int, int>>> classes;
};

// The priorities the generic back end hands the scheduler before and after allocation.
unsigned defaultHeurBefore(const InstructionScheduler &scheduler);
unsigned defaultHeurAfter(const InstructionScheduler &scheduler);

} // namespace QOR::LCG
