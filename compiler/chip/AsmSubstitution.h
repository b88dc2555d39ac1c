// Inline-assembly operand substitution: after allocation, each operand name in an inline
// assembler text is replaced by the text of its operand; the assembler's keywords stay.

#pragma once

#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::ICI::KV {
class KVAsmInline;
}

namespace QOR::LCG::KV {

// The sorted keywords of the chip's assembler, which are never operand names.
constexpr int kvAsmKeywordCount = 136;
extern const char *const kvAsmKeywords[kvAsmKeywordCount];

// Over the inline-assembly operations of the kind Inline.
template <class Inline> class AsmSubstitution : public UnbuiltPass {
public:
    AsmSubstitution(ICI::CompilationUnit *unit, ICI::InstGenerator *, ICI::ProcessorSpecific *,
                    int keywordCount, const char *const *keywords)
        : UnbuiltPass(unit), keywords_(keywords), keywordCount_(keywordCount) {}
    bool doOptimization();

private:
    const char *const *keywords_;
    int keywordCount_;
};

template <> bool AsmSubstitution<ICI::KV::KVAsmInline>::doOptimization();

} // namespace QOR::LCG::KV
