// The sweeps of CFG cleanup and its four rewrites of one block.

#include "compiler/lcg/CFGCleanup.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"

#include <iterator>
#include <vector>

namespace QOR::LCG {

namespace {

bool isTransfer(const ICI::Operation *op) {
    return op->details()->isJump() || op->details()->isConditional();
}

// The first jump or conditional branch of the instruction, if any.
ICI::Operation *transferOf(ICI::Instruction *instruction) {
    for (ICI::Operation *op : instruction->operationList())
        if (isTransfer(op))
            return op;
    return nullptr;
}

// The first instruction from position on holding a jump, critical or not; the end when none.
ICI::Operation *nextJump(ICI::Block *block, ICI::InstIterator &position) {
    for (; position != block->instructionList().end(); ++position)
        if (ICI::Operation *op = transferOf(*position))
            return op;
    return nullptr;
}

std::vector<ICI::Edge *> edgesOf(const ICI::EdgeList &list) {
    return std::vector<ICI::Edge *>(list.begin(), list.end());
}

} // namespace

CFGClean::CFGClean(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                   ICI::ProcessorSpecific *processor)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true) {}

bool CFGClean::doFunction(ICI::Function *current) {
    changed = true;
    for (int sweep = 0; changed && sweep < maxSweeps; ++sweep) {
        cfg->makeOrder();
        cfg->clearVisited();
        changed = false;
        OptimizationBase::doFunction(current);
    }
    return !changed;
}

bool CFGClean::doBlock(ICI::Block *current) {
    if (current->isVisited() || current->succEdges().empty())
        return true;
    ICI::Block *s = current->succEdges().front()->target;
    if (s == cfg->getEndBlock())
        return true;
    InstIterator p = current->jumpInstruction(true);
    if (p == current->instructionList().end())
        return true;
    ICI::Operation *j = transferOf(*p);
    if (j == nullptr)
        return true;
    if (j->details()->isConditional()) {
        tryBrunchFolding(current);
        return true;
    }
    tryUpwardPropagate(current, p, j);
    tryCoalesceBlocks(current, j);
    tryRemoveEmpty(current);
    return true;
}

void CFGClean::tryBrunchFolding(ICI::Block *current) {
    ICI::Block *t = current->succEdges().front()->target;
    for (ICI::Edge *e : current->succEdges())
        if (e->target != t)
            return;
    changed = true;
    for (ICI::Edge *e : edgesOf(current->succEdges()))
        cfg->deleteEdge(e);
    cfg->addEdge(current, t, ICI::edgeNormal);

    InstIterator at = current->instructionList().begin();
    InstIterator remembered = current->instructionList().end();
    ICI::Operation *jump = nullptr;
    while (ICI::Operation *found = nextJump(current, at)) {
        found->setCritical(false);
        jump = found;
        remembered = at;
        ++at;
    }
    if (jump == nullptr)
        return;
    generator.setParameters(cfg->getArena(), *current, remembered);
    generator.jumpToLabel(t->getFirstLabel(), jump->getSourceLine(), jump->getComment());
}

bool CFGClean::tryUpwardPropagate(ICI::Block *current, InstIterator p, ICI::Operation *j) {
    ICI::Block *s = current->succEdges().front()->target;
    if (s == current || !s->isOnlyJump())
        return false;
    InstIterator sJump = s->jumpInstruction(true);
    if (sJump == s->instructionList().end())
        return false;
    ICI::Operation *branch = transferOf(*sJump);
    if (branch == nullptr || !branch->isCritical() || !branch->details()->isConditional())
        return false;
    changed = true;
    j->setCritical(false);
    cfg->deleteEdge(current, s);
    for (ICI::Edge *e : edgesOf(s->succEdges()))
        cfg->addEdge(current, e->target, ICI::edgeNormal);
    auto *copy = new (cfg->getArena()) ICI::Instruction(**sJump, cfg->getArena());
    current->insertInstruction(p, copy);
    return true;
}

bool CFGClean::tryCoalesceBlocks(ICI::Block *current, ICI::Operation *j) {
    if (current->succEdges().empty())
        return false;
    ICI::Block *s = current->succEdges().front()->target;
    if (s == current || s == cfg->getEndBlock() || s->predEdges().size() != 1)
        return false;
    changed = true;
    j->setCritical(false);
    ICI::InstructionList &from = s->instructionList();
    if (!from.empty())
        from.pop_front();
    ICI::InstructionList &into = current->instructionList();
    into.splice(into.end(), from);
    for (ICI::Edge *e : edgesOf(current->succEdges()))
        cfg->deleteEdge(e);
    for (ICI::Edge *e : edgesOf(s->succEdges())) {
        ICI::Block *target = e->target;
        cfg->deleteEdge(e);
        cfg->addEdge(current, target == s ? current : target, ICI::edgeNormal);
    }
    // The successor's labels stay with its code, so that what names them (the lexical blocks of
    // the debug information) still finds it.
    std::vector<ICI::Expr> labels(s->getLabels().begin(), s->getLabels().end());
    for (ICI::Expr label : labels)
        current->addBlockLabel(label);
    s->setVisited(true);
    cfg->removeBlock(s);
    for (ICI::Expr label : labels)
        exprTable->setBlockLabel(label, current);
    return true;
}

bool CFGClean::tryRemoveEmpty(ICI::Block *current) {
    if (!current->isOnlyJump() || current->succEdges().size() != 1)
        return false;
    ICI::Block *s = current->succEdges().front()->target;
    if (s == current)
        return false;
    changed = true;
    std::vector<ICI::Expr> labels(current->getLabels().begin(), current->getLabels().end());
    for (ICI::Expr label : labels)
        s->addBlockLabel(label);
    ICI::Expr target = s->getFirstLabel();
    for (ICI::Edge *e : edgesOf(current->predEdges())) {
        ICI::Block *q = e->source;
        cfg->deleteEdge(e);
        cfg->addEdge(q, s, ICI::edgeNormal);
        // Every jump of q that names one of the block's labels names the target's now.
        for (ICI::Instruction *instruction : q->instructionList())
            for (ICI::Operation *op : instruction->operationList())
                if (op->isCritical() && isTransfer(op))
                    for (ICI::Expr label : labels)
                        if (label != target)
                            op->changeJumpTarget(label, target);
    }
    cfg->removeBlock(current);
    for (ICI::Expr label : labels)
        exprTable->setBlockLabel(label, s);
    return true;
}

} // namespace QOR::LCG
