// High code: the machine-independent operations in which the high-code generator writes every
// function and on which the optimiser works before instruction selection.
//
// A high-code operation is a HighCodeOperation or one of its subclasses; its opcode indexes the
// table of HighCodeOps.def. The subclasses lay their operands out in the fixed places that the
// generator, the optimiser and the back end's translation into chip code rely on. Operands
// beyond a kind's fixed counts are those the layouts below name (the parameters of calls and
// entries, the targets of a table jump, the index of LDrr and STrr, the amount of a shift); where
// the kind carries a type list, their types stand in the first list.
//
// Registers, expressions and types are all 32-bit words, so the forms that differ only in
// whether an operand is a register or a constant take the constant wrapped in ConstOperand.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/Operation.h"

#include <string>
#include <vector>

namespace QOR::ICI::HC {

enum Opcode : unsigned short {
#define HC_OP(enumerator, mnemonic, consts, uses, defs, flags) enumerator,
#include "compiler/ici/HighCodeOps.def"
#undef HC_OP
    opCount
};

// The details of every high-code kind, by opcode.
const OpDetails &highCodeDetails(unsigned short opcode);

// A constant operand where a register could stand in the same place.
struct ConstOperand {
    Expr expr;
};

class HighCodeOperation : public Operation {
public:
    // The operand counts are the table's.
    HighCodeOperation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine,
                      unsigned firstList, unsigned secondList, unsigned comment);
    // Each count is the table's plus the difference given.
    HighCodeOperation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine,
                      int moreConsts, int moreUses, int moreDefs, unsigned firstList,
                      unsigned secondList, unsigned comment);
    HighCodeOperation(const HighCodeOperation &other, MMF::Arena &arena)
        : Operation(other, arena) {}

    Operation *copy(MMF::Arena &arena) const override;
    int getKind() const override { return 1; }
    const OpDetails *details() const override { return &highCodeDetails(getOpcode()); }
    void eval(std::vector<CnsValue> &values, ExprTab *table,
              const TypesTable &types) const override;
    bool fold(std::vector<CnsValue> &values, InstGenerator &generator,
              OperationList::iterator position, ExprTab *table, const TypesTable &types) override;
};

#define HC_COPYABLE(Class)                                                                         \
    Class(const Class &other, MMF::Arena &arena) : HighCodeOperation(other, arena) {}              \
    Operation *copy(MMF::Arena &arena) const override { return new (arena) Class(*this, arena); }

class LoadOperation : public HighCodeOperation {
public:
    // LDI
    LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Expr value,
                  unsigned comment);
    // LDor; the comment comes before the base type.
    LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Reg base, Expr offset,
                  unsigned comment, Type baseType);
    // LDrr
    LoadOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Type baseType,
                  Reg base, Type indexType, Reg index, unsigned comment);
    HC_COPYABLE(LoadOperation)
};

class StoreOperation : public HighCodeOperation {
public:
    // STor: the base is the first use, the value the second.
    StoreOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg value, Reg base,
                   Expr offset, unsigned comment, Type baseType);
    // STrr: the value is the first use.
    StoreOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg value, Type baseType,
                   Reg base, Type indexType, Reg index, unsigned comment);
    HC_COPYABLE(StoreOperation)
};

class CallOperation : public HighCodeOperation {
public:
    // JSRr, JSRl, JSRrimm, JSRlimm: the result is the definition, the convention the second
    // list's first word, each argument's type in the first list.
    CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, Reg target,
                  const ParamList &params, unsigned short convention, unsigned comment);
    CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, ConstOperand label,
                  const ParamList &params, unsigned short convention, unsigned comment);
    CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, Reg target,
                  const ParamExList &params, unsigned short convention, unsigned comment);
    CallOperation(MMF::Arena &arena, Expr src, Type type, Reg result, ConstOperand label,
                  const ParamExList &params, unsigned short convention, unsigned comment);
    HC_COPYABLE(CallOperation)

private:
    template <class List>
    CallOperation(MMF::Arena &arena, unsigned short opcode, Expr src, Type type, Reg result,
                  bool byLabel, uint32_t callee, const List &params, unsigned short convention,
                  unsigned comment);
};

class ReturnOperation : public HighCodeOperation {
public:
    ReturnOperation(MMF::Arena &arena, Expr src, Type type, Reg value, unsigned comment);
    HC_COPYABLE(ReturnOperation)
};

class JumpOperation : public HighCodeOperation {
public:
    JumpOperation(MMF::Arena &arena, Expr src, Expr label, unsigned comment);
    HC_COPYABLE(JumpOperation)
};

class JumpRegOperation : public HighCodeOperation {
public:
    JumpRegOperation(MMF::Arena &arena, Expr src, Reg target, unsigned comment);
    HC_COPYABLE(JumpRegOperation)
};

class BranchOperation : public HighCodeOperation {
public:
    // BR
    BranchOperation(MMF::Arena &arena, Expr src, Reg condition, Expr taken, Expr notTaken,
                    unsigned comment);
    // BR or BReq to BRgt
    BranchOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg comparison,
                    Expr taken, Expr notTaken, unsigned comment);
    HC_COPYABLE(BranchOperation)
};

class SwitchOperation : public HighCodeOperation {
public:
    // One constant per target, its label; the first list holds the values, 0 for the default.
    SwitchOperation(MMF::Arena &arena, Expr src, Type type, Reg index,
                    const JumpTargetList &targets, unsigned comment);
    HC_COPYABLE(SwitchOperation)
};

class CompareOperation : public HighCodeOperation {
public:
    CompareOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst, Reg a,
                     Reg b, unsigned comment);
    HC_COPYABLE(CompareOperation)
};

class AddOperation : public HighCodeOperation {
public:
    AddOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b, unsigned comment);
    AddOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                 unsigned comment);
    HC_COPYABLE(AddOperation)
};

class SubOperation : public HighCodeOperation {
public:
    SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b, unsigned comment);
    SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                 unsigned comment);
    // NEG
    SubOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, unsigned comment);
    HC_COPYABLE(SubOperation)
};

class MulOperation : public HighCodeOperation {
public:
    MulOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, Reg b, unsigned comment);
    MulOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, ConstOperand c,
                 unsigned comment);
    HC_COPYABLE(MulOperation)
};

class DivOperation : public HighCodeOperation {
public:
    // DIV and MOD take a register b, DIVI and MODI a constant.
    DivOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst, Reg a,
                 uint32_t b, unsigned comment);
    HC_COPYABLE(DivOperation)
};

class ShiftOperation : public HighCodeOperation {
public:
    // LSL, LSR, ASR, ASL take the amount as a second use, the immediate forms as a constant;
    // either way the first list holds the amount's type.
    ShiftOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst,
                   Reg value, Type amountType, uint32_t amount, unsigned comment);
    HC_COPYABLE(ShiftOperation)
};

class BitOperation : public HighCodeOperation {
public:
    // AND, OR, XOR take a register b, ANDI, ORI, XORI a constant.
    BitOperation(MMF::Arena &arena, Expr src, unsigned short opcode, Type type, Reg dst, Reg a,
                 uint32_t b, unsigned comment);
    // NOT
    BitOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg a, unsigned comment);
    HC_COPYABLE(BitOperation)
};

class ConvertOperation : public HighCodeOperation {
public:
    // COPY
    ConvertOperation(MMF::Arena &arena, Expr src, Type type, Reg dst, Reg source, unsigned comment);
    // CONV
    ConvertOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Type sourceType,
                     Reg source, unsigned comment);
    ConvertOperation(MMF::Arena &arena, Expr src, Spec spec, Type type, Reg dst, Spec sourceSpec,
                     Type sourceType, Reg source, unsigned comment);
    HC_COPYABLE(ConvertOperation)
};

class AsmInlineOperation : public HighCodeOperation {
public:
    using SubstTable = ArenaVector<InlineAsmSubst>;

    AsmInlineOperation(MMF::Arena &arena, const std::string &text,
                       const std::vector<InlineAsmSubst> &substitutions, Expr src,
                       unsigned comment);
    // The copy's text and table live in the new arena.
    AsmInlineOperation(const AsmInlineOperation &other, MMF::Arena &arena);
    Operation *copy(MMF::Arena &arena) const override;

    std::string getInlineText() const { return std::string(text_.begin(), text_.end()); }
    const SubstTable *getSubstTable() const { return &substitutions_; }

private:
    using Text = std::basic_string<char, std::char_traits<char>, MMF::Allocator<char, MMF::Arena>>;

    Text text_;
    SubstTable substitutions_;
};

// A chip operation carried through high code under its target opcode; the back end's
// translation hands its operands to the chip generator's escapes. Nothing in this build creates
// one. The forms with parameters give each its type in the first list, its value word in the
// uses after u[1] (which stays 0), and in the second list after the attribute the value word with
// bit 31 set for a constant, 0 for a register.
class Escape : public HighCodeOperation {
public:
    // The three forms of five plain operands, told apart by their layout.
    enum Layout {
        twoDefsConstUseConst, // d[0], d[1], c[0], u[0], c[1]
        twoUsesTwoConstsUse,  // u[0], u[1], c[0], c[1], u[2]
        defTwoUsesTwoConsts,  // d[0], u[0], u[1], c[0], c[1]
    };

    Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u, Expr c,
           const ParamExList &params, unsigned short attribute, Expr src, unsigned comment);
    Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u,
           const ParamExList &params, unsigned short attribute, Expr src, unsigned comment);
    Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, ConstOperand c,
           const ParamExList &params, unsigned short attribute, Expr src, unsigned comment);
    Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, Layout layout, uint32_t a,
           uint32_t b, uint32_t c, uint32_t d, uint32_t e, Expr src, unsigned comment);
    Escape(const Escape &other, MMF::Arena &arena)
        : HighCodeOperation(other, arena), targetOpcode_(other.targetOpcode_) {}
    Operation *copy(MMF::Arena &arena) const override { return new (arena) Escape(*this, arena); }

    unsigned short getTargetOpcode() const { return targetOpcode_; }

private:
    // The parameter forms' counts and parameter words, with consts constants.
    Escape(MMF::Arena &arena, unsigned short targetOpcode, Type type, int consts,
           const ParamExList &params, unsigned short attribute, Expr src, unsigned comment);

    unsigned short targetOpcode_;
};

class EscapeJump : public HighCodeOperation {
public:
    EscapeJump(MMF::Arena &arena, unsigned short targetOpcode, Type type, Reg d, Reg u0, Reg u1,
               Expr c0, Expr c1, Expr src, unsigned comment);
    EscapeJump(const EscapeJump &other, MMF::Arena &arena)
        : HighCodeOperation(other, arena), targetOpcode_(other.targetOpcode_) {}
    Operation *copy(MMF::Arena &arena) const override {
        return new (arena) EscapeJump(*this, arena);
    }

    unsigned short getTargetOpcode() const { return targetOpcode_; }

private:
    unsigned short targetOpcode_;
};

#undef HC_COPYABLE

} // namespace QOR::ICI::HC
