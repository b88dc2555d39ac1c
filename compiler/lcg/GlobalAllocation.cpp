// Global register allocation: the allocatable registers, the worklists of one colouring attempt,
// simplification, merging of copies, freezing, the choice of spill candidates, colouring and the
// rewrite; and the pass that repeats attempts until every live range has a colour.

#include "compiler/lcg/GlobalAllocation.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/GlobalAllocationVerifier.h"
#include "compiler/tree/Fatal.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>

namespace QOR::LCG {

using ICI::Block;
using ICI::Operation;
using ICI::Reg;

namespace {

// The code of the compiler's internal errors.
constexpr int internalErrorCode = 253;

// An operation of kind 2 is an AsmOperation with a mask for each operand, so the kind has to be
// tested before the cast. For every other kind all bits are set, which lets the operand use any
// bank.
ICI::BankType useMask(const Operation *op, int i) {
    return op->getKind() == 2 ? static_cast<const ICI::AsmOperation *>(op)->useRegMask(i) : ~0u;
}

ICI::BankType defMask(const Operation *op, int i) {
    return op->getKind() == 2 ? static_cast<const ICI::AsmOperation *>(op)->defRegMask(i) : ~0u;
}

// The critical flag is part of the test because coalesce clears it on a copy whose two ends have
// become one live range; such a copy is no longer collected as a move by a later attempt. Register
// 0 stands for no register, so a copy with a missing end does not count either.
bool isMoveOp(const Operation *op) {
    return op->isCritical() && op->details()->isCopy() && op->numUses() >= 1 &&
           op->numDefs() >= 1 && op->useReg(0) != 0 && op->defReg(0) != 0;
}

} // namespace

PhysicalRegisters::PhysicalRegisters(ICI::ProcessorSpecific *processor)
    : conventions(processor->getConventionTable()), maxPhysical(processor->getMaxPhysicalReg()) {
    // Slot 0 exists but belongs to no register; entries left at 0 make getBank answer with an
    // empty mask.
    bankOf.assign(std::size_t(maxPhysical) + 1, 0);
    for (int b = 1; b <= processor->numRegisterBanks(); ++b) {
        if (!processor->isPrimaryBank(b))
            continue;
        auto type = ICI::BankType(processor->getRegisterBankType(b));
        BankInfo info{b, type, 0};
        for (int i = 1; i <= processor->sizeRegisterBank(b); ++i) {
            Reg r = processor->makePhysicalReg(b, i);
            bool excluded = processor->isRegPreservedFromAlloc(r) ||
                            r == Reg(processor->getFramePointerRegNum()) ||
                            r == Reg(processor->getStackPointerRegNum());
            // An excluded register is still listed, so that forall and modifiedRegs report it, but
            // it is left out of the usable count and so does not raise the degree bound of its
            // bank.
            list.push_back(RegisterInfo{r, type, excluded});
            if (r < bankOf.size())
                bankOf[r] = type;
            if (!excluded)
                ++info.usable;
        }
        banks.push_back(info);
    }
}

// This is the k of the colouring: a node with fewer neighbours than this can be coloured whatever
// they get. With a bank of type 1 holding 14 usable registers and one of type 2 holding 16, mask 1
// gives 14 and mask 3 gives 30. A mask matching no bank gives 0, which makes every degree count as
// high.
unsigned PhysicalRegisters::bankSize(ICI::BankType mask) const {
    unsigned size = 0;
    for (const BankInfo &b : banks)
        if ((b.type & mask) != 0)
            size += b.usable;
    return size;
}

// The set comes out in list order, and assignColors takes the first free register of it, so the
// order of banks and registers is also the order of preference.
void PhysicalRegisters::availableRegs(ICI::BankType mask, std::vector<Reg> &set) const {
    set.clear();
    for (const RegisterInfo &r : list)
        if (!r.excluded && (r.bank & mask) != 0)
            set.push_back(r.reg);
}

void PhysicalRegisters::modifiedRegs(int convention, std::vector<Reg> &set) const {
    set.clear();
    // An unknown convention yields an empty set, the same answer as a convention under which
    // nothing is changed.
    const ICI::CallingConvention *c = conventions->findConvention(convention);
    if (c == nullptr)
        return;
    for (const RegisterInfo &r : list)
        if (c->isRegCallerSaved(int(r.reg)))
            set.push_back(r.reg);
}

void PhysicalRegisters::forall(const std::function<void(Reg, ICI::BankType)> &functor) const {
    for (const RegisterInfo &r : list)
        functor(r.reg, r.bank);
}

// A number past the last physical register, or a register of a bank that is not primary, gives 0.
ICI::BankType PhysicalRegisters::getBank(Reg reg) const {
    return reg < bankOf.size() ? bankOf[reg] : 0;
}

void Worklist::insert(unsigned n) {
    if (n >= place.size())
        place.resize(std::size_t(n) + 1, -1);
    // A second insertion changes nothing: the member keeps its place in the order.
    if (place[n] >= 0)
        return;
    place[n] = int(members.size());
    members.push_back(n);
}

void Worklist::remove(unsigned n) {
    if (!contains(n))
        return;
    // The last member fills the gap, so removal takes constant time but disturbs the order:
    // removing 4 from {4, 7, 9} leaves {9, 7}. The place of n is cleared last, because n may
    // itself be the last member and would otherwise keep the place just written.
    int at = place[n];
    unsigned last = members.back();
    members[std::size_t(at)] = last;
    place[last] = at;
    members.pop_back();
    place[n] = -1;
}

void Worklist::sortAscending() {
    // Sorting moves the members, so every place has to be written again or remove would overwrite
    // the wrong one.
    std::sort(members.begin(), members.end());
    for (std::size_t i = 0; i < members.size(); ++i)
        place[members[i]] = int(i);
}

void Worklist::dump(std::ostream &out) const {
    out << "{";
    for (unsigned m : members)
        out << " " << m;
    out << " }\n";
}

GRAData::GRAData(MMF::Arena &a, ConflictGraph &g, ICI::ProcessorSpecific *description)
    : arena(a), processor(description), graph(g), registers(description),
      simplifyList(g.getSSACount()), spillList(g.getSSACount()), freezeList(g.getSSACount()) {}

// Walks every operand to find the entries that stand for physical registers, to narrow banks by
// the operand masks and to sum spill costs, then numbers the live ranges and creates the graph.
// The live ranges must have been built before.
void GRAData::markPrecolored(ICI::CFG *cfg, SSA *ssa) {
    unsigned count = graph.getSSACount();
    auto occurrence = [this, count](Reg r, ICI::BankType mask, unsigned weight) {
        // Name 0 is no register, and a name at or past the count has no entry to update.
        if (r == 0 || r >= count)
            return;
        Reg old = graph.getOldName(r);
        // A piece of a physical register is coloured from the start with that register, its own
        // old name.
        if (registers.isPhysical(old)) {
            graph.setState(r, lrPrecolored);
            graph.setColor(r, old);
        }
        graph.setBank(r, mask);
        graph.addSpillCost(r, weight);
    };
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockOrder(i);
        auto weight = unsigned(getAnn(b)->weight);
        ICI::InstructionList &list = b->instructionList();
        // The walk steps over the first instruction of the block, which an empty list does not
        // have.
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end(); ++at)
            for (Operation *op : (*at)->operationList()) {
                for (int d = 0; d < op->numDefs(); ++d)
                    occurrence(op->defReg(d), defMask(op, d), weight);
                for (int u = 0; u < op->numUses(); ++u)
                    occurrence(op->useReg(u), useMask(op, u), weight);
            }
    }
    // Done after the walk, when all precoloured entries are known: their bank is that of the
    // register itself, whatever masks their operands carried.
    for (unsigned i = 1; i < count; ++i)
        if (graph.getState(i) == lrPrecolored)
            graph.setBankInitial(i, registers.getBank(graph.getColor(i)));
    // Entries past the SSA definitions get the largest cost, after the walk so that no occurrence
    // alters it. As selectSpill looks for the lowest cost per degree, they are poor candidates.
    for (unsigned i = ssa->ssaDefCount(); i < count; ++i)
        graph.setSpillCost(i, std::numeric_limits<unsigned>::max());
    registers.forall([this](Reg r, ICI::BankType bank) { graph.addPhysicalReg(arena, r, bank); });
    graph.createGraph(graph.numerateLiveRanges(registers.maxRegisters() + 1));
}

void GRAData::buildConflictGraph(ICI::CFG *cfg, SSA *ssa, unsigned n) {
    graph.clearGraph();
    graph.buildConflictGraph(arena, cfg, ssa, &registers, n);
    makeMovesWorklist(cfg);
}

// The slot remembered here tells the latest entry of a move from older ones. A move added at slot
// 0, removed and added again at slot 2 is in the vector twice, and the entry at slot 2 is the one
// that counts.
void GRAData::addWorklistMove(unsigned m) {
    if (moveStates[m] == moveWorklist)
        return;
    moveStates[m] = moveWorklist;
    moveSlot[m] = worklistMoves.size();
    worklistMoves.push_back(m);
    ++worklistMoveCount;
}

void GRAData::removeWorklistMove(unsigned m) {
    if (moveStates[m] != moveWorklist)
        return;
    // The entry stays in the vector and is skipped when it is reached, which avoids a search. The
    // separate count is therefore what hasMovesWork must ask, not the size of the vector.
    moveStates[m] = moveNone;
    --worklistMoveCount;
}

bool GRAData::popWorklistMove(unsigned &m) {
    while (!worklistMoves.empty()) {
        unsigned last = worklistMoves.back();
        // The slot is taken before the pop, while the size still tells where the entry stood.
        std::size_t slot = worklistMoves.size() - 1;
        worklistMoves.pop_back();
        if (moveStates[last] == moveWorklist && moveSlot[last] == slot) {
            moveStates[last] = moveNone;
            --worklistMoveCount;
            m = last;
            return true;
        }
    }
    return false;
}

// Numbers the copies in program order and enters each in the move sets of both its ends, so that
// either end can find it. A copy with an end outside the graph is left alone.
void GRAData::makeMovesWorklist(ICI::CFG *cfg) {
    unsigned count = graph.getSSACount();
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        ICI::InstructionList &list = cfg->blockOrder(i)->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end(); ++at)
            for (Operation *op : (*at)->operationList()) {
                if (!isMoveOp(op) || op->useReg(0) >= count || op->defReg(0) >= count)
                    continue;
                auto m = unsigned(moves.size());
                moves.push_back(op);
                moveStates.push_back(moveNone);
                moveSlot.push_back(0);
                addWorklistMove(m);
                graph.getMoves(op->defReg(0)).insert(m);
                graph.getMoves(op->useReg(0)).insert(m);
            }
    }
}

// A move that is waiting for a retry still counts. That keeps its ends out of simplification until
// the move is merged, found impossible or frozen.
bool GRAData::isMoveRelated(unsigned u) {
    for (unsigned m : graph.getMoves(u))
        if (moveStates[m] != moveNone)
            return true;
    return false;
}

void GRAData::makeWorklist(SSA *ssa) {
    unsigned count = graph.getSSACount(), defCount = ssa->ssaDefCount();
    for (unsigned i = 1; i < count; ++i) {
        if (i < defCount && !ssa->ssaNameExist(i))
            continue;
        // Several names can share one root. The first of them changes the root's state from
        // lrInitial, so the others pass it by and no root is listed twice.
        unsigned a = graph.getAlias(i);
        if (precolored(a) || graph.getState(a) != lrInitial)
            continue;
        // The degree is tested first: a move-related node of high degree goes to the spill list
        // and reaches the freeze list only when checkDegree sees its degree fall.
        if (isHighDegree(a)) {
            spillList.insert(a);
            graph.setState(a, lrSpill);
        } else if (isMoveRelated(a)) {
            freezeList.insert(a);
            graph.setState(a, lrFreeze);
        } else {
            simplifyList.insert(a);
            graph.setState(a, lrSimplify);
        }
    }
    // selectSpill keeps the first of equal ratios, so an ascending start favours the lowest index
    // until removals disturb the order.
    spillList.sortAscending();
}

void GRAData::simplify() {
    unsigned a = simplifyList.first();
    simplifyList.remove(a);
    selectStack.push_back(a);
    graph.setState(a, lrSelected);
    // The node leaves the graph before checkDegree runs, because that looks for neighbours whose
    // degree has just dropped to k - 1.
    graph.removeNode(a);
    checkDegree(a);
}

// Reacts to neighbours that have just crossed from high to low degree. With k = 4, one going from
// 4 to 3 passes the test, as 3 + 1 == 4; one now at 2 crossed earlier and needs nothing.
void GRAData::checkDegree(unsigned a) {
    std::vector<unsigned> neighbours = graph.getAdjacencies(a);
    for (unsigned n : neighbours) {
        unsigned b = graph.getAlias(n);
        if (precolored(b) || !isKMinusOneDegree(b))
            continue;
        // A lower degree at b can turn a refused merge into an acceptable one, both for moves of b
        // and for moves of its neighbours, whose tests count b as significant.
        enableMoves(b);
        std::vector<unsigned> around = graph.getAdjacencies(b);
        for (unsigned c : around)
            enableMoves(c);
        if (graph.getState(b) == lrSpill) {
            spillList.remove(b);
            if (isMoveRelated(b)) {
                freezeList.insert(b);
                graph.setState(b, lrFreeze);
            } else {
                simplifyList.insert(b);
                graph.setState(b, lrSimplify);
            }
        }
    }
}

void GRAData::enableMoves(unsigned a) {
    for (unsigned m : graph.getMoves(a))
        if (moveStates[m] == moveActive) {
            moveStates[m] = moveNone;
            addWorklistMove(m);
        }
}

void GRAData::forgetMove(unsigned m, unsigned a, unsigned b) {
    graph.getMoves(a).erase(m);
    graph.getMoves(b).erase(m);
}

// At most one list holds u, but Worklist::remove ignores absent members, so the caller need not
// know which.
void GRAData::leaveWorklists(unsigned u) {
    simplifyList.remove(u);
    freezeList.remove(u);
    spillList.remove(u);
}

// Called when a node may have lost its last move. It passes to simplification if its degree is low
// too; states such as lrSelected or lrCoalesced are left unchanged.
void GRAData::addWorklist(unsigned u) {
    if (precolored(u) || isMoveRelated(u) || isHighDegree(u))
        return;
    LiveRangeState state = graph.getState(u);
    if (state == lrFreeze || state == lrSpill) {
        leaveWorklists(u);
        simplifyList.insert(u);
    }
    if (state == lrFreeze || state == lrSpill || state == lrSimplify)
        graph.setState(u, lrSimplify);
}

// The test for merging v into a precoloured u. Each neighbour of v must have low degree, be
// precoloured or already conflict with u, so that the merge brings u no new neighbour that could
// be hard to colour.
bool GRAData::adjacentOK(unsigned u, unsigned v) {
    for (unsigned t : graph.getAdjacencies(v))
        if (!(graph.degree(t) < k(t) || precolored(t) || graph.hasEdge(t, u)))
            return false;
    return true;
}

// The merge is accepted if the joint node has fewer than limit neighbours of significant degree.
// With limit 4, two at u and three at v with one in common make 4 and are refused; with two in
// common they make 3 and pass. A limit of 0 refuses every merge.
bool GRAData::conservative(MMF::Arena &, unsigned u, unsigned v) {
    unsigned limit = registers.bankSize(graph.getBank(u) & graph.getBank(v));
    std::vector<unsigned> seen;
    unsigned significant = 0;
    for (unsigned side : {u, v})
        for (unsigned t : graph.getAdjacencies(side)) {
            // Neighbours are compared by root, so one that touches both ends is counted once.
            unsigned r = graph.getAlias(t);
            if (std::find(seen.begin(), seen.end(), r) != seen.end())
                continue;
            seen.push_back(r);
            if (graph.degree(r) >= limit && ++significant >= limit)
                return false;
        }
    return significant < limit;
}

// Merges v into u, which stays as the root. The caller must have made sure that the two do not
// conflict and that a precoloured end is u.
void GRAData::combine(MMF::Arena &, unsigned u, unsigned v) {
    leaveWorklists(v);
    for (unsigned m : graph.getMoves(v))
        graph.getMoves(u).insert(m);
    graph.setBank(u, graph.getBank(v));
    graph.setState(v, lrCoalesced);
    graph.moveEdges(u, v);
    // After moveEdges, a neighbour that touched both ends may have one neighbour fewer and need a
    // new list. This runs before the alias is set, while v is still its own root.
    checkDegree(v);
    graph.setAlias(u, v);
    // The edges taken over can raise u to high degree, where it must wait as a spill candidate
    // instead of being frozen.
    if (graph.getState(u) == lrFreeze && isHighDegree(u)) {
        freezeList.remove(u);
        spillList.insert(u);
        graph.setState(u, lrSpill);
    }
}

void GRAData::coalesce(MMF::Arena &a) {
    unsigned m = 0;
    if (!popWorklistMove(m))
        return;
    // The ends are resolved to their roots now, since earlier merges may have changed them after
    // the move was collected.
    unsigned x = moveDef(m), y = moveUse(m);
    unsigned u = x, v = y;
    // A precoloured end always becomes u, so it survives a merge. If v is precoloured below, both
    // ends are, and two fixed registers cannot be merged.
    if (precolored(y)) {
        u = y;
        v = x;
    }
    if (u == v) {
        move(m)->setCritical(false);
        forgetMove(m, u, v);
        addWorklist(u);
    } else if (precolored(v) || graph.hasEdge(u, v) || (graph.getBank(u) & graph.getBank(v)) == 0) {
        forgetMove(m, u, v);
        addWorklist(u);
        addWorklist(v);
    } else if ((precolored(u) && adjacentOK(u, v)) || (!precolored(u) && conservative(a, u, v))) {
        move(m)->setCritical(false);
        // Forgotten before combine, which would otherwise carry the finished move over into the
        // set of u.
        forgetMove(m, u, v);
        combine(a, u, v);
        addWorklist(u);
    } else {
        // The merge is refused for now. The move waits as active until enableMoves puts it back
        // after a degree nearby has dropped.
        moveStates[m] = moveActive;
    }
}

// Gives up the copies of one low-degree node so that simplification can go on; the copies stay in
// the code.
void GRAData::freeze() {
    unsigned u = freezeList.first();
    freezeList.remove(u);
    simplifyList.insert(u);
    graph.setState(u, lrSimplify);
    freezeMoves(u);
}

void GRAData::freezeMoves(unsigned u) {
    // Works on a copy of the set, because forgetMove erases from the very set that would be
    // iterated.
    std::vector<unsigned> pending(graph.getMoves(u).begin(), graph.getMoves(u).end());
    unsigned self = graph.getAlias(u);
    for (unsigned m : pending) {
        if (moveStates[m] == moveActive)
            moveStates[m] = moveNone;
        else
            removeWorklistMove(m);
        unsigned x = moveDef(m), y = moveUse(m);
        forgetMove(m, x, y);
        // The other end may have lost its last move with this one, and then has no reason left to
        // stay frozen.
        unsigned v = x == self ? y : x;
        if (!precolored(v) && !isMoveRelated(v) && !isHighDegree(v) &&
            graph.getState(v) == lrFreeze) {
            freezeList.remove(v);
            simplifyList.insert(v);
            graph.setState(v, lrSimplify);
        }
    }
}

// Takes the lowest cost per degree: 30 over 10 gives 3 and beats 8 over 2, which gives 4. The
// choice is optimistic, as the node is merely simplified like others; it is spilled only if
// assignColors finds no register for it.
void GRAData::selectSpill() {
    unsigned best = 0;
    double bestRatio = 0;
    bool found = false;
    for (unsigned a : spillList.order()) {
        unsigned degree = graph.degree(a);
        // Degree 0 counts as infinite, which avoids the division and makes the node the last
        // choice, since removing it relieves no neighbour.
        double ratio = degree == 0 ? std::numeric_limits<double>::infinity()
                                   : double(graph.getSpillCost(a)) / double(degree);
        if (!found || ratio < bestRatio) {
            found = true;
            best = a;
            bestRatio = ratio;
        }
    }
    if (!found)
        return;
    spillList.remove(best);
    simplifyList.insert(best);
    graph.setState(best, lrSimplify);
    freezeMoves(best);
}

bool GRAData::assignColors(MMF::Arena &, SSA *) {
    unsigned count = graph.getSSACount();
    // The entries of every old name, ascending, for the colour taken from the same register's
    // other pieces.
    std::unordered_map<Reg, std::vector<unsigned>> entriesOf;
    for (unsigned j = 1; j < count; ++j)
        entriesOf[graph.getOldName(j)].push_back(j);
    std::vector<char> taken(std::size_t(registers.maxRegisters()) + 1, 0);
    std::vector<Reg> available;
    bool coloured = true;
    while (!selectStack.empty()) {
        // Nodes are coloured in the reverse of the order in which they were removed, so those that
        // left early, with low degree, come last.
        unsigned n = selectStack.back();
        selectStack.pop_back();
        registers.availableRegs(graph.getBank(n), available);
        std::fill(taken.begin(), taken.end(), 0);
        for (unsigned w : graph.getAdjacencies(n)) {
            LiveRangeState state = graph.getState(w);
            unsigned colour = graph.getColor(w);
            // Neighbours still on the stack or already spilled hold no register and block nothing.
            if ((state == lrColored || state == lrPrecolored) && colour < taken.size())
                taken[colour] = 1;
        }
        Reg choice = 0;
        for (Reg r : available)
            if (!taken[r]) {
                choice = r;
                break;
            }
        if (choice == 0) {
            // The loop goes on after a failure, so one attempt finds all the ranges that need
            // spill code and not just the first.
            graph.setState(n, lrSpilled);
            coloured = false;
            continue;
        }
        // Another piece of the same register may have a different bank, so its colour must also be
        // among those available to n.
        auto isFree = [&](unsigned colour) {
            return colour < taken.size() && !taken[colour] &&
                   std::find(available.begin(), available.end(), colour) != available.end();
        };
        // There is no early exit, so the last matching piece wins: if pieces coloured 3 and 5 are
        // both free to use, the one with the higher entry decides, even when register 1 was the
        // first choice.
        if (auto found = entriesOf.find(graph.getOldName(n)); found != entriesOf.end())
            for (unsigned j : found->second)
                if (graph.getState(j) == lrColored && isFree(graph.getColor(j)))
                    choice = graph.getColor(j);
        graph.setState(n, lrColored);
        graph.setColor(n, choice);
    }
    return coloured;
}

void GRAData::rewriteProgram(ICI::CFG *cfg, SSA *ssa) {
    graph.compressPaths();
    graph.rewriteProgram(cfg, ssa);
}

void GRAData::dump(std::ostream &out) {
    graph.dump(out);
    out << "\nSimplify: ";
    simplifyList.dump(out);
    out << "Spill: ";
    spillList.dump(out);
    out << "Freeze: ";
    freezeList.dump(out);
    out << "Worklist Moves:\n";
    for (std::size_t s = 0; s < worklistMoves.size(); ++s) {
        unsigned m = worklistMoves[s];
        // A move added more than once has several entries; the slot test prints it a single time.
        if (moveStates[m] == moveWorklist && moveSlot[m] == s)
            out << moves[m]->defReg(0) << "=" << moves[m]->useReg(0) << ", ";
    }
    out << "\nMoves:\n";
    for (unsigned i = 1; i < graph.getNamesCount(); ++i) {
        out << i << ", root: " << graph.getAlias(i) << ", ";
        for (unsigned m : graph.getMoves(i))
            out << moves[m]->defReg(0) << "=" << moves[m]->useReg(0) << ", ";
        out << "\n";
    }
}

GlobalRegisterAllocation::GlobalRegisterAllocation(ICI::CompilationUnit *unit,
                                                   ICI::InstGenerator_LowCode *generator,
                                                   SHL::ReportMessage &reporter,
                                                   ICI::ProcessorSpecific *processor)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, true, true),
      lowCode(*generator) {
#ifdef KV_VERIFY_ALLOCATION
    // This is the default for the build; setVerification can change it, but must be called before
    // preOptimization to affect a run.
    verification = true;
#else
    verification = false;
#endif
    skipStubs = false;
    restoreSSA = false;
    annotationCreator = createCoalesceAnn;
}

GlobalRegisterAllocation::~GlobalRegisterAllocation() = default;

[[gnu::weak]] bool GlobalRegisterAllocation::doOptimization() {
    return SSAOptimizationBase::doOptimization();
}

bool GlobalRegisterAllocation::preOptimization() {
    // The old record goes first, because colourFunction takes a verifier that exists as the sign
    // that checking is on.
    verifier.reset();
    if (!verification)
        return true;
    verifier = std::make_unique<GlobalAllocationVerifier>(*processor);
    for (ICI::Function *f : unit->getFunctions())
        verifier->record(*f);
    return true;
}

// An internal error gives the function up: its SSA form and per-function arena go first.
bool GlobalRegisterAllocation::doFunction(ICI::Function *f) {
    try {
        return colourFunction(f);
    } catch (...) {
        abandonFunction();
        throw;
    }
}

bool GlobalRegisterAllocation::colourFunction(ICI::Function *f) {
    computeBlockDepth(cfg);
    insertCopiesForDefUseRegisters(cfg);
    // Read after the copies are inserted, so that any names they add are counted.
    unsigned n = ssa->ssaDefCount();
    // Fresh names start above the last physical register, so isPhysical cannot mistake them for
    // one.
    Reg firstFresh = Reg(processor->getMaxPhysicalReg()) + 1;
    for (attempts = 1; attempts <= maxAttempts; ++attempts) {
        // Arena, graph and data belong to one attempt and are destroyed in reverse order, so the
        // arena outlives what was built in it.
        MMF::Arena attempt(unit->getArena().getChunkPool());
        ConflictGraph graph(attempt, n, ssa, firstFresh);
        GRAData data(attempt, graph, processor);
        data.buildLiveRanges(cfg, ssa);
        data.markPrecolored(cfg, ssa);
        livenessAnalisis(attempt, cfg, ssa, n);
        data.buildConflictGraph(cfg, ssa, n);
        data.makeWorklist(ssa);
        // The order of the tests is the strategy: merging follows once nothing can be simplified,
        // freezing once no move is left to try, and a spill candidate is chosen when all else is
        // exhausted.
        while (data.hasWork()) {
            if (data.hasSimplifyWork())
                data.simplify();
            else if (data.hasMovesWork())
                data.coalesce(attempt);
            else if (data.hasFreezeWork())
                data.freeze();
            else
                data.selectSpill();
        }
        // On success the colours are written into the program; on failure none are, and the spill
        // code returns the name count with which the next attempt builds its graph.
        bool coloured = data.assignColors(attempt, ssa);
        if (coloured)
            data.rewriteProgram(cfg, ssa);
        else
            n = data.generateSpillCode(attempt, cfg, ssa, lowCode, processor);
        // The attempt's arena ends with this iteration, so the annotations must not keep pointers
        // to sets made for it. This comes before the continue, so that it holds for failed
        // attempts too.
        for (int i = 1; i <= cfg->blocksCount(); ++i)
            getAnn(cfg->blockPreorder(i))->out = nullptr;
        if (!coloured)
            continue;
        if (verifier) {
            std::vector<std::string> faults = verifier->verify(*f);
            if (!faults.empty())
                throw IRI::Fatal(internalErrorCode,
                                 ("register allocation: " + faults.front()).c_str());
        }
        return true;
    }
    // Reached after 24 failed attempts, with attempts left at 25. The exception passes through
    // doFunction, which abandons the function.
    throw IRI::Fatal(internalErrorCode,
                     ("register allocation found no colouring of " + f->getName() + " in " +
                      std::to_string(maxAttempts) + " attempts")
                         .c_str());
}

} // namespace QOR::LCG
