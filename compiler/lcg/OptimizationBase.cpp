// The walk of the non-SSA pass skeleton and its per-function set-up and compaction.

#include "compiler/lcg/OptimizationBase.h"

#include <iterator>

namespace QOR::LCG {

OptimizationBase::OptimizationBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                                   ICI::ProcessorSpecific *processor, int blockDirection,
                                   int instructionDirection, bool processSkipped)
    : arena(unit->getArena().getChunkPool()), unit(unit), generator(generator),
      processor(processor), blockDirection(blockDirection),
      instructionDirection(instructionDirection), processSkipped(processSkipped) {}

bool OptimizationBase::doOptimization() { return runOverFunctions(*this); }

void OptimizationBase::abandonFunction() {
    function = nullptr;
    cfg = nullptr;
    exprTable = nullptr;
}

bool OptimizationBase::initFunction() {
    workArena = std::make_unique<MMF::Arena>(unit->getArena().getChunkPool());
    cfg->makeOrder();
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        for (ICI::Instruction *each : cfg->blockPreorder(i)->instructionList())
            for (ICI::Operation *op : each->operationList())
                op->setCritical(allCritical || op->details()->isCritical());
    return true;
}

ICI::Block *OptimizationBase::blockInOrder(int i) const {
    switch (blockDirection) {
    case preorderBlocks:
        return cfg->blockPreorder(i);
    case postorderBlocks:
        return cfg->blockPostOrder(i);
    case rPreorderBlocks:
        return cfg->blockRPreorder(i);
    default:
        return cfg->blockRPostOrder(i);
    }
}

bool OptimizationBase::doFunction(ICI::Function *current) {
    bool ok = preFunction(current);
    for (int i = 1; ok && i <= cfg->blocksCount(); ++i) {
        block = blockInOrder(i);
        if (block != cfg->getStartBlock() && block != cfg->getEndBlock())
            ok = doBlock(block);
    }
    block = nullptr;
    return ok && postFunction(current);
}

bool OptimizationBase::doBlock(ICI::Block *current) {
    bool ok = preBlock();
    ICI::InstructionList &list = current->instructionList();
    // The cursor moves on before the hook runs, so the hook may remove or replace the
    // instruction it is given. The first instruction, the block's no-operation, is skipped.
    if (ok && instructionDirection == forwardInstructions && !list.empty()) {
        for (InstIterator cursor = std::next(list.begin()); ok && cursor != list.end();) {
            position = cursor++;
            instruction = *position;
            ok = doInstruction(position);
        }
    } else if (ok && instructionDirection == backwardInstructions && !list.empty()) {
        for (InstIterator cursor = std::prev(list.end()); ok && cursor != list.begin();) {
            position = cursor--;
            instruction = *position;
            ok = doInstruction(position);
        }
    }
    instruction = nullptr;
    return ok && postBlock();
}

bool OptimizationBase::doInstruction(InstIterator at) {
    ICI::OperationList &list = (*at)->operationList();
    firstOperation = list.empty() ? nullptr : list.front();
    bool ok = true;
    for (OpIterator cursor = list.begin(); ok && cursor != list.end();) {
        OpIterator current = cursor++;
        operation = *current;
        ok = doOperation(current);
    }
    operation = nullptr;
    firstOperation = nullptr;
    return ok;
}

bool OptimizationBase::completeFunction() {
    workArena.reset();
    cfg->makeOrder();
    cfg->setRegisterBase(cfg->getMaxRegister());
    ICI::CFG *copy = ICI::CFG::CopyCFG(unit->getArena().getChunkPool(), *cfg);
    ICI::CFG::discard(function->replaceCFG(copy));
    function = nullptr;
    cfg = nullptr;
    exprTable = nullptr;
    return true;
}

OptimizationBase::InstIterator
OptimizationBase::generateInstruction(MMF::Arena &into, InstIterator at, ICI::Operation *op) const {
    auto *made = new (into) ICI::Instruction(into);
    made->operationList().push_back(op);
    return block->instructionList().insert(at, made);
}

} // namespace QOR::LCG
