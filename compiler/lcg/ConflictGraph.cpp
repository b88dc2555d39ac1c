// The conflict graph: its entries and union-find, the live ranges of phi-connected names, the
// interference edges built backwards through every block, the edits that merging and removal make,
// block weights, the liveness of SSA names and the register variables' live ranges.

#include "compiler/lcg/ConflictGraph.h"

#include "compiler/base/shell/Set.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/GlobalAllocation.h"
#include "compiler/lcg/LiveVariables.h"

#include <algorithm>
#include <iterator>

namespace QOR::LCG {

using ICI::Block;
using ICI::Instruction;
using ICI::Operation;
using ICI::Reg;

const char *liveRangeStateName(unsigned state) {
    static const char *const names[] = {"Initial", "Precolored", "Simplify", "Freeze",  "Spill",
                                        "Spilled", "Coalesced",  "Colored",  "Selected"};
    return state < std::size(names) ? names[state] : "ERROR";
}

AnnotationSSA *createCoalesceAnn(MMF::Arena &arena) {
    return new (arena) AnnotationCoalesce(arena);
}

AnnotationCoalesce *getAnn(Block *block) {
    return static_cast<AnnotationCoalesce *>(&SSA::annotation(block));
}

uint32_t HashTableElem::hash() const { return hashFunction(*this); }

void HashTableElem::dump(std::ostream &out) const {
    out << "(" << larger << ", " << smaller << ")";
}

uint32_t hashFunction(const HashTableElem &elem) {
    return uint32_t(elem.larger * elem.larger) / 2 + elem.smaller;
}

bool DepthCompare::compare(Block *a, Block *b) { return getAnn(a)->weight > getAnn(b)->weight; }

ConflictGraph::ConflictGraph(MMF::Arena &a, unsigned n, SSA *form, Reg firstFresh)
    : arena(a), ssa(form), ssaCount(n) {
    edges = new (arena) SHL::HashTable<HashTableElem, MMF::Arena>(1, arena);
    entries.resize(n);
    unsigned defCount = ssa->ssaDefCount();
    Reg fresh = firstFresh;
    for (unsigned i = 0; i < n; ++i) {
        LiveRange &e = entries[i];
        e.root = i;
        e.oldName = i;
        if (i > 0 && i < defCount) {
            e.oldName = ssa->ssaOldName(i);
            fresh = std::max(fresh, e.oldName + 1);
        } else if (i >= defCount) {
            e.oldName = fresh++;
        }
    }
}

unsigned ConflictGraph::getAlias(unsigned i) {
    unsigned r = i;
    while (entries[r].root != r)
        r = entries[r].root;
    while (entries[i].root != r) {
        unsigned next = entries[i].root;
        entries[i].root = r;
        i = next;
    }
    return r;
}

void ConflictGraph::compressPaths() {
    for (unsigned i = 0; i < entries.size(); ++i)
        getAlias(i);
}

void ConflictGraph::fastUnion(unsigned a, unsigned b) {
    unsigned ra = getAlias(a), rb = getAlias(b);
    if (ra != rb)
        entries[rb].root = ra;
}

void ConflictGraph::setAlias(unsigned a, unsigned b) {
    entries[a].spillCost += entries[b].spillCost;
    entries[b].root = a;
}

unsigned ConflictGraph::numerateLiveRanges(unsigned first) {
    for (unsigned i = 0; i < ssaCount; ++i)
        if (entries[i].root == i && entries[i].state != lrPrecolored)
            entries[i].live = first++;
    return first;
}

void ConflictGraph::createGraph(unsigned n) {
    liveCount = n;
    edges->resize(std::max(1u, 7 * n));
}

void ConflictGraph::buildLiveRanges(ICI::CFG *cfg, SSA *form) {
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        for (PhiNode *phi : SSA::getPhiNode(cfg->blockPreorder(i)))
            for (unsigned operand : phi->parms)
                if (operand != 0)
                    fastUnion(operand, phi->newName);
    (void)form;
    compressPaths();
    createGraph(numerateLiveRanges(0));
}

void ConflictGraph::clearGraph() {
    edges->clear();
    for (LiveRange &e : entries) {
        e.adjacency.clear();
        e.degree = 0;
    }
    compressPaths();
}

bool ConflictGraph::intHasEdge(unsigned x, unsigned y) const {
    if (x == y)
        return true;
    return edges->find(HashTableElem{std::max(x, y), std::min(x, y)}) != edges->end();
}

void ConflictGraph::intAddEdge(unsigned x, unsigned y) {
    edges->insert(HashTableElem{std::max(x, y), std::min(x, y)});
}

bool ConflictGraph::hasEdge(unsigned a, unsigned b) {
    return intHasEdge(getLiveRange(a), getLiveRange(b));
}

void ConflictGraph::addEdge(unsigned a, unsigned b) {
    unsigned x = getLiveRange(a), y = getLiveRange(b);
    if (intHasEdge(x, y))
        return;
    intAddEdge(x, y);
    unsigned ra = getAlias(a), rb = getAlias(b);
    if (entries[ra].state != lrPrecolored) {
        ++entries[ra].degree;
        entries[ra].adjacency.push_back(rb);
    }
    if (entries[rb].state != lrPrecolored) {
        ++entries[rb].degree;
        entries[rb].adjacency.push_back(ra);
    }
}

void ConflictGraph::buildConflictGraph(MMF::Arena &a, ICI::CFG *cfg, SSA *form,
                                       const PhysicalRegisters *registers, unsigned n) {
    if (n == 0)
        n = form->ssaDefCount();
    SHL::SparseSet live(a, std::max(1u, n));
    std::vector<unsigned> members;
    const ICI::CallingConvention *convention = nullptr;
    std::vector<Reg> modified;
    if (registers != nullptr) {
        convention = registers->getConventionTable()->findConvention(
            cfg->getFunction()->getCallingConvention());
        if (convention != nullptr)
            registers->modifiedRegs(convention->getNumber(), modified);
    }
    auto liveMembers = [&live, &members]() -> std::vector<unsigned> & {
        members.clear();
        for (auto it = live.begin(); it; it.next())
            members.push_back(it.getElem());
        return members;
    };
    auto inRange = [n](Reg r) { return r != 0 && r < n; };
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockOrder(i);
        live.clear();
        if (AnnotationCoalesce *ann = getAnn(b); ann->out != nullptr)
            for (auto it = ann->out->begin(); it; it.next())
                if (inRange(it.getElem()))
                    live.insertNum(getAlias(it.getElem()));
        ICI::InstructionList &list = b->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::prev(list.end()); at != list.begin(); --at) {
            ICI::OperationList &ops = (*at)->operationList();
            for (Operation *op : ops) {
                if (!op->isCritical())
                    continue;
                // A copy's destination may share its source's register, but the source stays
                // live for the other operations of the instruction: what they write must not
                // take the register of a source that is read after the instruction.
                unsigned source = 0;
                if (op->details()->isCopy() && op->numUses() >= 1 && inRange(op->useReg(0)))
                    source = getAlias(op->useReg(0));
                for (int d = 0; d < op->numDefs(); ++d) {
                    Reg r = op->defReg(d);
                    if (!inRange(r))
                        continue;
                    unsigned root = getAlias(r);
                    for (unsigned m : liveMembers())
                        if (m != root && m != source &&
                            (registers == nullptr || (getBank(m) & getBank(root)) != 0))
                            addEdge(root, m);
                }
            }
            for (Operation *op : ops) {
                if (!op->isCritical())
                    continue;
                for (int d = 0; d < op->numDefs(); ++d)
                    if (inRange(op->defReg(d)))
                        live.deleteNum(getAlias(op->defReg(d)));
            }
            if (registers != nullptr)
                for (Operation *op : ops) {
                    if (!op->isCritical() || !op->details()->isCall())
                        continue;
                    for (Reg r : modified) {
                        unsigned entry = physToLiveRange(r);
                        if (entry == 0)
                            continue;
                        for (unsigned m : liveMembers())
                            if (m != entry)
                                addEdge(m, entry);
                    }
                }
            for (Operation *op : ops) {
                if (!op->isCritical())
                    continue;
                for (int u = 0; u < op->numUses(); ++u)
                    if (inRange(op->useReg(u)))
                        live.insertNum(getAlias(op->useReg(u)));
            }
        }
    }
}

void ConflictGraph::removeAdjacent(unsigned a, unsigned b) {
    std::vector<unsigned> &list = entries[getAlias(a)].adjacency;
    auto found = std::find(list.begin(), list.end(), b);
    if (found != list.end())
        list.erase(found);
}

void ConflictGraph::removeNode(unsigned a) {
    unsigned ra = getAlias(a);
    for (unsigned c : entries[ra].adjacency) {
        unsigned r = getAlias(c);
        if (entries[r].state == lrPrecolored)
            continue;
        --entries[r].degree;
        removeAdjacent(r, ra);
    }
}

void ConflictGraph::moveEdges(unsigned u, unsigned v) {
    std::vector<unsigned> neighbours = entries[v].adjacency;
    for (unsigned t : neighbours) {
        unsigned c = getAlias(t);
        if (entries[c].state != lrPrecolored) {
            --entries[c].degree;
            removeAdjacent(c, v);
        }
        unsigned x = getLiveRange(u), y = getLiveRange(c);
        if (intHasEdge(x, y))
            continue;
        intAddEdge(x, y);
        if (entries[u].state != lrPrecolored) {
            ++entries[u].degree;
            entries[u].adjacency.push_back(c);
        }
        if (entries[c].state != lrPrecolored) {
            ++entries[c].degree;
            entries[c].adjacency.push_back(u);
        }
    }
}

void ConflictGraph::coalesceNodes(unsigned u, unsigned v) {
    moveEdges(u, v);
    setAlias(u, v);
}

void ConflictGraph::addPhysicalReg(MMF::Arena &, Reg reg, ICI::BankType bank) {
    if (physToLiveRange(reg) != 0)
        return;
    LiveRange e;
    e.root = unsigned(entries.size());
    e.live = reg;
    e.state = lrPrecolored;
    e.bank = bank;
    if (reg >= physicalEntries.size())
        physicalEntries.resize(std::size_t(reg) + 1, 0);
    physicalEntries[reg] = e.root;
    entries.push_back(std::move(e));
}

unsigned ConflictGraph::physToLiveRange(Reg reg) const {
    return reg < physicalEntries.size() ? physicalEntries[reg] : 0;
}

void ConflictGraph::indexNames() {
    if (namesIndexed)
        return;
    namesIndexed = true;
    for (unsigned i = 1; i < ssaCount; ++i)
        firstEntryOfName.try_emplace(entries[i].oldName, i);
}

void ConflictGraph::indexVariables(ICI::CFG *cfg) {
    if (variablesIndexed)
        return;
    variablesIndexed = true;
    ICI::Function *f = cfg->getFunction();
    auto index = [](ICI::VarTable *table, std::unordered_map<Reg, int> &into) {
        for (int i = 1; i <= table->numVariables(); ++i)
            if (ICI::Variable *v = table->getVariable(i); v != nullptr && v->isRegister())
                into.try_emplace(v->getVariableReg(), i);
    };
    index(f->localVarTable(), localByReg);
    index(f->paramVarTable(), paramByReg);
}

int ConflictGraph::getVariableRegister(unsigned entry, ICI::CFG *cfg, SSA *form) {
    if (entry >= form->ssaDefCount())
        return 0;
    indexVariables(cfg);
    Reg old = form->ssaOldName(entry);
    if (auto found = localByReg.find(old); found != localByReg.end())
        return found->second;
    if (auto found = paramByReg.find(old); found != paramByReg.end())
        return -found->second;
    return 0;
}

void ConflictGraph::renumberVariable(ICI::Variable *variable, SSA *) {
    Reg reg = variable->getVariableReg();
    if (reg == 0)
        return;
    indexNames();
    auto found = firstEntryOfName.find(reg);
    if (found != firstEntryOfName.end())
        variable->setVariableReg(getLiveRange(found->second));
    else
        variable->setRegister(false);
}

void ConflictGraph::rewriteProgram(ICI::CFG *cfg, SSA *form) {
    unsigned n = unsigned(entries.size());
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        ICI::InstructionList &list = cfg->blockPreorder(i)->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end(); ++at)
            for (Operation *op : (*at)->operationList()) {
                if (!op->isCritical())
                    continue;
                for (int u = 0; u < op->numUses(); ++u)
                    if (Reg &r = op->useReg(u); r != 0 && r < n)
                        r = getLiveRange(r);
                for (int d = 0; d < op->numDefs(); ++d)
                    if (Reg &r = op->defReg(d); r != 0 && r < n)
                        r = getLiveRange(r);
            }
    }
    ICI::Function *f = cfg->getFunction();
    for (ICI::VarTable *table : {f->localVarTable(), f->paramVarTable()})
        for (int i = 1; i <= table->numVariables(); ++i)
            if (ICI::Variable *v = table->getVariable(i))
                renumberVariable(v, form);
}

void ConflictGraph::dump(std::ostream &out) {
    out << "SSA names: " << ssaCount << ", liveRanges: " << liveCount << "\n";
    edges->dump(out);
    out << "\nAdjacent lists:\n";
    for (unsigned i = 0; i < entries.size(); ++i) {
        out << i << ", root " << entries[i].root << " : ";
        if (entries[i].state == lrPrecolored)
            out << "not collected for PRECOLORED nodes";
        else
            for (unsigned a : entries[i].adjacency)
                out << a << ", ";
        out << "\n";
    }
    out << "\nLive Ranges:\n";
    for (unsigned i = 0; i < entries.size(); ++i) {
        const LiveRange &e = entries[i];
        out << i << " :: oldName: " << e.oldName << ", live: " << e.live << ", root: " << e.root
            << ", degree: " << e.degree << ", state: " << liveRangeStateName(e.state)
            << ", bank: " << e.bank << ", spillCost: " << e.spillCost << "\n";
    }
}

int ConflictGraph::computeBlockDepth(ICI::CFG *cfg) {
    cfg->makeOrder();
    int depth = 1, deepest = 1;
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockOrder(i);
        for (ICI::Edge *e : b->predEdges())
            if (e->backEdge)
                deepest = std::max(deepest, ++depth);
        getAnn(b)->weight = depth;
        for (ICI::Edge *e : b->succEdges())
            if (e->backEdge)
                --depth;
    }
    return deepest;
}

// A stable sort: blocks of equal weight keep their reverse postorder, so that the output does
// not depend on the library's sort.
void ConflictGraph::sortBlocksByDepth(ICI::CFG *cfg, std::vector<Block *> &blocks) {
    blocks.clear();
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        blocks.push_back(cfg->blockOrder(i));
    std::stable_sort(blocks.begin(), blocks.end(), DepthCompare::compare);
}

void livenessAnalisis(MMF::Arena &arena, ICI::CFG *cfg, SSA *ssa, unsigned n) {
    if (n == 0)
        n = ssa->ssaDefCount();
    n = std::max(1u, n);
    MMF::Arena scratch(arena.getChunkPool());
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        AnnotationCoalesce *ann = getAnn(cfg->blockPreorder(i));
        ann->in = new (scratch) SHL::VectorSet(scratch, n);
        ann->gen = new (scratch) SHL::VectorSet(scratch, n);
        ann->kill = new (scratch) SHL::VectorSet(scratch, n);
        ann->out = new (arena) SHL::VectorSet(arena, n);
    }
    {
        LiveVariables live(cfg, ssa, n);
        live.dfa();
    }
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        AnnotationCoalesce *ann = getAnn(cfg->blockPreorder(i));
        ann->in = ann->gen = ann->kill = nullptr;
    }
}

} // namespace QOR::LCG
