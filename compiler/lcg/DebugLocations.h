// Where register variables live while virtual registers become physical ones: a tracker per
// block records, in each variable's travel list, the operation from which the variable stays in
// a physical register and the operation at which that register next holds something else. The
// records name operations by comment numbers, which the tracker hands out and takes back from
// operations no record needs. A graph walker finds an operation by its comment number.

#pragma once

#include "compiler/ici/CFG.h"
#include "compiler/ici/Variable.h"

#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class Function;
}

namespace QOR::DBG {

using ICI::Reg;

// The register variables of one function by register: the first among the locals, then among the
// parameters, in table order, as a scan of both tables would find it. A caller that gives
// variables registers later notes them here.
class RegisterVariableIndex {
public:
    explicit RegisterVariableIndex(ICI::Function &function);
    // The variable a scan would find for reg now, or none.
    ICI::Variable *find(Reg reg) const;
    // A local appended to the function's table after construction.
    void noteLocal(ICI::Variable *variable);

private:
    void add(ICI::Variable *variable, bool local, int index);

    struct Entry {
        ICI::Variable *variable;
        bool local;
        int index;
    };
    std::unordered_map<Reg, std::vector<Entry>> entries_;
    int localCount_ = 0;
};

class DebugTracker {
public:
    struct TravelDesc {
        Reg oldReg;
        Reg newReg;
        unsigned comment;
        ICI::Operation *operation;
        ICI::Variable *variable;
        ICI::Variable::TravelBlock *travelBlock;
        bool keep;
    };

    // index, when given, answers the search by register in place of the tables.
    explicit DebugTracker(ICI::Block *block, const RegisterVariableIndex *index = nullptr);
    DebugTracker(const DebugTracker &) = delete;
    DebugTracker &operator=(const DebugTracker &) = delete;
    // Takes back the comment numbers that no record needs.
    ~DebugTracker();

    // One operand of operation that had oldReg and now has newReg; reported from the block's
    // last operation towards its first.
    void AllocRegister(ICI::Variable *variable, ICI::Operation *operation, Reg oldReg, Reg newReg,
                       bool isDef);
    // The operation moves variable into reg: a load, copy or store gets a lasting comment number.
    void MoveVariable(ICI::Variable *variable, ICI::Operation *operation, Reg reg);

    const std::vector<TravelDesc> &getDescriptors() const { return descriptors; }

private:
    ICI::Variable::TravelBlock *append(ICI::Variable *variable, unsigned comment, Reg reg);
    ICI::Variable *search(Reg reg) const;

    std::vector<TravelDesc> descriptors;
    ICI::Function *function;
    ICI::Block *block;
    const RegisterVariableIndex *index;
};

// Walks a function's operations block by block in depth-first preorder from the start block.
class GraphWalker {
public:
    struct PointInCode {
        ICI::Block *block;
        ICI::EdgeList::iterator edgePos;
        ICI::EdgeList::iterator edgeEnd;
    };

    explicit GraphWalker(ICI::Function *function);
    GraphWalker(const GraphWalker &) = delete;
    GraphWalker &operator=(const GraphWalker &) = delete;
    ~GraphWalker();

    bool resetWalker();
    bool nextBlock();
    // None once at every change of block and at the end.
    ICI::Operation *nextOperation();
    ICI::Operation *findNext(unsigned comment, bool stopAtBlockEnd);
    bool isWalkerDone() const { return cursor == nullptr; }
    ICI::Block *currentBlock() const { return cursor != nullptr ? cursor->block : nullptr; }

private:
    void initCursor();
    void initInstruction();
    void releaseStack();

    ICI::Function *function;
    PointInCode *cursor = nullptr;
    std::vector<PointInCode *> cursorStack;
    ICI::InstIterator instructionPos, instructionEnd;
    ICI::OperationList::iterator operationPos, operationEnd;
};

} // namespace QOR::DBG
