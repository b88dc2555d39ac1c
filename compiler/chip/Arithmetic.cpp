// The arithmetic, logic, shift and flag-test operations: operand layouts and assembler texts.

#include "compiler/chip/Arithmetic.h"

#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::KV {

namespace {

// The operators of the shifts by kind.
constexpr const char *kShiftOperators[] = {"A<<", "A>>", "<<", ">>", "R<<", "R>>", "C<<", "C>>"};

bool readsCarry(ShiftKind kind) { return kind == shiftCarryLeft || kind == shiftCarryRight; }

} // namespace

#define KV_CARRY_DEFINITION(Class, code, format, carryText)                                        \
    Class::Class(MMF::Arena &arena, Reg dst, Reg src1, Reg src2, bool noFlags, bool carry,         \
                 Expr sourceLine, unsigned comment)                                                \
        : KV2103Operation(arena, code, sourceLine, comment, noFlags, carry), carry_(carry) {       \
        useReg(0) = src1;                                                                          \
        useReg(1) = src2;                                                                          \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        const std::string text =                                                                   \
            std::string(format) + (carry_ ? carryText : "") + noFlagsSuffix();                     \
        out << fill(text.c_str(),                                                                  \
                    {name(p, getDstReg()), name(p, getSourceReg1()), name(p, getSourceReg2())});   \
    }

KV_CARRY_DEFINITION(Add, opAdd, "%s = %s + %s", " + carry")
KV_CARRY_DEFINITION(Sub, opSub, "%s = %s - %s", " -1 + carry")

#define KV_UNARY_DEFINITION(Class, code, format)                                                   \
    Class::Class(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine,               \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, noFlags, false) {                      \
        useReg(0) = src;                                                                           \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(format, {name(p, getDstReg()), name(p, getSourceReg())}) << noFlagsSuffix();   \
    }

// dst = src1 op src2, " noflags" after it when the operation leaves the flags.
#define KV_TWO_SOURCE_TEXT(Class, format)                                                          \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(format,                                                                        \
                    {name(p, getDstReg()), name(p, getSourceReg1()), name(p, getSourceReg2())})    \
            << noFlagsSuffix();                                                                    \
    }

#define KV_BINARY_DEFINITION(Class, code, format)                                                  \
    Class::Class(MMF::Arena &arena, Reg dst, Reg src1, Reg src2, bool noFlags, Expr sourceLine,    \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, noFlags, false) {                      \
        useReg(0) = src1;                                                                          \
        useReg(1) = src2;                                                                          \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    KV_TWO_SOURCE_TEXT(Class, format)

#define KV_MULTIPLY_DEFINITION(Class, code, format)                                                \
    Class::Class(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine,               \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, noFlags, false) {                      \
        useReg(0) = src;                                                                           \
        useReg(1) = ProcessorSpecificKV2103::getGr7Id();                                           \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    KV_TWO_SOURCE_TEXT(Class, format)

#define KV_SET_DEFINITION(Class, code, format)                                                     \
    Class::Class(MMF::Arena &arena, Reg dst, bool noFlags, Expr sourceLine, unsigned comment)      \
        : KV2103Operation(arena, code, sourceLine, comment, noFlags, false) {                      \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(format, {name(p, getDstReg())}) << noFlagsSuffix();                            \
    }

KV_UNARY_DEFINITION(Neg, opNeg, "%s = - %s")
KV_UNARY_DEFINITION(Incr, opIncr, "%s = %s + 1")
KV_UNARY_DEFINITION(Decr, opDecr, "%s = %s - 1")
KV_UNARY_DEFINITION(Not, opNot, "%s = not %s")
KV_BINARY_DEFINITION(And, opAnd, "%s = %s and %s")
KV_BINARY_DEFINITION(Or, opOr, "%s = %s or %s")
KV_BINARY_DEFINITION(Xor, opXor, "%s = %s xor %s")
KV_BINARY_DEFINITION(Eqv, opEqv, "%s = %s xor not %s")
KV_MULTIPLY_DEFINITION(MultFirst, opMultFirst, "%s = %s *: %s")
KV_MULTIPLY_DEFINITION(MultStep, opMultStep, "%s = %s * %s")
KV_SET_DEFINITION(SetZero, opSetZero, "%s = false")
KV_SET_DEFINITION(SetTrue, opSetTrue, "%s = true")

PlusCarry::PlusCarry(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine,
                     unsigned comment)
    : KV2103Operation(arena, opPlusCarry, sourceLine, comment, noFlags, true) {
    useReg(0) = src;
    defReg(0) = dst;
}

void PlusCarry::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << name(p, defReg(0)) << " = " << name(p, useReg(0)) << " + carry" << noFlagsSuffix();
}

Shift::Shift(MMF::Arena &arena, ShiftKind kind, Reg dst, Reg src, Expr amount, Expr sourceLine,
             unsigned comment)
    : KV2103Operation(arena, static_cast<unsigned short>(unsigned(opShiftLeft) + kind), sourceLine,
                      comment, false, readsCarry(kind)),
      kind_(kind) {
    constExpr(0) = amount;
    useReg(0) = src;
    defReg(0) = dst;
}

// The instruction generator makes only the eight kinds; another writes "?" for its operator.
void Shift::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    const char *shift = kind_ < std::size(kShiftOperators) ? kShiftOperators[kind_] : "?";
    out << name(p, getDstReg()) << " = " << name(p, getSourceReg()) << " " << shift << " "
        << table.getString(GetValue());
}

#define KV_FLAGS_UNARY_DEFINITION(Class, code, format)                                             \
    Class::Class(MMF::Arena &arena, Reg src, Type useType, Expr sourceLine, unsigned comment)      \
        : KV2103Operation(arena, code, sourceLine, comment, false, false), useType_(useType) {     \
        useReg(0) = src;                                                                           \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(format, {name(p, getSourceReg())});                                            \
    }

#define KV_FLAGS_BINARY_DEFINITION(Class, code, format)                                            \
    Class::Class(MMF::Arena &arena, Reg src1, Reg src2, Type useType, Expr sourceLine,             \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, false, false), useType_(useType) {     \
        useReg(0) = src1;                                                                          \
        useReg(1) = src2;                                                                          \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(format, {name(p, getSourceReg1()), name(p, getSourceReg2())});                 \
    }

#define KV_FLAGS_CARRY_DEFINITION(Class, code, format, carryFormat)                                \
    Class::Class(MMF::Arena &arena, Reg src1, Reg src2, bool carry, Type useType, Expr sourceLine, \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, false, carry), useType_(useType),      \
          carry_(carry) {                                                                          \
        useReg(0) = src1;                                                                          \
        useReg(1) = src2;                                                                          \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << fill(carry_ ? carryFormat : format,                                                 \
                    {name(p, getSourceReg1()), name(p, getSourceReg2())});                         \
    }

KV_FLAGS_UNARY_DEFINITION(Flags, opFlags, "%s")
KV_FLAGS_UNARY_DEFINITION(FlagsNot, opFlagsNot, "not %s")
KV_FLAGS_BINARY_DEFINITION(FlagsAnd, opFlagsAnd, "%s and %s")
KV_FLAGS_BINARY_DEFINITION(FlagsOr, opFlagsOr, "%s or %s")
KV_FLAGS_BINARY_DEFINITION(FlagsXor, opFlagsXor, "%s xor %s")
KV_FLAGS_CARRY_DEFINITION(FlagsAdd, opFlagsAdd, "%s + %s", "%s + %s + carry")
KV_FLAGS_CARRY_DEFINITION(FlagsSub, opFlagsSub, "%s - %s", "%s - %s - 1 + carry")

void FlagsNeg::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << "- " << name(p, getSourceReg());
}

} // namespace QOR::ICI::KV
