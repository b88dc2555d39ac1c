// The chip generator's addition, subtraction, negation and complement.
//
// One-word integers take one instruction; 64-bit integers take a pair chained through the carry,
// the low words first. Pointers are added and subtracted through temporaries. Floating addition
// calls the run-time routines, and floating subtraction adds the operand with its sign bit
// flipped, since there is no subtraction routine. A pointer is negated as the unsigned int it
// is. An operand type none of the forms covers ends the compilation.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/GenerateTypes.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::KV {

using namespace Generate;

namespace {

// The sign bit of a float, and of the high word of a double.
constexpr const char *kSignBit = "2147483648";

} // namespace

// A temporary the generator can hand to another generate operation; it exists only in the
// register table.
Reg InstGenerator_KV2103::newTemp(Type type, Reg *chipReg) const {
    Reg high = 0, first = 0, second = 0;
    const bool made =
        sizeOf(type) == 2 ? getNewTempRegMap2(high, first, second) : getNewTempRegMap(high, first);
    if (!made)
        internalError("a temporary register without a register table");
    if (chipReg != nullptr)
        *chipReg = first;
    return high;
}

// The forms addition and subtraction share: one instruction for a one-word integer, two chained
// through the carry for a 64-bit one (low words first), and pointers through temporaries. False
// for the floating types, which each form treats its own way.
template <class Kind>
bool InstGenerator_KV2103::addOrSubWords(Type type, Reg dst, Reg a, Reg b, Expr src,
                                         unsigned comment) const {
    if (type == tInt || type == tUnsigned) {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateInstruction(make<Kind>(d, x, y, true, false, src, comment));
    } else if (isWideInteger(type)) {
        Reg dLow = 0, dHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        generateInstruction(make<Kind>(dLow, aLow, bLow, false, false, src, comment));
        generateInstruction(make<Kind>(dHigh, aHigh, bHigh, false, true, src, comment));
    } else if (type == tPointer) {
        Reg t1 = getNewRegister(bankAddressGeneral), t2 = getNewRegister(bankAddressGeneral),
            t3 = getNewRegister(bankAddressGeneral);
        generateInstruction(
            make<LeftCopy>(t1, mapReg(a), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(t2, mapReg(b), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(make<Kind>(t3, t1, t2, true, false, src, comment));
        generateInstruction(
            make<LeftCopy>(mapReg(dst), t3, tPointer, bankAddressGeneral, src, comment));
    } else if (type != tFloat && type != tDouble && type != tLongDouble) {
        internalError("an addition or subtraction of type " + std::to_string(type));
    } else {
        return false;
    }
    return true;
}

InstIterator InstGenerator_KV2103::add(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    if (addOrSubWords<Add>(type, dst, a, b, src, comment))
        return getIter();
    if (type == tFloat) {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateCall21("FAdd", d, x, y, src, comment);
    } else {
        generateCall42(type, "DAdd", dst, a, b, src, comment);
    }
    return getIter();
}

// There is no subtraction routine: the negated operand is added.
InstIterator InstGenerator_KV2103::sub(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    if (addOrSubWords<Sub>(type, dst, a, b, src, comment))
        return getIter();
    Reg negated = 0;
    Reg h = newTemp(type, &negated);
    neg(type, h, b, src, comment);
    if (type == tFloat) {
        const Reg d = mapReg(dst), x = mapReg(a);
        generateCall21("FAdd", d, x, negated, src, comment);
    } else {
        generateCall42(type, "DAdd", dst, a, h, src, comment);
    }
    return getIter();
}

// The constant in a temporary for the register form; constantFirst makes it the form's first
// operand instead of its second.
InstIterator InstGenerator_KV2103::withConstant(RegisterForm registerForm, Type type, Reg dst,
                                                Reg source, Expr imm, bool constantFirst, Expr src,
                                                unsigned comment) const {
    Reg h = newTemp(type);
    loadConst(0, type, h, imm, src, comment);
    if (constantFirst)
        return (this->*registerForm)(type, dst, h, source, src, comment);
    return (this->*registerForm)(type, dst, source, h, src, comment);
}

// A pointer takes any constant, a label or a sum too, as the address step it is.
InstIterator InstGenerator_KV2103::addImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    if (type != tPointer)
        return withConstant(&InstGenerator::add, type, dst, source, imm, false, src, comment);
    const Reg d = mapReg(dst), s = mapReg(source);
    generateInstruction(make<AddConst>(d, s, imm, src, comment));
    return getIter();
}

InstIterator InstGenerator_KV2103::subImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    // The assembler can add a symbol through a relocation but never subtract one: a label or a
    // sum goes through a register.
    if (type != tPointer || !exprTab().isNumber(imm))
        return withConstant(&InstGenerator::sub, type, dst, source, imm, false, src, comment);
    const Reg d = mapReg(dst), s = mapReg(source);
    generateInstruction(make<SubConst>(d, s, imm, src, comment));
    return getIter();
}

// The floating forms flip the sign bit; the mask goes into the target unless the target is the
// source, which would then be lost before it is read: the mask takes a fresh register there.
InstIterator InstGenerator_KV2103::neg(Type type, Reg dst, Reg source, Expr src,
                                       unsigned comment) const {
    if (type == tInt || type == tUnsigned || type == tPointer) {
        const Reg d = mapReg(dst), s = mapReg(source);
        generateInstruction(make<Neg>(d, s, true, src, comment));
    } else if (isWideInteger(type)) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(source, sLow, sHigh);
        Reg z = getNewRegister(bankAddressGeneral);
        generateInstruction(make<SetZero>(z, true, src, comment));
        generateInstruction(make<Sub>(dLow, z, sLow, false, false, src, comment));
        generateInstruction(make<Sub>(dHigh, z, sHigh, true, true, src, comment));
    } else if (type == tFloat) {
        Reg d = mapReg(dst), s = mapReg(source);
        Expr sign = exprTab().installNumber(kSignBit);
        if (d != s) {
            generateInstruction(
                make<SetConst>(d, typeUnsignedInt, bankAddressGeneral, sign, src, comment, false));
            generateInstruction(make<Xor>(d, d, s, true, src, comment));
        } else {
            Reg t = getNewRegister(bankAddressGeneral);
            generateInstruction(
                make<SetConst>(t, typeUnsignedInt, bankAddressGeneral, sign, src, comment, false));
            generateInstruction(make<Xor>(d, s, t, true, src, comment));
            returnReg(t);
        }
    } else if (type == tDouble || type == tLongDouble) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(source, sLow, sHigh);
        Expr sign = exprTab().installNumber(kSignBit);
        if (dHigh != sHigh) {
            generateInstruction2(make<SetConst>(dHigh, typeUnsignedInt, bankAddressGeneral, sign,
                                                src, comment, false),
                                 make<RightCopy>(dLow, sLow, src, comment));
            generateInstruction(make<Xor>(dHigh, dHigh, sHigh, true, src, comment));
        } else {
            Reg t = getNewRegister(bankAddressGeneral);
            Operation *mask =
                make<SetConst>(t, typeUnsignedInt, bankAddressGeneral, sign, src, comment, false);
            if (dLow != sLow)
                generateInstruction2(mask, make<RightCopy>(dLow, sLow, src, comment));
            else
                generateInstruction(mask);
            generateInstruction(make<Xor>(dHigh, sHigh, t, true, src, comment));
            returnReg(t);
        }
    } else {
        internalError("a negation of type " + std::to_string(type));
    }
    return getIter();
}

// Unlike the bitwise binary operations, the complement goes low word first.
InstIterator InstGenerator_KV2103::makeNot(Type type, Reg dst, Reg source, Expr src,
                                           unsigned comment) const {
    const int size = sizeOf(type);
    if (type == tDouble)
        return getIter();
    if (size == 1) {
        const Reg d = mapReg(dst), s = mapReg(source);
        generateInstruction(make<Not>(d, s, true, src, comment));
    } else if (size == 2) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(source, sLow, sHigh);
        generateInstruction(make<Not>(dLow, sLow, true, src, comment));
        generateInstruction(make<Not>(dHigh, sHigh, true, src, comment));
    } else {
        internalError("a complement of " + std::to_string(size) + " words");
    }
    return getIter();
}

} // namespace QOR::ICI::KV
