// Block-local register allocation: every virtual register of the low code gets a physical one
// within its block. No value stays in a register across a block boundary: a value live there has
// a home in memory (its variable, or a temporary made on demand). Each block is walked from its
// last instruction up; evicting a value reloads it right after the current instruction and makes
// its definition further up store it. The victim is the value whose next use lies furthest down.

#pragma once

#include "compiler/ici/DataFlow.h"
#include "compiler/ici/InstGenerator.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class CallingConvention;
class CompilationUnit;
class ExprTab;
class Function;
class ProcessorSpecific;
class Variable;
class VarTable;
} // namespace QOR::ICI
namespace QOR::DBG {
class DebugTracker;
class RegisterVariableIndex;
} // namespace QOR::DBG

namespace QOR::LCG {

// The live sets of one block while the allocator runs.
class LocRA_AnnotationBlock : public AnnotationDFA {
public:
    LocRA_AnnotationBlock(MMF::Arena &arena, unsigned universe);
    // The block's name, its in and out sets and a rule line.
    void dumpLiveness(std::ostream &out, const ICI::Block &block);
};

class LocalRegAlloc {
public:
    using Reg = ICI::Reg;
    using BankType = ICI::BankType;
    using InstIterator = ICI::InstIterator;

    struct RegState {
        Reg reg;
        BankType bank;
        ICI::Spec spec = 0;
        ICI::Type type = 0;
        // 0 free; a virtual register; or reg itself while an instruction below names it.
        Reg value = 0;
        int stamp = 0;
        bool locked = false;
    };

    // The arena holds the allocator's tables for its one run.
    LocalRegAlloc(MMF::Arena &arena, ICI::ProcessorSpecific *processor,
                  ICI::InstGenerator_LowCode *generator);
    ~LocalRegAlloc();
    LocalRegAlloc(const LocalRegAlloc &) = delete;
    LocalRegAlloc &operator=(const LocalRegAlloc &) = delete;

    void doLocalRegAlloc(ICI::CompilationUnit *unit);

    void collectBanksForBlock(ICI::Block *block);
    void blockRegisterAllocation(ICI::Block *block);

    Reg processDef(Reg reg, InstIterator at, ICI::AsmOperation *op, BankType bank, int stamp);
    Reg processUse(Reg reg, InstIterator at, ICI::AsmOperation *op, BankType bank, int stamp);
    void processUnsafe(Reg reg, InstIterator at, ICI::AsmOperation *op, BankType bank, int stamp);
    Reg processUseDefNew(Reg use, Reg def, InstIterator at, ICI::Spec spec, BankType bank,
                         int stamp);
    // Answers whether reg is held; position is its state, else the state to take (-1: none).
    bool searchValueInRegs(Reg reg, int &position, BankType bank, int stamp, bool respectLocks);
    void loadIfNeed(int position, InstIterator at);
    void storeValue(InstIterator at, int position);

    bool needStore(Reg reg) const;
    void setNeedStore(Reg reg);
    void setDontStore(Reg reg);
    bool isTemporary(Reg reg) const;
    bool dontAllocate(Reg reg) const;

    void regStatesInit();
    void regStatesCreate();
    void examineLiveness(ICI::Function *function);
    void dumpRegStates() const {}

    const std::vector<RegState> &getRegStates() const { return states; }

private:
    bool isVirtual(Reg reg) const { return reg > maxPhysical; }
    // The state index of a physical register, -1 for one without a state.
    int stateOf(Reg reg) const;
    ICI::Variable *variableOf(Reg reg) const;
    ICI::Variable *homeOf(Reg reg, const RegState &state);
    // A load (or store) of the state's register from (or to) the home of its value, right after
    // the instruction at.
    void moveHome(bool load, InstIterator at, const RegState &state);
    void allocateFunction(ICI::Function *function);
    // A use or definition that no register of its banks can take.
    [[noreturn]] void noRegister(Reg reg, BankType bank) const;

    MMF::Arena &arena;
    MMF::Arena *instructionArena = nullptr;
    MMF::Arena *variableArena = nullptr;
    ICI::CompilationUnit *unit = nullptr;
    ICI::Function *function = nullptr;
    ICI::Block *block = nullptr;
    ICI::VarTable *varTable = nullptr;
    ICI::ExprTab *exprTable = nullptr;
    ICI::ProcessorSpecific *processor;
    const ICI::CallingConvention *convention = nullptr;
    ICI::InstGenerator_LowCode *generator;
    ICI::RegFreeTable freeTable;
    std::vector<RegState> states;
    std::vector<int> stateIndex;
    std::vector<ICI::Variable *> varFromReg;
    SHL::VectorSet *needStoreSet = nullptr;
    ICI::Type operandType = 0;
    ICI::Expr sourceLine = 0;
    std::unordered_map<Reg, BankType> banks;
    // The copies the current block gained for tied operations.
    std::vector<InstIterator> tiedCopies;
    std::unique_ptr<DBG::DebugTracker> tracker;
    std::unique_ptr<DBG::RegisterVariableIndex> variableIndex;
    Reg maxPhysical = 0;
    unsigned universe = 0;
};

} // namespace QOR::LCG
