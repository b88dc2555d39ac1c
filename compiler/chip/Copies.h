// The chip's register copies and constant loads.
//
// The left-half copies share `LeftCopyAbs`: plain copies, the copies into and out of registers
// that stand for variables bound to chip registers, and the read of the flags word. `RightCopy`
// copies between general registers in the right half. `SetConst` loads a constant, or one word
// of a 64-bit integer or double, which the assembler's hiword and loword take apart. None of
// them touches the flags.

#pragma once

#include "compiler/chip/KV2103Operation.h"

namespace QOR::ICI::KV {

// Definition 0 the destination, use 0 the source, both of the operation's type.
class LeftCopyAbs : public KV2103Operation {
public:
    LeftCopyAbs(MMF::Arena &arena, unsigned short code, Reg dst, Reg src, Type type, BankType bank,
                Expr sourceLine, unsigned comment);
    KV_COPYABLE(LeftCopyAbs, KV2103Operation)

    Type getUseType(int) const override { return Operation::getDefType(); }
    Type getDefType(int) const override { return Operation::getDefType(); }
    Type getSourceType() const { return Operation::getDefType(); }
    Type getDstType() const { return Operation::getDefType(); }
    Reg getSourceReg() const { return useReg(0); }
    Reg getDstReg() const { return defReg(0); }
    KV_OUT_STRING
};

class LeftCopy : public LeftCopyAbs {
public:
    LeftCopy(MMF::Arena &arena, Reg dst, Reg src, Type type, BankType bank, Expr sourceLine,
             unsigned comment)
        : LeftCopyAbs(arena, opLeftCopy, dst, src, type, bank, sourceLine, comment) {}
    KV_COPYABLE(LeftCopy, LeftCopyAbs)
};

// Into a register bound to a variable; the critical form survives dead-code elimination.
class CopyToPvar : public LeftCopyAbs {
public:
    CopyToPvar(MMF::Arena &arena, Reg dst, Reg src, Type type, BankType bank, Expr sourceLine,
               unsigned comment, bool critical)
        : LeftCopyAbs(arena, critical ? opCopyToPvarCritical : opCopyToPvar, dst, src, type, bank,
                      sourceLine, comment) {}
    KV_COPYABLE(CopyToPvar, LeftCopyAbs)
};

// Out of a register bound to a variable.
class CopyFromPvar : public LeftCopyAbs {
public:
    CopyFromPvar(MMF::Arena &arena, Reg dst, Reg src, Type type, BankType bank, Expr sourceLine,
                 unsigned comment)
        : LeftCopyAbs(arena, opCopyFromPvar, dst, src, type, bank, sourceLine, comment) {}
    KV_COPYABLE(CopyFromPvar, LeftCopyAbs)
};

// The flags word into a register; its source register is 0.
class GetPswr : public LeftCopyAbs {
public:
    GetPswr(MMF::Arena &arena, Reg dst, Type type, BankType bank, Expr sourceLine, unsigned comment)
        : LeftCopyAbs(arena, opGetPswr, dst, 0, type, bank, sourceLine, comment) {}
    KV_COPYABLE(GetPswr, LeftCopyAbs)
    KV_OUT_STRING
};

class RightCopy : public KV2103Operation {
public:
    RightCopy(MMF::Arena &arena, Reg dst, Reg src, Expr sourceLine, unsigned comment);
    KV_COPYABLE(RightCopy, KV2103Operation)
    Reg getSourceReg() const { return useReg(0); }
    Reg getDstReg() const { return defReg(0); }
    KV_OUT_STRING
};

// Constant 0 the value, definition 0 the destination.
class SetConst : public KV2103Operation {
public:
    // The part of the value the operation loads.
    enum PartLoad : uint32_t {
        partWhole = 0,      // the whole one-word value
        partHighLong = 1,   // the high word of a 64-bit integer
        partLowLong = 2,    // its low word
        partHighDouble = 3, // the high word of a double
        partLowDouble = 4,  // its low word
    };

    // The critical form (any register as destination) survives dead-code elimination.
    SetConst(MMF::Arena &arena, Reg dst, Type type, BankType bank, Expr value, Expr sourceLine,
             unsigned comment, bool critical);
    SetConst(const SetConst &other, MMF::Arena &arena)
        : KV2103Operation(other, arena), part_(other.part_) {}
    KV_COPY(SetConst)

    Type getDefType(int) const override { return Operation::getDefType(); }
    Reg getDstReg() const { return defReg(0); }
    Expr GetConstant() const { return constExpr(0); }
    void setPartLoad(PartLoad part) { part_ = part; }
    PartLoad getPartLoad() const { return part_; }
    KV_OUT_STRING

private:
    PartLoad part_ = partWhole;
};

} // namespace QOR::ICI::KV
