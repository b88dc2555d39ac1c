// The chip's control transfers, calls, entry and return, inline assembly and the pseudo
// definition.
//
// Jumps, branches and calls have delay slots: the scheduler may move earlier instructions into
// the words after them and then marks them delayed, which their text says. A call changes the
// stack pointer; the entry defines the frame and stack pointers, the return reads them. A return
// register 0 is absent. Inline assembly is kept as its text, with one constant per substitution
// so that the passes rewriting constants reach them; it counts as changing the flags.

#pragma once

#include "compiler/chip/KV2103Operation.h"

#include <string>
#include <vector>

namespace QOR::ICI::KV {

// The branch conditions, operation code opBranchEq + kind.
enum BranchKind : uint32_t {
    branchZero = 0,       // "if =0 "
    branchNotZero = 1,    // "if <>0 "
    branchGreater = 2,    // "if v> "
    branchNotGreater = 3, // "if v<= "
    branchLess = 4,       // "if v< "
    branchNotLess = 5,    // "if v>= "
    branchBelow = 6,      // "if u< "
    branchNotBelow = 7,   // "if u>= "
    branchOverflow = 8,   // "if vtrue "
    branchNoOverflow = 9, // "if vfalse "
};

// "nul" in the left half, and in the right half.
class Nop : public KV2103Operation {
public:
    Nop(MMF::Arena &arena, Expr sourceLine, unsigned comment);
    KV_COPYABLE(Nop, KV2103Operation)
    KV_OUT_STRING
};

class RightNop : public KV2103Operation {
public:
    RightNop(MMF::Arena &arena, Expr sourceLine, unsigned comment);
    KV_COPYABLE(RightNop, KV2103Operation)
    KV_OUT_STRING
};

// goto label (constant 0).
class Jump : public KV2103Operation {
public:
    Jump(MMF::Arena &arena, Expr target, Expr sourceLine, unsigned comment);
    KV_COPYABLE(Jump, KV2103Operation)
    int getMaxDelayed() const override { return 2; }
    Expr getAddress() const { return constExpr(0); }
    KV_OUT_STRING
};

// goto register (use 0), of the bank given.
class JumpReg : public KV2103Operation {
public:
    JumpReg(MMF::Arena &arena, Reg target, BankType bank, Expr sourceLine, unsigned comment);
    KV_COPYABLE(JumpReg, KV2103Operation)
    int getMaxDelayed() const override { return 3; }
    Type getUseType(int) const override { return typePointer; }
    Reg getAddressReg() const { return useReg(0); }
    KV_OUT_STRING
};

// if condition goto label (constant 0); it reads the flags. The fall-through is not kept.
class Branch : public KV2103Operation {
public:
    Branch(MMF::Arena &arena, BranchKind kind, Expr target, Expr fallThrough, Expr sourceLine,
           unsigned comment);
    Branch(const Branch &other, MMF::Arena &arena)
        : KV2103Operation(other, arena), kind_(other.kind_) {}
    KV_COPY(Branch)
    int getMaxDelayed() const override { return 2; }
    BranchKind GetCondition() const { return kind_; }
    Expr getExprTrue() const { return constExpr(0); }
    KV_OUT_STRING

private:
    BranchKind kind_;
};

// call label (constant 0). Uses [the argument register], the stack pointer; defines [the return
// registers], the stack pointer.
class Call : public KV2103Operation {
public:
    Call(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg return1, Reg return2,
         Expr sourceLine, unsigned comment);
    Call(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg return1, Reg return2,
         Reg argument, Expr sourceLine, unsigned comment);
    KV_COPYABLE(Call, KV2103Operation)
    int getMaxDelayed() const override { return 2; }
    unsigned useRegMask(int i) const override;
    unsigned defRegMask(int i) const override;
    Expr getAddress() const { return constExpr(0); }
    KV_OUT_STRING
};

// call register: uses the target, the stack pointer; defines [the return registers], the stack
// pointer.
class CallReg : public KV2103Operation {
public:
    CallReg(MMF::Arena &arena, Reg target, Type type, BankType bank, Reg return1, Reg return2,
            Expr sourceLine, unsigned comment);
    KV_COPYABLE(CallReg, KV2103Operation)
    int getMaxDelayed() const override { return 3; }
    unsigned defRegMask(int i) const override;
    KV_OUT_STRING
};

// A delayed call of a label whose two delay slots push two registers: uses the pushed registers
// and the stack pointer, defines the return register and the stack pointer.
class CallPushPush : public KV2103Operation {
public:
    CallPushPush(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg result, Reg pushed1,
                 Reg pushed2, Expr sourceLine, unsigned comment);
    KV_COPYABLE(CallPushPush, KV2103Operation)
    unsigned useRegMask(int i) const override;
    unsigned defRegMask(int i) const override;
    Expr getAddress() const { return constExpr(0); }
    KV_OUT_STRING
};

// The function's entry: constant 0 the frame size; defines the frame and stack pointers.
class Entry : public KV2103Operation {
public:
    Entry(MMF::Arena &arena, Expr frame, Expr sourceLine, unsigned comment);
    KV_COPYABLE(Entry, KV2103Operation)
    unsigned defRegMask(int) const override { return getRegMask(); }
    KV_OUT_STRING
};

// The function's return: uses the frame and stack pointers and [the return registers].
class Return : public KV2103Operation {
public:
    Return(MMF::Arena &arena, Type type, BankType bank, Reg return1, Reg return2, Expr sourceLine,
           unsigned comment);
    KV_COPYABLE(Return, KV2103Operation)
    unsigned useRegMask(int i) const override;
    KV_OUT_STRING
};

// Inline assembly: its text and substitutions, constant i the expression of substitution i.
class KVAsmInline : public KV2103Operation {
public:
    using SubstTable = std::vector<InlineAsmSubst, MMF::Allocator<InlineAsmSubst, MMF::Arena>>;

    KVAsmInline(MMF::Arena &arena, const std::string &text,
                const std::vector<InlineAsmSubst> &substitutions, Expr sourceLine,
                unsigned comment);
    // The copy's text and table live in the new arena.
    KVAsmInline(const KVAsmInline &other, MMF::Arena &arena);
    KV_COPY(KVAsmInline)
    std::string getText() const { return std::string(text_.begin(), text_.end()); }
    const SubstTable *getSubstTable() const { return &substitutions_; }
    KV_OUT_STRING

private:
    using Text = std::basic_string<char, std::char_traits<char>, MMF::Allocator<char, MMF::Arena>>;

    Text text_;
    SubstTable substitutions_;
};

// Defines a register bound to a variable, so that the copy out of it reads a defined value; it
// writes no text.
class Pseudo : public KV2103Operation {
public:
    Pseudo(MMF::Arena &arena, Reg reg, Expr sourceLine, unsigned comment);
    KV_COPYABLE(Pseudo, KV2103Operation)
    KV_OUT_STRING
};

} // namespace QOR::ICI::KV
