// The chip's peepholes and its normalisation: the high-code peephole before selection, the
// low-code peephole on SSA form before allocation, the final low-code peephole and the
// normalisation after it.

#pragma once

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

// The final rewrites of allocated code.
class KV2103LowCodePeephole : public UnbuiltPass {
public:
    KV2103LowCodePeephole(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                          ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

// Operations brought into the forms the writer and the assembler accept.
class KV2103LowCodeNormalize : public UnbuiltPass {
public:
    KV2103LowCodeNormalize(ICI::CompilationUnit *unit, ICI::InstGenerator *,
                           ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    bool doOptimization();
};

} // namespace QOR::LCG::KV
