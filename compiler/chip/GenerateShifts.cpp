// The chip generator's shifts by a register count and by a constant count.
//
// The chip's shift takes its count as a constant, so a register count calls a run-time routine.
// A constant count is expanded inline; the 64-bit shifts are built from 32-bit shifts of the two
// words, with the bits that cross between the words either carried through the carry flag (a
// count of 1) or computed into a temporary before either target word is written. A pointer is
// shifted as the unsigned int it is; a floating operand ends the compilation.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/GenerateTypes.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/ici/ExprTab.h"

#include <cstdlib>

namespace QOR::ICI::KV {

using namespace Generate;

namespace {

// The routines of the register forms: left, logical right and arithmetic right.
enum Which { shiftLeft = 0, shiftRight = 1, shiftArith = 2 };
constexpr const char *kRoutines32[] = {"LShift32", "RShift32", "ARShift32"};
constexpr const char *kRoutines64[] = {"LShift64", "RShift64", "ARShift64"};

} // namespace

InstIterator InstGenerator_KV2103::shiftByRegister(int which, Type type, Reg dst, Reg source,
                                                   Type countType, Reg count, Expr src,
                                                   unsigned comment) const {
    Reg c = 0;
    if (sizeOf(countType) == 2) {
        Reg countHigh = 0;
        mapReg2(count, c, countHigh);
    } else {
        c = mapReg(count);
    }
    if (isOneWordInteger(type)) {
        const Reg d = mapReg(dst), s = mapReg(source);
        generateCall21(kRoutines32[which], d, s, c, src, comment);
    } else if (isWideInteger(type)) {
        Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
        mapReg2(dst, dLow, dHigh);
        mapReg2(source, sLow, sHigh);
        generateCall32(type, kRoutines64[which], dLow, dHigh, sLow, sHigh, c, src, comment);
    } else {
        internalError("a shift of type " + std::to_string(type));
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::LSL(Type type, Reg dst, Reg source, Type countType, Reg count,
                                       Expr src, unsigned comment) const {
    return shiftByRegister(shiftLeft, type, dst, source, countType, count, src, comment);
}

InstIterator InstGenerator_KV2103::LSR(Type type, Reg dst, Reg source, Type countType, Reg count,
                                       Expr src, unsigned comment) const {
    return shiftByRegister(shiftRight, type, dst, source, countType, count, src, comment);
}

InstIterator InstGenerator_KV2103::ASR(Type type, Reg dst, Reg source, Type countType, Reg count,
                                       Expr src, unsigned comment) const {
    return shiftByRegister(shiftArith, type, dst, source, countType, count, src, comment);
}

InstIterator InstGenerator_KV2103::ASL(Type type, Reg dst, Reg source, Type countType, Reg count,
                                       Expr src, unsigned comment) const {
    return LSL(type, dst, source, countType, count, src, comment);
}

// kind is the shift of one word: logical left, logical right or arithmetic right. A negative
// count is taken as the large unsigned count it is.
InstIterator InstGenerator_KV2103::shiftByNumber(uint32_t kind, Type type, Reg dst, Reg source,
                                                 Expr count, Expr src, unsigned comment) const {
    const long long read = std::strtoll(exprTab().getNumber(count), nullptr, 10);
    if (read == 0)
        return copy(type, dst, source, src, comment);
    const unsigned long long n = static_cast<unsigned long long>(read);
    auto shift = [&](ShiftKind k, Reg d, Reg s, unsigned long long by) {
        generateInstruction(make<Shift>(k, d, s, number(int(by)), src, comment));
    };
    auto zero = [&](Reg d) { generateInstruction(make<SetZero>(d, false, src, comment)); };
    auto move = [&](Reg d, Reg s) { generateInstruction(make<RightCopy>(d, s, src, comment)); };
    const auto k = ShiftKind(kind);

    if (isOneWordInteger(type)) {
        const Reg d = mapReg(dst), s = mapReg(source);
        if (n < 32)
            shift(k, d, s, n);
        else
            zero(d);
        return getIter();
    }
    if (!isWideInteger(type))
        internalError("a shift of type " + std::to_string(type));

    Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;
    mapReg2(dst, dLow, dHigh);
    mapReg2(source, sLow, sHigh);
    // The bits leave word A and enter word B: low to high for the left shift, high to low for
    // the right shifts. An arithmetic shift fills with the sign where the others fill with zero.
    const bool left = k == shiftLogicLeft, arith = k == shiftArithRight;
    const Reg dA = left ? dLow : dHigh, dB = left ? dHigh : dLow;
    const Reg sA = left ? sLow : sHigh, sB = left ? sHigh : sLow;
    auto fill = [&] {
        if (arith)
            shift(shiftArithRight, dHigh, sHigh, 31);
        else
            zero(dA);
    };
    if (n >= 64) {
        fill();
        if (arith)
            move(dB, dA);
        else
            zero(dB);
    } else if (n == 32) {
        move(dB, sA);
        fill();
    } else if (n > 32) {
        shift(k, dB, sA, n - 32);
        fill();
    } else if (n == 1) {
        shift(k, dA, sA, 1);
        shift(left ? shiftCarryLeft : shiftCarryRight, dB, sB, 1);
    } else {
        // The crossing bits are taken before either word of the target is written.
        Reg t = getNewRegister(bankAddressGeneral);
        shift(left ? shiftLogicRight : shiftLogicLeft, t, sA, 32 - n);
        shift(left ? shiftLogicLeft : shiftLogicRight, dLow, sLow, n);
        shift(k, dHigh, sHigh, n);
        generateInstruction(make<Or>(dB, dB, t, true, src, comment));
        returnReg(t);
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::LSLImm(Type type, Reg dst, Reg source, Type, Expr count,
                                          Expr src, unsigned comment) const {
    return shiftByNumber(shiftLogicLeft, type, dst, source, count, src, comment);
}

InstIterator InstGenerator_KV2103::LSRImm(Type type, Reg dst, Reg source, Type, Expr count,
                                          Expr src, unsigned comment) const {
    return shiftByNumber(shiftLogicRight, type, dst, source, count, src, comment);
}

InstIterator InstGenerator_KV2103::ASRImm(Type type, Reg dst, Reg source, Type, Expr count,
                                          Expr src, unsigned comment) const {
    return shiftByNumber(shiftArithRight, type, dst, source, count, src, comment);
}

InstIterator InstGenerator_KV2103::ASLImm(Type type, Reg dst, Reg source, Type countType,
                                          Expr count, Expr src, unsigned comment) const {
    return LSLImm(type, dst, source, countType, count, src, comment);
}

} // namespace QOR::ICI::KV
