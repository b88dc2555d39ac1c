// Constant propagation over SSA names and executable edges, with two sparse work sets, and the
// folding of every operation with the values found.

#include "compiler/lcg/ConstantPropagation.h"

#include "compiler/base/shell/Set.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <iterator>

namespace QOR::LCG {

using ICI::Block;
using ICI::CnsConstant;
using ICI::CnsUndefined;
using ICI::CnsValue;
using ICI::Edge;
using ICI::InstIterator;
using ICI::Instruction;
using ICI::Operation;

AnnotationSSA *createConstAnn(MMF::Arena &arena) { return new (arena) AnnotationConst(arena); }
AnnotationConst &ann(Block *block) {
    return static_cast<AnnotationConst &>(SSA::annotation(block));
}
AnnotationEdgeConst &ann(Edge *edge) {
    return *static_cast<AnnotationEdgeConst *>(edge->annotation);
}
bool isExecutable(Edge *edge) { return edge->annotation != nullptr && ann(edge).executable; }
void setExecutable(Edge *edge) { ann(edge).executable = true; }
bool edgeAlive(Edge *edge) { return isExecutable(edge) || edge->type == ICI::edgeAbnormal; }

ConstantPropagation::ConstantPropagation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                         SHL::ReportMessage &reporter,
                                         ICI::ProcessorSpecific *processor, bool lowCode)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, lowCode, false),
      constGenerator(*generator),
      types(processor != nullptr ? processor->getTypesTable() : nullptr),
      optimizeFloat(processor != nullptr && processor->optimizeFloatConst()) {
    buildFlags = ssaPruned | ssaBuildUseDef | ssaSimplifyPhis | ssaBuildDefUse;
    annotationCreator = createConstAnn;
}

[[gnu::weak]] bool ConstantPropagation::doOptimization() {
    return SSAOptimizationBase::doOptimization();
}

bool ConstantPropagation::userInitFunction() {
    lattice.assign(ssa->ssaDefCount(), CnsValue{});
    unsigned names = ssa->ssaDefCount() + 1;
    nameWorklist = new (*workArena) SHL::SparseSet(*workArena, names);
    blockWorklist = new (*workArena) SHL::SparseSet(*workArena, unsigned(cfg->blocksCount()) + 1);
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        for (Edge *edge : cfg->blockPreorder(i)->succEdges())
            edge->annotation = new (*workArena) AnnotationEdgeConst();
    for (Edge *edge : cfg->getStartBlock()->succEdges())
        if (edge->type != ICI::edgeImpossible)
            rememberEdge(edge->source, edge->target);
    return true;
}

void ConstantPropagation::rememberEdge(Block *from, Block *to) {
    for (Edge *edge : from->succEdges()) {
        if (edge->type != ICI::edgeNormal || edge->target != to)
            continue;
        if (edge->annotation == nullptr || isExecutable(edge))
            return;
        setExecutable(edge);
        blockWorklist->insertNum(to->preIndex());
        return;
    }
}

bool ConstantPropagation::doFunction(ICI::Function *) {
    while (nameWorklist->size() != 0 || blockWorklist->size() != 0) {
        while (nameWorklist->size() != 0) {
            unsigned n = nameWorklist->chooseMember();
            nameWorklist->deleteNum(n);
            if (n == 0 || n >= ssa->ssaDefCount())
                continue;
            for (ChainNode *use : ssa->defUseChain(n)) {
                if (use->isPhi) {
                    processPhiNode(use->phi());
                } else {
                    fromUseDefWalk = true;
                    processOperation(use->operation(), use->block);
                }
            }
        }
        while (blockWorklist->size() != 0) {
            unsigned i = blockWorklist->chooseMember();
            blockWorklist->deleteNum(i);
            processBlock(cfg->blockPreorder(int(i)));
        }
    }
    constantFolding();
    // The edge annotations live in the per-function arena.
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        for (Edge *edge : cfg->blockPreorder(i)->succEdges())
            edge->annotation = nullptr;
    nameWorklist = nullptr;
    blockWorklist = nullptr;
    return true;
}

void ConstantPropagation::processBlock(Block *b) {
    for (PhiNode *phi : SSA::getPhiNode(b))
        processPhiNode(phi);
    AnnotationConst &a = ann(b);
    ICI::InstructionList &list = b->instructionList();
    InstIterator at = a.visited ? a.resume : (list.empty() ? list.end() : std::next(list.begin()));
    a.visited = true;
    a.resume = at;
    for (; at != list.end(); ++at) {
        a.resume = at;
        bool stop = false;
        for (Operation *op : (*at)->operationList()) {
            fromUseDefWalk = false;
            if (processOperation(op, b))
                stop = true;
        }
        if (stop)
            break;
    }
    if (a.resume != list.end())
        ++a.resume;
}

void ConstantPropagation::processPhiNode(PhiNode *phi) {
    Block *b = ssa->getBlockByDef(phi->newName);
    if (b == nullptr)
        return;
    const EdgeMap &edges = SSA::getEdgeMap(b);
    CnsValue result{};
    for (std::size_t k = 0; k < phi->parms.size(); ++k) {
        Edge *edge = k < edges.size() ? edges[k] : nullptr;
        // An argument over a dead edge from a block already walked cannot arrive.
        if (edge != nullptr && !edgeAlive(edge) && ann(edge->source).visited)
            continue;
        CnsValue v = valueOf(phi->parms[k]);
        if (v.state == CnsUndefined) {
            result = v;
            break;
        }
        if (v.state == ICI::CnsVarying) {
            result = v;
            break;
        }
        if (result.state == CnsUndefined) {
            result = v;
        } else if (result.value != v.value) {
            result = ICI::varying();
            break;
        }
    }
    unsigned n = phi->newName;
    if (n < lattice.size() && lattice[n].state != result.state) {
        lattice[n] = result;
        nameWorklist->insertNum(n);
    }
}

void ConstantPropagation::loadUses(const Operation *op) {
    values.clear();
    for (int j = 0; j < op->numUses(); ++j)
        values.push_back(valueOf(op->useReg(j)));
}

namespace {

// The rule every kind has when nothing better is known: results not constant, or unknown while a
// register it reads is unknown.
void genericEval(const Operation *op, std::vector<CnsValue> &values) {
    bool unknown = false;
    for (int j = 0; j < op->numUses() && std::size_t(j) < values.size(); ++j)
        unknown = unknown || (op->useReg(j) != 0 && values[std::size_t(j)].state == CnsUndefined);
    values.assign(std::size_t(op->numDefs() > 0 ? op->numDefs() : 1),
                  unknown ? CnsValue{} : ICI::varying());
}

} // namespace

bool ConstantPropagation::processOperation(Operation *op, Block *b) {
    loadUses(op);
    const ICI::OpDetails *details = op->details();
    if (!details->isConditional() && !details->isJump()) {
        bool floating = false;
        if (!optimizeFloat && types != nullptr) {
            ICI::Type t = op->numDefs() > 0   ? op->getDefType(0)
                          : op->numUses() > 0 ? op->getUseType(0)
                                              : 0;
            const ICI::OpType *type = t < types->getNumTypes() ? types->getType(t) : nullptr;
            floating = type != nullptr && type->isFloat();
        }
        if (floating || types == nullptr)
            genericEval(op, values);
        else
            op->eval(values, exprTable, *types);
        for (int j = 0; j < op->numDefs() && std::size_t(j) < values.size(); ++j) {
            unsigned d = op->defReg(j);
            if (d == 0 || d >= lattice.size())
                continue;
            if (values[std::size_t(j)].state != lattice[d].state) {
                lattice[d] = values[std::size_t(j)];
                nameWorklist->insertNum(d);
            }
        }
        return false;
    }
    if (types != nullptr)
        op->eval(values, exprTable, *types);
    else
        genericEval(op, values);
    if (values.size() != 1 || values[0].state != CnsConstant) {
        for (int c = 0; c < op->numConsts(); ++c) {
            ICI::Expr e = op->constExpr(c);
            if (e != 0 && exprTable->isBlockLabel(e))
                rememberEdge(b, exprTable->getBlockLabel(e));
        }
        if (fromUseDefWalk)
            blockWorklist->insertNum(b->preIndex());
        return false;
    }
    ICI::Expr label = values[0].value;
    if (label != 0 && exprTable->isBlockLabel(label)) {
        rememberEdge(b, exprTable->getBlockLabel(label));
        return true;
    }
    if (fromUseDefWalk)
        blockWorklist->insertNum(b->preIndex());
    return false;
}

bool ConstantPropagation::constantFolding() {
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockOrder(i);
        if (b == cfg->getStartBlock() || b == cfg->getEndBlock())
            continue;
        ICI::InstructionList &list = b->instructionList();
        for (InstIterator at = list.begin(); at != list.end();) {
            InstIterator next = std::next(at);
            ICI::OperationList &ops = (*at)->operationList();
            for (ICI::OperationList::iterator o = ops.begin(); o != ops.end();) {
                ICI::OperationList::iterator current = o++;
                Operation *op = *current;
                loadUses(op);
                constGenerator.setParameters(cfg->getArena(), *b, next);
                if (types != nullptr)
                    op->fold(values, constGenerator, current, exprTable, *types);
            }
            at = next;
        }
        for (auto e = b->succEdges().begin(); e != b->succEdges().end();) {
            Edge *edge = *e++;
            if (!edgeAlive(edge) && edge->target != cfg->getEndBlock())
                cfg->deleteEdge(edge);
        }
    }
    return true;
}

} // namespace QOR::LCG
