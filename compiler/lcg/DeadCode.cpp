// Dead-code elimination: the marking through use-def chains and control dependence, and the
// repair of the branches whose conditions turned out dead.

#include "compiler/lcg/DeadCode.h"

#include "compiler/base/shell/Set.h"
#include "compiler/ici/Dominators.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"

#include <iterator>
#include <vector>

namespace QOR::LCG {

using ICI::Block;
using ICI::Edge;
using ICI::InstIterator;
using ICI::Instruction;
using ICI::Operation;

AnnotationSSA *createDeadAnn(MMF::Arena &arena) { return new (arena) AnnotationDead(arena); }

namespace {

AnnotationDead &dead(Block *block) { return static_cast<AnnotationDead &>(SSA::annotation(block)); }

Block *postDominator(Block *block) {
    ICI::DomNode *node = block->getPostDomNode();
    return node != nullptr ? node->immediateDominator : nullptr;
}

// Whether b lies on the chain of immediate post-dominators of t (t itself included).
bool postDominates(Block *b, Block *t) {
    for (Block *x = t; x != nullptr; x = postDominator(x))
        if (x == b)
            return true;
    return false;
}

bool isTransfer(const Operation *op) {
    return op->details()->isConditional() || op->details()->isJump();
}

} // namespace

DeadCodeElimination::DeadCodeElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                         SHL::ReportMessage &reporter,
                                         ICI::ProcessorSpecific *processor, bool lowCode)
    : SSAUseDefWorklist(unit, *generator, reporter, processor, lowCode, false) {
    annotationCreator = createDeadAnn;
    buildFlags = ssaPruned | ssaBuildUseDef | ssaSimplifyPhis | ssaWarnUndefined;
}

[[gnu::weak]] bool DeadCodeElimination::doOptimization() {
    return SSAUseDefWorklist::doOptimization();
}

bool DeadCodeElimination::userInitFunction() {
    SSAUseDefWorklist::userInitFunction();
    unsigned count = ssa->ssaDefCount();
    usefulNames = new (*workArena) SHL::SparseSet(*workArena, count == 0 ? 1 : count);
    cfg->calculatePostDominators();
    dead(cfg->getStartBlock()).useful = true;
    dead(cfg->getEndBlock()).useful = true;
    return true;
}

bool DeadCodeElimination::initialOpRunner(Block *b, InstIterator, Operation *op) {
    const ICI::OpDetails *details = op->details();
    if (details->isDefineTags() ||
        ((details->isLoad() || details->isStore()) && op->isVolatile()) ||
        (lowCode && op->isVolatile()))
        op->setCritical(true);
    if (op->isCritical()) {
        markBlockUseful(b);
        for (int j = 0; j < op->numUses(); ++j)
            processUse(op->useReg(j));
    }
    return true;
}

bool DeadCodeElimination::processUse(unsigned name) {
    if (name != 0 && name < ssa->ssaDefCount() && !usefulNames->isMember(name)) {
        usefulNames->insertNum(name);
        worklist->insertNum(name);
    }
    return true;
}

bool DeadCodeElimination::processOperation(Operation *op, unsigned name) {
    op->setCritical(true);
    for (int j = 0; j < op->numUses(); ++j)
        processUse(op->useReg(j));
    if (Block *b = ssa->getBlockByDef(name))
        markBlockUseful(b);
    return true;
}

bool DeadCodeElimination::processPhiNode(PhiNode *phi, unsigned) {
    for (unsigned a : phi->parms)
        processUse(a);
    return true;
}

bool DeadCodeElimination::markBlockUseful(Block *first) {
    // A work stack instead of recursion: control dependence can chain through every block.
    std::vector<Block *> pending{first};
    while (!pending.empty()) {
        Block *b = pending.back();
        pending.pop_back();
        if (dead(b).useful)
            continue;
        dead(b).useful = true;
        ICI::DomNode *node = b->getPostDomNode();
        if (node == nullptr)
            continue;
        for (Block *c : node->frontier) {
            ICI::InstructionList &list = c->instructionList();
            if (list.empty())
                continue;
            bool relevant = false;
            for (InstIterator at = std::prev(list.end()); at != list.begin(); --at) {
                if ((*at)->operationList().empty())
                    continue;
                Operation *j = (*at)->firstOperation();
                if (!isTransfer(j))
                    continue;
                for (int k = 0; !relevant && k < j->numConsts(); ++k) {
                    ICI::Expr e = j->constExpr(k);
                    if (e != 0 && exprTable->isBlockLabel(e) &&
                        postDominates(b, exprTable->getBlockLabel(e)))
                        relevant = true;
                }
                if (!relevant)
                    continue;
                j->setCritical(true);
                for (int u = 0; u < j->numUses(); ++u)
                    processUse(j->useReg(u));
                pending.push_back(c);
            }
        }
    }
    return true;
}

bool DeadCodeElimination::postFunction() {
    Block *exit = cfg->getEndBlock();
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockOrder(i);
        if (b == cfg->getStartBlock() || b == exit)
            continue;
        ICI::InstructionList &list = b->instructionList();
        InstIterator jump = b->jumpInstruction(false);
        if (jump == list.end() || (*jump)->operationList().empty())
            continue;
        Operation *o = (*jump)->firstOperation();
        if (!o->details()->isConditional()) {
            o->setCritical(true);
            for (InstIterator at = std::next(jump); at != list.end(); ++at)
                for (Operation *later : (*at)->operationList())
                    if (later->details()->isJump() || later->details()->isReturn())
                        later->setCritical(false);
            continue;
        }
        struct Entry {
            Edge *edge;
            Block *target;
            bool keep;
        };
        std::vector<Entry> entries;
        for (Edge *edge : b->succEdges()) {
            bool toExit = edge->target == exit;
            entries.push_back(Entry{edge, toExit ? nullptr : edge->target,
                                    toExit || edge->type != ICI::edgeNormal});
        }
        for (InstIterator at = jump; at != list.end(); ++at) {
            if ((*at)->operationList().empty())
                continue;
            Operation *j = (*at)->firstOperation();
            if (!j->isCritical() || !isTransfer(j))
                continue;
            for (int k = 0; k < j->numConsts(); ++k) {
                ICI::Expr e = j->constExpr(k);
                if (e == 0 || !exprTable->isBlockLabel(e))
                    continue;
                for (Entry &entry : entries)
                    if (entry.target == exprTable->getBlockLabel(e))
                        entry.keep = true;
            }
        }
        bool allKept = true;
        for (const Entry &entry : entries)
            allKept = allKept && entry.keep;
        if (allKept)
            continue;
        Block *p = postDominator(b);
        while (p != nullptr && p != exit && !dead(p).useful)
            p = postDominator(p);
        if (p == nullptr)
            p = exit;
        Edge *lastLooked = nullptr;
        if (p == exit) {
            for (Entry &entry : entries) {
                lastLooked = entry.edge;
                if (entry.edge->target != exit) {
                    p = entry.edge->target;
                    entry.keep = true;
                    break;
                }
            }
        }
        bool kept = false;
        for (const Entry &entry : entries) {
            if (!entry.keep)
                cfg->deleteEdge(entry.edge);
            else if (entry.edge->source == b && entry.edge->target == p)
                kept = true;
        }
        Operation *last = list.back()->firstOperation();
        if (p != exit) {
            generator.pushParameters();
            generator.setParameters(cfg->getArena(), *b, std::prev(list.end()));
            generator.jumpToLabel(p->getFirstLabel(), last->getSourceLine(), last->getComment());
            generator.popParameters();
            // One edge to p is enough: the kept one serves when there is one.
            if (!kept)
                cfg->addEdge(b, p, ICI::edgeNormal);
        } else {
            generator.pushParameters();
            generator.setParameters(cfg->getArena(), *b, list.end());
            generator.makeReturn(0, 0, last->getSourceLine(), last->getComment());
            generator.popParameters();
            if (lastLooked != nullptr)
                lastLooked->type = ICI::edgeNormal;
        }
    }
    return true;
}

} // namespace QOR::LCG
