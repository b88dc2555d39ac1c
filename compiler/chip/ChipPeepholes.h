// The chip's peepholes and its normalisation: the high-code peephole before selection, the
// low-code peephole on SSA form before allocation, the final low-code peephole and the
// normalisation after it.

#pragma once

#include "compiler/lcg/OptimizationBase.h"
#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::LCG::KV {

// Compare-and-branch pairs become the chip's conditional branches; dead compares go.
class KV2103HighCodePeephole : public UnbuiltPass {
public:
    KV2103HighCodePeephole(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                           ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

// Address steps folded into post-increment and pre-decrement forms.
class KV2103LowCodePeepholeSSA : public UnbuiltPass {
public:
    KV2103LowCodePeepholeSSA(ICI::CompilationUnit *unit, ICI::InstGenerator *, SHL::ReportMessage &,
                             ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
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
