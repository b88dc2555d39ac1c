// The copies and constant loads: operand layouts and assembler texts.

#include "compiler/chip/Copies.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <cmath>

namespace QOR::ICI::KV {

namespace {

constexpr bool kNoFlags = true;
constexpr BankType kLeftCopyMask = 6;
constexpr BankType kSetConstMask = 511;
constexpr Type typeInt = 1;

const OpTypeFloat &floatType(ProcessorSpecific *processor, Type type) {
    return *static_cast<const OpTypeFloat *>(processor->getTypesTable()->getType(type));
}

// A value the assembler cannot read back from its text as its bit pattern in the type: an
// infinity or not-a-number, a negative zero (the assembler's "-0" is an integer's) and a
// hexadecimal text; nothing for an ordinary decimal number.
bool specialPattern(const OpTypeFloat &type, const std::string &text, std::string &pattern) {
    const double value = OpTypeFloat::Value(text);
    const bool hexadecimal = text.find_first_of("xX") != std::string::npos;
    if (OpTypeFloat::checkSpecFloats(text.c_str()) == 0 && !hexadecimal &&
        !(value == 0 && std::signbit(value)))
        return false;
    pattern = type.getIntRepresentation(OpTypeFloat::Value(text));
    return true;
}

// One word of a double: "hiword( double(c) )" with a 0 put before a leading point, the sign
// kept in front of it.
std::string doubleWord(const char *word, std::string value) {
    std::string sign;
    if (value.size() >= 1 && value[0] == '.') {
        sign = "0";
    } else if (value.size() >= 2 && (value[0] == '-' || value[0] == '+') && value[1] == '.') {
        sign = value.substr(0, 1);
        value[0] = '0';
    }
    return std::string(word) + "( double(" + sign + value + ") )";
}

} // namespace

LeftCopyAbs::LeftCopyAbs(MMF::Arena &arena, unsigned short code, Reg dst, Reg src, Type type,
                         BankType, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false, type) {
    setRegMask(kLeftCopyMask);
    useReg(0) = src;
    defReg(0) = dst;
}

void LeftCopyAbs::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << name(p, getDstReg()) << " = " << name(p, getSourceReg()) << " set";
}

void GetPswr::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << name(p, getDstReg()) << " = pswr set";
}

RightCopy::RightCopy(MMF::Arena &arena, Reg dst, Reg src, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opRightCopy, sourceLine, comment, kNoFlags, false) {
    useReg(0) = src;
    defReg(0) = dst;
}

void RightCopy::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << name(p, getDstReg()) << " = " << name(p, getSourceReg()) << " noflags";
}

SetConst::SetConst(MMF::Arena &arena, Reg dst, Type type, BankType, Expr value, Expr sourceLine,
                   unsigned comment, bool critical)
    : KV2103Operation(arena, critical ? opSetConstCritical : opSetConst, sourceLine, comment,
                      kNoFlags, false, type) {
    setRegMask(kSetConstMask);
    constExpr(0) = value;
    defReg(0) = dst;
}

// The instruction generator makes only the types int, unsigned int, float and void *, and parts
// of the two integer ones; any other type or part writes the value as a whole word.
void SetConst::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    const std::string dst = name(p, getDstReg());
    const std::string value = expr2str(GetConstant(), table);
    const Type type = Operation::getDefType();
    const bool address = table.isSum(GetConstant()) || table.isLabel(GetConstant());
    std::string text, pattern;

    if (type == typeFloat) {
        text = specialPattern(floatType(p, typeFloat), value, pattern) ? pattern
                                                                       : "float(" + value + ")";
    } else if (type != typeInt && type != typeUnsignedInt) {
        text = value;
    } else {
        switch (part_) {
        case partHighLong:
            text = address ? "0" : "hiword( " + value + "l )";
            break;
        case partLowLong:
            text = address ? value : "loword( " + value + "l )";
            break;
        case partHighDouble:
        case partLowDouble: {
            const char *word = part_ == partHighDouble ? "hiword" : "loword";
            if (specialPattern(floatType(p, typeDouble), value, pattern))
                text = std::string(word) + "( " + pattern + "l )";
            else
                text = doubleWord(word, value);
            break;
        }
        default:
            text = value;
            break;
        }
    }
    out << dst + " = " + text + " set";
}

} // namespace QOR::ICI::KV
