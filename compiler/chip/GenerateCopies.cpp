// The chip generator's constant loads, register copies and bitwise AND, OR and XOR.
//
// Zero and all ones are recognised by the identity of their number expressions and loaded with
// the instructions that need no constant. A 64-bit constant is loaded a word at a time, each
// SetConst naming the whole value with the part it takes. Pointers take the unsigned int forms
// of the bit operations, which the immediate forms of multiplication and division rely on.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankAddressGeneral = 6;

} // namespace

InstIterator InstGenerator_KV2103::loadConst(Spec, Type type, Reg dst, Expr value, Expr src,
                                             unsigned comment) const {
    const int size = sizeOf(type);
    if (size == 1) {
        Reg d = mapReg(dst);
        const bool plain = !isPointerType(type) && !isFloatType(type);
        if (plain && value == number(0))
            generateInstruction(make<SetZero>(d, true, src, comment));
        else if (plain && value == number(-1))
            generateInstruction(make<SetTrue>(d, true, src, comment));
        else
            generateInstruction(
                make<SetConst>(d, type, bankAddressGeneral, value, src, comment, false));
    } else if (size == 2) {
        Reg low = 0, high = 0;
        mapReg2(dst, low, high);
        const bool floating = isFloatType(type);
        SetConst *lowWord =
            make<SetConst>(low, typeUnsignedInt, bankAddressGeneral, value, src, comment, false);
        lowWord->setPartLoad(floating ? SetConst::partLowDouble : SetConst::partLowLong);
        generateInstruction(lowWord);
        SetConst *highWord =
            make<SetConst>(high, typeUnsignedInt, bankAddressGeneral, value, src, comment, false);
        highWord->setPartLoad(floating ? SetConst::partHighDouble : SetConst::partHighLong);
        generateInstruction(highWord);
    } else {
        internalError("a constant of " + std::to_string(size) + " words");
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::copy(Type type, Reg dst, Reg source, Expr src,
                                        unsigned comment) const {
    const int size = sizeOf(type);
    if (size == 1) {
        generateInstruction(
            make<LeftCopy>(mapReg(dst), mapReg(source), type, bankAddressGeneral, src, comment));
    } else if (size == 2) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(source, sLow, sHigh);
        generateInstruction(
            make<LeftCopy>(dLow, sLow, typeUnsignedInt, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(dHigh, sHigh, typeUnsignedInt, bankAddressGeneral, src, comment));
    } else {
        internalError("a copy of " + std::to_string(size) + " words");
    }
    return getIter();
}

// Floating values have no bit operations; a pointer is taken as the unsigned int it is.
template <class Kind>
InstIterator InstGenerator_KV2103::bitLogic(Type type, Reg dst, Reg a, Reg b, Expr src,
                                            unsigned comment) const {
    const int size = sizeOf(type);
    if (type == typeFloat || type == typeDouble)
        return getIter();
    if (size == 1) {
        generateInstruction(make<Kind>(mapReg(dst), mapReg(a), mapReg(b), true, src, comment));
    } else if (size == 2) {
        Reg dLow = 0, dHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        generateInstruction(make<Kind>(dHigh, aHigh, bHigh, true, src, comment));
        generateInstruction(make<Kind>(dLow, aLow, bLow, true, src, comment));
    } else {
        internalError("a bit operation on " + std::to_string(size) + " words");
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::makeAnd(Type type, Reg dst, Reg a, Reg b, Expr src,
                                           unsigned comment) const {
    return bitLogic<And>(type, dst, a, b, src, comment);
}

InstIterator InstGenerator_KV2103::makeOr(Type type, Reg dst, Reg a, Reg b, Expr src,
                                          unsigned comment) const {
    return bitLogic<Or>(type, dst, a, b, src, comment);
}

InstIterator InstGenerator_KV2103::makeXor(Type type, Reg dst, Reg a, Reg b, Expr src,
                                           unsigned comment) const {
    return bitLogic<Xor>(type, dst, a, b, src, comment);
}

// Into another register the immediate is loaded into the destination first; into the same
// register it goes through temporaries, which are given back afterwards.
template <class Kind>
InstIterator InstGenerator_KV2103::bitLogicImm(RegisterForm registerForm, Type type, Reg dst, Reg a,
                                               Expr imm, Expr src, unsigned comment) const {
    if (dst != a) {
        loadConst(0, type, dst, imm, src, comment);
        return (this->*registerForm)(type, dst, dst, a, src, comment);
    }
    const int size = sizeOf(type);
    if (size == 1) {
        Reg d = mapReg(dst), s = mapReg(a);
        Reg t = getNewRegister(bankAddressGeneral);
        const bool floating = isFloatType(type);
        if (!floating && imm == number(0))
            generateInstruction(make<SetZero>(t, true, src, comment));
        else if (!floating && imm == number(-1))
            generateInstruction(make<SetTrue>(t, true, src, comment));
        else
            generateInstruction(
                make<SetConst>(t, type, bankAddressGeneral, imm, src, comment, false));
        generateInstruction(make<Kind>(d, s, t, true, src, comment));
        returnReg(t);
    } else if (size == 2) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(a, sLow, sHigh);
        Reg t1 = getNewRegister(bankAddressGeneral);
        Reg t2 = getNewRegister(bankAddressGeneral);
        SetConst *lowWord =
            make<SetConst>(t1, typeUnsignedInt, bankAddressGeneral, imm, src, comment, false);
        lowWord->setPartLoad(SetConst::partLowLong);
        generateInstruction(lowWord);
        SetConst *highWord =
            make<SetConst>(t2, typeUnsignedInt, bankAddressGeneral, imm, src, comment, false);
        highWord->setPartLoad(SetConst::partHighLong);
        generateInstruction(highWord);
        generateInstruction(make<Kind>(dHigh, sHigh, t2, true, src, comment));
        generateInstruction(make<Kind>(dLow, sLow, t1, true, src, comment));
        returnReg(t1);
        returnReg(t2);
    } else {
        internalError("a bit operation on " + std::to_string(size) + " words");
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::andImm(Type type, Reg dst, Reg a, Expr imm, Expr src,
                                          unsigned comment) const {
    return bitLogicImm<And>(&InstGenerator::makeAnd, type, dst, a, imm, src, comment);
}

InstIterator InstGenerator_KV2103::orImm(Type type, Reg dst, Reg a, Expr imm, Expr src,
                                         unsigned comment) const {
    return bitLogicImm<Or>(&InstGenerator::makeOr, type, dst, a, imm, src, comment);
}

InstIterator InstGenerator_KV2103::xorImm(Type type, Reg dst, Reg a, Expr imm, Expr src,
                                          unsigned comment) const {
    return bitLogicImm<Xor>(&InstGenerator::makeXor, type, dst, a, imm, src, comment);
}

} // namespace QOR::ICI::KV
