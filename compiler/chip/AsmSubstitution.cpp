// The substitution of operand names in the chip's inline-assembly texts.

#include "compiler/chip/AsmSubstitution.h"

#include "compiler/base/shell/StringParser.h"
#include "compiler/chip/Control.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"

#include <cstring>

namespace QOR::LCG::KV {

using ICI::KV::KVAsmInline;

// A binary search, so a table out of byte order would miss words without any sign. A count of 0
// starts with high at -1 and answers false at once.
template <> bool AsmSubstitution<KVAsmInline>::isKeyword(const std::string &word) const {
    int low = 0, high = keywordCount_ - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        // strcmp orders by unsigned bytes, as the table is sorted.
        int order = std::strcmp(word.c_str(), keywords_[middle]);
        if (order == 0)
            return true;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return false;
}

// table_ is set only while the base class walks the function, because substitute reads operand
// texts through it. A function without an expression table is not walked and answers false.
template <> bool AsmSubstitution<KVAsmInline>::doFunction(ICI::Function *current) {
    table_ = current->exprTable();
    if (table_ == nullptr)
        return false;
    OptimizationBase::doFunction(current);
    table_ = nullptr;
    return true;
}

// Lexemes that are not replaced are copied by start and length, so keywords and unknown names keep
// their spelling.
template <> std::string AsmSubstitution<KVAsmInline>::substitute(const KVAsmInline &op) const {
    std::string text = op.getText(), result;
    SHL::StringParser parser(text.c_str(), unsigned(text.size()));
    const KVAsmInline::SubstTable &substitutions = *op.getSubstTable();
    for (;;) {
        SHL::StringParser::Lexem lexem = parser.nextLexem();
        if (lexem.tag == SHL::StringParser::EndOfText)
            break;
        bool replaced = false;
        if (lexem.tag == SHL::StringParser::Identifier) {
            std::string value = SHL::StringParser::getValue(lexem);
            if (!isKeyword(value))
                for (std::size_t i = 0; i < substitutions.size(); ++i) {
                    if (substitutions[i].name != value)
                        continue;
                    // The entry's index in the substitution table is also the number of its
                    // operand. An index past the constants, or an expression of 0, leaves the name
                    // as it was written.
                    if (int(i) < op.numConsts() && op.constExpr(int(i)) != 0 && table_ != nullptr) {
                        result += table_->getString(op.constExpr(int(i)));
                        replaced = true;
                    }
                    // Only the first entry of a name counts, even when it gave no text.
                    break;
                }
        }
        if (!replaced)
            result.append(lexem.start, lexem.length);
    }
    return result;
}

template <> bool AsmSubstitution<KVAsmInline>::doOperation(OpIterator at) {
    auto *old = dynamic_cast<KVAsmInline *>(*at);
    if (old == nullptr)
        return true;
    std::string text = substitute(*old);
    // The new operation gets a copy of the old table, along with the old source line and comment.
    std::vector<ICI::InlineAsmSubst> substitutions(old->getSubstTable()->begin(),
                                                   old->getSubstTable()->end());
    MMF::Arena &a = cfg->getArena();
    auto *made =
        new (a) KVAsmInline(a, text, substitutions, old->getSourceLine(), old->getComment());
    instruction->replaceOperation(old, made);
    return true;
}

} // namespace QOR::LCG::KV
