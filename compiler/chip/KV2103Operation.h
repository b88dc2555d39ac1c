// The chip's operations: the base of every chip instruction kind, the operation codes and their
// descriptor table, and the helpers the kinds share to write their assembler text.
//
// An operation's code indexes `asmOpDetails` (generated from ChipOperations.def), which fixes
// the kind's operand counts, property bits, length, slot and register-bank masks. The flags
// register (25, `pswr`) is an ordinary operand on top of the row's counts: the last definition
// of every operation that sets the flags (no-flags clear) and the last use of every one that
// reads them, each with the mask 256 of a fixed register. Everything the allocators, the
// scheduler and the writer need of an operation they read through this base.

#pragma once

#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/Operation.h"

#include <initializer_list>
#include <ostream>
#include <string>

namespace QOR::ICI::KV {

// The operation codes: the rows of the descriptor table in order.
enum OperationCodes : unsigned short {
#define CHIP_OP(code, ...) code,
#include "compiler/chip/ChipOperations.def"
    numOperationCodes
};

// The descriptor rows, indexed by operation code.
extern const AsmOpDetails asmOpDetails[numOperationCodes];

// The operand types the chip's operations name by number.
inline constexpr Type typeUnsignedInt = 2;
inline constexpr Type typeFloat = 7;
inline constexpr Type typeDouble = 8;
inline constexpr Type typePointer = 10;

// The masks of registers: the mask of a fixed register's operand (the flags register), and the
// table's stand-in for the operation's own mask.
inline constexpr unsigned maskFixed = 256;
inline constexpr unsigned maskOwn = 1;

class KV2103Operation : public AsmOperation {
public:
    // The counts are the row's plus the extras, plus the flags register's use when the
    // operation reads the flags and its definition unless it leaves them; every other operand
    // starts as 0 for the kind's constructor to fill.
    KV2103Operation(MMF::Arena &arena, unsigned short code, int extraConsts, int extraUses,
                    int extraDefs, int extraUseDefs, Expr sourceLine, unsigned comment,
                    bool noFlags, bool readsFlags, Type type = typeUnsignedInt);
    KV2103Operation(MMF::Arena &arena, unsigned short code, Expr sourceLine, unsigned comment,
                    bool noFlags, bool readsFlags, Type type = typeUnsignedInt)
        : KV2103Operation(arena, code, 0, 0, 0, 0, sourceLine, comment, noFlags, readsFlags, type) {
    }
    KV2103Operation(const KV2103Operation &other, MMF::Arena &arena)
        : AsmOperation(other, arena), regMask_(other.regMask_), noFlags_(other.noFlags_),
          readsFlags_(other.readsFlags_) {}

    const OpDetails *details() const override { return &asmOpDetails[getOpcode()]; }
    using Operation::getDefType; // the operation's own type
    Type getUseType(int) const override { return typeUnsignedInt; }
    Type getDefType(int) const override { return typeUnsignedInt; }
    Type getUseDefType(int) const override { return typeUnsignedInt; }
    unsigned useRegMask(int i) const override;
    unsigned defRegMask(int i) const override;
    unsigned useDefRegMask(int i) const override;
    // Constant propagation: the values of the results from those of the uses, and the rewrite
    // into a cheaper operation once they are known; one definition answers for every kind
    // (ChipConstantFolding.cpp).
    void eval(std::vector<CnsValue> &values, ExprTab *table,
              const TypesTable &types) const override;
    bool fold(std::vector<CnsValue> &values, InstGenerator &generator,
              OperationList::iterator position, ExprTab *table, const TypesTable &types) override;

    bool isNoFlags() const { return noFlags_; }
    bool readsFlags() const { return readsFlags_; }
    // The operation's own mask, which stands in for the table's mask 1.
    BankType getRegMask() const { return regMask_; }

protected:
    void setRegMask(BankType mask) { regMask_ = mask; }
    // The row's mask at a register position (uses, then use-definitions, then definitions),
    // with 1 replaced by the operation's own mask; positions past the row's four masks have 0.
    unsigned tableMask(int position) const;
    // The text of a register in the assembly text.
    static const char *name(ProcessorSpecific *processor, Reg reg);
    // The format with each "%s" replaced by the next text, in order.
    static std::string fill(const char *format, std::initializer_list<const char *> texts);
    // " noflags" when the operation leaves the flags, else nothing.
    const char *noFlagsSuffix() const { return noFlags_ ? " noflags" : ""; }

private:
    BankType regMask_ = 0;
    bool noFlags_;
    bool readsFlags_;
};

// The text of an expression: a sum as its two parts joined by " + ", anything else as its text.
std::string expr2str(Expr e, const ExprTab &table);
// Every label and offset text passes through here before it is written; it is left unchanged.
const char *CheckString(const char *text);
// The number of return registers present: 0 without the first, 2 with both, else 1.
int calcRetRegCount(int first, int second);
// 0 when every row's index equals its position, else the position of the first that does not.
int asmOpDetailsIntegrityCheck();

} // namespace QOR::ICI::KV

// A kind's copy: the copy constructor runs the base's and copies the kind's own fields, and
// `copy` makes one in the arena.
#define KV_COPY(Class)                                                                             \
    Operation *copy(MMF::Arena &arena) const override { return new (arena) Class(*this, arena); }
// A kind's assembler text.
#define KV_OUT_STRING                                                                              \
    void outString(std::ostream &out, ProcessorSpecific *processor, const ExprTab &table)          \
        const override;
#define KV_COPYABLE(Class, Base)                                                                   \
    Class(const Class &other, MMF::Arena &arena) : Base(other, arena) {}                           \
    KV_COPY(Class)
