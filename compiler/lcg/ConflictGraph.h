// The conflict graph of one function in SSA form, shared by copy coalescing and global register
// allocation: one live-range entry per SSA name (and, for allocation, one per physical register),
// joined into live ranges by union-find, an edge table of interfering live ranges with adjacency
// lists and degrees, bank masks, spill costs and the copies each live range takes part in. Also
// the per-block weights by loop depth, the liveness of SSA names and the mapping between live
// ranges and register variables.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/HashTable.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/lcg/SSA.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class Variable;
class VarTable;
} // namespace QOR::ICI

namespace QOR::LCG {

class PhysicalRegisters;

enum LiveRangeState : unsigned {
    lrInitial = 0,
    lrPrecolored = 1,
    lrSimplify = 2,
    lrFreeze = 3,
    lrSpill = 4,
    lrSpilled = 5,
    lrCoalesced = 6,
    lrColored = 7,
    lrSelected = 8,
};

// The state's dump text; "ERROR" for a value outside the states.
const char *liveRangeStateName(unsigned state);

// The block annotation of both graph passes: the SSA annotation with the block's weight.
class AnnotationCoalesce : public AnnotationSSA {
public:
    explicit AnnotationCoalesce(MMF::Arena &arena) : AnnotationSSA(arena) {}

    int weight = 0;
};

AnnotationSSA *createCoalesceAnn(MMF::Arena &arena);
AnnotationCoalesce *getAnn(ICI::Block *block);

// One interference edge: the larger and the smaller live-range number.
struct HashTableElem {
    unsigned larger;
    unsigned smaller;

    uint32_t hash() const;
    friend bool operator==(const HashTableElem &a, const HashTableElem &b) {
        return a.larger == b.larger && a.smaller == b.smaller;
    }
    void dump(std::ostream &out) const;
};

uint32_t hashFunction(const HashTableElem &elem);

// The copies a live range takes part in, by their number in the allocator's move table, so that
// the order of visits follows the order in which the copies were met.
using MoveSet = std::set<unsigned>;

struct LiveRange {
    ICI::Reg oldName = 0;
    unsigned live = 0;
    unsigned root = 0;
    unsigned degree = 0;
    LiveRangeState state = lrInitial;
    ICI::BankType bank = ~0u;
    MoveSet moves;
    std::vector<unsigned> adjacency;
    unsigned spillCost = ~0u;
};

// Weights of blocks by loop depth: heavier first; ties keep their order.
struct DepthCompare {
    static bool compare(ICI::Block *a, ICI::Block *b);
};

class ConflictGraph {
public:
    // n entries; names made after SSA construction get old names from firstFresh upwards, above
    // every old name of the function.
    ConflictGraph(MMF::Arena &arena, unsigned n, SSA *ssa, ICI::Reg firstFresh);
    ConflictGraph(const ConflictGraph &) = delete;
    ConflictGraph &operator=(const ConflictGraph &) = delete;

    // Union-find over the entries.
    unsigned getAlias(unsigned i);
    unsigned pathCompress(unsigned i) { return getAlias(i); }
    void compressPaths();
    void fastUnion(unsigned a, unsigned b);
    void setAlias(unsigned a, unsigned b);

    unsigned numerateLiveRanges(unsigned first);
    void createGraph(unsigned n);

    void buildLiveRanges(ICI::CFG *cfg, SSA *ssa);
    void clearGraph();
    void buildConflictGraph(MMF::Arena &arena, ICI::CFG *cfg, SSA *ssa,
                            const PhysicalRegisters *registers, unsigned n);

    bool intHasEdge(unsigned x, unsigned y) const;
    void intAddEdge(unsigned x, unsigned y);
    bool hasEdge(unsigned a, unsigned b);
    void addEdge(unsigned a, unsigned b);

    void removeNode(unsigned a);
    void removeAdjacent(unsigned a, unsigned b);
    void moveEdges(unsigned u, unsigned v);
    void coalesceNodes(unsigned u, unsigned v);

    void addPhysicalReg(MMF::Arena &arena, ICI::Reg reg, ICI::BankType bank);
    unsigned physToLiveRange(ICI::Reg reg) const;

    ICI::Reg getOldName(unsigned i) const { return entries[i].oldName; }
    unsigned getLiveRange(unsigned i) { return root(i).live; }
    unsigned getColor(unsigned i) { return root(i).live; }
    void setColor(unsigned i, unsigned color) { root(i).live = color; }
    LiveRangeState getState(unsigned i) { return root(i).state; }
    void setState(unsigned i, LiveRangeState state) { root(i).state = state; }
    ICI::BankType getBank(unsigned i) { return root(i).bank; }
    void setBank(unsigned i, ICI::BankType bank) { root(i).bank &= bank; }
    void setBankInitial(unsigned i, ICI::BankType bank) { root(i).bank = bank; }
    unsigned getSpillCost(unsigned i) { return root(i).spillCost; }
    void addSpillCost(unsigned i, unsigned cost) { root(i).spillCost += cost; }
    void setSpillCost(unsigned i, unsigned cost) { root(i).spillCost = cost; }
    unsigned degree(unsigned i) { return root(i).degree; }
    std::vector<unsigned> &getAdjacencies(unsigned i) { return root(i).adjacency; }
    MoveSet &getMoves(unsigned i) { return root(i).moves; }
    unsigned getSSACount() const { return ssaCount; }
    unsigned getNamesCount() const { return unsigned(entries.size()); }

    // The local variable (positive index) or parameter (negative index) held in the entry's old
    // register; 0 for none, and for names made after SSA construction.
    int getVariableRegister(unsigned entry, ICI::CFG *cfg, SSA *ssa);
    void renumberVariable(ICI::Variable *variable, SSA *ssa);
    void rewriteProgram(ICI::CFG *cfg, SSA *ssa);
    void dump(std::ostream &out);

    // Weights by loop depth; answers the deepest.
    static int computeBlockDepth(ICI::CFG *cfg);
    static void sortBlocksByDepth(ICI::CFG *cfg, std::vector<ICI::Block *> &blocks);

private:
    LiveRange &root(unsigned i) { return entries[getAlias(i)]; }
    // The first entry of each old name, and the first register-held local and parameter of each
    // register, made at the first question.
    void indexNames();
    void indexVariables(ICI::CFG *cfg);

    MMF::Arena &arena;
    SSA *ssa;
    unsigned ssaCount;
    unsigned liveCount = 0;
    SHL::HashTable<HashTableElem, MMF::Arena> *edges;
    std::vector<LiveRange> entries;
    // By physical register: its entry among those that follow the SSA entries.
    std::vector<unsigned> physicalEntries;
    bool namesIndexed = false;
    std::unordered_map<ICI::Reg, unsigned> firstEntryOfName;
    bool variablesIndexed = false;
    std::unordered_map<ICI::Reg, int> localByReg, paramByReg;
};

// Liveness over the SSA names (n of them; 0: the form's definition count): only the out sets of
// the block annotations remain, in arena.
void livenessAnalisis(MMF::Arena &arena, ICI::CFG *cfg, SSA *ssa, unsigned n);

} // namespace QOR::LCG
