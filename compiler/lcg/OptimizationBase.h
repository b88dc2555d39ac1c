// The skeleton of the back end's non-SSA passes: a walk over the unit's functions, each
// function's blocks in a chosen order, their instructions forwards or backwards and the
// operations of each, with a hook at every level.
//
// A pass deletes an operation by clearing its critical mark. When a function is done, its graph
// is renumbered, its register counter set above every register in use, and the graph is copied
// into a fresh arena keeping only critical operations (and each block's leading no-operation);
// the old graph and everything the pass left behind in it go with its arena.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/CompilationUnit.h"

#include <memory>

namespace QOR::ICI {
class InstGenerator;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

enum BlockDirection {
    preorderBlocks = 1,
    postorderBlocks = 2,
    rPreorderBlocks = 3,
    rPostorderBlocks = 4
};
enum InstructionDirection { forwardInstructions = 1, backwardInstructions = 2, noInstructions = 3 };

template <class Pass> bool runOverFunctions(Pass &pass);

class OptimizationBase {
public:
    using InstIterator = ICI::InstIterator;
    using OpIterator = ICI::OperationList::iterator;

    OptimizationBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                     ICI::ProcessorSpecific *processor, int blockDirection,
                     int instructionDirection, bool processSkipped);
    OptimizationBase(const OptimizationBase &) = delete;
    OptimizationBase &operator=(const OptimizationBase &) = delete;
    virtual ~OptimizationBase() = default;

    // Runs the pass over every function of the unit it visits; false when any step failed.
    bool doOptimization();

    virtual bool doOperation(OpIterator position) = 0;
    virtual bool doFunction(ICI::Function *function);
    virtual bool doBlock(ICI::Block *block);
    virtual bool doInstruction(InstIterator position);
    virtual bool preOptimization() { return true; }
    virtual bool postOptimization() { return true; }
    virtual bool preFunction(ICI::Function *) { return true; }
    virtual bool postFunction(ICI::Function *) { return true; }
    virtual bool preBlock() { return true; }
    virtual bool postBlock() { return true; }

    bool initFunction();
    bool completeFunction();

    // A new instruction in arena holding only operation, put into the current block before
    // position; answers the new instruction's position.
    InstIterator generateInstruction(MMF::Arena &arena, InstIterator position,
                                     ICI::Operation *operation) const;

protected:
    template <class Pass> friend bool runOverFunctions(Pass &pass);

    // The function is given up without its completion: the current function is cleared.
    void abandonFunction();
    // The i-th block of the graph in blockDirection's order.
    ICI::Block *blockInOrder(int i) const;

    MMF::Arena arena;
    ICI::CompilationUnit *unit;
    ICI::InstGenerator &generator;
    ICI::ProcessorSpecific *processor;
    int blockDirection;
    int instructionDirection;
    bool allCritical = true;
    bool skipStubs = true;
    std::unique_ptr<MMF::Arena> workArena;
    ICI::Function *function = nullptr;
    ICI::CFG *cfg = nullptr;
    ICI::ExprTab *exprTable = nullptr;
    ICI::Block *block = nullptr;
    ICI::Instruction *instruction = nullptr;
    InstIterator position;
    ICI::Operation *operation = nullptr;
    ICI::Operation *firstOperation = nullptr;
    bool processSkipped;
};

// The walk over a unit's functions that the skeletons share: the functions the pass skips are
// left alone, one whose set-up fails is abandoned, every other is run and completed. False when
// any step failed.
template <class Pass> bool runOverFunctions(Pass &pass) {
    if (!pass.preOptimization())
        return false;
    bool result = true;
    for (ICI::Function *each : pass.unit->getFunctions()) {
        if ((pass.skipStubs && each->isStub()) || (!pass.processSkipped && each->getSkipFlag()))
            continue;
        pass.function = each;
        pass.exprTable = each->exprTable();
        pass.cfg = each->getCFG();
        if (!pass.initFunction()) {
            result = false;
            pass.abandonFunction();
            continue;
        }
        if (!pass.doFunction(each))
            result = false;
        if (!pass.completeFunction())
            result = false;
    }
    return pass.postOptimization() && result;
}

} // namespace QOR::LCG
