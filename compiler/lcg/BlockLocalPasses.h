// The passes that work inside one block at a time: copy removal, register variables, local common-
// subexpression elimination, and the count of the physical registers a function uses, which the
// chip's writer reads for its prologues.

#pragma once

#include "compiler/lcg/OptimizationBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class CallingConvention;
class Variable;
} // namespace QOR::ICI
namespace QOR::DBG {
class DebugTracker;
}

namespace QOR::LCG {

// Removes copies whose source and destination are the same register.
class RemoveDumbCopies : public OptimizationBase {
public:
    RemoveDumbCopies(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                     ICI::ProcessorSpecific *processor);
    bool doOperation(OpIterator position) override;
};

// Keeps register variables in their registers: loads and stores of them become conversions, and
// a register parameter is loaded once, right after the entry.
class HandleRegisterVariables : public OptimizationBase {
public:
    HandleRegisterVariables(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                            ICI::ProcessorSpecific *processor);
    ~HandleRegisterVariables() override;
    bool preFunction(ICI::Function *function) override;
    bool preBlock() override;
    bool postBlock() override;
    bool doOperation(OpIterator position) override;

private:
    std::vector<bool> pendingParams;
    ICI::Block *entryBlock = nullptr;
    InstIterator entryPosition;
    std::unique_ptr<DBG::DebugTracker> tracker;
};

// One expression computed in the current block: its first operation and the register that
// holds its value once a second occurrence shares it.
struct HashExpression {
    ICI::Operation *operation;
    ICI::InstIterator position;
    ICI::Reg tempRegister;
    unsigned short opcode;
    ICI::Type type;
    ICI::Reg first;
    ICI::Reg second;
    ICI::Expr constant;
};

// The expressions of one block by hash, with an index from register to the entries that read
// it, so that a definition invalidates only those.
class HashExprTable {
public:
    static uint32_t hash(unsigned short opcode, ICI::Type type, ICI::Reg first, ICI::Reg second,
                         ICI::Expr constant);

    void add(HashExpression *expression);
    HashExpression *search(unsigned short opcode, ICI::Type type, ICI::Reg first, ICI::Reg second,
                           ICI::Expr constant) const;
    // Every entry that reads reg no longer matches.
    void remove(ICI::Reg reg);
    void clear();

private:
    std::multimap<uint32_t, HashExpression *> entries_;
    std::unordered_map<ICI::Reg, std::vector<HashExpression *>> readers_;
};

// Reuses a value computed earlier in the same block.
class LocalCommonSubexpressionElimination : public OptimizationBase {
public:
    LocalCommonSubexpressionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                        ICI::ProcessorSpecific *processor);
    bool preFunction(ICI::Function *function) override;
    bool preBlock() override;
    bool doOperation(OpIterator position) override;

private:
    std::unique_ptr<HashExprTable> table;
};

// Counts, per function, how often each physical register is read, written or clobbered by calls.
class FindRegistersUsed : public OptimizationBase {
public:
    // usage is indexed by register number; every count of a function starts at 0.
    FindRegistersUsed(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                      ICI::ProcessorSpecific *processor, std::vector<int> &usage);
    // The counts of one function, whose graph is left as it is.
    bool countFunction(ICI::Function *function);
    bool preFunction(ICI::Function *function) override;
    bool doOperation(OpIterator position) override;

private:
    ICI::Reg maxRegister;
    std::vector<int> &usage;
    const ICI::CallingConvention *convention = nullptr;
};

} // namespace QOR::LCG
