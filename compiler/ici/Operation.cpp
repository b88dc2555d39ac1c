// Operations: construction, copying, the operand queries and the dump line.

#include "compiler/ici/Operation.h"

#include "compiler/ici/ExprTab.h"

#include <algorithm>
#include <cstdlib>

namespace QOR::ICI {

namespace {

uint32_t *newWords(MMF::Arena &arena, unsigned count) {
    return count == 0 ? nullptr
                      : static_cast<uint32_t *>(arena.allocate(count * sizeof(uint32_t), false));
}

} // namespace

unsigned Operation::codeRefDispenser = 100;
const Operation::TagList Operation::noTags;

Operation::Operation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine,
                     unsigned consts, unsigned uses, unsigned defs, unsigned firstList,
                     unsigned secondList, unsigned comment)
    : opcode_(opcode), type_(type), comment_(comment), sourceLine_(sourceLine), usesStart_(consts),
      useDefsStart_(consts + uses), firstListStart_(consts + uses + defs),
      secondListStart_(firstListStart_ + firstList), end_(secondListStart_ + secondList),
      defsStart_(consts + uses), operands_(newWords(arena, end_)) {
    std::fill_n(operands_, end_, 0u);
}

Operation::Operation(const Operation &other, MMF::Arena &arena)
    : opcode_(other.opcode_), type_(other.type_), memSpec_(other.memSpec_),
      comment_(other.comment_), sourceLine_(other.sourceLine_), usesStart_(other.usesStart_),
      useDefsStart_(other.useDefsStart_), firstListStart_(other.firstListStart_),
      secondListStart_(other.secondListStart_), end_(other.end_), defsStart_(other.defsStart_),
      critical_(other.critical_), volatile_(other.volatile_), operands_(newWords(arena, end_)) {
    std::copy_n(other.operands_, end_, operands_);
}

// Extra operands beyond the kind's fixed counts take their types from the first list: the uses
// first, then the use-definitions, then the definitions.
Type Operation::getUseType(int i) const {
    const OpDetails *d = details();
    if (d->hasTypeListForUses() && i >= d->numUses())
        return listElem(1, i - d->numUses());
    return type_;
}

Type Operation::getDefType(int i) const {
    const OpDetails *d = details();
    if (d->hasTypeListForDefs() && i >= d->numDefs())
        return listElem(1, i + numUses() + numUseDefs() - d->numDefs() - d->numUses());
    return type_;
}

Type Operation::getUseDefType(int i) const {
    const OpDetails *d = details();
    if (d->hasTypeListForUses() && d->hasTypeListForDefs())
        return listElem(1, numUses() - d->numUses() + i);
    return type_;
}

unsigned Operation::setComment() {
    if (comment_ == 0)
        comment_ = codeRefDispenser++;
    return comment_;
}

bool Operation::isRegUsed(Reg reg) const {
    auto first = operands_ + usesStart_;
    return std::find(first, operands_ + useDefsStart_, reg) != operands_ + useDefsStart_;
}

bool Operation::isRegDefined(Reg reg) const {
    auto first = operands_ + defsStart_, last = operands_ + firstListStart_;
    return std::find(first, last, reg) != last;
}

bool Operation::changeJumpTarget(Expr from, Expr to) {
    const OpDetails *d = details();
    if (!d->isJump() && !d->isConditional())
        return false;
    bool changed = false;
    for (unsigned i = 0; i < usesStart_; ++i) {
        if (operands_[i] == from) {
            operands_[i] = to;
            changed = true;
        }
    }
    return changed;
}

std::ostream &Operation::dump(std::ostream &out, const ExprTab *table,
                              CommentsOutputState *state) const {
    if (state != nullptr)
        srcOutput(out, this, state);
    out << std::dec;
    out << (critical_ ? '*' : ' ');
    out << 's' << unsigned(sourceLine_) << "  t" << int(type_) << " m" << int(memSpec_) << '\t'
        << details()->getOpcode() << '\t';
    for (int i = 0; i < numConsts(); ++i) {
        out << " c" << unsigned(constExpr(i));
        if (table != nullptr && constExpr(i) != 0) {
            out << '(';
            table->dumpExpr(out, constExpr(i));
            out << ')';
        }
    }
    for (int i = 0; i < numUses(); ++i)
        out << " r" << useReg(i);
    for (int i = 0; i < numUseDefs(); ++i)
        out << (i == 0 ? " = " : "") << " r" << useDefReg(i);
    for (int i = 0; i < numDefs(); ++i)
        out << (i == 0 ? " ==> " : "") << " r" << defReg(i);
    for (int list = 1; list <= 2; ++list) {
        out << " {";
        int size = list == 1 ? firstListSize() : secondListSize();
        for (int i = 0; i < size; ++i)
            out << ' ' << unsigned(listElem(list, i));
        out << '}';
    }
    if (comment_ != 0)
        out << ", Comment: " << comment_;
    // No flush per line: the dumps of whole units flush once at their end.
    out << '\n';
    return out;
}

AsmOperation::AsmOperation(MMF::Arena &arena, unsigned short opcode, Type type, Expr sourceLine,
                           unsigned consts, unsigned uses, unsigned defs, unsigned useDefs,
                           unsigned firstList, unsigned secondList, unsigned comment)
    : Operation(arena, opcode, type, sourceLine, consts, uses + useDefs, defs, firstList,
                secondList, comment) {
    setUseDefsStart(consts + uses);
}

long long __strtoll(const char *text) { return std::strtoll(text, nullptr, 10); }

} // namespace QOR::ICI
