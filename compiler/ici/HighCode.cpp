// The high-code opcode table and the constructors that place each kind's operands.

#include "compiler/ici/HighCode.h"

#include <type_traits>

namespace QOR::ICI::HC {

namespace {

// Builds the operations of the high code. A constructor takes the fixed numbers of constants, uses
// and definitions for its opcode from one table, adds what its operands need beyond them, and so
// has the base class size the slots before the body fills them. Small placing helpers keep the
// slot order alike across kinds, and constant folding depends on that order. Registers,
// expressions and types are all plain 32-bit numbers, so a swapped argument compiles without
// complaint; ConstOperand sets a constant apart from a register where both forms share a class.
constexpr OpDetails kDetails[] = {
#define HC_OP(enumerator, mnemonic, consts, uses, defs, flags)                                     \
    OpDetails(mnemonic, enumerator, consts, uses, defs, flags),
#include "compiler/ici/HighCodeOps.def"
#undef HC_OP
};

// The table is indexed by opcode, so the rows must stand in the order of the enumerators. The
// assertion checks their number, not their order.
static_assert(sizeof kDetails / sizeof kDetails[0] == opCount);

const OpDetails &table(unsigned short opcode) { return kDetails[opcode]; }

// Tells the constructors that take one 32-bit operand for both forms whether it is an expression
// or a register. ADDI, SUBI and MULI are absent because their classes choose the form by overload.
// A new immediate kind of the other classes has to be listed here, or its constant would be stored
// as a register.
bool isImmediate(unsigned short opcode) {
    switch (opcode) {
    case opDIVI:
    case opMODI:
    case opANDI:
    case opORI:
    case opXORI:
    case opLSLI:
    case opLSRI:
    case opASRI:
    case opASLI:
        return true;
    default:
        return false;
    }
}

} // namespace

const OpDetails &highCodeDetails(unsigned short opcode) { return table(opcode); }

// For kinds whose operand counts are those of the table; firstList and secondList give the lengths
// of the two lists that listElem addresses as 1 and 2. The critical mark comes from the table as
// well, so callers do not pass it.
HighCodeOperation::HighCodeOperation(MMF::Arena &arena, unsigned short opcode, Type type,
                                     Expr sourceLine, unsigned firstList, unsigned secondList,
                                     unsigned comment)
    : Operation(arena, opcode, type, sourceLine, unsigned(table(opcode).numConsts()),
                unsigned(table(opcode).numUses()), unsigned(table(opcode).numDefs()), firstList,
                secondList, comment) {
    if (table(opcode).isCritical())
        setCritical(true);
}

// The extra counts are added to those of the table and may be negative, as Escape uses them: 2
// constants in the table and -1 here leave room for 1. The sums must not fall below 0, since they
// are converted to unsigned.
HighCodeOperation::HighCodeOperation(MMF::Arena &arena, unsigned short opcode, Type type,
                                     Expr sourceLine, int moreConsts, int moreUses, int moreDefs,
                                     unsigned firstList, unsigned secondList, unsigned comment)
    : Operation(arena, opcode, type, sourceLine, unsigned(table(opcode).numConsts() + moreConsts),
                unsigned(table(opcode).numUses() + moreUses),
                unsigned(table(opcode).numDefs() + moreDefs), firstList, secondList, comment) {
    if (table(opcode).isCritical())
        setCritical(true);
}

// Copies the part that the kinds share. A kind with fields of its own needs its own override, as
// AsmInlineOperation has, or those fields would be missing from the copy.
Operation *HighCodeOperation::copy(MMF::Arena &arena) const {
    return new (arena) HighCodeOperation(*this, arena);
}

LoadOperation::LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Expr value,
                             unsigned comment)
    : HighCodeOperation(arena, opLDI, type, src, 0, 0, comment) {
    constExpr(0) = value;
    defReg(0) = dst;
    setMemSpec(spec);
}

namespace {

// A register-offset access: the offset, the base as the first use and the base's type.
void placeOffsetAccess(Operation &access, Spec spec, Reg base, Expr offset, Type baseType) {
    // The calling constructor must have asked for an entry in the first list, which receives the
    // base type.
    access.constExpr(0) = offset;
    access.useReg(0) = base;
    access.listElem(1, 0) = baseType;
    access.setMemSpec(spec);
}

// A register-register access: base and index from the given use on, their types in the list.
void placeRegRegAccess(Operation &access, Spec spec, int firstUse, Type baseType, Reg base,
                       Type indexType, Reg index) {
    // A load passes 0 as firstUse and a store 1, because the store keeps its value in u[0]. The
    // first list needs two entries.
    access.useReg(firstUse) = base;
    access.useReg(firstUse + 1) = index;
    access.listElem(1, 0) = baseType;
    access.listElem(1, 1) = indexType;
    access.setMemSpec(spec);
}

} // namespace

LoadOperation::LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Reg base,
                             Expr offset, unsigned comment, Type baseType)
    : HighCodeOperation(arena, opLDor, type, src, 1, 0, comment) {
    placeOffsetAccess(*this, spec, base, offset, baseType);
    defReg(0) = dst;
}

LoadOperation::LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst,
                             Type baseType, Reg base, Type indexType, Reg index, unsigned comment)
    : HighCodeOperation(arena, opLDrr, type, src, 0, 2, 0, 2, 0, comment) {
    placeRegRegAccess(*this, spec, 0, baseType, base, indexType, index);
    defReg(0) = dst;
}

// The value is u[1] here, after the base, whereas the register-register store below has it in
// u[0]. Code that reads a store has to look at the opcode first.
StoreOperation::StoreOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg value,
                               Reg base, Expr offset, unsigned comment, Type baseType)
    : HighCodeOperation(arena, opSTor, type, src, 1, 0, comment) {
    placeOffsetAccess(*this, spec, base, offset, baseType);
    useReg(1) = value;
}

// The uses are value, base and index in this order; folding looks for a constant index in u[2].
StoreOperation::StoreOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg value,
                               Type baseType, Reg base, Type indexType, Reg index, unsigned comment)
    : HighCodeOperation(arena, opSTrr, type, src, 0, 2, 0, 2, 0, comment) {
    useReg(0) = value;
    placeRegRegAccess(*this, spec, 1, baseType, base, indexType, index);
}

namespace {

// The parameters follow the kind's fixed uses; the forms with constants flag each in the second
// list after the convention.
void placeParams(Operation &call, const ParamList &params, int firstUse) {
    int i = 0;
    for (const Param &param : params) {
        call.listElem(1, i) = param.type;
        call.useReg(firstUse + i) = param.reg;
        ++i;
    }
}

void placeParams(Operation &call, const ParamExList &params, int firstUse) {
    int i = 0;
    for (const ParamEx &param : params) {
        call.listElem(1, i) = param.type;
        // The value goes into a use slot even when it is a constant, and the flag tells the two
        // apart. For register 7 and constant 12 in a label form, the uses are 7 and 12 and the
        // second list is the convention, 0, 1.
        call.useReg(firstUse + i) = param.value;
        call.listElem(2, 1 + i) = param.constant ? 1 : 0;
        ++i;
    }
}

} // namespace

// The register forms take the callee as u[0] and the arguments after it; the label forms the
// callee as c[0] and the arguments from u[0]. The forms with constant arguments flag each one.
template <class List>
CallOperation::CallOperation(MMF::Arena &arena, unsigned short opcode, Expr src, Type type,
                             Reg result, bool byLabel, uint32_t callee, const List &params,
                             unsigned short convention, unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, 0, int(params.size()), 0, unsigned(params.size()),
                        std::is_same_v<List, ParamList> ? 1 : unsigned(params.size() + 1),
                        comment) {
    // The first list has one type per argument. The second has the convention alone, or with
    // ParamExList one more entry for each argument, which is why its length depends on the list
    // type.
    defReg(0) = result;
    if (byLabel)
        constExpr(0) = callee;
    else
        useReg(0) = callee;
    listElem(2, 0) = convention;
    // The arguments start after the callee when that is a register, and at 0 when it is a label,
    // as a label takes no use.
    placeParams(*this, params, byLabel ? 0 : 1);
}

// The four forms differ in the callee, a register or a ConstOperand label, and in the kind of
// argument list; each picks the matching opcode for the shared constructor.
CallOperation::CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, Reg target,
                             const ParamList &params, unsigned short convention, unsigned comment)
    : CallOperation(arena, opJSRr, src, type, result, false, target, params, convention, comment) {}

CallOperation::CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, ConstOperand label,
                             const ParamList &params, unsigned short convention, unsigned comment)
    : CallOperation(arena, opJSRl, src, type, result, true, label.expr, params, convention,
                    comment) {}

CallOperation::CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, Reg target,
                             const ParamExList &params, unsigned short convention, unsigned comment)
    : CallOperation(arena, opJSRrimm, src, type, result, false, target, params, convention,
                    comment) {}

CallOperation::CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, ConstOperand label,
                             const ParamExList &params, unsigned short convention, unsigned comment)
    : CallOperation(arena, opJSRlimm, src, type, result, true, label.expr, params, convention,
                    comment) {}

// The value is stored as given; register 0 means none, and the default evaluation skips such a
// use.
ReturnOperation::ReturnOperation(MMF::Arena &arena, Expr src, Type type, Reg value,
                                 unsigned comment)
    : HighCodeOperation(arena, opRTN, type, src, 0, 0, comment) {
    useReg(0) = value;
}

JumpOperation::JumpOperation(MMF::Arena &arena, Expr src, Expr label, unsigned comment)
    : HighCodeOperation(arena, opJMPl, 0, src, 0, 0, comment) {
    constExpr(0) = label;
}

JumpRegOperation::JumpRegOperation(MMF::Arena &arena, Expr src, Reg target, unsigned comment)
    : HighCodeOperation(arena, opJMPr, 0, src, 0, 0, comment) {
    useReg(0) = target;
}

BranchOperation::BranchOperation(MMF::Arena &arena, Expr src, Reg condition, Expr taken,
                                 Expr notTaken, unsigned comment)
    : BranchOperation(arena, src, opBR, 0, condition, taken, notTaken, comment) {}

// For the kinds that read a comparison result. The slot order matters: evaluation takes c[0] as
// the target when the branch is taken and c[1] when it is not.
BranchOperation::BranchOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type,
                                 Reg comparison, Expr taken, Expr notTaken, unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, 0, 0, comment) {
    useReg(0) = comparison;
    constExpr(0) = taken;
    constExpr(1) = notTaken;
}

// Each target takes one constant for its label and, at the same index, one entry in the first list
// for its case value. A case value of 0, no expression, marks the default; a case for the number 0
// has the handle of that NUMBER instead.
SwitchOperation::SwitchOperation(MMF::Arena &arena, Expr src, Type type, Reg index,
                                 const JumpTargetList &targets, unsigned comment)
    : HighCodeOperation(arena, opJMPT, type, src, int(targets.size()), 0, 0,
                        unsigned(targets.size()), 0, comment) {
    int i = 0;
    for (const JumpTarget &target : targets) {
        constExpr(i) = target.label;
        listElem(1, i) = target.value;
        ++i;
    }
    useReg(0) = index;
}

CompareOperation::CompareOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type,
                                   Reg dst, Reg a, Reg b, unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, 0, 0, comment) {
    useReg(0) = a;
    useReg(1) = b;
    defReg(0) = dst;
}

namespace {

// The order of a and b counts for kinds such as SUB and DIV, where a is the left operand.
void placeBinary(Operation &operation, Reg dst, Reg a, Reg b) {
    operation.useReg(0) = a;
    operation.useReg(1) = b;
    operation.defReg(0) = dst;
}

// The constant goes to c[0], the slot from which evaluation takes the second operand of immediate
// kinds.
void placeImmediate(Operation &operation, Reg dst, Reg a, Expr c) {
    operation.useReg(0) = a;
    operation.constExpr(0) = c;
    operation.defReg(0) = dst;
}

void placeUnary(Operation &operation, Reg dst, Reg a) {
    operation.useReg(0) = a;
    operation.defReg(0) = dst;
}

} // namespace

AddOperation::AddOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b,
                           unsigned comment)
    : HighCodeOperation(arena, opADD, type, src, 0, 0, comment) {
    placeBinary(*this, dst, a, b);
}

AddOperation::AddOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                           unsigned comment)
    : HighCodeOperation(arena, opADDI, type, src, 0, 0, comment) {
    placeImmediate(*this, dst, a, c.expr);
}

SubOperation::SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b,
                           unsigned comment)
    : HighCodeOperation(arena, opSUB, type, src, 0, 0, comment) {
    placeBinary(*this, dst, a, b);
}

SubOperation::SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                           unsigned comment)
    : HighCodeOperation(arena, opSUBI, type, src, 0, 0, comment) {
    placeImmediate(*this, dst, a, c.expr);
}

// Without a second operand the class builds a negation, NEG, with a single use.
SubOperation::SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, unsigned comment)
    : HighCodeOperation(arena, opNEG, type, src, 0, 0, comment) {
    placeUnary(*this, dst, a);
}

MulOperation::MulOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b,
                           unsigned comment)
    : HighCodeOperation(arena, opMUL, type, src, 0, 0, comment) {
    placeBinary(*this, dst, a, b);
}

MulOperation::MulOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                           unsigned comment)
    : HighCodeOperation(arena, opMULI, type, src, 0, 0, comment) {
    placeImmediate(*this, dst, a, c.expr);
}

// The opcode decides how b is read: an expression for DIVI and MODI, a register for DIV and MOD.
// The two have to agree, since both are plain 32-bit numbers and a mismatch shows up nowhere here.
DivOperation::DivOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst,
                           Reg a, uint32_t b, unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, 0, 0, comment) {
    if (isImmediate(opcode))
        placeImmediate(*this, dst, a, b);
    else
        placeBinary(*this, dst, a, b);
}

// The table gives a shift one use and no constant; the amount is one more operand of either
// sort.
ShiftOperation::ShiftOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type,
                               Reg dst, Reg value, Type amountType, uint32_t amount,
                               unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, isImmediate(opcode) ? 1 : 0,
                        isImmediate(opcode) ? 0 : 1, 0, 1, 0, comment) {
    // The immediate forms ask for one constant more and the others for one use more, so LSLI has
    // one use and LSL two; evaluation tells the forms apart by that number.
    useReg(0) = value;
    if (isImmediate(opcode))
        constExpr(0) = amount;
    else
        useReg(1) = amount;
    defReg(0) = dst;
    // The amount may have another type than the value, so its type is kept in the list; folding
    // copies it over to the immediate form.
    listElem(1, 0) = amountType;
}

// As in DivOperation, ANDI, ORI and XORI take b as an expression and the other kinds as a
// register.
BitOperation::BitOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst,
                           Reg a, uint32_t b, unsigned comment)
    : HighCodeOperation(arena, opcode, type, src, 0, 0, comment) {
    if (isImmediate(opcode))
        placeImmediate(*this, dst, a, b);
    else
        placeBinary(*this, dst, a, b);
}

BitOperation::BitOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, unsigned comment)
    : HighCodeOperation(arena, opNOT, type, src, 0, 0, comment) {
    placeUnary(*this, dst, a);
}

// Folding puts this copy in place of operations with a neutral constant, such as x | 0.
ConvertOperation::ConvertOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg source,
                                   unsigned comment)
    : HighCodeOperation(arena, opCOPY, type, src, 0, 0, comment) {
    placeUnary(*this, dst, source);
}

// The source type is kept in the first list because evaluation needs both types to compute the
// converted constant.
ConvertOperation::ConvertOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst,
                                   Type sourceType, Reg source, unsigned comment)
    : HighCodeOperation(arena, opCONV, type, src, 0, 1, 0, 1, 0, comment) {
    placeUnary(*this, dst, source);
    listElem(1, 0) = sourceType;
    setMemSpec(spec);
}

ConvertOperation::ConvertOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst,
                                   Spec sourceSpec, Type sourceType, Reg source, unsigned comment)
    : HighCodeOperation(arena, opCONV, type, src, 0, 1, 0, 2, 0, comment) {
    placeUnary(*this, dst, source);
    listElem(1, 0) = sourceType;
    listElem(1, 1) = sourceSpec;
    setMemSpec(spec);
}

// Text and substitutions are copied into the arena, so the caller's string and vector need not
// outlive the call.
AsmInlineOperation::AsmInlineOperation(MMF::Arena &arena, const std::string &text,
                                       const std::vector<InlineAsmSubst> &substitutions, Expr src,
                                       unsigned comment)
    : HighCodeOperation(arena, opASMINLINE, 0, src, 0, 0, comment),
      text_(text.begin(), text.end(), arena),
      substitutions_(substitutions.begin(), substitutions.end(), arena) {}

// The members are rebuilt from ranges with the new arena as their allocator, which ties their
// storage to the arena the copy lives in and not to that of the source.
AsmInlineOperation::AsmInlineOperation(const AsmInlineOperation &other, MMF::Arena &arena)
    : HighCodeOperation(other, arena), text_(other.text_.begin(), other.text_.end(), arena),
      substitutions_(other.substitutions_.begin(), other.substitutions_.end(), arena) {}

Operation *AsmInlineOperation::copy(MMF::Arena &arena) const {
    return new (arena) AsmInlineOperation(*this, arena);
}

namespace {

// The differences from ESCAPE's counts (2 constants, 2 uses, 1 definition) of a form.
constexpr int moreOf(int count, int fixed) { return count - fixed; }

} // namespace

// Common part of the forms with arguments. Here consts is the wanted number, so 1 becomes a
// difference of -1 from the table's 2. The arguments come on top of the two fixed uses and start
// at u[2], even when a form fills one or none of the fixed ones.
Escape::Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, int consts,
               const ParamExList &params, unsigned short attribute, Expr src, unsigned comment)
    : HighCodeOperation(arena, opESCAPE, type, src, moreOf(consts, 2), int(params.size()), 0,
                        unsigned(params.size()), unsigned(params.size() + 1), comment),
      targetOpcode_(targetOpcode) {
    listElem(2, 0) = attribute;
    int i = 0;
    for (const ParamEx &param : params) {
        listElem(1, i) = param.type;
        useReg(2 + i) = param.value;
        // A constant is flagged by its own expression with the top bit set, 5 giving 0x80000005,
        // and a register by 0, so the flag is nonzero for a constant whatever its handle. Calls
        // store 1 instead.
        listElem(2, 1 + i) = param.constant ? (param.value | 0x80000000u) : 0;
        ++i;
    }
}

Escape::Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u, Expr c,
               const ParamExList &params, unsigned short attribute, Expr src, unsigned comment)
    : Escape(arena, targetOpcode, type, 1, params, attribute, src, comment) {
    defReg(0) = d;
    useReg(0) = u;
    constExpr(0) = c;
}

Escape::Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u,
               const ParamExList &params, unsigned short attribute, Expr src, unsigned comment)
    : Escape(arena, targetOpcode, type, 0, params, attribute, src, comment) {
    defReg(0) = d;
    useReg(0) = u;
}

Escape::Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, ConstOperand c,
               const ParamExList &params, unsigned short attribute, Expr src, unsigned comment)
    : Escape(arena, targetOpcode, type, 1, params, attribute, src, comment) {
    defReg(0) = d;
    constExpr(0) = c.expr;
}

// These forms have both lists empty, so there is no attribute entry to read, unlike in the forms
// with arguments.
Escape::Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Layout layout, uint32_t a,
               uint32_t b, uint32_t c, uint32_t d, uint32_t e, Expr src, unsigned comment)
    : HighCodeOperation(arena, opESCAPE, type, src, 0,
                        layout == twoDefsConstUseConst  ? moreOf(1, 2)
                        : layout == twoUsesTwoConstsUse ? moreOf(3, 2)
                                                        : 0,
                        layout == twoDefsConstUseConst  ? moreOf(2, 1)
                        : layout == twoUsesTwoConstsUse ? moreOf(0, 1)
                                                        : 0,
                        0, 0, comment),
      targetOpcode_(targetOpcode) {
    // The meaning of a to e depends on the layout, and so do the counts asked for above:
    // twoDefsConstUseConst has 1 use and 2 definitions instead of 2 and 1, and twoUsesTwoConstsUse
    // has 3 uses and no definition. A case has to fill exactly the slots its counts provide.
    switch (layout) {
    case twoDefsConstUseConst:
        defReg(0) = a;
        defReg(1) = b;
        constExpr(0) = c;
        useReg(0) = d;
        constExpr(1) = e;
        break;
    case twoUsesTwoConstsUse:
        useReg(0) = a;
        useReg(1) = b;
        constExpr(0) = c;
        constExpr(1) = d;
        useReg(2) = e;
        break;
    case defTwoUsesTwoConsts:
        defReg(0) = a;
        useReg(0) = b;
        useReg(1) = c;
        constExpr(0) = d;
        constExpr(1) = e;
        break;
    }
}

// The counts come straight from the table, whose ESCJMP row must provide room for the definition,
// the two uses and the two constants placed here.
EscapeJump::EscapeJump(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u0,
                       Reg u1, Expr c0, Expr c1, Expr src, unsigned comment)
    : HighCodeOperation(arena, opESCJMP, type, src, 0, 0, comment), targetOpcode_(targetOpcode) {
    defReg(0) = d;
    useReg(0) = u0;
    useReg(1) = u1;
    constExpr(0) = c0;
    constExpr(1) = c1;
}

} // namespace QOR::ICI::HC
