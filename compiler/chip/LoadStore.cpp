// The loads, stores and address steps: operand layouts and assembler texts.

#include "compiler/chip/LoadStore.h"

#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::KV {

namespace {

// Loads and stores leave the flags; a load's own mask is every bank but the control registers.
constexpr bool kNoFlags = true;
// The value 511 sets bits 0 to 8, so it takes in the bank types 4, 2, 8 and 16 that
// getRegisterBankType returns; the control bank's type is 512, the next bit up, and stays out.
constexpr BankType kLoadMask = 511;

// "ошибка: абстрактная операция загрузки" in the Windows-1251 code page.
constexpr const char *kAbstractLoad = "\xEE\xF8\xE8\xE1\xEA\xE0\x3A\x20\xE0\xE1\xF1\xF2\xF0\xE0"
                                      "\xEA\xF2\xED\xE0\xFF\x20\xEE\xEF\xE5\xF0\xE0\xF6\xE8\xFF"
                                      "\x20\xE7\xE0\xE3\xF0\xF3\xE7\xEA\xE8";
constexpr const char *kAbstractStore = "error: abstract store operation";

// The offset of a load, which passes through CheckString, and of a store, which does not.
const char *loadOffset(const ExprTab &table, Expr e) { return CheckString(table.getString(e)); }
const char *storeOffset(const ExprTab &table, Expr e) { return table.getString(e); }

} // namespace

LoadOperation::LoadOperation(MMF::Arena &arena, unsigned short code, Reg address, Reg dst, Type,
                             BankType, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false) {
    // The bank argument goes unread here: whichever bank the caller names, a load gets this fixed
    // mask, whereas the two store bases keep the bank they are given.
    setRegMask(kLoadMask);
    // The table row for the code, not the address argument, decides which operand slots are
    // filled, so a subclass must pass a code whose row fits the operands it means to have.
    const AsmOpDetails &row = asmOpDetails[code];
    if (row.numUses() > 0)
        useReg(0) = address;
    defReg(0) = dst;
    // With two definitions in the row, the address is recorded again as definition 1 under the
    // same register number as use 0. LoadModifyOperation takes a separate number for the updated
    // address instead.
    if (row.numDefs() == 2)
        defReg(1) = address;
}

void LoadOperation::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    // This text appears only for a load whose class supplies no outString of its own; it goes into
    // the same stream as the assembler text and does not stop the output.
    out << kAbstractLoad;
}

LoadModifyOperation::LoadModifyOperation(MMF::Arena &arena, unsigned short code, Reg address,
                                         Reg updated, Reg dst, Type, BankType, Expr sourceLine,
                                         unsigned comment)
    : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false) {
    setRegMask(kLoadMask);
    // The slots are filled without looking at the table row, so the code must be one with a use
    // and two definitions. The address and its updated value may carry different numbers here; the
    // index methods in the header tie them.
    useReg(0) = address;
    defReg(0) = dst;
    defReg(1) = updated;
}

void LoadModifyOperation::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << kAbstractLoad;
}

StoreOperation::StoreOperation(MMF::Arena &arena, unsigned short code, Reg address, Reg value,
                               Type type, BankType bank, Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    // Address 0 means that there is no address register. The value then moves down to use 0, which
    // keeps it the last use in both layouts, as getUseType and getSourceReg expect.
    if (address == 0) {
        useReg(0) = value;
    } else {
        useReg(0) = address;
        useReg(1) = value;
    }
}

void StoreOperation::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << kAbstractStore;
}

StoreModifyAddress::StoreModifyAddress(MMF::Arena &arena, unsigned short code, Reg address,
                                       Reg updated, Reg value, Type type, BankType bank,
                                       Expr sourceLine, unsigned comment)
    : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false, type) {
    setRegMask(bank);
    // The order is the reverse of StoreOperation's: the value comes first and the address second.
    // The type, tie and text methods of this family rely on these positions, so they must change
    // together.
    useReg(0) = value;
    useReg(1) = address;
    // The updated address is the one result of the store; the value is only read.
    defReg(0) = updated;
}

void StoreModifyAddress::outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const {
    out << kAbstractStore;
}

void LoadReg::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    // Operands are read back by slot, so this line depends on the layout set by the LoadOperation
    // constructor: definition 0 is the target and use 0 the address.
    out << name(p, defReg(0)) << " = [" << name(p, useReg(0)) << "]";
}

LoadConst::LoadConst(MMF::Arena &arena, Expr address, Reg dst, Type type, BankType bank,
                     Expr sourceLine, unsigned comment)
    : LoadOperation(arena, opLoadConst, 0, dst, type, bank, sourceLine, comment) {
    // Constant slot 0 holds the whole address here, while in the offset forms the same slot holds
    // the offset. It is filled after the base constructor has set up the operation.
    constExpr(0) = address;
}

void LoadConst::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    out << name(p, defReg(0)) << " = [" << expr2str(getAddress(), table) << "]";
}

LoadRegOffset05::LoadRegOffset05(MMF::Arena &arena, Reg address, Expr offset, Reg dst, Type type,
                                 BankType bank, Expr sourceLine, unsigned comment)
    : LoadOperation(arena, opLoadRegOffset05, address, dst, type, bank, sourceLine, comment) {
    constExpr(0) = offset;
}

void LoadRegOffset05::outString(std::ostream &out, ProcessorSpecific *p,
                                const ExprTab &table) const {
    // The plus sign has no spaces around it in a load, while the matching store writes " + ". Text
    // comparisons must allow for the difference.
    out << name(p, defReg(0)) << " = [" << name(p, useReg(0)) << "+"
        << loadOffset(table, getOffset()) << "]";
}

void LoadRegIncr::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    // Only the old address is named. The updated one, definition 1, is tied to use 0 and so has
    // the same register once allocation is done.
    out << name(p, defReg(0)) << " = [" << name(p, useReg(0)) << "++]";
}

void LoadRegDecr::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    // The minus signs stand before the register because the address is stepped before the access;
    // in the increment form the plus signs follow it, for a step after the access.
    out << name(p, defReg(0)) << " = [--" << name(p, useReg(0)) << "]";
}

LoadRegOffsetIncr::LoadRegOffsetIncr(MMF::Arena &arena, Reg address, Reg updated, Expr offset,
                                     Reg dst, Type type, BankType bank, Expr sourceLine,
                                     unsigned comment)
    : LoadModifyOperation(arena, opLoadRegOffsetIncr, address, updated, dst, type, bank, sourceLine,
                          comment) {
    // The offset is the step itself: it is added to the address register, and the sum is kept as
    // definition 1.
    constExpr(0) = offset;
}

void LoadRegOffsetIncr::outString(std::ostream &out, ProcessorSpecific *p,
                                  const ExprTab &table) const {
    out << name(p, defReg(0)) << " = [" << name(p, useReg(0))
        << "+=" << loadOffset(table, getOffset()) << "]";
}

void StoreReg::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    // Both getters rest on the two-use layout, with the address in use 0 and the value in use 1.
    out << "[" << name(p, getAddressReg()) << "] = " << name(p, getSourceReg());
}

StoreConst::StoreConst(MMF::Arena &arena, Expr address, Reg value, Type type, BankType bank,
                       Expr sourceLine, unsigned comment)
    : StoreOperation(arena, opStoreConst, 0, value, type, bank, sourceLine, comment) {
    constExpr(0) = address;
}

void StoreConst::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    // getSourceReg finds the value in use 0 here, because the last use is also the first.
    // getAddressReg would return that same register, so the address is taken from getAddress.
    out << "[" << expr2str(getAddress(), table) << "] = " << name(p, getSourceReg());
}

StoreRegOffset05::StoreRegOffset05(MMF::Arena &arena, Reg address, Expr offset, Reg value,
                                   Type type, BankType bank, Expr sourceLine, unsigned comment)
    : StoreOperation(arena, opStoreRegOffset05, address, value, type, bank, sourceLine, comment) {
    constExpr(0) = offset;
}

void StoreRegOffset05::outString(std::ostream &out, ProcessorSpecific *p,
                                 const ExprTab &table) const {
    // The offset goes out through storeOffset, without the CheckString step that the load form
    // has.
    out << "[" << name(p, getAddressReg()) << " + " << storeOffset(table, getOffset())
        << "] = " << name(p, getSourceReg());
}

void StoreRegIncr::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    // The address is use 1 in this family. Reading use 0, as the loads do, would print the stored
    // value inside the brackets.
    out << "[" << name(p, useReg(1)) << "++] = " << name(p, getSourceReg());
}

void StoreRegDecr::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {
    out << "[--" << name(p, useReg(1)) << "] = " << name(p, getSourceReg());
}

StoreRegOffsetIncr::StoreRegOffsetIncr(MMF::Arena &arena, Reg address, Reg updated, Expr offset,
                                       Reg value, Type type, BankType bank, Expr sourceLine,
                                       unsigned comment)
    : StoreModifyAddress(arena, opStoreRegOffsetIncr, address, updated, value, type, bank,
                         sourceLine, comment) {
    constExpr(0) = offset;
}

void StoreRegOffsetIncr::outString(std::ostream &out, ProcessorSpecific *p,
                                   const ExprTab &table) const {
    // The text shows the old address and the offset but not definition 0, which the tie places in
    // the same register as use 1.
    out << "[" << name(p, useReg(1)) << " += " << storeOffset(table, getOffset())
        << "] = " << name(p, getSourceReg());
}

// Defines the constructor and the text of one step class. The text names only the definition, as
// in "d++", which is enough because use 0 is tied to it; the operation has no constant slot to
// fill, since the step is part of the code.
#define KV_ADDRESS_STEP_DEFINITION(Class, code, step)                                              \
    Class::Class(MMF::Arena &arena, Reg dst, Reg src, Type type, Expr sourceLine,                  \
                 unsigned comment)                                                                 \
        : KV2103Operation(arena, code, sourceLine, comment, kNoFlags, false, type) {               \
        useReg(0) = src;                                                                           \
        defReg(0) = dst;                                                                           \
    }                                                                                              \
    void Class::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &) const {        \
        out << name(p, defReg(0)) << step;                                                         \
    }

KV_ADDRESS_STEP_DEFINITION(AddrIncr, opAddrIncr, "++")
KV_ADDRESS_STEP_DEFINITION(AddrDecr, opAddrDecr, "--")

AddConst::AddConst(MMF::Arena &arena, Reg dst, Reg src, Expr constant, Expr sourceLine,
                   unsigned comment)
    : KV2103Operation(arena, opAddConst, sourceLine, comment, kNoFlags, false, typePointer) {
    // The constant is kept as an expression and turned into text only in outString, through the
    // table passed there.
    constExpr(0) = constant;
    useReg(0) = src;
    defReg(0) = dst;
}

void AddConst::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    // Unlike the step operations, this prints both registers, because the class declares no tie
    // and the target may differ from the source.
    out << name(p, defReg(0)) << " = " << name(p, useReg(0)) << " + "
        << expr2str(constExpr(0), table);
}

SubConst::SubConst(MMF::Arena &arena, Reg dst, Reg src, Expr constant, Expr sourceLine,
                   unsigned comment)
    : KV2103Operation(arena, opSubConst, sourceLine, comment, kNoFlags, false) {
    // The constant is stored as given and not negated; the minus sign comes from outString, so a
    // constant whose text is 4 prints as "d = s - 4".
    constExpr(0) = constant;
    useReg(0) = src;
    defReg(0) = dst;
}

void SubConst::outString(std::ostream &out, ProcessorSpecific *p, const ExprTab &table) const {
    out << name(p, getDstReg()) << " = " << name(p, getSourceReg()) << " - "
        << expr2str(GetConstant(), table);
}

} // namespace QOR::ICI::KV
