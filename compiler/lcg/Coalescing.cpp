// Copy coalescing: the repeated build of the conflict graph, the merging of copies and of the
// pieces of register variables, and the dense renumbering of the registers.

#include "compiler/lcg/Coalescing.h"

#include "compiler/ici/Variable.h"

#include <iterator>
#include <unordered_map>

namespace QOR::LCG {

using ICI::Block;
using ICI::Operation;

CoalesceRegisters::CoalesceRegisters(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                     SHL::ReportMessage &reporter,
                                     ICI::ProcessorSpecific *processor, bool lowCode)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, lowCode, true) {
    restoreSSA = false;
    annotationCreator = createCoalesceAnn;
}

[[gnu::weak]] bool CoalesceRegisters::doOptimization() {
    return SSAOptimizationBase::doOptimization();
}

bool CoalesceRegisters::doFunction(ICI::Function *f) {
    ConflictGraph graph(*workArena, ssa->ssaDefCount(), ssa, 1);
    ConflictGraph::computeBlockDepth(cfg);
    std::vector<Block *> blocks;
    ConflictGraph::sortBlocksByDepth(cfg, blocks);
    graph.buildLiveRanges(cfg, ssa);
    livenessAnalisis(*workArena, cfg, ssa, 0);
    for (;;) {
        MMF::Arena round(unit->getArena().getChunkPool());
        graph.clearGraph();
        graph.buildConflictGraph(round, cfg, ssa, nullptr, 0);
        if (!tryCoalesce(graph, blocks))
            break;
    }
    tryCoalesceVariables(graph, f->localVarTable());
    tryCoalesceVariables(graph, f->paramVarTable());
    rewriteProgram(graph);
    return true;
}

bool CoalesceRegisters::tryCoalesce(ConflictGraph &graph, const std::vector<Block *> &blocks) {
    bool changed = false;
    unsigned count = graph.getSSACount();
    for (Block *b : blocks) {
        ICI::InstructionList &list = b->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end(); ++at)
            for (Operation *op : (*at)->operationList()) {
                if (!op->isCritical() || !op->details()->isCopy() || op->numUses() < 1 ||
                    op->numDefs() < 1)
                    continue;
                ICI::Reg source = op->useReg(0), target = op->defReg(0);
                if (source == 0 || target == 0 || source >= count || target >= count)
                    continue;
                unsigned s = graph.getAlias(source), t = graph.getAlias(target);
                if (s == t) {
                    op->setCritical(false);
                    changed = true;
                } else if (!graph.hasEdge(s, t)) {
                    unsigned keep = 0;
                    if (graph.getVariableRegister(s, cfg, ssa) != 0)
                        keep = s;
                    else if (graph.getVariableRegister(t, cfg, ssa) != 0)
                        keep = t;
                    else
                        keep = graph.degree(t) < graph.degree(s) ? s : t;
                    graph.coalesceNodes(keep, keep == s ? t : s);
                    op->setCritical(false);
                    changed = true;
                }
            }
    }
    return changed;
}

void CoalesceRegisters::tryCoalesceVariables(ConflictGraph &graph, ICI::VarTable *table) {
    unsigned defCount = ssa->ssaDefCount();
    // The names of every register, ascending, so that each variable visits only its own.
    std::unordered_map<ICI::Reg, std::vector<unsigned>> namesOf;
    for (unsigned j = 1; j < defCount; ++j)
        namesOf[graph.getOldName(j)].push_back(j);
    for (int i = 1; i <= table->numVariables(); ++i) {
        ICI::Variable *v = table->getVariable(i);
        if (v == nullptr || !v->isRegister())
            continue;
        auto found = namesOf.find(v->getVariableReg());
        if (found == namesOf.end())
            continue;
        unsigned target = 0;
        for (unsigned j : found->second) {
            if (graph.getAlias(j) != j)
                continue;
            if (target == 0)
                target = j;
            else if (!graph.hasEdge(target, j))
                graph.coalesceNodes(target, j);
        }
    }
}

void CoalesceRegisters::rewriteProgram(ConflictGraph &graph) {
    graph.compressPaths();
    graph.numerateLiveRanges(0);
    graph.rewriteProgram(cfg, ssa);
}

} // namespace QOR::LCG
