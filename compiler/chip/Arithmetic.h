// The chip's arithmetic, logic, shifts and flag tests: the right-half operations on general
// registers.
//
// Their defining trait is how they meet the flags register: an operation that sets the flags
// has it as its last definition (all of them unless built with no-flags, which their text then
// says with " noflags"), one that reads the carry has it as its last use. The flag tests compute
// an expression only for the flags and write it without a destination.

#pragma once

#include "compiler/chip/KV2103Operation.h"

namespace QOR::ICI::KV {

// The shifts, operation code opShiftLeft + kind.
enum ShiftKind : uint32_t {
    shiftArithLeft = 0,   // "A<<"
    shiftArithRight = 1,  // "A>>"
    shiftLogicLeft = 2,   // "<<"
    shiftLogicRight = 3,  // ">>"
    shiftRotateLeft = 4,  // "R<<"
    shiftRotateRight = 5, // "R>>"
    shiftCarryLeft = 6,   // "C<<", reads the carry
    shiftCarryRight = 7,  // "C>>", reads the carry
};

// dst = src1 + src2 and dst = src1 - src2, with the carry when asked: src1 + src2 + carry and
// src1 - src2 - 1 + carry.
#define KV_CARRY_KIND(Class)                                                                       \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, Reg src1, Reg src2, bool noFlags, bool carry,            \
              Expr sourceLine, unsigned comment);                                                  \
        Class(const Class &other, MMF::Arena &arena)                                               \
            : KV2103Operation(other, arena), carry_(other.carry_) {}                               \
        KV_COPY(Class)                                                                             \
        Reg getDstReg() const { return defReg(0); }                                                \
        Reg getSourceReg1() const { return useReg(0); }                                            \
        Reg getSourceReg2() const { return useReg(1); }                                            \
        bool isCarry() const { return carry_; }                                                    \
        KV_OUT_STRING                                                                              \
                                                                                                   \
    private:                                                                                       \
        bool carry_;                                                                               \
    };

KV_CARRY_KIND(Add)
KV_CARRY_KIND(Sub)

// Kinds of one source: dst = op src.
#define KV_UNARY_KIND(Class)                                                                       \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine,                  \
              unsigned comment);                                                                   \
        KV_COPYABLE(Class, KV2103Operation)                                                        \
        Reg getDstReg() const { return defReg(0); }                                                \
        Reg getSourceReg() const { return useReg(0); }                                             \
        KV_OUT_STRING                                                                              \
    };

// The members of the kinds of two sources (the multiplication steps' second is gr7).
#define KV_TWO_SOURCE_MEMBERS(Class)                                                               \
    KV_COPYABLE(Class, KV2103Operation)                                                            \
    Reg getDstReg() const { return defReg(0); }                                                    \
    Reg getSourceReg1() const { return useReg(0); }                                                \
    Reg getSourceReg2() const { return useReg(1); }                                                \
    KV_OUT_STRING

// Kinds of two sources: dst = src1 op src2.
#define KV_BINARY_KIND(Class)                                                                      \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, Reg src1, Reg src2, bool noFlags, Expr sourceLine,       \
              unsigned comment);                                                                   \
        KV_TWO_SOURCE_MEMBERS(Class)                                                               \
    };

// The multiplication steps: dst = src *: gr7 and dst = src * gr7; gr7 is their second use.
#define KV_MULTIPLY_KIND(Class)                                                                    \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine,                  \
              unsigned comment);                                                                   \
        KV_TWO_SOURCE_MEMBERS(Class)                                                               \
    };

// dst = false and dst = true.
#define KV_SET_KIND(Class)                                                                         \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, bool noFlags, Expr sourceLine, unsigned comment);        \
        KV_COPYABLE(Class, KV2103Operation)                                                        \
        Reg getDstReg() const { return defReg(0); }                                                \
        KV_OUT_STRING                                                                              \
    };

KV_UNARY_KIND(Neg)
KV_UNARY_KIND(Incr)
KV_UNARY_KIND(Decr)
KV_UNARY_KIND(Not)
KV_BINARY_KIND(And)
KV_BINARY_KIND(Or)
KV_BINARY_KIND(Xor)
KV_BINARY_KIND(Eqv)
KV_MULTIPLY_KIND(MultFirst)
KV_MULTIPLY_KIND(MultStep)
KV_SET_KIND(SetZero)
KV_SET_KIND(SetTrue)

// dst = src + carry; it reads the flags.
class PlusCarry : public KV2103Operation {
public:
    PlusCarry(MMF::Arena &arena, Reg dst, Reg src, bool noFlags, Expr sourceLine, unsigned comment);
    KV_COPYABLE(PlusCarry, KV2103Operation)
    KV_OUT_STRING
};

// dst = src shifted by the amount (constant 0); every shift sets the flags, the two through the
// carry also read them.
class Shift : public KV2103Operation {
public:
    Shift(MMF::Arena &arena, ShiftKind kind, Reg dst, Reg src, Expr amount, Expr sourceLine,
          unsigned comment);
    Shift(const Shift &other, MMF::Arena &arena)
        : KV2103Operation(other, arena), kind_(other.kind_) {}
    KV_COPY(Shift)
    ShiftKind GetShiftKind() const { return kind_; }
    Expr GetValue() const { return constExpr(0); }
    Reg getDstReg() const { return defReg(0); }
    Reg getSourceReg() const { return useReg(0); }
    KV_OUT_STRING

private:
    ShiftKind kind_;
};

// The flag tests keep the type their operands are compared in.
#define KV_FLAGS_COMMON(Class)                                                                     \
    Type getUseType(int) const override { return useType_; }                                       \
    Type getComparedType() const { return useType_; }                                              \
    KV_OUT_STRING

// The flags of one source: src, - src, not src.
#define KV_FLAGS_UNARY_KIND(Class)                                                                 \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg src, Type useType, Expr sourceLine, unsigned comment);        \
        Class(const Class &other, MMF::Arena &arena)                                               \
            : KV2103Operation(other, arena), useType_(other.useType_) {}                           \
        KV_COPY(Class)                                                                             \
        Reg getSourceReg() const { return useReg(0); }                                             \
        KV_FLAGS_COMMON(Class)                                                                     \
                                                                                                   \
    private:                                                                                       \
        Type useType_;                                                                             \
    };

// The flags of two sources: src1 op src2.
#define KV_FLAGS_BINARY_KIND(Class)                                                                \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg src1, Reg src2, Type useType, Expr sourceLine,                \
              unsigned comment);                                                                   \
        Class(const Class &other, MMF::Arena &arena)                                               \
            : KV2103Operation(other, arena), useType_(other.useType_) {}                           \
        KV_COPY(Class)                                                                             \
        Reg getSourceReg1() const { return useReg(0); }                                            \
        Reg getSourceReg2() const { return useReg(1); }                                            \
        KV_FLAGS_COMMON(Class)                                                                     \
                                                                                                   \
    private:                                                                                       \
        Type useType_;                                                                             \
    };

// The flags of src1 + src2 or src1 - src2, with the carry when asked.
#define KV_FLAGS_CARRY_KIND(Class)                                                                 \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg src1, Reg src2, bool carry, Type useType, Expr sourceLine,    \
              unsigned comment);                                                                   \
        Class(const Class &other, MMF::Arena &arena)                                               \
            : KV2103Operation(other, arena), useType_(other.useType_), carry_(other.carry_) {}     \
        KV_COPY(Class)                                                                             \
        Reg getSourceReg1() const { return useReg(0); }                                            \
        Reg getSourceReg2() const { return useReg(1); }                                            \
        bool isCarry() const { return carry_; }                                                    \
        KV_FLAGS_COMMON(Class)                                                                     \
                                                                                                   \
    private:                                                                                       \
        Type useType_;                                                                             \
        bool carry_;                                                                               \
    };

KV_FLAGS_UNARY_KIND(Flags)
KV_FLAGS_UNARY_KIND(FlagsNot)
KV_FLAGS_BINARY_KIND(FlagsAnd)
KV_FLAGS_BINARY_KIND(FlagsOr)
KV_FLAGS_BINARY_KIND(FlagsXor)
KV_FLAGS_CARRY_KIND(FlagsAdd)
KV_FLAGS_CARRY_KIND(FlagsSub)

// The flags of - src; built as a "TST" like `Flags`.
class FlagsNeg : public Flags {
public:
    FlagsNeg(MMF::Arena &arena, Reg src, Type useType, Expr sourceLine, unsigned comment)
        : Flags(arena, src, useType, sourceLine, comment) {}
    KV_COPYABLE(FlagsNeg, Flags)
    KV_OUT_STRING
};

#undef KV_CARRY_KIND
#undef KV_UNARY_KIND
#undef KV_TWO_SOURCE_MEMBERS
#undef KV_BINARY_KIND
#undef KV_MULTIPLY_KIND
#undef KV_SET_KIND
#undef KV_FLAGS_COMMON
#undef KV_FLAGS_UNARY_KIND
#undef KV_FLAGS_BINARY_KIND
#undef KV_FLAGS_CARRY_KIND

} // namespace QOR::ICI::KV
