// The chip generator's loads and stores: accesses through a base register and a constant offset
// or through a base and an index register, the pseudo-register variables that stand for chip
// registers, and the bit fields of memory specs.
//
// The first generation addresses memory only through an address register (plain, post-incremented
// or modified by a constant) or a constant address, so a base and an offset go through a copy of
// the base that may be modified; the second generation (kind 4) also has the form base + constant,
// which leaves the base as it is. The KV2104 (kind 3) takes the first generation's forms. A
// two-word value keeps its low word at the lower address.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"

#include <functional>
#include <string>

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankAddressGeneral = 6;
constexpr BankType bankAny = 1023;
constexpr uint32_t accessLoad = 1, accessStore = 2;
constexpr OperationKind kindSecondGeneration = 4;
// The count types of the bit-field shifts: int when a field is taken out, unsigned int when one
// is merged in.
constexpr Type countInt = 1, countUnsigned = 2;

} // namespace

const InstGenerator_KV2103::PseudoRegVar *
InstGenerator_KV2103::pseudoVariable(Spec spec, Type type, Reg base, Expr offset,
                                     uint32_t access) const {
    if (spec != 0 || base != 0 || offset == 0)
        return nullptr;
    const ExprTab &table = exprTab();
    if (!table.isLabel(offset) || table.isBlockLabel(offset))
        return nullptr;
    auto found = pseudoRegs.find(table.getLabel(offset));
    if (found == pseudoRegs.end() || found->second.type != type ||
        (found->second.access & access) == 0)
        return nullptr;
    return &found->second;
}

// Each read of the register is preceded by a Pseudo, so that data flow sees the register defined
// there; the copies are volatile whatever the access asked.
bool InstGenerator_KV2103::loadSpecVar(Spec spec, Type type, Reg dst, Reg base, Expr offset,
                                       Expr src, unsigned comment) const {
    const PseudoRegVar *variable = pseudoVariable(spec, type, base, offset, accessLoad);
    if (variable == nullptr)
        return false;
    auto read = [&](Reg physical, Reg d, Type copyType) {
        generateInstruction(make<Pseudo>(physical, src, comment));
        Operation *copy =
            make<CopyFromPvar>(d, physical, copyType, bankAddressGeneral, src, comment);
        copy->setVolatile(true);
        generateInstruction(copy);
    };
    if (sizeOf(type) == 1) {
        read(variable->reg, mapReg(dst), type);
    } else {
        Reg low = 0, high = 0, first = 0, second = 0;
        mapReg2(dst, low, high);
        processor->getRegs32FromReg(variable->reg, first, second);
        read(first, low, typeUnsignedInt);
        if (high != 0)
            read(second, high, typeUnsignedInt);
    }
    return true;
}

bool InstGenerator_KV2103::storeSpecVar(Spec spec, Type type, Reg value, Reg base, Expr offset,
                                        Expr src, unsigned comment) const {
    const PseudoRegVar *variable = pseudoVariable(spec, type, base, offset, accessStore);
    if (variable == nullptr)
        return false;
    auto write = [&](Reg physical, Reg s, Type copyType) {
        Operation *copy = make<CopyToPvar>(physical, s, copyType, bankAny, src, comment, false);
        copy->setVolatile(true);
        generateInstruction(copy);
    };
    if (sizeOf(type) == 1) {
        write(variable->reg, mapReg(value), type);
    } else {
        Reg low = 0, high = 0, first = 0, second = 0;
        mapReg2(value, low, high);
        processor->getRegs32FromReg(variable->reg, first, second);
        write(first, low, typeUnsignedInt);
        if (high != 0)
            write(second, high, typeUnsignedInt);
    }
    return true;
}

// base + offset, or the offset alone without a base, in a fresh address register.
Reg InstGenerator_KV2103::wordAddress(Reg base, Expr offset, bool markVolatile, Expr src,
                                      unsigned comment) const {
    Reg t = getNewRegister(bankAddressGeneral);
    auto emit = [&](Operation *op) {
        op->setVolatile(markVolatile);
        generateInstruction(op);
    };
    if (base == 0) {
        emit(make<SetConst>(t, typePointer, bankAddressGeneral, offset, src, comment, false));
    } else {
        emit(make<LeftCopy>(t, mapReg(base), typePointer, bankAddressGeneral, src, comment));
        if (offset != 0)
            emit(make<AddConst>(t, t, offset, src, comment));
    }
    return t;
}

// The offset of a two-word value's high word: offset + 1, folded in the base's type.
Expr InstGenerator_KV2103::highWordOffset(Type baseType, Expr offset) const {
    Expr one = number(1);
    if (offset == 0)
        return one;
    TypesTable *types = processor->getTypesTable();
    const Type sumType = baseType != 0 && baseType < types->getNumTypes() ? baseType : typePointer;
    Expr sum = exprTab().calculateSum(offset, one, types->getType(sumType));
    if (sum == 0)
        internalError("the high word of a two-word value at offset " + expr2str(offset, exprTab()));
    return sum;
}

// The instruction kinds of one direction of access: each makes the access of the register at
// its address form.
struct InstGenerator_KV2103::AccessForms {
    std::function<Operation *(Expr address, Reg reg, Type type)> constant;
    std::function<Operation *(Reg address, Reg reg, Type type)> plain;
    std::function<Operation *(Reg address, Reg reg, Type type)> postIncrement;
    std::function<Operation *(Reg address, Expr offset, Reg reg, Type type)> modified;
    std::function<Operation *(Reg address, Expr offset, Reg reg, Type type)> offset05;
};

// The access of reg at base + offset (the offset alone without a base). The accesses are marked
// with isVolatile, the address set-up only when markSetUp is set.
void InstGenerator_KV2103::accessRegOffset(const AccessForms &forms, Type type, Reg reg,
                                           Type baseType, Reg base, Expr offset, bool markSetUp,
                                           bool isVolatile, Expr src, unsigned comment) const {
    auto access = [&](Operation *op) {
        op->setVolatile(isVolatile);
        generateInstruction(op);
    };
    const bool secondGeneration = generatorType() == kindSecondGeneration;
    if (sizeOf(type) == 1) {
        Reg r = mapReg(reg);
        if (base == 0) {
            access(forms.constant(offset, r, type));
        } else if (offset == 0) {
            access(forms.plain(mapReg(base), r, type));
        } else if (secondGeneration) {
            access(forms.offset05(mapReg(base), offset, r, type));
        } else {
            Reg t = getNewRegister(bankAddressGeneral);
            Operation *copy =
                make<LeftCopy>(t, mapReg(base), typePointer, bankAddressGeneral, src, comment);
            copy->setVolatile(markSetUp && isVolatile);
            generateInstruction(copy);
            access(forms.modified(t, offset, r, type));
            returnReg(t);
        }
        return;
    }
    Reg low = 0, high = 0;
    mapReg2(reg, low, high);
    if (!secondGeneration) {
        Reg t = wordAddress(base, offset, markSetUp && isVolatile, src, comment);
        access(forms.postIncrement(t, low, typeUnsignedInt));
        access(forms.plain(t, high, typeUnsignedInt));
        returnReg(t);
        return;
    }
    Expr offset1 = highWordOffset(baseType, offset);
    if (base == 0) {
        access(forms.constant(offset, low, typeUnsignedInt));
        access(forms.constant(offset1, high, typeUnsignedInt));
        return;
    }
    Reg b = mapReg(base);
    if (offset == 0)
        access(forms.plain(b, low, typeUnsignedInt));
    else
        access(forms.offset05(b, offset, low, typeUnsignedInt));
    access(forms.offset05(b, offset1, high, typeUnsignedInt));
}

InstIterator InstGenerator_KV2103::loadRegOffset(Spec spec, Type type, Reg dst, Type baseType,
                                                 Reg base, Expr offset, Expr src, bool isVolatile,
                                                 unsigned comment) const {
    if (loadSpecVar(spec, type, dst, base, offset, src, comment))
        return getIter();
    const BankType bank = bankAddressGeneral;
    const AccessForms loads{
        [&](Expr address, Reg d, Type t) -> Operation * {
            return make<LoadConst>(address, d, t, bank, src, comment);
        },
        [&](Reg a, Reg d, Type t) -> Operation * {
            return make<LoadReg>(a, d, t, bank, src, comment);
        },
        [&](Reg a, Reg d, Type t) -> Operation * {
            return make<LoadRegIncr>(a, a, d, t, bank, src, comment);
        },
        [&](Reg a, Expr o, Reg d, Type t) -> Operation * {
            return make<LoadRegOffsetIncr>(a, a, o, d, t, bank, src, comment);
        },
        [&](Reg a, Expr o, Reg d, Type t) -> Operation * {
            return make<LoadRegOffset05>(a, o, d, t, bank, src, comment);
        },
    };
    accessRegOffset(loads, type, dst, baseType, base, offset, true, isVolatile, src, comment);
    if (spec != 0)
        specLoad(spec, type, dst, src, comment);
    return getIter();
}

// When the field covers only some bits of its words, the container is fetched into a temporary
// and the value merged into it; the temporary is what is stored then.
template <class LoadContainer>
Reg InstGenerator_KV2103::mergeField(Spec spec, Type type, Reg value,
                                     const LoadContainer &loadContainer, Expr src,
                                     unsigned comment) const {
    if (spec == 0)
        return value;
    const MemorySpec *field = processor->getMemorySpecTable()->getSpec(spec);
    if (!field->needSaveBits() || field->getBitSize() == field->getValueSize() * 32)
        return value;
    Reg tmp = 0, low = 0, high = 0;
    const bool made =
        sizeOf(type) == 1 ? getNewTempRegMap(tmp, low) : getNewTempRegMap2(tmp, low, high);
    if (!made)
        internalError("a bit-field store without a register table");
    loadContainer(tmp);
    specStore(spec, type, value, tmp, src, comment);
    return tmp;
}

InstIterator InstGenerator_KV2103::storeRegOffset(Spec spec, Type type, Reg value, Type baseType,
                                                  Reg base, Expr offset, Expr src, bool isVolatile,
                                                  unsigned comment) const {
    if (storeSpecVar(spec, type, value, base, offset, src, comment))
        return getIter();
    Reg stored = mergeField(
        spec, type, value,
        [&](Reg tmp) {
            loadRegOffset(0, type, tmp, baseType, base, offset, src, isVolatile, comment);
        },
        src, comment);
    const BankType bank = bankAddressGeneral;
    const AccessForms stores{
        [&](Expr address, Reg v, Type t) -> Operation * {
            return make<StoreConst>(address, v, t, bank, src, comment);
        },
        [&](Reg a, Reg v, Type t) -> Operation * {
            return make<StoreReg>(a, v, t, bank, src, comment);
        },
        [&](Reg a, Reg v, Type t) -> Operation * {
            return make<StoreRegIncr>(a, a, v, t, bank, src, comment);
        },
        [&](Reg a, Expr o, Reg v, Type t) -> Operation * {
            return make<StoreRegOffsetIncr>(a, a, o, v, t, bank, src, comment);
        },
        [&](Reg a, Expr o, Reg v, Type t) -> Operation * {
            return make<StoreRegOffset05>(a, o, v, t, bank, src, comment);
        },
    };
    accessRegOffset(stores, type, stored, baseType, base, offset, false, isVolatile, src, comment);
    return getIter();
}

// base + index in a fresh address register; a pointer index is copied into one first.
Reg InstGenerator_KV2103::indexedAddress(Reg base, Reg index, Type indexType, Reg &indexCopy,
                                         Expr src, unsigned comment) const {
    const BankType bank = bankAddressGeneral;
    Reg t = getNewRegister(bank);
    generateInstruction(make<LeftCopy>(t, base, typeUnsignedInt, bank, src, comment));
    if (indexType == typePointer) {
        indexCopy = getNewRegister(bank);
        generateInstruction(make<LeftCopy>(indexCopy, index, typeUnsignedInt, bank, src, comment));
        index = indexCopy;
    }
    generateInstruction(make<Add>(t, t, index, true, false, src, comment));
    return t;
}

InstIterator InstGenerator_KV2103::loadRegReg(Spec spec, Type type, Reg dst, Type, Reg base,
                                              Type indexType, Reg index, Expr src, bool isVolatile,
                                              unsigned comment) const {
    if (base == 0 || index == 0)
        internalError("a load through base and index without both registers");
    const BankType bank = bankAddressGeneral;
    auto load = [&](Operation *op) {
        op->setVolatile(isVolatile);
        generateInstruction(op);
    };
    Reg t = 0, t2 = 0;
    if (sizeOf(type) == 1) {
        Reg d = mapReg(dst), b = mapReg(base), i = mapReg(index);
        t = indexedAddress(b, i, indexType, t2, src, comment);
        load(make<LoadReg>(t, d, type, bank, src, comment));
    } else {
        Reg a = getNewRegister(bank);
        Reg low = 0, high = 0;
        mapReg2(dst, low, high);
        Reg b = mapReg(base), i = mapReg(index);
        t = indexedAddress(b, i, indexType, t2, src, comment);
        generateInstruction(make<LeftCopy>(a, t, typeUnsignedInt, bank, src, comment));
        load(make<LoadRegIncr>(a, a, low, type, bank, src, comment));
        load(make<LoadRegIncr>(a, a, high, type, bank, src, comment));
        returnReg(a);
    }
    returnReg(t);
    if (t2 != 0)
        returnReg(t2);
    if (spec != 0)
        specLoad(spec, type, dst, src, comment);
    return getIter();
}

InstIterator InstGenerator_KV2103::storeRegReg(Spec spec, Type type, Reg value, Type baseType,
                                               Reg base, Type indexType, Reg index, Expr src,
                                               bool isVolatile, unsigned comment) const {
    if (base == 0 || index == 0)
        internalError("a store through base and index without both registers");
    Reg stored = mergeField(
        spec, type, value,
        [&](Reg tmp) {
            loadRegReg(0, type, tmp, baseType, base, indexType, index, src, isVolatile, comment);
        },
        src, comment);
    const BankType bank = bankAddressGeneral;
    auto store = [&](Operation *op) {
        op->setVolatile(isVolatile);
        generateInstruction(op);
    };
    Reg t2 = 0;
    if (sizeOf(type) == 1) {
        Reg v = mapReg(stored), b = mapReg(base), i = mapReg(index);
        Reg t = indexedAddress(b, i, indexType, t2, src, comment);
        store(make<StoreReg>(t, v, type, bank, src, comment));
    } else {
        Reg a = getNewRegister(bank);
        Reg low = 0, high = 0;
        mapReg2(stored, low, high);
        Reg b = mapReg(base), i = mapReg(index);
        Reg t = indexedAddress(b, i, indexType, t2, src, comment);
        generateInstruction(make<LeftCopy>(a, t, typeUnsignedInt, bank, src, comment));
        store(make<StoreRegIncr>(a, a, low, typeUnsignedInt, bank, src, comment));
        store(make<StoreRegIncr>(a, a, high, typeUnsignedInt, bank, src, comment));
    }
    return getIter();
}

// The field's top bit is shifted to the top of the register, then the field down to bit 0, with
// the sign when the field is signed.
void InstGenerator_KV2103::specLoad(Spec spec, Type type, Reg reg, Expr src,
                                    unsigned comment) const {
    const MemorySpec *field = processor->getMemorySpecTable()->getSpec(spec);
    if (!field->needSaveBits())
        return;
    int offset = field->getBitOffset();
    const int size = field->getBitSize();
    const int width = 32 * sizeOf(type);
    if (offset + size < width) {
        LSLImm(type, reg, reg, countInt, number(width - size - offset), src, comment);
        offset = width - size;
    }
    if (offset > 0) {
        if (field->sign())
            ASRImm(type, reg, reg, countInt, number(offset), src, comment);
        else
            LSRImm(type, reg, reg, countInt, number(offset), src, comment);
    }
}

// The field's bits of the container are cleared with the complement of its mask, and the value,
// cut to the field's size and moved to its offset, is or'ed in. A field that reaches the top bit
// has no bit above it: the mask's upper bound is then 0 rather than 1 shifted by the full width,
// which the type's arithmetic would take modulo the width.
void InstGenerator_KV2103::specStore(Spec spec, Type type, Reg value, Reg container, Expr src,
                                     unsigned comment) const {
    const MemorySpec *field = processor->getMemorySpecTable()->getSpec(spec);
    const int offset = field->getBitOffset();
    const int size = field->getBitSize();
    const int valueBits = 32 * field->getValueSize();
    Reg tmp = 0, low = 0, high = 0;
    const bool made =
        sizeOf(type) == 1 ? getNewTempRegMap(tmp, low) : getNewTempRegMap2(tmp, low, high);
    if (!made)
        internalError("a bit-field store without a register table");
    const OpType *arithmetic = processor->getTypesTable()->getType(type);
    const std::string upper =
        offset + size >= arithmetic->typeBitSize()
            ? std::string("0")
            : arithmetic->logicalShiftLeft("1", std::to_string(offset + size));
    const std::string mask =
        arithmetic->sub(upper, arithmetic->logicalShiftLeft("1", std::to_string(offset)));
    Expr complement = exprTab().installNumber(arithmetic->doNot(mask).c_str());
    loadConst(0, type, tmp, complement, src, comment);
    makeAnd(type, container, container, tmp, src, comment);
    copy(type, tmp, value, src, comment);
    if (size < valueBits)
        LSLImm(type, tmp, tmp, countUnsigned, number(valueBits - size), src, comment);
    if (offset + size < valueBits)
        LSRImm(type, tmp, tmp, countUnsigned, number(valueBits - size - offset), src, comment);
    makeOr(type, container, container, tmp, src, comment);
}

} // namespace QOR::ICI::KV
