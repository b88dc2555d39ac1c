// The chip generator's conversions between operand types.
//
// Integers of one and two words and pointers convert inline: a widening copies the low word and
// fills the high word with the sign or with zero in the same instruction word, a narrowing keeps
// the low word. Every conversion that involves a floating type, except a copy to its own kind,
// calls a run-time routine. A conversion into a bit field then cuts the value to the field's
// width: shifted up to the top of its words and back down, arithmetically for a signed field.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/GenerateTypes.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/ici/OpType.h"

namespace QOR::ICI::KV {

using namespace Generate;

namespace {

enum Group { none, oneWord, twoWord, single, twoWordFloat, pointer };

Group groupOf(Type type) {
    switch (type) {
    case tInt:
    case tUnsigned:
        return oneWord;
    case tLong:
    case tULong:
    case tLongLong:
    case tULongLong:
        return twoWord;
    case tFloat:
        return single;
    case tDouble:
    case tLongDouble:
        return twoWordFloat;
    case tPointer:
        return pointer;
    default:
        return none;
    }
}

bool isSignedWide(Type type) { return type == tLong || type == tLongLong; }

} // namespace

// The field sits at the bottom of the value's words after the conversion: moving it to the top
// and back down clears or sign-fills everything above its bits.
void InstGenerator_KV2103::bitFieldTail(Spec spec, Type type, Reg dst, Expr src,
                                        unsigned comment) const {
    const MemorySpec *field = processor->getMemorySpecTable()->getSpec(spec);
    const int k = 32 * field->getValueSize() - field->getBitSize();
    if (k < 0)
        internalError("a bit field of " + std::to_string(field->getBitSize()) + " bits in " +
                      std::to_string(field->getValueSize()) + " words");
    Expr by = number(k);
    LSLImm(type, dst, dst, tInt, by, src, comment);
    if (field->sign())
        ASRImm(type, dst, dst, tInt, by, src, comment);
    else
        LSRImm(type, dst, dst, tInt, by, src, comment);
}

InstIterator InstGenerator_KV2103::convert(Spec spec, Type dstType, Reg dst, Reg source,
                                           Type srcType, Expr src, unsigned comment) const {
    const Group from = groupOf(srcType), to = groupOf(dstType);
    auto leftCopy = [&](Reg d, Reg s, Type type) {
        generateInstruction(make<LeftCopy>(d, s, type, bankAddressGeneral, src, comment));
    };
    auto pair = [&](Reg high, Reg &low, Reg &highWord) { mapReg2(high, low, highWord); };
    Reg dLow = 0, dHigh = 0, sLow = 0, sHigh = 0;

    if (from == none || to == none) {
        // Nothing to convert; the bit field is still cut below.
    } else if (from == oneWord || from == pointer) {
        switch (to) {
        case oneWord: {
            const Reg d = mapReg(dst), s = mapReg(source);
            leftCopy(d, s, dstType);
            break;
        }
        case twoWord: {
            Reg s = mapReg(source);
            if (from == pointer) {
                Reg t = getNewRegister(bankAddressGeneral);
                leftCopy(t, s, tPointer);
                s = t;
            }
            pair(dst, dLow, dHigh);
            Operation *high = nullptr;
            if (srcType == tInt)
                high = make<Shift>(shiftArithRight, dHigh, s, number(31), src, comment);
            else
                high = make<SetZero>(dHigh, false, src, comment);
            generateInstruction2(make<LeftCopy>(dLow, s, srcType, bankAddressGeneral, src, comment),
                                 high);
            break;
        }
        case single:
            generateCall11(dstType, srcType == tInt ? "ConvI32toF" : "ConvU32toF", dst, source,
                           srcType, bankAddressGeneral, src, comment);
            break;
        case twoWordFloat:
            if (from == pointer) {
                Reg low = 0;
                Reg high = newTemp(tUnsigned, &low);
                leftCopy(low, mapReg(source), tPointer);
                generateCall12(dstType, "ConvU32toD", dst, high, src, comment);
            } else {
                generateCall12(dstType, srcType == tInt ? "ConvI32toD" : "ConvU32toD", dst, source,
                               src, comment);
            }
            break;
        default: {
            const Reg d = mapReg(dst), s = mapReg(source);
            leftCopy(d, s, tPointer);
            break;
        }
        }
    } else if (from == twoWord) {
        const bool isSigned = isSignedWide(srcType);
        pair(source, sLow, sHigh);
        switch (to) {
        case oneWord:
            leftCopy(mapReg(dst), sLow, dstType);
            break;
        case twoWord:
            copy(dstType, dst, source, src, comment);
            break;
        case single:
            generateCall21(isSigned ? "ConvI64toF" : "ConvU64toF", mapReg(dst), sLow, sHigh, src,
                           comment);
            break;
        case twoWordFloat:
            pair(dst, dLow, dHigh);
            generateCall22(dstType, isSigned ? "ConvI64toD" : "ConvU64toD", dLow, dHigh, sLow,
                           sHigh, src, comment);
            break;
        default:
            leftCopy(mapReg(dst), sLow, tPointer);
            break;
        }
    } else if (from == single) {
        switch (to) {
        case oneWord:
            generateCall11(dstType, dstType == tInt ? "ConvFtoI32" : "ConvFtoU32", dst, source,
                           srcType, bankAddressGeneral, src, comment);
            break;
        case twoWord:
            generateCall12(dstType, isSignedWide(dstType) ? "ConvFtoI64" : "ConvFtoU64", dst,
                           source, src, comment);
            break;
        case single:
            copy(dstType, dst, source, src, comment);
            break;
        case twoWordFloat: {
            Reg s = mapReg(source);
            pair(dst, dLow, dHigh);
            generateCall22(dstType, "ConvFtoD", dLow, dHigh, s, s, src, comment);
            break;
        }
        default: {
            Reg low = 0;
            Reg high = newTemp(tUnsigned, &low);
            generateCall11(tUnsigned, "ConvFtoU32", high, source, srcType, bankAddressGeneral, src,
                           comment);
            leftCopy(mapReg(dst), low, tPointer);
            break;
        }
        }
    } else {
        pair(source, sLow, sHigh);
        switch (to) {
        case oneWord:
            generateCall21Prim(dstType == tInt ? "ConvDtoI32" : "ConvDtoU32", mapReg(dst), sLow,
                               sHigh, false, src, comment);
            break;
        case twoWord:
            pair(dst, dLow, dHigh);
            generateCall22(dstType, isSignedWide(dstType) ? "ConvDtoI64" : "ConvDtoU64", dLow,
                           dHigh, sLow, sHigh, src, comment);
            break;
        case single:
            generateCall21Prim("ConvDtoF", mapReg(dst), sLow, sHigh, false, src, comment);
            break;
        case twoWordFloat:
            copy(dstType, dst, source, src, comment);
            break;
        default: {
            Reg t = getNewRegister(bankAddressGeneral);
            generateCall21Prim("ConvDtoU32", t, sLow, sHigh, false, src, comment);
            leftCopy(mapReg(dst), t, tPointer);
            break;
        }
        }
    }
    if (spec != 0)
        bitFieldTail(spec, dstType, dst, src, comment);
    return getIter();
}

InstIterator InstGenerator_KV2103::convertSpec(Spec spec, Type dstType, Reg dst, Reg source,
                                               Type srcType, Spec, Expr src,
                                               unsigned comment) const {
    const int size = sizeOf(dstType);
    if (size == 1 || size == 2)
        return convert(spec, dstType, dst, source, srcType, src, comment);
    return getIter();
}

} // namespace QOR::ICI::KV
