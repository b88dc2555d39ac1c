// The chip generator's addition, subtraction, negation and complement.
//
// One-word integers take one instruction; 64-bit integers take a pair chained through the carry,
// the low words first. Pointers are added and subtracted through temporaries. Floating addition
// calls the run-time routines, and floating subtraction adds the operand with its sign bit
// flipped, since there is no subtraction routine. A pointer is negated as the unsigned int it
// is. An operand type none of the forms covers ends the compilation.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankAddressGeneral = 6;

enum : Type {
    tInt = 1,
    tUnsigned = 2,
    tLong = 3,
    tULongLong = 6,
    tFloat = 7,
    tDouble = 8,
    tLongDouble = 9,
    tPointer = 10,
};

bool isWideInteger(Type type) { return type >= tLong && type <= tULongLong; }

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

InstIterator InstGenerator_KV2103::add(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    if (type == tInt || type == tUnsigned) {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateInstruction(make<Add>(d, x, y, true, false, src, comment));
    } else if (isWideInteger(type)) {
        Reg dLow = 0, dHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        generateInstruction(make<Add>(dLow, aLow, bLow, false, false, src, comment));
        generateInstruction(make<Add>(dHigh, aHigh, bHigh, false, true, src, comment));
    } else if (type == tFloat) {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateCall21("FAdd", d, x, y, src, comment);
    } else if (type == tDouble || type == tLongDouble) {
        generateCall42(type, "DAdd", dst, a, b, src, comment);
    } else if (type == tPointer) {
        Reg t1 = getNewRegister(bankAddressGeneral), t2 = getNewRegister(bankAddressGeneral),
            t3 = getNewRegister(bankAddressGeneral);
        generateInstruction(
            make<LeftCopy>(t1, mapReg(a), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(t2, mapReg(b), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(make<Add>(t3, t1, t2, true, false, src, comment));
        generateInstruction(
            make<LeftCopy>(mapReg(dst), t3, tPointer, bankAddressGeneral, src, comment));
    } else {
        internalError("an addition of type " + std::to_string(type));
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::sub(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    if (type == tInt || type == tUnsigned) {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateInstruction(make<Sub>(d, x, y, true, false, src, comment));
    } else if (isWideInteger(type)) {
        Reg dLow = 0, dHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        generateInstruction(make<Sub>(dLow, aLow, bLow, false, false, src, comment));
        generateInstruction(make<Sub>(dHigh, aHigh, bHigh, false, true, src, comment));
    } else if (type == tFloat) {
        Reg negated = 0;
        Reg h = newTemp(type, &negated);
        neg(type, h, b, src, comment);
        const Reg d = mapReg(dst), x = mapReg(a);
        generateCall21("FAdd", d, x, negated, src, comment);
    } else if (type == tDouble || type == tLongDouble) {
        Reg h = newTemp(type);
        neg(type, h, b, src, comment);
        generateCall42(type, "DAdd", dst, a, h, src, comment);
    } else if (type == tPointer) {
        Reg t1 = getNewRegister(bankAddressGeneral), t2 = getNewRegister(bankAddressGeneral),
            t3 = getNewRegister(bankAddressGeneral);
        generateInstruction(
            make<LeftCopy>(t1, mapReg(a), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(t2, mapReg(b), tPointer, bankAddressGeneral, src, comment));
        generateInstruction(make<Sub>(t3, t1, t2, true, false, src, comment));
        generateInstruction(
            make<LeftCopy>(mapReg(dst), t3, tPointer, bankAddressGeneral, src, comment));
    } else {
        internalError("a subtraction of type " + std::to_string(type));
    }
    return getIter();
}

// A pointer takes any constant, a label or a sum too, as the address step it is; everything else
// loads the constant into a temporary for the register form.
InstIterator InstGenerator_KV2103::addImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    if (type == tPointer) {
        const Reg d = mapReg(dst), s = mapReg(source);
        generateInstruction(make<AddConst>(d, s, imm, src, comment));
        return getIter();
    }
    Reg h = newTemp(type);
    loadConst(0, type, h, imm, src, comment);
    return add(type, dst, source, h, src, comment);
}

InstIterator InstGenerator_KV2103::subImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    if (type == tPointer) {
        const Reg d = mapReg(dst), s = mapReg(source);
        generateInstruction(make<SubConst>(d, s, imm, src, comment));
        return getIter();
    }
    Reg h = newTemp(type);
    loadConst(0, type, h, imm, src, comment);
    return sub(type, dst, source, h, src, comment);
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
