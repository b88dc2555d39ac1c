// The control transfers, calls, entry, return, inline assembly and pseudo definition: operand
// layouts, register masks and assembler texts.

#include "compiler/chip/Control.h"

#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/ExprTab.h"

#include <iterator>

namespace QOR::ICI::KV {

namespace {

constexpr bool kNoFlags = true;
constexpr Reg kFramePointer = ProcessorSpecificKV2103::regFramePointer;
constexpr Reg kStackPointer = ProcessorSpecificKV2103::regStackPointer;
constexpr unsigned kAddressMask = 4;
constexpr unsigned kGeneralMask = 2;
constexpr unsigned kAddressOrGeneralMask = 6;

constexpr const char *kConditions[] = {"if =0 ",  "if <>0 ", "if v> ",  "if v<= ",   "if v< ",
                                       "if v>= ", "if u< ",  "if u>= ", "if vtrue ", "if vfalse "};

const char *label(const ExprTab &table, Expr e) { return CheckString(table.getString(e)); }

const char *delayed(bool isDelayed) { return isDelayed ? "delayed " : ""; }

// The return registers present, in order, then the stack pointer: the definitions of the calls.
template <class Kind> void defineResults(Kind &call, Reg return1, Reg return2) {
    const int count = calcRetRegCount(int(return1), int(return2));
    if (count > 0)
        call.defReg(0) = return1;
    if (count > 1)
        call.defReg(1) = return2;
    call.defReg(count) = kStackPointer;
}

// A call's stack pointer definition, the last, is fixed when the call returns a value; every
// other definition takes the call's bank.
unsigned callDefMask(const KV2103Operation &call, int i) {
    if (call.numDefs() > 1 && i == call.numDefs() - 1)
        return maskFixed;
    return call.getRegMask();
}

} // namespace

Nop::Nop(MMF::Arena &arena, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opNop, sourceLine, comment, kNoFlags, false) {}

void Nop::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const { out << "nul"; }

RightNop::RightNop(MMF::Arena &arena, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opRightNop, sourceLine, comment, kNoFlags, false) {}

void RightNop::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << "nul";
}

Jump::Jump(MMF::Arena &arena, Expr target, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opJump, sourceLine, comment, kNoFlags, false) {
    constExpr(0) = target;
}

void Jump::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &table) const {
    out << delayed(isDelayed()) << "goto " << label(table, getAddress());
}

JumpReg::JumpReg(MMF::Arena &arena, Reg target, BankType bank, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opJumpReg, sourceLine, comment, kNoFlags, false) {
    setRegMask(bank);
    useReg(0) = target;
}

void JumpReg::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << delayed(isDelayed()) << "goto " << name(p, getAddressReg());
}

Branch::Branch(MMF::Arena &arena, BranchKind kind, Expr target, Expr, Expr sourceLine,
               unsigned comment)
    : KV2103Operation(arena, static_cast<unsigned short>(unsigned(opBranchEq) + kind), sourceLine,
                      comment, kNoFlags, true),
      kind_(kind) {
    constExpr(0) = target;
}

// The instruction generator makes only the ten conditions; another writes no condition.
void Branch::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &table) const {
    const char *condition = kind_ < std::size(kConditions) ? kConditions[kind_] : "";
    out << condition << delayed(isDelayed()) << "goto " << label(table, getExprTrue());
}

Call::Call(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg return1, Reg return2,
           Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opCall, 0, 0, calcRetRegCount(int(return1), int(return2)), 0,
                      sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    constExpr(0) = target;
    useReg(0) = kStackPointer;
    defineResults(*this, return1, return2);
}

Call::Call(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg return1, Reg return2,
           Reg argument, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opCall, 0, 1, calcRetRegCount(int(return1), int(return2)), 0,
                      sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    constExpr(0) = target;
    useReg(0) = argument;
    useReg(1) = kStackPointer;
    defineResults(*this, return1, return2);
}

unsigned Call::useRegMask(int i) const {
    return numUses() == 2 && i == 0 ? kGeneralMask : kAddressMask;
}

unsigned Call::defRegMask(int i) const { return callDefMask(*this, i); }

void Call::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &table) const {
    out << delayed(isDelayed()) << "call " << label(table, getAddress());
}

CallReg::CallReg(MMF::Arena &arena, Reg target, Type type, BankType bank, Reg return1, Reg return2,
                 Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opCallReg, 0, 0, calcRetRegCount(int(return1), int(return2)), 0,
                      sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    useReg(0) = target;
    useReg(1) = kStackPointer;
    defineResults(*this, return1, return2);
}

unsigned CallReg::defRegMask(int i) const { return callDefMask(*this, i); }

void CallReg::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << delayed(isDelayed()) << "call " << name(p, useReg(0));
}

CallPushPush::CallPushPush(MMF::Arena &arena, Expr target, Type type, BankType bank, Reg result,
                           Reg pushed1, Reg pushed2, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opCallPushPush, sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    constExpr(0) = target;
    useReg(0) = pushed1;
    useReg(1) = pushed2;
    useReg(2) = kStackPointer;
    defReg(0) = result;
    defReg(1) = kStackPointer;
}

unsigned CallPushPush::useRegMask(int i) const {
    return i == 2 ? kAddressMask : kAddressOrGeneralMask;
}

unsigned CallPushPush::defRegMask(int i) const { return i == 1 ? maskFixed : getRegMask(); }

// Always delayed: the two pushes fill its delay slots, each on a line of its own.
void CallPushPush::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    out << "delayed call " << label(table, getAddress()) << ";"
        << "\t"
        << "\npush " << name(p, useReg(0)) << ";"
        << "\t"
        << "\npush " << name(p, useReg(1));
}

Entry::Entry(MMF::Arena &arena, Expr frame, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opEntry, sourceLine, comment, kNoFlags, false) {
    setRegMask(kAddressMask);
    constExpr(0) = frame;
    defReg(0) = kFramePointer;
    defReg(1) = kStackPointer;
}

void Entry::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << "entry";
}

Return::Return(MMF::Arena &arena, Type type, BankType bank, Reg return1, Reg return2,
               Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opReturn, 0, calcRetRegCount(int(return1), int(return2)), 0, 0,
                      sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    useReg(0) = kFramePointer;
    useReg(1) = kStackPointer;
    const int count = calcRetRegCount(int(return1), int(return2));
    if (count > 0)
        useReg(2) = return1;
    if (count > 1)
        useReg(3) = return2;
}

unsigned Return::useRegMask(int i) const { return i < 2 ? kAddressMask : getRegMask(); }

void Return::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << delayed(isDelayed()) << "return";
}

KVAsmInline::KVAsmInline(MMF::Arena &arena, const std::string &text,
                         const std::vector<InlineAsmSubst> &substitutions, Expr sourceLine,
                         unsigned comment)
    : KV2103Operation(arena, opAsmInline, int(substitutions.size()), 0, 0, 0, sourceLine, comment,
                      false, false),
      text_(text.begin(), text.end(), arena),
      substitutions_(substitutions.begin(), substitutions.end(), arena) {
    for (std::size_t i = 0; i < substitutions.size(); ++i)
        constExpr(int(i)) = substitutions[i].value;
}

KVAsmInline::KVAsmInline(const KVAsmInline &other, MMF::Arena &arena)
    : KV2103Operation(other, arena), text_(other.text_.begin(), other.text_.end(), arena),
      substitutions_(other.substitutions_.begin(), other.substitutions_.end(), arena) {}

void KVAsmInline::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << text_;
}

Pseudo::Pseudo(MMF::Arena &arena, Reg reg, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, opPseudo, sourceLine, comment, kNoFlags, false) {
    defReg(0) = reg;
}

void Pseudo::outString(std::ostream &, ProcessorSpecific *, const ExprTab &) const {}

} // namespace QOR::ICI::KV
