// The chip generator's multiplication, division and remainder.
//
// By a register they call run-time routines. By a constant they try the cheap forms first: a
// multiplier that is a power of two becomes a shift, one with at most four non-zero signed digits
// a chain of shifts, additions and subtractions; a divisor that is a power of two (or its negation
// for a signed operand) becomes a shift, biased so that a signed quotient rounds towards zero; a
// remainder by a power of two of an unsigned operand becomes a mask. Every other constant is
// loaded into a temporary for the register form. The constants are compared as the texts the
// operand type's own arithmetic writes, so they hold in the target's widths.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/GenerateTypes.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"

#include <cctype>

namespace QOR::ICI::KV {

using namespace Generate;

namespace {

// The routines by operand type, "" where there is none.
struct Routines {
    const char *signed32, *unsigned32, *signed64, *unsigned64, *single, *twoWord;
};
constexpr Routines kMul = {"Mul32", "Mul32", "Mul64", "Mul64", "FMul", "DMul"};
constexpr Routines kDiv = {"IDiv32", "UDiv32", "IDiv64", "UDiv64", "FDiv", "DDiv"};
constexpr Routines kMod = {"IMod32", "UMod32", "IMod64", "UMod64", "", ""};

const char *routineFor(const Routines &routines, Type type) {
    switch (type) {
    case tInt:
        return routines.signed32;
    case tUnsigned:
        return routines.unsigned32;
    case tLong:
    case tLongLong:
        return routines.signed64;
    case tULong:
    case tULongLong:
        return routines.unsigned64;
    case tFloat:
        return routines.single;
    case tDouble:
    case tLongDouble:
        return routines.twoWord;
    default:
        return "";
    }
}

// An optional sign and decimal digits after white space, wrapping modulo 2^64.
uint64_t readModulo64(const char *text) {
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = value * 10 + uint64_t(*text - '0');
    return negative ? 0 - value : value;
}

// The i below limit with 1 << i, in the type's own arithmetic, written as the text; with negative
// also its negation, which then sets negated. -1 when there is none.
int powerOfTwo(const OpType &type, const std::string &text, int limit, bool negative,
               bool &negated) {
    const std::string one = type.makeConst(1);
    for (int i = 0; i < limit; ++i) {
        const std::string power = type.logicalShiftLeft(one, std::to_string(i));
        negated = negative && text == type.neg(power);
        if (text == power || negated)
            return i;
    }
    return -1;
}

} // namespace

// Runs of ones become -1 at their bottom and +1 just above their top; a run that reaches the top
// of the word closes above it, where the digit falls away modulo 2^width.
int multiplierAnalysis(int width, const char *text, std::vector<int> &digits) {
    if (width > 64)
        width = 64;
    uint64_t v = readModulo64(text);
    if (width < 64)
        v &= (uint64_t(1) << width) - 1;
    auto bit = [&](int i) { return i < width && ((v >> i) & 1) != 0; };
    int i = 0, count = 0;
    bool inside = false;
    while (i < width) {
        if (!inside) {
            while (i < width && !bit(i))
                ++i;
            if (i >= width)
                break;
            ++count;
            if (bit(i + 1)) {
                digits[i] = -1;
                inside = true;
            } else {
                digits[i] = 1;
                ++i;
            }
        } else {
            while (i < width && bit(i))
                ++i;
            if (i >= width)
                break;
            ++count;
            if (!bit(i + 1)) {
                digits[i] = 1;
                inside = false;
            } else {
                digits[i] = -1;
                ++i;
            }
        }
    }
    return count;
}

InstIterator InstGenerator_KV2103::callArithmetic(const char *name, Type type, Reg dst, Reg a,
                                                  Reg b, Expr src, unsigned comment) const {
    if (*name == '\0')
        internalError("no routine for this operation on type " + std::to_string(type));
    if (sizeOf(type) == 2) {
        generateCall42(type, name, dst, a, b, src, comment);
    } else {
        const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
        generateCall21(name, d, x, y, src, comment);
    }
    return getIter();
}

InstIterator InstGenerator_KV2103::mul(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    return callArithmetic(routineFor(kMul, type), type, dst, a, b, src, comment);
}

InstIterator InstGenerator_KV2103::div(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    return callArithmetic(routineFor(kDiv, type), type, dst, a, b, src, comment);
}

InstIterator InstGenerator_KV2103::mod(Type type, Reg dst, Reg a, Reg b, Expr src,
                                       unsigned comment) const {
    return callArithmetic(routineFor(kMod, type), type, dst, a, b, src, comment);
}

// The signed routine takes its operands the other way round.
InstIterator InstGenerator_KV2103::mulHigh(Type type, Reg dst, Reg a, Reg b, Expr src,
                                           unsigned comment) const {
    if (type != tInt && type != tUnsigned)
        internalError("a high product of type " + std::to_string(type));
    const Reg d = mapReg(dst), x = mapReg(a), y = mapReg(b);
    if (type == tInt)
        generateCall21("Mul32HighS", d, y, x, src, comment);
    else
        generateCall21("Mul32HighU", d, x, y, src, comment);
    return getIter();
}

InstIterator InstGenerator_KV2103::mulImmHigh(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                              unsigned comment) const {
    Reg h = newTemp(type);
    loadConst(0, type, h, imm, src, comment);
    return mulHigh(type, dst, h, source, src, comment);
}

// From the top digit down: the first non-zero digit starts the value, every later one shifts
// what has been built by the distance walked and adds or subtracts the source.
void InstGenerator_KV2103::multiplyChain(Type type, Reg dst, Reg source,
                                         const std::vector<int> &digits, Expr src,
                                         unsigned comment) const {
    int s = 0;
    bool first = true;
    for (int k = int(digits.size()) - 1; k >= 0; --k) {
        if (digits[k] != 0) {
            if (first && digits[k] > 0) {
                copy(type, dst, source, src, comment);
            } else if (first) {
                neg(type, dst, source, src, comment);
            } else {
                LSLImm(type, dst, dst, tInt, number(s), src, comment);
                if (digits[k] > 0)
                    add(type, dst, source, dst, src, comment);
                else
                    sub(type, dst, dst, source, src, comment);
            }
            first = false;
            s = 0;
        }
        ++s;
    }
    if (s - 1 != 0)
        LSLImm(type, dst, dst, tInt, number(s - 1), src, comment);
}

InstIterator InstGenerator_KV2103::mulImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    const int size = sizeOf(type);
    const OpType *ot = processor->getTypesTable()->getType(type);
    if (size >= 1 && !ot->isFloat()) {
        const std::string text = exprTab().getNumber(imm);
        if (text == "0")
            return loadConst(0, type, dst, imm, src, comment);
        const int bits = ot->typeBitSize();
        bool negated = false;
        if (int i = powerOfTwo(*ot, text, bits, false, negated); i >= 0)
            return LSLImm(type, dst, source, tInt, number(i), src, comment);
        std::vector<int> digits(std::size_t(bits), 0);
        const int count = multiplierAnalysis(bits, text.c_str(), digits);
        // A multiplier that is 0 in the type's width.
        if (count == 0)
            return loadConst(0, type, dst, number(0), src, comment);
        if (count <= 4) {
            // The chain reads the source after it first writes the target: into the source
            // itself it is built in a temporary.
            if (dst != source) {
                multiplyChain(type, dst, source, digits, src, comment);
            } else {
                Reg h = newTemp(type);
                multiplyChain(type, h, source, digits, src, comment);
                copy(type, dst, h, src, comment);
            }
            return getIter();
        }
    }
    return withConstant(&InstGenerator::mul, type, dst, source, imm, true, src, comment);
}

InstIterator InstGenerator_KV2103::divImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    const int size = sizeOf(type);
    const OpType *ot = processor->getTypesTable()->getType(type);
    if (size == 1 && !ot->isFloat()) {
        const std::string text = exprTab().getNumber(imm);
        const bool isSigned = ot->isSigned();
        bool negative = false;
        const int i = powerOfTwo(*ot, text, ot->typeBitSize() - 1, isSigned, negative);
        if (i >= 0 && !isSigned)
            return LSRImm(type, dst, source, tInt, number(i), src, comment);
        if (i == 0) {
            ASRImm(type, dst, source, tInt, number(0), src, comment);
        } else if (i > 0) {
            // c = source + (2^i - 1 when the source is negative), then shifted.
            Reg r = mapReg(source), c = 0;
            Reg h = newTemp(type, &c);
            if (i == 1) {
                generateInstruction(make<FlagsAdd>(r, r, false, type, src, comment));
                generateInstruction(make<PlusCarry>(c, r, false, src, comment));
            } else {
                generateInstruction(make<Shift>(shiftArithRight, c, r, number(31), src, comment));
                generateInstruction(
                    make<Shift>(shiftLogicRight, c, c, number(32 - i), src, comment));
                generateInstruction(make<Add>(c, r, c, true, false, src, comment));
            }
            ASRImm(type, dst, h, tInt, number(i), src, comment);
        }
        if (i >= 0) {
            if (negative)
                neg(type, dst, dst, src, comment);
            return getIter();
        }
    }
    return withConstant(&InstGenerator::div, type, dst, source, imm, false, src, comment);
}

InstIterator InstGenerator_KV2103::modImm(Type type, Reg dst, Reg source, Expr imm, Expr src,
                                          unsigned comment) const {
    const int size = sizeOf(type);
    const OpType *ot = processor->getTypesTable()->getType(type);
    if (size >= 1 && !ot->isFloat() && !ot->isSigned()) {
        const std::string text = exprTab().getNumber(imm);
        bool negated = false;
        if (powerOfTwo(*ot, text, ot->typeBitSize(), false, negated) >= 0) {
            Expr mask = exprTab().installNumber(ot->sub(text, ot->makeConst(1)).c_str());
            // The mask goes into the target, which must then not be the source.
            Reg m = dst != source ? dst : newTemp(type);
            loadConst(0, type, m, mask, src, comment);
            return makeAnd(type, dst, source, m, src, comment);
        }
    }
    return withConstant(&InstGenerator::mod, type, dst, source, imm, false, src, comment);
}

} // namespace QOR::ICI::KV
