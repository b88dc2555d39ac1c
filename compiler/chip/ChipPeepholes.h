// The chip's peepholes and its normalisation: the high-code peephole before selection, the
// low-code peephole on SSA form before allocation, the final low-code peephole and the
// normalisation after it.

#pragma once

#include "compiler/lcg/OptimizationBase.h"
#include "compiler/lcg/SSAOptimizationBase.h"

namespace QOR::LCG::KV {

// Compare-and-branch pairs become the chip's conditional branches; dead compares go.
class KV2103HighCodePeephole : public SSAPeepholeBase {
public:
    KV2103HighCodePeephole(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                           SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);

    bool findCmpBranch(ICI::Operation *op, ICI::Instruction *instruction, ICI::Block *block,
                       HoleVector &holes);
    bool convertCmpBranch(HoleVector &holes);
    bool findDeadCompare(ICI::Operation *op, ICI::Instruction *instruction, ICI::Block *block,
                         HoleVector &holes);
    bool removeDeadCompare(HoleVector &holes);
};

// An address decrement used only by the next load or store becomes its pre-decrement form.
class KV2103LowCodePeepholeSSA : public SSAPeepholeBase {
public:
    KV2103LowCodePeepholeSSA(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                             SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);

    bool findAddrIncr(ICI::Operation *op, ICI::Instruction *instruction, ICI::Block *block,
                      HoleVector &holes);
    bool convertAddrIncr(HoleVector &holes);
};

// The final rewrites of allocated code: address steps of 0, 1 and -1 become the plain, the
// incrementing and the decrementing forms.
class KV2103LowCodePeephole : public OptimizationBase {
public:
    KV2103LowCodePeephole(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                          ICI::ProcessorSpecific *processor)
        : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true) {
    }
    bool doOperation(OpIterator position) override;
};

// Address steps brought into the forms the chip encodes: "AR++" and "--AR" with source equal to
// destination, "ADDC" and "SUBC" within one group of four registers; a copy in front makes it so.
class KV2103LowCodeNormalize : public OptimizationBase {
public:
    KV2103LowCodeNormalize(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                           ICI::ProcessorSpecific *processor)
        : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true) {
    }
    bool doOperation(OpIterator position) override;
};

} // namespace QOR::LCG::KV
