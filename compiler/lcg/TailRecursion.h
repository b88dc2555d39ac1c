// Tail-recursion elimination on high code: a call of the function itself whose result is returned
// at once becomes stores of its arguments into the function's own parameter slots and a jump to a
// loop head placed right after the function's entry.

#pragma once

#include "compiler/lcg/OptimizationBase.h"

namespace QOR::LCG {

class TailRecursionElimination : public OptimizationBase {
public:
    TailRecursionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                             ICI::ProcessorSpecific *processor);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    // Every self tail call of the function's blocks as they stood at its start; always true.
    bool doFunction(ICI::Function *function) override;
    // Never reached: the blocks are walked by doFunction.
    bool doOperation(OpIterator) override { return true; }

    // Whether the call at position is in tail position: the next operation returns the call's
    // result or nothing, or jumps unconditionally to a block that holds nothing but such a
    // return.
    bool isTailCall(ICI::Block *at, InstIterator position) const;

private:
    bool parameterAddressTaken() const;
    bool isSelfCall(const ICI::Operation *call) const;
    // Splits the function's entry off its body: the ENTRY instruction goes to a new block that
    // jumps to the former entry block, which becomes the loop head. False when the graph does
    // not begin as high code does.
    bool makeLoopHead();
    // The stores of the arguments and the jump to the loop head in place of the call; the
    // operation that followed the call goes, since nothing reaches it any more.
    void replaceCall(ICI::Block *at, InstIterator position, bool first);

    ICI::Block *loopHead = nullptr;
    ICI::Reg frame = 1;
};

} // namespace QOR::LCG
