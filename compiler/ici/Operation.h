// Operations, the smallest unit of the intermediate form, and the static details of their kinds.
//
// Every operation names its kind by a 16-bit index into a static table of OpDetails (AsmOpDetails
// for chip operations), which gives the fixed operand counts and the kind's property bits. All
// operands sit in one array of 32-bit words in six groups, in this order: constants (Expr), uses,
// use-definitions and definitions (Reg), then a first and a second list whose meaning belongs to
// the kind. The optimiser and the register allocator read operations only through the accessors
// here, so this layout is the contract between code generation, optimisation and the chip back
// end. The accessors trust their indices.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/Handles.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace QOR::ICI {

class CommentsOutputState;
class ExprTab;
class InstGenerator;
class Operation;
class ProcessorSpecific;
class TypesTable;

// The operations of one instruction, in issue order.
using OperationList = std::list<Operation *, MMF::Allocator<Operation *, MMF::Arena>>;

// The lattice of constant propagation: what is known of one register.
enum CnsState { CnsConstant = 0, CnsVarying = 1, CnsUndefined = 2 };

struct CnsValue {
    CnsState state = CnsUndefined;
    Expr value = 0; // the constant, in state CnsConstant
};

// The larger of the two: undefined before varying before constant.
CnsState meet(CnsState a, CnsState b);

// Lattice values: one of a state alone, not constant, or the constant e (e 0 names no
// expression, so it is not constant either).
inline CnsValue ofState(CnsState state) { return CnsValue{state, 0}; }
inline CnsValue varying() { return ofState(CnsVarying); }
inline CnsValue constant(Expr e) { return e == 0 ? varying() : CnsValue{CnsConstant, e}; }

class OpType;

// Whether bit number bit (a decimal text) of value is set, in the type's arithmetic.
bool checkSignBit(const OpType *type, const std::string &value, const std::string &bit);

// Writes, through the comments state, the source lines that precede the operation; defined with
// the source-line comments.
void srcOutput(std::ostream &out, const Operation *operation, CommentsOutputState *state);

// A memory tag of the scheduler's dependence lists.
using Tag = uint32_t;

// The property bits of OperationFlags.def as masks.
enum OpFlag : unsigned {
#define OP_FLAG(accessor, bit) accessor##Flag = 1u << bit,
#include "compiler/ici/OperationFlags.def"
#undef OP_FLAG
};

class OpDetails {
public:
    constexpr OpDetails(const char *name, unsigned short index, signed char consts,
                        signed char uses, signed char defs, unsigned int flags)
        : name_(name), index_(index), consts_(consts), uses_(uses), defs_(defs), flags_(flags) {}

    const char *getOpcode() const { return name_; }
    unsigned short getIndex() const { return index_; }
    // The fixed counts, minimums of the operations of the kind.
    int numConsts() const { return consts_; }
    int numUses() const { return uses_; }
    int numDefs() const { return defs_; }
    unsigned getFlags() const { return flags_; }

#define OP_FLAG(accessor, bit)                                                                     \
    bool accessor() const { return (flags_ & accessor##Flag) != 0; }
#include "compiler/ici/OperationFlags.def"
#undef OP_FLAG

private:
    const char *name_;
    unsigned short index_;
    signed char consts_;
    signed char uses_;
    signed char defs_;
    unsigned int flags_;
};

// The details of a chip operation kind. Note the order of the counts in the constructor:
// constants, definitions, use-definitions, uses.
class AsmOpDetails : public OpDetails {
public:
    constexpr AsmOpDetails(const char *name, unsigned short index, signed char consts,
                           signed char defs, signed char useDefs, signed char uses,
                           unsigned int flags, int wordNum, int slotNum, unsigned int mask0,
                           unsigned int mask1, unsigned int mask2, unsigned int mask3)
        : OpDetails(name, index, consts, uses, defs, flags), wordNum_(wordNum),
          slotNum_(slotNum), masks_{mask0, mask1, mask2, mask3}, useDefs_(useDefs) {}

    int getWordNum() const { return wordNum_; }
    int getSlotNum() const { return slotNum_; }
    // The bank mask of register operand position i (uses, then use-definitions, then
    // definitions).
    unsigned getRegMask(int i) const { return masks_[i]; }
    int numUseDefs() const { return useDefs_; }

private:
    int wordNum_;
    int slotNum_;
    unsigned int masks_[4];
    signed char useDefs_;
};

class Operation : public MMF::ArenaObject {
public:
    using TagList = std::vector<Tag>;

    // Issues comment numbers; 100 at the start of the run.
    static unsigned codeRefDispenser;

    Operation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine, unsigned consts,
              unsigned uses, unsigned defs, unsigned firstList, unsigned secondList,
              unsigned comment);
    Operation(const Operation &other, MMF::Arena &arena);
    Operation &operator=(const Operation &) = delete;

    // A copy of the same class in the arena.
    virtual Operation *copy(MMF::Arena &arena) const = 0;
    // 1 for a high-code operation, 2 for a chip operation.
    virtual int getKind() const = 0;
    virtual const OpDetails *details() const = 0;
    virtual Type getUseType(int i) const;
    virtual Type getDefType(int i) const;
    virtual Type getUseDefType(int i) const;
    // Constant evaluation: values holds the uses' states on entry and the results' on return.
    virtual void eval(std::vector<CnsValue> &values, ExprTab *table, const TypesTable &types) const;
    // Rewrites the operation at position in its instruction into a cheaper one where its uses
    // allow; true when it did.
    virtual bool fold(std::vector<CnsValue> &values, InstGenerator &generator,
                      OperationList::iterator position, ExprTab *table, const TypesTable &types);

    bool isHighCode() const { return getKind() == 1; }

    unsigned short getOpcode() const { return opcode_; }
    Type getDefType() const { return type_; }
    Spec getMemSpec() const { return memSpec_; }
    void setMemSpec(Spec spec) { memSpec_ = spec; }
    unsigned getComment() const { return comment_; }
    void setComment(unsigned comment) { comment_ = comment; }
    // Gives the operation the next comment number unless it has one; returns its number.
    unsigned setComment();
    Expr getSourceLine() const { return sourceLine_; }
    void setSourceLine(Expr line) { sourceLine_ = line; }
    bool isCritical() const { return critical_; }
    void setCritical(bool critical) { critical_ = critical; }
    bool isVolatile() const { return volatile_; }
    void setVolatile(bool isVolatile) { volatile_ = isVolatile; }

    uint32_t &constExpr(int i) { return operands_[i]; }
    uint32_t constExpr(int i) const { return operands_[i]; }
    uint32_t &useReg(int i) { return operands_[usesStart_ + i]; }
    uint32_t useReg(int i) const { return operands_[usesStart_ + i]; }
    uint32_t &useDefReg(int i) { return operands_[useDefsStart_ + i]; }
    uint32_t useDefReg(int i) const { return operands_[useDefsStart_ + i]; }
    uint32_t &defReg(int i) { return operands_[defsStart_ + i]; }
    uint32_t defReg(int i) const { return operands_[defsStart_ + i]; }
    // List 1 is the first list; any other number names the second.
    uint32_t &listElem(int list, int i) { return operands_[listStart(list) + i]; }
    uint32_t listElem(int list, int i) const { return operands_[listStart(list) + i]; }

    int numConsts() const { return int(usesStart_); }
    int numUses() const { return int(useDefsStart_ - usesStart_); }
    int numUseDefs() const { return int(defsStart_ - useDefsStart_); }
    int numDefs() const { return int(firstListStart_ - defsStart_); }
    int firstListSize() const { return int(secondListStart_ - firstListStart_); }
    int secondListSize() const { return int(end_ - secondListStart_); }

    // Uses and definitions only; the use-definitions are searched by neither.
    bool isRegUsed(Reg reg) const;
    bool isRegDefined(Reg reg) const;
    // Replaces every constant equal to from in a jump or conditional transfer; true when any was.
    bool changeJumpTarget(Expr from, Expr to);

    // No operation is ever given a memory tag: both lists are one shared empty list, so that
    // they cost an operation nothing.
    const TagList &getRefTags() const { return noTags; }
    const TagList &getDefTags() const { return noTags; }
    int useTag(int) const { return 1; }
    int defTag(int) const { return 1; }

    // One text line; table and state may be null.
    std::ostream &dump(std::ostream &out, const ExprTab *table, CommentsOutputState *state) const;

protected:
    // The first use-definition moves to the given word (for the chip's operations).
    void setUseDefsStart(unsigned start) { useDefsStart_ = start; }

private:
    unsigned listStart(int list) const { return list == 1 ? firstListStart_ : secondListStart_; }

    unsigned short opcode_;
    Type type_;
    Spec memSpec_ = 0;
    unsigned comment_;
    Expr sourceLine_;
    unsigned usesStart_;
    unsigned useDefsStart_;
    unsigned firstListStart_;
    unsigned secondListStart_;
    unsigned end_;
    unsigned defsStart_;
    bool critical_ = true;
    bool volatile_ = false;
    // end_ words in the operation's arena; their number never changes.
    uint32_t *operands_;

    static const TagList noTags;
};

// The base of the chip's operation classes; its details are an AsmOpDetails.
class AsmOperation : public Operation {
public:
    AsmOperation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine,
                 unsigned consts, unsigned uses, unsigned defs, unsigned useDefs,
                 unsigned firstList, unsigned secondList, unsigned comment);
    AsmOperation(const AsmOperation &other, MMF::Arena &arena)
        : Operation(other, arena), delayed_(other.delayed_) {}

    int getKind() const override { return 2; }
    bool isDelayed() const { return delayed_; }
    void setDelayed(bool delayed) { delayed_ = delayed; }
    const AsmOpDetails *getAsmOpDetails() const {
        return static_cast<const AsmOpDetails *>(details());
    }

    virtual unsigned useRegMask(int i) const { return getAsmOpDetails()->getRegMask(i); }
    virtual unsigned defRegMask(int i) const {
        return getAsmOpDetails()->getRegMask(numUses() + numUseDefs() + i);
    }
    virtual unsigned useDefRegMask(int i) const {
        return getAsmOpDetails()->getRegMask(numUses() + i);
    }
    virtual int correspondingDefIndex(int) const { return -1; }
    virtual int correspondingUseIndex(int) const { return -1; }
    virtual int pairUseIndex(int) const { return -1; }
    virtual int pairDefIndex(int) const { return -1; }
    virtual int getResourceUse(int stage) const { return stage == 0 ? 1 : 0; }
    virtual int getMaxDelayed() const { return 0; }
    // The operation's assembler text.
    virtual void outString(std::ostream &out, ProcessorSpecific *processor,
                           const ExprTab &table) const = 0;

private:
    bool delayed_ = false;
};

// The standard strtoll in base 10.
long long __strtoll(const char *text);

} // namespace QOR::ICI
