// Global register allocation by graph colouring: iterated register coalescing over the conflict
// graph of a function's SSA names, with conservative and precoloured-neighbour merge tests,
// freezing, optimistic spill candidates chosen by cost per degree and a colour choice biased
// towards the colour of the same register's other pieces. When colouring fails, every spilled
// live range gets a frame slot, a load before each use and a store after each definition, and
// the function is coloured anew; the attempts are bounded.

#pragma once

#include "compiler/ici/InstGenerator.h"
#include "compiler/lcg/ConflictGraph.h"
#include "compiler/lcg/SSAOptimizationBase.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace QOR::ICI {
class CallConvTable;
class InstGenerator_LowCode;
class Variable;
} // namespace QOR::ICI

namespace QOR::LCG {

// The registers colouring may choose from, built from the processor description: every register
// of every primary bank, banks and registers ascending.
class PhysicalRegisters {
public:
    struct RegisterInfo {
        ICI::Reg reg;
        ICI::BankType bank;
        // Preserved from allocation, the frame pointer or the stack pointer.
        bool excluded;
    };
    struct BankInfo {
        int bank;
        ICI::BankType type;
        unsigned usable;
    };

    explicit PhysicalRegisters(ICI::ProcessorSpecific *processor);

    // The usable registers of every primary bank sharing a bit with the mask.
    unsigned bankSize(ICI::BankType mask) const;
    void availableRegs(ICI::BankType mask, std::vector<ICI::Reg> &set) const;
    // Every listed register, excluded ones included, that the convention lets a callee change.
    void modifiedRegs(int convention, std::vector<ICI::Reg> &set) const;
    void forall(const std::function<void(ICI::Reg, ICI::BankType)> &functor) const;
    ICI::BankType getBank(ICI::Reg reg) const;
    bool isPhysical(ICI::Reg reg) const { return reg <= maxPhysical; }
    unsigned maxRegisters() const { return maxPhysical; }
    const ICI::CallConvTable *getConventionTable() const { return conventions; }
    const std::vector<RegisterInfo> &registers() const { return list; }

private:
    const ICI::CallConvTable *conventions;
    ICI::Reg maxPhysical;
    std::vector<RegisterInfo> list;
    std::vector<BankInfo> banks;
    std::vector<ICI::BankType> bankOf;
};

// A set of entry indices in the order of insertion; removing a member moves the last member into
// its place.
class Worklist {
public:
    explicit Worklist(unsigned universe) : place(universe, -1) {}
    void insert(unsigned n);
    void remove(unsigned n);
    bool contains(unsigned n) const { return n < place.size() && place[n] >= 0; }
    bool empty() const { return members.empty(); }
    unsigned first() const { return members.front(); }
    unsigned size() const { return unsigned(members.size()); }
    const std::vector<unsigned> &order() const { return members; }
    void sortAscending();
    void dump(std::ostream &out) const;

private:
    std::vector<unsigned> members;
    std::vector<int> place;
};

// The state of one colouring attempt.
class GRAData {
public:
    // The frame and stack pointers and the SSA names that stand for them.
    struct RegisterRename {
        ICI::Reg framePointer = 0, stackPointer = 0;
        unsigned frameName = 0, stackName = 0;
    };

    GRAData(MMF::Arena &arena, ConflictGraph &graph, ICI::ProcessorSpecific *processor);

    void buildLiveRanges(ICI::CFG *cfg, SSA *ssa) { graph.buildLiveRanges(cfg, ssa); }
    void markPrecolored(ICI::CFG *cfg, SSA *ssa);
    void buildConflictGraph(ICI::CFG *cfg, SSA *ssa, unsigned n);
    void makeMovesWorklist(ICI::CFG *cfg);
    void makeWorklist(SSA *ssa);
    void simplify();
    void coalesce(MMF::Arena &arena);
    void combine(MMF::Arena &arena, unsigned u, unsigned v);
    bool conservative(MMF::Arena &arena, unsigned u, unsigned v);
    bool adjacentOK(unsigned u, unsigned v);
    void addWorklist(unsigned u);
    void freeze();
    void freezeMoves(unsigned u);
    void enableMoves(unsigned a);
    void checkDegree(unsigned a);
    void selectSpill();
    bool assignColors(MMF::Arena &arena, SSA *ssa);
    void rewriteProgram(ICI::CFG *cfg, SSA *ssa);
    unsigned generateSpillCode(MMF::Arena &arena, ICI::CFG *cfg, SSA *ssa,
                               ICI::InstGenerator_LowCode &generator,
                               ICI::ProcessorSpecific *processor);
    void correctRegisterNames(ICI::InstIterator from, ICI::InstIterator to,
                              const RegisterRename &rename);
    void dump(std::ostream &out);

    bool isHighDegree(unsigned u) { return graph.degree(u) >= k(u); }
    bool isKMinusOneDegree(unsigned u) { return graph.degree(u) + 1 == k(u); }
    bool isMoveRelated(unsigned u);
    bool hasSimplifyWork() const { return !simplifyList.empty(); }
    bool hasMovesWork() const { return worklistMoveCount != 0; }
    bool hasFreezeWork() const { return !freezeList.empty(); }
    bool hasSpillWork() const { return !spillList.empty(); }
    bool hasWork() const {
        return hasSimplifyWork() || hasMovesWork() || hasFreezeWork() || hasSpillWork();
    }

    const PhysicalRegisters &getRegisters() const { return registers; }
    ConflictGraph &getGraph() { return graph; }

private:
    enum MoveState : unsigned char { moveNone, moveWorklist, moveActive };

    unsigned k(unsigned u) { return registers.bankSize(graph.getBank(u)); }
    bool precolored(unsigned u) { return graph.getState(u) == lrPrecolored; }
    void addWorklistMove(unsigned m);
    void removeWorklistMove(unsigned m);
    // Takes the last worklist move; false when there is none.
    bool popWorklistMove(unsigned &m);
    void forgetMove(unsigned m, unsigned a, unsigned b);
    // Leaves whichever of the three worklists holds u.
    void leaveWorklists(unsigned u);
    ICI::Operation *move(unsigned m) const { return moves[m]; }
    unsigned moveDef(unsigned m) { return graph.getAlias(moves[m]->defReg(0)); }
    unsigned moveUse(unsigned m) { return graph.getAlias(moves[m]->useReg(0)); }

    MMF::Arena &arena;
    ICI::ProcessorSpecific *processor;
    ConflictGraph &graph;
    PhysicalRegisters registers;
    Worklist simplifyList, spillList, freezeList;
    std::vector<unsigned> selectStack;
    // Every copy met, numbered in order; its state, and the worklist moves in the order they
    // became ones (an entry counts only while it is the move's latest place).
    std::vector<ICI::Operation *> moves;
    std::vector<MoveState> moveStates;
    std::vector<std::size_t> moveSlot;
    std::vector<unsigned> worklistMoves;
    unsigned worklistMoveCount = 0;
};

class GlobalAllocationVerifier;

class GlobalRegisterAllocation : public SSAOptimizationBase {
public:
    GlobalRegisterAllocation(ICI::CompilationUnit *unit, ICI::InstGenerator_LowCode *generator,
                             SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    bool doFunction(ICI::Function *function) override;
    // With the check on, records every function before SSA form is built.
    bool preOptimization() override;

    void insertCopiesForDefUseRegisters(ICI::CFG *cfg);
    int computeBlockDepth(ICI::CFG *cfg) { return ConflictGraph::computeBlockDepth(cfg); }

    // The colouring attempts a function may take before allocation gives up with an internal
    // error.
    static constexpr int maxAttempts = 24;

    // How many attempts the last function took.
    int lastAttempts() const { return attempts; }
    // Whether every coloured function is checked; on in test builds. A failed check is an
    // internal error.
    void setVerification(bool on) { verification = on; }

    ~GlobalRegisterAllocation() override;

private:
    // Attempts until every live range has a colour; an internal error beyond the bound.
    bool colourFunction(ICI::Function *function);

    ICI::InstGenerator_LowCode &lowCode;
    int attempts = 0;
    bool verification;
    std::unique_ptr<GlobalAllocationVerifier> verifier;
};

} // namespace QOR::LCG
