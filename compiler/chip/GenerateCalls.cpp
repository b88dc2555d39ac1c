// The chip generator's calls, function entry and return.
//
// A call pushes every argument in one block above the stack pointer: the first argument lies
// directly below the new stack pointer, the last lowest, 64-bit values aligned to two words and
// the block rounded up to an even size with filler words (the pointer register itself is stored
// as the filler). After the call the block is taken off again and the result copied out of its
// registers: gr7 for a word, ar5 for a pointer, gr6 (high) and gr7 (low) for two words.

#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"

#include <vector>

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankNone = 0, bankAddressGeneral = 6;
constexpr Reg sp = ProcessorSpecificKV2103::regStackPointer;
constexpr Reg ar5 = ProcessorSpecificKV2103::regAr5;
constexpr Reg ar6 = ProcessorSpecificKV2103::regFramePointer;
constexpr Reg gr6 = ProcessorSpecificKV2103::regGr6;
constexpr Reg gr7 = ProcessorSpecificKV2103::regGr7;
constexpr Type typeVoid = 0;

// The result registers and the bank of a call by its return type.
struct ResultRegs {
    Reg first;
    Reg second;
    BankType bank;
};

} // namespace

int InstGenerator_KV2103::generateCallParams(const ParamList &params, Expr src,
                                             unsigned comment) const {
    TypesTable *types = processor->getTypesTable();
    std::vector<int> ends;
    int total = 0;
    for (const Param &param : params) {
        const int size = sizeOf(param.type);
        if (size != 1 && size != 2)
            internalError("an argument of " + std::to_string(size) + " words");
        const int alignment = types->getType(param.type)->getAlignment();
        if (alignment > 1)
            total = (total + alignment - 1) / alignment * alignment;
        total += size;
        ends.push_back(total);
    }
    const bool padding = (total & 1) != 0;
    if (padding)
        ++total;

    Reg t = getNewRegister(bankAddressGeneral);
    generateInstruction(make<LeftCopy>(t, sp, typePointer, bankAddressGeneral, src, comment));
    if (total != 0)
        generateInstruction(make<AddConst>(sp, sp, number(total), src, comment));
    auto filler = [&] {
        generateInstruction(
            make<StoreRegIncr>(t, t, t, typePointer, bankAddressGeneral, src, comment));
    };
    int remaining = total;
    if (padding) {
        filler();
        --remaining;
    }
    auto end = ends.rbegin();
    for (auto param = params.rbegin(); param != params.rend(); ++param, ++end) {
        while (*end < remaining) {
            filler();
            --remaining;
        }
        const int size = sizeOf(param->type);
        remaining -= size;
        if (size == 2) {
            Reg low = 0, high = 0;
            mapReg2(param->reg, low, high);
            generateInstruction(
                make<StoreRegIncr>(t, t, low, typeUnsignedInt, bankAddressGeneral, src, comment));
            generateInstruction(
                make<StoreRegIncr>(t, t, high, typeUnsignedInt, bankAddressGeneral, src, comment));
        } else {
            Type stored = isPointerType(param->type) ? typePointer : typeUnsignedInt;
            generateInstruction(make<StoreRegIncr>(t, t, mapReg(param->reg), stored,
                                                   bankAddressGeneral, src, comment));
        }
    }
    return total;
}

namespace {

// Word results in gr7, pointers in ar5, two-word results in gr6 (high) and gr7 (low).
ResultRegs resultRegs(Type type, int size, bool pointer) {
    if (type == typeVoid)
        return {0, 0, bankNone};
    if (size == 2)
        return {gr6, gr7, bankAddressGeneral};
    if (pointer)
        return {ar5, 0, bankAddressGeneral};
    return {gr7, 0, bankAddressGeneral};
}

} // namespace

void InstGenerator_KV2103::generateAfterCall(Type retType, Reg result, unsigned words, Expr src,
                                             unsigned comment) const {
    if (words != 0)
        generateInstruction(make<SubConst>(sp, sp, number(int(words)), src, comment));
    if (retType == typeVoid)
        return;
    const int size = sizeOf(retType);
    if (size == 2) {
        Reg low = 0, high = 0;
        mapReg2(result, low, high);
        generateInstruction(
            make<LeftCopy>(high, gr6, typeUnsignedInt, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(low, gr7, typeUnsignedInt, bankAddressGeneral, src, comment));
    } else if (size == 1) {
        const bool pointer = isPointerType(retType);
        generateInstruction(make<LeftCopy>(mapReg(result), pointer ? ar5 : gr7,
                                           pointer ? typePointer : retType, bankAddressGeneral, src,
                                           comment));
    } else {
        internalError("a result of " + std::to_string(size) + " words");
    }
}

InstIterator InstGenerator_KV2103::callLabel(Type type, Reg result, Expr callee,
                                             const ParamList &args, Expr src, unsigned short,
                                             unsigned comment) const {
    const int words = generateCallParams(args, src, comment);
    const ResultRegs regs =
        resultRegs(type, type == typeVoid ? 0 : sizeOf(type), isPointerType(type));
    generateInstruction(make<Call>(callee, type, regs.bank, regs.first, regs.second, src, comment));
    generateAfterCall(type, result, unsigned(words), src, comment);
    return getIter();
}

InstIterator InstGenerator_KV2103::callReg(Type type, Reg result, Reg callee, const ParamList &args,
                                           Expr src, unsigned short, unsigned comment) const {
    const int words = generateCallParams(args, src, comment);
    const ResultRegs regs =
        resultRegs(type, type == typeVoid ? 0 : sizeOf(type), isPointerType(type));
    generateInstruction(
        make<CallReg>(mapReg(callee), type, regs.bank, regs.first, regs.second, src, comment));
    generateAfterCall(type, result, unsigned(words), src, comment);
    return getIter();
}

InstIterator InstGenerator_KV2103::makeReturn(Type type, Reg value, Expr src,
                                              unsigned comment) const {
    if (type == typeVoid) {
        generateInstruction(make<Return>(type, bankAddressGeneral, 0, 0, src, comment));
        return getIter();
    }
    const int size = sizeOf(type);
    if (size == 2) {
        Reg low = 0, high = 0;
        // A value nothing defines comes as the one-word frame register (SSA form passes it in
        // place of the undefined one): either word of it serves.
        Reg single = 0;
        if (!convertReg2(value, low, high) && convertReg(value, single))
            low = high = single;
        else
            mapReg2(value, low, high);
        generateInstruction(
            make<LeftCopy>(gr6, high, typeUnsignedInt, bankAddressGeneral, src, comment));
        generateInstruction(
            make<LeftCopy>(gr7, low, typeUnsignedInt, bankAddressGeneral, src, comment));
        generateInstruction(make<Return>(type, bankAddressGeneral, gr6, gr7, src, comment));
    } else if (size == 1) {
        const bool pointer = isPointerType(type);
        const Reg out = pointer ? ar5 : gr7;
        generateInstruction(make<LeftCopy>(out, mapReg(value), pointer ? typePointer : type,
                                           bankAddressGeneral, src, comment));
        generateInstruction(make<Return>(type, bankAddressGeneral, out, 0, src, comment));
    } else {
        internalError("a return value of " + std::to_string(size) + " words");
    }
    return getIter();
}

// Every later use of the frame register names the frame pointer; without a register table (or
// with the register mapped already) that binding cannot be made, and the function's frame would
// be addressed through a register nothing sets.
InstIterator InstGenerator_KV2103::entry(Reg frame, const ParamList &, Expr src,
                                         unsigned comment) const {
    if (!addRegMapping(frame, ar6))
        internalError("the frame register " + std::to_string(frame) +
                      " cannot be bound to the frame pointer");
    Expr frameSize = exprTab().installLocalOffset(0, nullptr);
    generateInstruction(make<Entry>(frameSize, src, comment));
    return getIter();
}

} // namespace QOR::ICI::KV
