// Inline-assembly operand substitution: after allocation, each operand name in an inline
// assembler text is replaced by the text of its operand; the assembler's keywords stay.

#pragma once

#include "compiler/lcg/OptimizationBase.h"

namespace QOR::ICI::KV {
class KVAsmInline;
}

namespace QOR::LCG::KV {

// The sorted keywords of the chip's assembler, which are never operand names.
constexpr int kvAsmKeywordCount = 136;
extern const char *const kvAsmKeywords[kvAsmKeywordCount];

// Over the inline-assembly operations of the kind Inline.
template <class Inline> class AsmSubstitution : public OptimizationBase {
public:
    // keywords: keywordCount texts in ascending byte order.
    AsmSubstitution(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                    ICI::ProcessorSpecific *processor, int keywordCount,
                    const char *const *keywords)
        : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true),
          keywords_(keywords), keywordCount_(keywordCount) {}

    bool doFunction(ICI::Function *function) override;
    bool doOperation(OpIterator position) override;
    // The text with every operand name replaced.
    std::string substitute(const Inline &operation) const;

private:
    bool isKeyword(const std::string &word) const;

    const char *const *keywords_;
    int keywordCount_;
    ICI::ExprTab *table_ = nullptr;
};

template <> bool AsmSubstitution<ICI::KV::KVAsmInline>::doFunction(ICI::Function *function);
template <> bool AsmSubstitution<ICI::KV::KVAsmInline>::doOperation(OpIterator position);
template <>
std::string
AsmSubstitution<ICI::KV::KVAsmInline>::substitute(const ICI::KV::KVAsmInline &operation) const;
template <> bool AsmSubstitution<ICI::KV::KVAsmInline>::isKeyword(const std::string &word) const;

} // namespace QOR::LCG::KV
