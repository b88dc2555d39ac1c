// The chip generator's block copy and block zeroing, unrolled into one load and store (or one
// store) per word through post-incremented address registers, and its inline assembly, kept as
// one instruction whose operands a later pass substitutes into the text.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"

#include <cerrno>
#include <cstdlib>

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankAddressGeneral = 6;

} // namespace

// The count of words: a number expression read as a base-10 integer; a count that is not a whole
// non-negative number is an internal error.
long InstGenerator_KV2103::wordCount(Expr count) const {
    const char *text = exprTab().getNumber(count);
    char *end = nullptr;
    errno = 0;
    const long words = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || words < 0)
        internalError(std::string("a block of ") + text + " words");
    return words;
}

InstIterator InstGenerator_KV2103::memoryZero(Reg dst, Expr count, Expr src,
                                              unsigned comment) const {
    const BankType bank = bankAddressGeneral;
    Reg a = mapReg(dst);
    Reg z = getNewRegister(bank);
    const long words = wordCount(count);
    generateInstruction(make<SetZero>(z, true, src, comment));
    Reg t = getNewRegister(bank);
    generateInstruction(make<LeftCopy>(t, a, typePointer, bank, src, comment));
    for (long i = 0; i < words; ++i)
        generateInstruction(make<StoreRegIncr>(t, t, z, typeUnsignedInt, bank, src, comment));
    return getIter();
}

// Words go from the lowest address upwards, each stored before the next is loaded.
InstIterator InstGenerator_KV2103::memoryCopy(Reg dst, Reg source, Expr count, Expr src,
                                              unsigned comment) const {
    const BankType bank = bankAddressGeneral;
    Reg d = mapReg(dst), s = mapReg(source);
    Reg v = getNewRegister(bank);
    const long words = wordCount(count);
    Reg ts = getNewRegister(bank), td = getNewRegister(bank);
    generateInstruction(make<LeftCopy>(ts, s, typePointer, bank, src, comment));
    generateInstruction(make<LeftCopy>(td, d, typePointer, bank, src, comment));
    for (long i = 0; i < words; ++i) {
        generateInstruction(make<LoadRegIncr>(ts, ts, v, typeUnsignedInt, bank, src, comment));
        generateInstruction(make<StoreRegIncr>(td, td, v, typeUnsignedInt, bank, src, comment));
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::inlineAsm(const std::string &text,
                                             const std::vector<InlineAsmSubst> &substitutions,
                                             Expr src, unsigned comment) const {
    MMF::Arena &arena = *getInstrArena();
    return generateInstruction(new (arena) KVAsmInline(arena, text, substitutions, src, comment));
}

} // namespace QOR::ICI::KV
