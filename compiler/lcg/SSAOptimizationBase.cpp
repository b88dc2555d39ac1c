// The walk of the SSA pass skeletons: per function, SSA form built, the pass body run, the form
// taken down and the graph compacted; the peephole engine's sweeps and the definition worklist.

#include "compiler/lcg/SSAOptimizationBase.h"

#include "compiler/base/shell/Set.h"
#include "compiler/ici/InstGenerator.h"

#include <iterator>

namespace QOR::LCG {

SSAOptimizationBase::SSAOptimizationBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                                         SHL::ReportMessage &reporter,
                                         ICI::ProcessorSpecific *processor,
                                         bool criticalFromDetails, bool lowCode,
                                         bool processSkipped)
    : arena(unit->getArena().getChunkPool()), unit(unit), generator(generator),
      processor(processor), reporter(reporter), lowCode(lowCode),
      criticalFromDetails(criticalFromDetails), processSkipped(processSkipped) {}

bool SSAOptimizationBase::doOptimization() { return runOverFunctions(*this); }

namespace {

// Every operation of the graph, blocks in preorder, every instruction including the first.
template <class Visit> void eachOperation(ICI::CFG *cfg, Visit visit) {
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        ICI::Block *b = cfg->blockPreorder(i);
        ICI::InstructionList &list = b->instructionList();
        for (ICI::InstIterator at = list.begin(); at != list.end(); ++at)
            for (ICI::Operation *op : (*at)->operationList())
                visit(b, at, op);
    }
}

// Blocks keep raw pointers to annotations held in an arena, so this has to run before that arena
// is released.
void clearAnnotations(ICI::CFG *cfg) {
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        cfg->getBlockByNum(i)->setAnnotation(nullptr);
}

} // namespace

// Block order comes first because the SSA code walks the graph by it. On false, ssa and workArena
// are still set, and abandonFunction is able to release them.
bool SSAOptimizationBase::initFunction() {
    workArena = std::make_unique<MMF::Arena>(unit->getArena().getChunkPool());
    cfg->makeOrder();
    ssa = new (*workArena) SSA(*workArena, cfg, generator, &reporter);
    if (annotationCreator != nullptr)
        ssa->setAnnotationCreator(annotationCreator);
    if (!ssa->build(buildFlags))
        return false;
    // Runs before the sweeps so that what it allocates, such as the worklist of SSAUseDefWorklist,
    // exists when initialOpRunner gets its first operation.
    userInitFunction();
    // Without criticalFromDetails every operation is marked critical, as the peephole passes need;
    // with it, the operation's details decide. Being a separate sweep, it finishes all marks
    // before initialOpRunner can look at any.
    eachOperation(cfg, [this](ICI::Block *, ICI::InstIterator, ICI::Operation *op) {
        op->setCritical(!criticalFromDetails || op->details()->isCritical());
    });
    eachOperation(cfg, [this](ICI::Block *b, ICI::InstIterator at, ICI::Operation *op) {
        initialOpRunner(b, at, op);
    });
    return true;
}

// Tears down without leaving SSA form or replacing the graph, and copes with a function whose
// setup stopped early.
void SSAOptimizationBase::abandonFunction() {
    if (cfg != nullptr)
        clearAnnotations(cfg);
    if (ssa != nullptr)
        ssa->~SSA();
    ssa = nullptr;
    workArena.reset();
    function = nullptr;
    cfg = nullptr;
    exprTable = nullptr;
}

bool SSAOptimizationBase::completeFunction() {
    if (restoreSSA && ssa != nullptr) {
        // Folding copies can leave two names of one register live at the same time, so mapping
        // them back would merge different values. Such a form must turn its phi nodes into copies
        // first, after which restore keeps the names.
        if ((buildFlags & ssaFoldCopies) != 0)
            ssa->replacePhiNodes();
        ssa->restore();
    }
    // The annotations live in the per-function arena, which goes now.
    clearAnnotations(cfg);
    // The arena does not run this destructor, so it is called by hand while the memory still
    // exists.
    if (ssa != nullptr)
        ssa->~SSA();
    ssa = nullptr;
    workArena.reset();
    cfg->makeOrder();
    cfg->setRegisterBase(cfg->getMaxRegister());
    // The function receives a fresh copy and the graph that replaceCFG hands back is discarded.
    // Pointers into the old graph are dead from here on, which is why the members are cleared.
    ICI::CFG *copy = ICI::CFG::CopyCFG(unit->getArena().getChunkPool(), *cfg);
    ICI::CFG::discard(function->replaceCFG(copy));
    function = nullptr;
    cfg = nullptr;
    exprTable = nullptr;
    return true;
}

// Wraps the operation in a new instruction in front of the given position and returns the position
// of the new one. The SSA tables and chains are not touched, so a caller that relies on them must
// update them.
SSAOptimizationBase::InstIterator SSAOptimizationBase::generateInstruction(MMF::Arena &into,
                                                                           ICI::Block *block,
                                                                           InstIterator at,
                                                                           ICI::Operation *op) {
    auto *made = new (into) ICI::Instruction(into);
    made->operationList().push_back(op);
    return block->instructionList().insert(at, made);
}

SSAPeepholeBase::SSAPeepholeBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                                 SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor,
                                 bool lowCode, bool processSkipped)
    : SSAOptimizationBase(unit, generator, reporter, processor, false, lowCode, processSkipped),
      rules(arena) {
    // Added on top of the flags already present, so def-use chains are there for the rules to
    // follow.
    buildFlags |= ssaBuildDefUse;
}

// Sweeps the graph until a full pass applies no rule. Rules therefore have to converge: two that
// undo each other would keep this running forever.
bool SSAPeepholeBase::doFunction(ICI::Function *) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 1; i <= cfg->blocksCount(); ++i) {
            ICI::Block *b = cfg->blockOrder(i);
            if (b == cfg->getStartBlock() || b == cfg->getEndBlock())
                continue;
            ICI::InstructionList &list = b->instructionList();
            if (list.empty())
                continue;
            // The first instruction of a block is never offered to the rules.
            for (InstIterator at = std::next(list.begin()); at != list.end(); ++at) {
                ICI::Instruction *inst = *at;
                ICI::OperationList &ops = inst->operationList();
                for (OpIterator o = ops.begin(); o != ops.end(); ++o) {
                    ICI::Operation *op = *o;
                    // Clearing an operation's critical mark is enough to take it out of this and
                    // later sweeps.
                    if (!op->isCritical())
                        continue;
                    HoleVector holes(*workArena);
                    for (const PeepholeElem &rule : rules) {
                        // A failed match may have left partial bindings, so each rule starts with
                        // none.
                        holes.clear();
                        if (!(this->*rule.match)(op, inst, b, holes))
                            continue;
                        // A rule may match and still decline, and then the next one is tried. The
                        // first that applies ends the search for this operation. The loops go on
                        // from their current iterators, so a rule must leave the current operation
                        // and instruction in their lists.
                        if ((this->*rule.apply)(holes)) {
                            changed = true;
                            break;
                        }
                    }
                }
            }
        }
    }
    return true;
}

SSAUseDefWorklist::SSAUseDefWorklist(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                                     SHL::ReportMessage &reporter,
                                     ICI::ProcessorSpecific *processor, bool lowCode,
                                     bool processSkipped)
    : SSAOptimizationBase(unit, generator, reporter, processor, true, lowCode, processSkipped) {}

bool SSAUseDefWorklist::userInitFunction() {
    unsigned count = ssa->ssaDefCount();
    // Sized by the name count at this point, with 1 as the minimum for a function without names.
    // Names numbered at or beyond that count lie outside the set's range.
    worklist = new (*workArena) SHL::SparseSet(*workArena, count == 0 ? 1 : count);
    return true;
}

bool SSAUseDefWorklist::doFunction(ICI::Function *) {
    while (worklist->size() != 0) {
        unsigned name = worklist->chooseMember();
        // Removed before processing, so that the handler can queue the same name again.
        worklist->deleteNum(name);
        // Use-def chains must be among the build flags; without them every queued name is dropped
        // unprocessed. Names with no recorded definition are dropped too.
        ChainNode *definition = ssa->hasUseDef() ? ssa->useDefChain(name) : nullptr;
        if (definition == nullptr || definition->node == nullptr)
            continue;
        if (definition->isPhi)
            processPhiNode(definition->phi(), name);
        else
            processOperation(definition->operation(), name);
    }
    // The hook still sees the worklist; the pointer is cleared afterwards because the set's memory
    // belongs to the per-function arena.
    postFunction();
    worklist = nullptr;
    return true;
}

// Builds the form for code outside the pass classes, in the caller's arena. A null result means
// the build failed and the annotations have been removed again. A successful call is paired with
// leaveSSA, given the same flags, before the arena goes.
SSA *enterSSA(MMF::Arena &arena, ICI::CFG *cfg, ICI::InstGenerator &generator,
              SHL::ReportMessage *reporter, unsigned flags, SSAAnnotationCreator creator) {
    cfg->makeOrder();
    auto *ssa = new (arena) SSA(arena, cfg, generator, reporter);
    if (creator != nullptr)
        ssa->setAnnotationCreator(creator);
    if (!ssa->build(flags)) {
        clearAnnotations(cfg);
        ssa->~SSA();
        return nullptr;
    }
    return ssa;
}

// Returns null for name 0, a name out of range, a phi result, a name with no recorded definition,
// or a form built without use-def chains. Otherwise the answer is the first operation of the
// defining instruction.
ICI::Operation *definingOperation(const SSA &ssa, unsigned name) {
    if (name == 0 || name >= ssa.ssaDefCount() || !ssa.hasUseDef())
        return nullptr;
    ChainNode *chain = ssa.useDefChain(name);
    if (chain == nullptr || chain->node == nullptr || chain->isPhi)
        return nullptr;
    ICI::Instruction *inst = ssa.getInstByDef(name);
    return inst->operationList().empty() ? nullptr : inst->firstOperation();
}

void leaveSSA(SSA *ssa, unsigned flags) {
    if (ssa == nullptr)
        return;
    if ((flags & ssaFoldCopies) != 0)
        ssa->replacePhiNodes();
    ssa->restore();
    // The graph is fetched from the SSA object, so this has to precede its destructor. The memory
    // itself stays with the caller's arena.
    clearAnnotations(ssa->getCFG());
    ssa->~SSA();
}

} // namespace QOR::LCG
