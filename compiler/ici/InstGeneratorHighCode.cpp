// The high-code generator's operations, one high-code operation each.

#include "compiler/ici/InstGeneratorHighCode.h"

#include "compiler/ici/HighCode.h"

namespace QOR::ICI::HC {

namespace {

// The pointer type of the processor's types table, which the register-offset forms record for
// their base whatever base type they are given.
constexpr Type kPointerType = 10;

} // namespace

#define ARENA (*getInstrArena())

InstIterator InstGenerator_HighCode::nop(Expr src, unsigned comment) const {
    return generateInstruction(new (ARENA) HighCodeOperation(ARENA, opNOP, 0, src, 0, 0, comment));
}

InstIterator InstGenerator_HighCode::entry(Reg frame, const ParamList &params, Expr src,
                                           unsigned comment) const {
    int n = int(params.size());
    auto *operation =
        new (ARENA) HighCodeOperation(ARENA, opENTRY, 0, src, 0, 0, n, unsigned(n), 0, comment);
    operation->defReg(0) = frame;
    int i = 0;
    for (const Param &param : params) {
        operation->defReg(1 + i) = param.reg;
        operation->listElem(1, i) = param.type;
        ++i;
    }
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::callReg(Type type, Reg result, Reg callee,
                                             const ParamList &args, Expr src,
                                             unsigned short convention, unsigned comment) const {
    return generateInstruction(
        new (ARENA) CallOperation(ARENA, src, type, result, callee, args, convention, comment));
}

InstIterator InstGenerator_HighCode::callLabel(Type type, Reg result, Expr callee,
                                               const ParamList &args, Expr src,
                                               unsigned short convention, unsigned comment) const {
    return generateInstruction(new (ARENA) CallOperation(
        ARENA, src, type, result, ConstOperand{callee}, args, convention, comment));
}

InstIterator InstGenerator_HighCode::makeReturn(Type type, Reg value, Expr src,
                                                unsigned comment) const {
    return generateInstruction(new (ARENA) ReturnOperation(ARENA, src, type, value, comment));
}

InstIterator InstGenerator_HighCode::jumpToReg(Reg target, Expr src, unsigned comment) const {
    return generateInstruction(new (ARENA) JumpRegOperation(ARENA, src, target, comment));
}

InstIterator InstGenerator_HighCode::loadConst(Spec spec, Type type, Reg dst, Expr value, Expr src,
                                               unsigned comment) const {
    return generateInstruction(new (ARENA)
                                   LoadOperation(ARENA, src, spec, type, dst, value, comment));
}

InstIterator InstGenerator_HighCode::loadRegReg(Spec spec, Type type, Reg dst, Type baseType,
                                                Reg base, Type indexType, Reg index, Expr src,
                                                bool isVolatile, unsigned comment) const {
    auto *operation = new (ARENA)
        LoadOperation(ARENA, src, spec, type, dst, baseType, base, indexType, index, comment);
    operation->setVolatile(isVolatile);
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::loadRegOffset(Spec spec, Type type, Reg dst, Type, Reg base,
                                                   Expr offset, Expr src, bool isVolatile,
                                                   unsigned comment) const {
    auto *operation =
        new (ARENA) LoadOperation(ARENA, src, spec, type, dst, base, offset, comment, kPointerType);
    operation->setVolatile(isVolatile);
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::storeRegReg(Spec spec, Type type, Reg value, Type baseType,
                                                 Reg base, Type indexType, Reg index, Expr src,
                                                 bool isVolatile, unsigned comment) const {
    auto *operation = new (ARENA)
        StoreOperation(ARENA, src, spec, type, value, baseType, base, indexType, index, comment);
    operation->setVolatile(isVolatile);
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::storeRegOffset(Spec spec, Type type, Reg value, Type, Reg base,
                                                    Expr offset, Expr src, bool isVolatile,
                                                    unsigned comment) const {
    auto *operation = new (ARENA)
        StoreOperation(ARENA, src, spec, type, value, base, offset, comment, kPointerType);
    operation->setVolatile(isVolatile);
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::jumpToLabel(Expr label, Expr src, unsigned comment) const {
    return generateInstruction(new (ARENA) JumpOperation(ARENA, src, label, comment));
}

InstIterator InstGenerator_HighCode::jumpToTable(Type type, Reg index,
                                                 const JumpTargetList &targets, Expr src,
                                                 unsigned comment) const {
    return generateInstruction(new (ARENA)
                                   SwitchOperation(ARENA, src, type, index, targets, comment));
}

#define COMPARE(name, opcode)                                                                      \
    InstIterator InstGenerator_HighCode::name(Type type, Reg dst, Reg a, Reg b, Expr src,          \
                                              unsigned comment) const {                            \
        return generateInstruction(                                                                \
            new (ARENA) CompareOperation(ARENA, src, opcode, type, dst, a, b, comment));           \
    }
COMPARE(compareEQ, opCMPeq)
COMPARE(compareNE, opCMPne)
COMPARE(compareGT, opCMPgt)
COMPARE(compareLT, opCMPlt)
COMPARE(compareGE, opCMPge)
COMPARE(compareLE, opCMPle)
#undef COMPARE

InstIterator InstGenerator_HighCode::branch(Reg condition, Expr ifTrue, Expr ifFalse, Expr src,
                                            unsigned comment) const {
    return generateInstruction(
        new (ARENA) BranchOperation(ARENA, src, condition, ifTrue, ifFalse, comment));
}

#define BINARY(name, Class)                                                                        \
    InstIterator InstGenerator_HighCode::name(Type type, Reg dst, Reg a, Reg b, Expr src,          \
                                              unsigned comment) const {                            \
        return generateInstruction(new (ARENA) Class(ARENA, src, type, dst, a, b, comment));       \
    }
BINARY(add, AddOperation)
BINARY(sub, SubOperation)
BINARY(mul, MulOperation)
#undef BINARY

#define WITH_OPCODE(name, Class, opcode)                                                           \
    InstIterator InstGenerator_HighCode::name(Type type, Reg dst, Reg a, Reg b, Expr src,          \
                                              unsigned comment) const {                            \
        return generateInstruction(new (ARENA)                                                     \
                                       Class(ARENA, src, opcode, type, dst, a, b, comment));       \
    }
WITH_OPCODE(div, DivOperation, opDIV)
WITH_OPCODE(mod, DivOperation, opMOD)
WITH_OPCODE(makeAnd, BitOperation, opAND)
WITH_OPCODE(makeOr, BitOperation, opOR)
WITH_OPCODE(makeXor, BitOperation, opXOR)
#undef WITH_OPCODE

#define SHIFT(name, opcode)                                                                        \
    InstIterator InstGenerator_HighCode::name(Type type, Reg dst, Reg value, Type amountType,      \
                                              Reg amount, Expr src, unsigned comment) const {      \
        return generateInstruction(new (ARENA) ShiftOperation(                                     \
            ARENA, src, opcode, type, dst, value, amountType, amount, comment));                   \
    }
SHIFT(LSL, opLSL)
SHIFT(LSR, opLSR)
SHIFT(ASR, opASR)
SHIFT(ASL, opASL)
#undef SHIFT

InstIterator InstGenerator_HighCode::neg(Type type, Reg dst, Reg a, Expr src,
                                         unsigned comment) const {
    return generateInstruction(new (ARENA) SubOperation(ARENA, src, type, dst, a, comment));
}

InstIterator InstGenerator_HighCode::makeNot(Type type, Reg dst, Reg a, Expr src,
                                             unsigned comment) const {
    return generateInstruction(new (ARENA) BitOperation(ARENA, src, type, dst, a, comment));
}

InstIterator InstGenerator_HighCode::convert(Spec dstSpec, Type dstType, Reg dst, Reg source,
                                             Type sourceType, Expr src, unsigned comment) const {
    return generateInstruction(new (ARENA) ConvertOperation(ARENA, src, dstSpec, dstType, dst,
                                                            sourceType, source, comment));
}

InstIterator InstGenerator_HighCode::copy(Type type, Reg dst, Reg source, Expr src,
                                          unsigned comment) const {
    return generateInstruction(new (ARENA)
                                   ConvertOperation(ARENA, src, type, dst, source, comment));
}

InstIterator InstGenerator_HighCode::convertSpec(Spec dstSpec, Type dstType, Reg dst, Reg source,
                                                 Type sourceType, Spec sourceSpec, Expr src,
                                                 unsigned comment) const {
    return generateInstruction(new (ARENA) ConvertOperation(
        ARENA, src, dstSpec, dstType, dst, sourceSpec, sourceType, source, comment));
}

// The source address is the first use, the destination the second.
InstIterator InstGenerator_HighCode::memoryCopy(Reg dstAddress, Reg sourceAddress, Expr count,
                                                Expr src, unsigned comment) const {
    auto *operation = new (ARENA) HighCodeOperation(ARENA, opMCOPY, 0, src, 0, 0, comment);
    operation->useReg(0) = sourceAddress;
    operation->useReg(1) = dstAddress;
    operation->constExpr(0) = count;
    return generateInstruction(operation);
}

InstIterator InstGenerator_HighCode::inlineAsm(const std::string &text,
                                               const std::vector<InlineAsmSubst> &substitutions,
                                               Expr src, unsigned comment) const {
    return generateInstruction(new (ARENA)
                                   AsmInlineOperation(ARENA, text, substitutions, src, comment));
}

InstIterator InstGenerator_HighCode::memoryZero(Reg address, Expr count, Expr src,
                                                unsigned comment) const {
    auto *operation = new (ARENA) HighCodeOperation(ARENA, opMZERO, 0, src, 0, 0, comment);
    operation->useReg(0) = address;
    operation->constExpr(0) = count;
    return generateInstruction(operation);
}

#undef ARENA

} // namespace QOR::ICI::HC
