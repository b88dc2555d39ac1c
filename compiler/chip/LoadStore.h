// The chip's loads, stores and address arithmetic: the left-half operations that move words
// between memory and registers or step an address register.
//
// None of them touches the flags. Four abstract bases fix the operand layouts (loads, loads that
// update their address register, stores, stores that update it); an updated address register is
// tied to the address it updates, so the allocator gives both one register and the text names it
// once.

#pragma once

#include "compiler/chip/KV2103Operation.h"

namespace QOR::ICI::KV {

// Definition 0 the loaded value; use 0, when the row has one, the address register.
class LoadOperation : public KV2103Operation {
public:
    // The code picks the table row that tells the constructor how many uses and definitions to
    // fill. Pass 0 as the address for a form that has no address register.
    LoadOperation(MMF::Arena &arena, unsigned short code, Reg address, Reg dst, Type type,
                  BankType bank, Expr sourceLine, unsigned comment);
    // Copies into the given arena through the base class alone, which is enough because this class
    // adds no fields; a field added here would have to be copied here too.
    LoadOperation(const LoadOperation &other, MMF::Arena &arena) : KV2103Operation(other, arena) {}

    // The index is ignored because the only register a load reads is its address.
    Type getUseType(int) const override { return typePointer; }
    // The qualified name is needed: this override takes an int and hides the base's form without
    // arguments, so a plain getDefType() would not compile here.
    Type getDefType(int) const override { return Operation::getDefType(); }
    // The text of this base is only an error message, so each concrete load brings its own.
    KV_OUT_STRING
};

// Definition 0 the loaded value, definition 1 the updated address register, use 0 the address.
class LoadModifyOperation : public KV2103Operation {
public:
    // Address is the register number before the access and updated the number after it. They are
    // separate arguments so that the old and new values can be told apart until registers are
    // allocated.
    LoadModifyOperation(MMF::Arena &arena, unsigned short code, Reg address, Reg updated, Reg dst,
                        Type type, BankType bank, Expr sourceLine, unsigned comment);
    LoadModifyOperation(const LoadModifyOperation &other, MMF::Arena &arena)
        : KV2103Operation(other, arena) {}

    Type getUseType(int) const override { return typePointer; }
    // Definition 0 has the type of the loaded value, while definition 1 is an address whatever was
    // loaded. Loading a float, for instance, gives a float and a pointer.
    Type getDefType(int i) const override { return i == 1 ? typePointer : Operation::getDefType(); }
    // Gives the definition that must share a register with the use, or -1 for no tie. Use 0 maps
    // to definition 1, and the method below maps definition 1 back to use 0; the two must stay
    // inverse.
    int correspondingDefIndex(int use) const override { return use == 0 ? 1 : -1; }
    // Definition 0, the loaded value, answers -1 and so may go to a register of its own.
    int correspondingUseIndex(int def) const override { return def == 1 ? 0 : -1; }
    KV_OUT_STRING
};

// Use 0 the address register when there is one; the stored value is the last use.
class StoreOperation : public KV2103Operation {
public:
    // An address of 0 selects the layout without an address register, so a form that needs one
    // must pass a non-zero register number.
    StoreOperation(MMF::Arena &arena, unsigned short code, Reg address, Reg value, Type type,
                   BankType bank, Expr sourceLine, unsigned comment);
    StoreOperation(const StoreOperation &other, MMF::Arena &arena)
        : KV2103Operation(other, arena) {}

    // With two uses, index 0 is the pointer and index 1 the value. With one use, index 0 equals
    // numUses() - 1 and gets the value's type, so no separate case is needed for a constant
    // address.
    Type getUseType(int i) const override {
        return i == numUses() - 1 ? getSourceType() : typePointer;
    }
    // Meaningful only with two uses; when the address is an expression, use 0 is the stored value.
    Reg getAddressReg() const { return useReg(0); }
    Reg getSourceReg() const { return useReg(numUses() - 1); }
    // A store of this kind keeps the type of its value as the operation's own type, which is why
    // the constructor hands the type on to the base.
    Type getSourceType() const { return Operation::getDefType(); }
    KV_OUT_STRING
};

// Use 0 the stored value, use 1 the address register, definition 0 the updated address.
class StoreModifyAddress : public KV2103Operation {
public:
    // The parameters run address, updated, value, but the slots do not: the value goes to use 0
    // and the address to use 1.
    StoreModifyAddress(MMF::Arena &arena, unsigned short code, Reg address, Reg updated, Reg value,
                       Type type, BankType bank, Expr sourceLine, unsigned comment);
    StoreModifyAddress(const StoreModifyAddress &other, MMF::Arena &arena)
        : KV2103Operation(other, arena) {}

    // Compares with a fixed index, not with the last use as StoreOperation does, because here the
    // pointer is the last use.
    Type getUseType(int i) const override { return i == 1 ? typePointer : getSourceType(); }
    // The operation's own type describes the stored value, so definition 0 needs this override to
    // count as a pointer.
    Type getDefType(int i) const override { return i == 0 ? typePointer : getSourceType(); }
    // The pairing is the mirror of LoadModifyOperation's: use 1 goes with definition 0. Copying
    // the load's indexes here would tie the stored value to the new address.
    int correspondingDefIndex(int use) const override { return use == 1 ? 0 : -1; }
    int correspondingUseIndex(int def) const override { return def == 0 ? 1 : -1; }
    // Use 0 is right only for this family; in StoreOperation the value is the last use.
    Reg getSourceReg() const { return useReg(0); }
    Type getSourceType() const { return Operation::getDefType(); }
    KV_OUT_STRING
};

// d = [a]
class LoadReg : public LoadOperation {
public:
    // The load has no constant operand, so the base constructor does all the work and the body is
    // empty.
    LoadReg(MMF::Arena &arena, Reg address, Reg dst, Type type, BankType bank, Expr sourceLine,
            unsigned comment)
        : LoadOperation(arena, opLoadReg, address, dst, type, bank, sourceLine, comment) {}
    KV_COPYABLE(LoadReg, LoadOperation)
    KV_OUT_STRING
};

// d = [address]
class LoadConst : public LoadOperation {
public:
    // Takes the address as an expression; there is no register parameter because the base is told
    // 0.
    LoadConst(MMF::Arena &arena, Expr address, Reg dst, Type type, BankType bank, Expr sourceLine,
              unsigned comment);
    KV_COPYABLE(LoadConst, LoadOperation)
    Expr getAddress() const { return constExpr(0); }
    KV_OUT_STRING
};

// d = [a + offset], the second generation's form
class LoadRegOffset05 : public LoadOperation {
public:
    // The address register is only read, and the offset does not change it; LoadRegOffsetIncr is
    // the form that keeps the sum.
    LoadRegOffset05(MMF::Arena &arena, Reg address, Expr offset, Reg dst, Type type, BankType bank,
                    Expr sourceLine, unsigned comment);
    KV_COPYABLE(LoadRegOffset05, LoadOperation)
    Expr getOffset() const { return constExpr(0); }
    KV_OUT_STRING
};

// d = [a++] and d = [--a].
#define KV_LOAD_MODIFY_KIND(Class, code)                                                           \
    class Class : public LoadModifyOperation {                                                     \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg address, Reg updated, Reg dst, Type type, BankType bank,      \
              Expr sourceLine, unsigned comment)                                                   \
            : LoadModifyOperation(arena, code, address, updated, dst, type, bank, sourceLine,      \
                                  comment) {}                                                      \
        KV_COPYABLE(Class, LoadModifyOperation)                                                    \
        KV_OUT_STRING                                                                              \
    };

// The two classes differ only in their code and text. Whether the step comes before or after the
// access shows in outString and not in the operands.
KV_LOAD_MODIFY_KIND(LoadRegIncr, opLoadRegIncr)
KV_LOAD_MODIFY_KIND(LoadRegDecr, opLoadRegDecr)
#undef KV_LOAD_MODIFY_KIND

// d = [a += offset]
class LoadRegOffsetIncr : public LoadModifyOperation {
public:
    // The offset must be supplied apart from the updated register: the first is the amount of the
    // step, the second the number that receives the sum.
    LoadRegOffsetIncr(MMF::Arena &arena, Reg address, Reg updated, Expr offset, Reg dst, Type type,
                      BankType bank, Expr sourceLine, unsigned comment);
    KV_COPYABLE(LoadRegOffsetIncr, LoadModifyOperation)
    Expr getOffset() const { return constExpr(0); }
    KV_OUT_STRING
};

// [a] = v
class StoreReg : public StoreOperation {
public:
    // The address must not be 0, since the base would take that as no address register and put the
    // value into use 0.
    StoreReg(MMF::Arena &arena, Reg address, Reg value, Type type, BankType bank, Expr sourceLine,
             unsigned comment)
        : StoreOperation(arena, opStoreReg, address, value, type, bank, sourceLine, comment) {}
    KV_COPYABLE(StoreReg, StoreOperation)
    KV_OUT_STRING
};

// [address] = v
class StoreConst : public StoreOperation {
public:
    // No address register takes part, so the stored value is the only use and getUseType(0)
    // returns its type.
    StoreConst(MMF::Arena &arena, Expr address, Reg value, Type type, BankType bank,
               Expr sourceLine, unsigned comment);
    KV_COPYABLE(StoreConst, StoreOperation)
    Expr getAddress() const { return constExpr(0); }
    KV_OUT_STRING
};

// [a + offset] = v, the second generation's form
class StoreRegOffset05 : public StoreOperation {
public:
    // The address stays use 0 and the value use 1, as in StoreReg; the offset takes no register
    // slot.
    StoreRegOffset05(MMF::Arena &arena, Reg address, Expr offset, Reg value, Type type,
                     BankType bank, Expr sourceLine, unsigned comment);
    KV_COPYABLE(StoreRegOffset05, StoreOperation)
    Expr getOffset() const { return constExpr(0); }
    KV_OUT_STRING
};

// [a++] = v and [--a] = v.
#define KV_STORE_MODIFY_KIND(Class, code)                                                          \
    class Class : public StoreModifyAddress {                                                      \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg address, Reg updated, Reg value, Type type, BankType bank,    \
              Expr sourceLine, unsigned comment)                                                   \
            : StoreModifyAddress(arena, code, address, updated, value, type, bank, sourceLine,     \
                                 comment) {}                                                       \
        KV_COPYABLE(Class, StoreModifyAddress)                                                     \
        KV_OUT_STRING                                                                              \
    };

// These inherit the layout with the value first, so code that handles them must not read use 0 as
// the address, as it may for StoreReg.
KV_STORE_MODIFY_KIND(StoreRegIncr, opStoreRegIncr)
KV_STORE_MODIFY_KIND(StoreRegDecr, opStoreRegDecr)
#undef KV_STORE_MODIFY_KIND

// [a += offset] = v
class StoreRegOffsetIncr : public StoreModifyAddress {
public:
    // The address register changes here, so later users of the stepped address must refer to
    // updated and not to address.
    StoreRegOffsetIncr(MMF::Arena &arena, Reg address, Reg updated, Expr offset, Reg value,
                       Type type, BankType bank, Expr sourceLine, unsigned comment);
    KV_COPYABLE(StoreRegOffsetIncr, StoreModifyAddress)
    Expr getOffset() const { return constExpr(0); }
    KV_OUT_STRING
};

// d = s + 1 and d = s - 1 on an address register; use 0 is tied to definition 0.
#define KV_ADDRESS_STEP_KIND(Class)                                                                \
    class Class : public KV2103Operation {                                                         \
    public:                                                                                        \
        Class(MMF::Arena &arena, Reg dst, Reg src, Type type, Expr sourceLine, unsigned comment);  \
        KV_COPYABLE(Class, KV2103Operation)                                                        \
        unsigned useRegMask(int) const override { return 4; }                                      \
        unsigned defRegMask(int) const override { return 4; }                                      \
        int correspondingDefIndex(int use) const override { return use == 0 ? 0 : -1; }            \
        int correspondingUseIndex(int def) const override { return def == 0 ? 0 : -1; }            \
        KV_OUT_STRING                                                                              \
    };

// The mask 4 is the type of bank 1, the address registers, so both operands are held to that bank.
// Use 0 and definition 0 point at each other, because the text can name just one register.
KV_ADDRESS_STEP_KIND(AddrIncr)
KV_ADDRESS_STEP_KIND(AddrDecr)
#undef KV_ADDRESS_STEP_KIND

// d = s + constant and d = s - constant on address registers.
class AddConst : public KV2103Operation {
public:
    // There is no tie between source and target, so this form can leave the source register
    // intact, which AddrIncr and AddrDecr cannot.
    AddConst(MMF::Arena &arena, Reg dst, Reg src, Expr constant, Expr sourceLine, unsigned comment);
    KV_COPYABLE(AddConst, KV2103Operation)
    Type getUseType(int) const override { return typePointer; }
    // The result is an address whatever type the operation itself carries.
    Type getDefType(int) const override { return typePointer; }
    KV_OUT_STRING
};

// Declares the pointer types itself because its constructor, unlike that of AddConst, passes no
// type to the base.
class SubConst : public KV2103Operation {
public:
    SubConst(MMF::Arena &arena, Reg dst, Reg src, Expr constant, Expr sourceLine, unsigned comment);
    KV_COPYABLE(SubConst, KV2103Operation)
    Type getUseType(int) const override { return typePointer; }
    Type getDefType(int) const override { return typePointer; }
    Reg getSourceReg() const { return useReg(0); }
    Reg getDstReg() const { return defReg(0); }
    Expr GetConstant() const { return constExpr(0); }
    KV_OUT_STRING
};

} // namespace QOR::ICI::KV
