// The chip operations' base: the descriptor table, the operand layout with the flags register,
// the register masks and the shared text helpers.

#include "compiler/chip/KV2103Operation.h"

#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::ICI::KV {

// The enumeration of codes expands the same definition file, so row and code stay in step and a
// code can index the table directly. The isa column is dropped here.
constexpr AsmOpDetails asmOpDetails[numOperationCodes] = {
#define CHIP_OP(code, mnemonic, consts, uses, defs, flags, words, slot, m0, m1, m2, m3, isa)       \
    {mnemonic, code, consts, defs, 0, uses, flags, words, slot, m0, m1, m2, m3},
#include "compiler/chip/ChipOperations.def"
};

namespace {

// This matches the four mask columns m0 to m3 of a row.
constexpr int kMasks = 4;

} // namespace

// Flags operands are counted on top of the row and the extras. A row with 2 uses and 1 definition,
// no extras, that reads and sets the flags gets 3 uses and 2 definitions.
KV2103Operation::KV2103Operation(MMF::Arena &arena, unsigned short code, int extraConsts,
                                 int extraUses, int extraDefs, int extraUseDefs, Expr sourceLine,
                                 unsigned comment, bool noFlags, bool readsFlags, Type type)
    : AsmOperation(arena, code, type, sourceLine,
                   unsigned(asmOpDetails[code].numConsts() + extraConsts),
                   unsigned(asmOpDetails[code].numUses() + extraUses + (readsFlags ? 1 : 0)),
                   unsigned(asmOpDetails[code].numDefs() + extraDefs + (noFlags ? 0 : 1)),
                   unsigned(asmOpDetails[code].numUseDefs() + extraUseDefs), 0, 0, comment),
      noFlags_(noFlags), readsFlags_(readsFlags) {
    // The flags register goes in the last slot, after the extras: in that example definition 1 and
    // use 2. A kind's constructor fills only the slots before it.
    const AsmOpDetails &row = asmOpDetails[code];
    if (!noFlags)
        defReg(row.numDefs() + extraDefs) = ProcessorSpecificKV2103::regPswr;
    if (readsFlags)
        useReg(row.numUses() + extraUses) = ProcessorSpecificKV2103::regPswr;
}

// A position outside the row's four masks answers 0. Mask 1 is replaced by regMask_, which is 0
// until the kind calls setRegMask.
unsigned KV2103Operation::tableMask(int position) const {
    if (position < 0 || position >= kMasks)
        return 0;
    const unsigned mask = getAsmOpDetails()->getRegMask(position);
    return mask == maskOwn ? regMask_ : mask;
}

// The flags use must be caught first, as it has no column in the row; looking it up would read the
// mask of another operand.
unsigned KV2103Operation::useRegMask(int i) const {
    if (readsFlags_ && i == numUses() - 1)
        return maskFixed;
    return tableMask(i);
}

// The row counts its own uses: an operation that reads the flags has one more use than its row,
// and its definitions' masks still follow the row's uses.
unsigned KV2103Operation::defRegMask(int i) const {
    // The last definition is the flags register unless the operation leaves the flags.
    if (!noFlags_ && i == numDefs() - 1)
        return maskFixed;
    const AsmOpDetails *row = getAsmOpDetails();
    return tableMask(row->numUses() + row->numUseDefs() + i);
}

unsigned KV2103Operation::useDefRegMask(int i) const { return tableMask(numUses() + i); }

const char *KV2103Operation::name(ProcessorSpecific *processor, Reg reg) {
    return processor->getPhysRegisterName(reg);
}

// With the format "%s = %s" and the texts a and b the result is "a = b". Once the texts run out, a
// further "%s" is copied as it stands, and surplus texts are ignored.
std::string KV2103Operation::fill(const char *format, std::initializer_list<const char *> texts) {
    std::string text;
    auto next = texts.begin();
    for (const char *c = format; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's' && next != texts.end()) {
            text += *next++;
            // This skips the 's'; the loop's own step then moves past the pair.
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

// Only the outermost sum is split; each part is written as the table's text for it.
std::string expr2str(Expr e, const ExprTab &table) {
    if (!table.isSum(e))
        return table.getString(e);
    Expr base, offset;
    table.getSum(e, base, offset);
    return std::string(table.getString(base)) + " + " + table.getString(offset);
}

// The same pointer comes back, so the result lives no longer than the argument.
const char *CheckString(const char *text) { return text; }

// The first register decides: (0, 5) gives 0, (5, 0) gives 1 and (5, 6) gives 2.
int calcRetRegCount(int first, int second) {
    if (first == 0)
        return 0;
    return second != 0 ? 2 : 1;
}

int asmOpDetailsIntegrityCheck() {
    int position = 0;
    // The bound is tested before the row is read, so the scan stops at the table's end.
    while (position < numOperationCodes && asmOpDetails[position].getIndex() == position)
        ++position;
    return position == numOperationCodes ? 0 : position;
}

} // namespace QOR::ICI::KV
