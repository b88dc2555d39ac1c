// Constant propagation over the chip's operations: the evaluation of every kind's results from
// the lattice values of its uses, and the folds that rewrite an operation once they are known.
//
// Values are computed as texts in the operand types' own arithmetic, so they wrap as the chip's
// do. A constant that is not a number (a label, a frame slot or a sum) takes part only in the
// sums the expression table can form and in comparisons, where a label counts as 1 in the place
// it stands. A branch is decided only when the flags it tests are known. A replacement that sets
// the flags defines the same flags register as the operation it replaces, so nothing that reads
// them (the high word of a 64-bit operation, a branch) loses their definition.

#include "compiler/chip/ChipConstantFolding.h"

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/OpType.h"

#include <cstring>
#include <functional>

namespace QOR::ICI::KV {

namespace {

// The type number under which eval looks up the type whose arithmetic does the constant shifts.
constexpr Type typeInt = 1;
constexpr BankType bankGeneral = 2, bankAddressGeneral = 6, bankAny = 1023;

using Text = std::function<std::string(const std::string &)>;
using Text2 = std::function<std::string(const std::string &, const std::string &)>;

// Type 0 and numbers beyond the table give null, which the evaluations take as "no arithmetic
// possible" and mostly answer with varying.
const OpType *typeAt(const TypesTable &types, Type type) {
    return type != 0 && type < types.getNumTypes() ? types.getType(type) : nullptr;
}

// Expression 0 stands for no expression and is turned away before the table is asked.
bool isNumber(const ExprTab *table, Expr e) { return e != 0 && table->isNumber(e); }

// The folds compare expressions by their texts: "-1" matches only the number written so.
bool isText(const ExprTab *table, Expr e, const char *text) {
    return isNumber(table, e) && std::strcmp(table->getString(e), text) == 0;
}

// Accepts the signed spelling and the 64-bit unsigned one. The match is on text, so 4294967295,
// all ones in 32 bits, is not recognised and an operation with it keeps its form.
bool isAllOnes(const ExprTab *table, Expr e) {
    return isText(table, e, "-1") || isText(table, e, "18446744073709551615");
}

// An empty text from the type's arithmetic means there is no result, so it becomes varying instead
// of being installed as a number.
CnsValue numberValue(ExprTab *table, const std::string &text) {
    return text.empty() ? varying() : constant(table->installNumber(text.c_str()));
}

// An index past the end gives a default value, so eval can read a second use without first
// checking that the operation has one.
CnsValue at(const std::vector<CnsValue> &values, std::size_t i) {
    return i < values.size() ? values[i] : CnsValue{};
}

// f of a constant number; a constant that is not one gives not constant, other states stay.
CnsValue unaryValue(CnsValue v, ExprTab *table, const OpType *type, const Text &f) {
    if (v.state != CnsConstant)
        return ofState(v.state);
    if (type == nullptr || !isNumber(table, v.value))
        return varying();
    return numberValue(table, f(table->getString(v.value)));
}

// The states are met before the values are looked at, because a value has a meaning only when both
// states are constant. Two constants still give varying if either is a label or another expression
// that is not a number.
CnsValue binaryValue(CnsValue a, CnsValue b, ExprTab *table, const OpType *type, const Text2 &f) {
    const CnsState state = meet(a.state, b.state);
    if (state != CnsConstant)
        return ofState(state);
    if (type == nullptr || !isNumber(table, a.value) || !isNumber(table, b.value))
        return varying();
    return numberValue(table, f(table->getString(a.value), table->getString(b.value)));
}

// The vector carries the uses' values in and the results out, so the inputs are gone after this
// call. Whoever still needs them must copy them first, as eval does with u0 and u1.
void leaveOne(std::vector<CnsValue> &values, CnsValue v) { values.assign(1, v); }

// Both range tests rely on the opcodes of each group standing next to each other in the
// enumeration; an opcode inserted inside a range is treated as a member of it.
bool isBranch(unsigned short code) { return code >= opBranchEq && code <= opBranchNoOverflow; }
bool isShift(unsigned short code) { return code >= opShiftLeft && code <= opShiftRightCarry; }

// Kleene's three-valued logic over flag digits: 1 true, 0 false, -1 not known.
int flagBit(char digit) { return digit == flagSet ? 1 : digit == flagClear ? 0 : -1; }
int notBit(int x) { return x < 0 ? -1 : 1 - x; }
// One known 0 settles an "and" and one known 1 settles an "or", even when the other side is not
// known. sameBits has no such short cut and needs both sides.
int andBits(int x, int y) { return x == 0 || y == 0 ? 0 : x < 0 || y < 0 ? -1 : 1; }
int orBits(int x, int y) { return x == 1 || y == 1 ? 1 : x < 0 || y < 0 ? -1 : 0; }
int sameBits(int x, int y) { return x < 0 || y < 0 ? -1 : x == y ? 1 : 0; }

} // namespace

// Gives the flags of a single value compared with zero, as a four-digit text in the order N, Z, V,
// C. The digits are installed as a number so that they travel through the lattice like other
// constants, and branchDecision takes them apart again. A signed -5 gives N set, Z clear, and V
// and C unknown.
void evalFlags(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    CnsValue v = at(values, 0);
    if (v.state == CnsConstant) {
        if (type == nullptr || type->isFloat() || !isNumber(table, v.value)) {
            v = varying();
        } else {
            const std::string x = table->getString(v.value);
            std::string flags;
            // For an unsigned type the sign flag is left unknown, so a branch that needs it stays
            // undecided while a test for zero can still be decided.
            flags += !type->isSigned() ? flagUnknown : type->isLess(x, "0") ? flagSet : flagClear;
            flags += type->isEqual(x, "0") ? flagSet : flagClear;
            // V and C are not derived here. A signed branch can still be decided when Z alone
            // settles it: for the value 0, branchGreater is known not to be taken although V is
            // unknown.
            flags += flagUnknown;
            flags += flagUnknown;
            v = constant(table->installNumber(flags.c_str()));
        }
    } else {
        v = ofState(v.state);
    }
    leaveOne(values, v);
}

void evalAnd(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    leaveOne(values, binaryValue(at(values, 0), at(values, 1), table, type,
                                 [type](const std::string &a, const std::string &b) {
                                     return type->doAnd(a, b);
                                 }));
}

void evalOr(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    leaveOne(values, binaryValue(at(values, 0), at(values, 1), table, type,
                                 [type](const std::string &a, const std::string &b) {
                                     return type->doOr(a, b);
                                 }));
}

void evalXor(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    leaveOne(values, binaryValue(at(values, 0), at(values, 1), table, type,
                                 [type](const std::string &a, const std::string &b) {
                                     return type->doXor(a, b);
                                 }));
}

void evalNot(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    leaveOne(values, unaryValue(at(values, 0), table, type,
                                [type](const std::string &a) { return type->doNot(a); }));
}

void evalNeg(std::vector<CnsValue> &values, ExprTab *table, const OpType *type) {
    leaveOne(values, unaryValue(at(values, 0), table, type,
                                [type](const std::string &a) { return type->neg(a); }));
}

// Signed: N and Z of the wrapped difference, V when the operands' signs differ and the
// difference's sign is not the first operand's. Unsigned: Z, and C when the first is the
// smaller.
std::string subtractionFlags(const OpType *type, const std::string &a, const std::string &b) {
    // Both operands are first brought to the type's own signedness, so two spellings of the same
    // bits compare alike.
    const bool isSigned = type->isSigned();
    const std::string x = type->signConvert(a, isSigned), y = type->signConvert(b, isSigned);
    const std::string d = type->sub(x, y);
    std::string flags(4, flagUnknown);
    flags[1] = type->isEqual(d, "0") ? flagSet : flagClear;
    const bool negativeA = type->isLess(x, "0"), negativeB = type->isLess(y, "0");
    if (isSigned) {
        const bool negative = type->isLess(d, "0");
        flags[0] = negative ? flagSet : flagClear;
        // Overflow needs operands of different sign and a difference whose sign is not the first
        // operand's. In a signed 32-bit type 2147483647 minus -1 wraps to -2147483648: N and V are
        // both set, so branchLess, which tests whether N and V differ, is rightly not taken.
        flags[2] = negativeA == negativeB || negativeA == negative ? flagClear : flagSet;
    } else {
        // When exactly one operand tests as negative, the answer of isLess is turned round. With 3
        // and 5 neither does, 3 is less, and C is set, so branchBelow is taken.
        flags[3] = type->isLess(x, y) != (negativeA != negativeB) ? flagSet : flagClear;
    }
    return flags;
}

// Answers 1 for taken, 0 for not taken and -1 when the known flags do not settle it. Comparing
// signed 3 with 5 gives N set, Z and V clear and C unknown: branchLess answers 1, while
// branchBelow answers -1. A text that is not four digits long is never decided.
int branchDecision(unsigned kind, const std::string &flags) {
    if (flags.size() != 4)
        return -1;
    const int n = flagBit(flags[0]), z = flagBit(flags[1]), v = flagBit(flags[2]),
              c = flagBit(flags[3]);
    switch (BranchKind(kind)) {
    case branchZero:
        return z;
    case branchNotZero:
        return notBit(z);
    case branchGreater:
        return andBits(notBit(z), sameBits(n, v));
    case branchNotGreater:
        return orBits(z, notBit(sameBits(n, v)));
    case branchLess:
        return notBit(sameBits(n, v));
    case branchNotLess:
        return sameBits(n, v);
    case branchBelow:
        return c;
    case branchNotBelow:
        return notBit(c);
    case branchOverflow:
        return v;
    case branchNoOverflow:
        return notBit(v);
    }
    return -1;
}

// An operation reads the flags exactly when it is a with-carry form, a shift through the carry,
// the addition of the carry or a branch; for Add, Sub, FlagsAdd and FlagsSub that is the carry
// mark.
void KV2103Operation::eval(std::vector<CnsValue> &values, ExprTab *table,
                           const TypesTable &types) const {
    const unsigned short code = getOpcode();
    const OpType *defType = typeAt(types, getDefType(0));
    const OpType *useType = typeAt(types, getUseType(0));
    // Taken as copies, because finish and leaveOne overwrite values with the results.
    const CnsValue u0 = at(values, 0), u1 = at(values, 1);
    // The register result first, the flags result last when the operation sets them.
    auto finish = [&](CnsValue result, CnsValue flags) {
        // The result vector gets one entry for each definition, all varying at first. The flags
        // are the last definition, and that test comes first, so an operation whose only
        // definition is the flags gets the flags value and not the register result.
        const int defs = numDefs();
        values.assign(std::size_t(defs), varying());
        for (int i = 0; i < defs; ++i) {
            if (!isNoFlags() && i == defs - 1)
                values[std::size_t(i)] = flags;
            else if (i == 0)
                values[std::size_t(i)] = result;
        }
    };
    auto result = [&](CnsValue v) { finish(v, varying()); };
    auto flagsOnly = [&](CnsValue f) { finish(varying(), f); };
    // A shared evaluation of the uses in the use type, then the flags of its result.
    auto flagsOf = [&](void (*shared)(std::vector<CnsValue> &, ExprTab *, const OpType *)) {
        // The work is done on a copy, in the type of the first use. The shared evaluation leaves
        // one value, which evalFlags then turns into flag digits; with no shared evaluation the
        // first use itself is tested.
        std::vector<CnsValue> work = values;
        if (shared != nullptr)
            shared(work, table, useType);
        evalFlags(work, table, useType);
        flagsOnly(work[0]);
    };
    // Only the register result becomes known this way. If the operation also sets the flags, they
    // stay varying, and a branch that reads them is not decided.
    auto shared = [&](void (*evaluation)(std::vector<CnsValue> &, ExprTab *, const OpType *)) {
        std::vector<CnsValue> work = values;
        evaluation(work, table, defType);
        result(work[0]);
    };
    auto text = [&](const Text &f) { result(unaryValue(u0, table, defType, f)); };
    // A branch's one use is the flags; its value is the target when taken, none when not.
    if (isBranch(code)) {
        if (u0.state != CnsConstant)
            return leaveOne(values, ofState(u0.state));
        if (!isNumber(table, u0.value))
            return leaveOne(values, varying());
        // The opcode's distance from opBranchEq is used as the BranchKind, so the branch opcodes
        // and that enumeration must keep the same order.
        const int taken = branchDecision(unsigned(code - opBranchEq), table->getString(u0.value));
        if (taken < 0)
            return leaveOne(values, varying());
        // A branch known not to be taken is constant with expression 0, which differs from
        // varying: fold may drop the first but must keep the second.
        return leaveOne(values, CnsValue{CnsConstant, taken == 1 ? constExpr(0) : 0});
    }
    switch (code) {
    case opAnd:
        return shared(evalAnd);
    case opOr:
        return shared(evalOr);
    case opXor:
        return shared(evalXor);
    case opNot:
        return shared(evalNot);
    case opNeg:
        return shared(evalNeg);
    case opEqv:
        // The equivalence is the complement of the exclusive or: 5 and 5 give xor 0 and the result
        // -1 in a signed type.
        return result(binaryValue(u0, u1, table, defType,
                                  [defType](const std::string &a, const std::string &b) {
                                      return defType->doNot(defType->doXor(a, b));
                                  }));
    case opIncr:
    case opAddrIncr:
        return text([defType](const std::string &a) { return defType->add(a, "1"); });
    case opDecr:
        return text([defType](const std::string &a) { return defType->sub(a, "1"); });
    case opAddrDecr:
        return text([defType](const std::string &a) { return defType->add(a, "-1"); });
    case opFlags:
        // The opcode alone does not settle what is tested: an object of class FlagsNeg is
        // evaluated as the test of the negated value.
        return flagsOf(dynamic_cast<const FlagsNeg *>(this) != nullptr ? evalNeg : nullptr);
    case opFlagsNeg:
        return flagsOf(evalNeg);
    case opFlagsNot:
        return flagsOf(evalNot);
    case opFlagsAnd:
        return flagsOf(evalAnd);
    case opFlagsOr:
        return flagsOf(evalOr);
    case opFlagsXor:
        return flagsOf(evalXor);
    case opFlagsSub: {
        // With the carry as an input, the outcome depends on another operation's flags, so the two
        // operands alone cannot settle it.
        if (readsFlags())
            return flagsOnly(varying());
        CnsState state = meet(u0.state, u1.state);
        std::string a, b;
        if (state == CnsConstant) {
            if (isNumber(table, u0.value) && isNumber(table, u1.value)) {
                a = table->getString(u0.value);
                b = table->getString(u1.value);
            } else if (u0.value == u1.value) {
                // Small numbers take the place of labels here. The same expression on both sides
                // compares as 1 with 1, hence equal; a label against 0 compares as 1 with 0, hence
                // not equal. Two different labels, or a label and a number other than 0, have no
                // known order and give varying.
                a = b = "1";
            } else if (isText(table, u0.value, "0")) {
                a = "0", b = "1";
            } else if (isText(table, u1.value, "0")) {
                a = "1", b = "0";
            } else {
                state = CnsVarying;
            }
        }
        if (state != CnsConstant)
            return flagsOnly(ofState(state));
        if (useType == nullptr || useType->isFloat())
            return flagsOnly(varying());
        return flagsOnly(constant(table->installNumber(subtractionFlags(useType, a, b).c_str())));
    }
    case opAdd:
    case opSub: {
        if (readsFlags())
            return result(varying());
        const CnsState state = meet(u0.state, u1.state);
        if (state != CnsConstant)
            return result(ofState(state));
        if (defType == nullptr)
            return result(varying());
        Expr second = u1.value;
        // A subtraction is evaluated as the sum with the negated second operand, so a label minus
        // 4 in a signed type becomes the sum of the label and -4. A label as the second operand
        // cannot be negated, and the result is varying.
        if (code == opSub) {
            if (!isNumber(table, second))
                return result(varying());
            const std::string negated = defType->neg(table->getString(second));
            second = table->installNumber(negated.c_str());
        }
        return result(constant(table->calculateSum(u0.value, second, defType)));
    }
    case opAddConst:
    case opSubConst: {
        // The amount is the operation's own constant and not a use, so only the first use has a
        // lattice state. The sum is formed in the pointer type, whatever the type of the
        // definition.
        if (u0.state != CnsConstant)
            return result(ofState(u0.state));
        const OpType *pointer = typeAt(types, typePointer);
        Expr amount = constExpr(0);
        if (code == opSubConst) {
            if (!isNumber(table, amount))
                return result(varying());
            amount = table->installNumber(pointer->neg(table->getString(amount)).c_str());
        }
        return result(constant(table->calculateSum(u0.value, amount, pointer)));
    }
    case opShiftLeft:
    case opShiftRight:
    case opShiftLeftLogical:
    case opShiftRightLogical: {
        if (u0.state != CnsConstant)
            return result(ofState(u0.state));
        const OpType *intType = typeAt(types, typeInt);
        const Expr count = constExpr(0);
        if (defType == nullptr || intType == nullptr || !isNumber(table, u0.value) ||
            !isNumber(table, count))
            return result(varying());
        // The value is read as signed in its own type, shifted in the int type and converted back
        // to the definition's type. In a 32-bit unsigned type 4294967288 becomes -8, an arithmetic
        // shift right by 1 gives -4, and the result is 4294967292.
        const std::string s = defType->signConvert(table->getString(u0.value), true);
        const std::string n = table->getString(count);
        std::string shifted;
        switch (code) {
        case opShiftLeft:
            shifted = intType->arithmeticShiftLeft(s, n);
            break;
        case opShiftRight:
            shifted = intType->arithmeticShiftRight(s, n);
            break;
        case opShiftLeftLogical:
            shifted = intType->logicalShiftLeft(s, n);
            break;
        default:
            shifted = intType->logicalShiftRight(s, n);
            break;
        }
        return result(numberValue(table, defType->signConvert(shifted, defType->isSigned())));
    }
    // No value is computed for these, even when the operand is a known number.
    case opRotateLeft:
    case opRotateRight:
    case opShiftLeftCarry:
    case opShiftRightCarry:
        return result(varying());
    case opSetConst:
    case opSetConstCritical: {
        const auto *set = dynamic_cast<const SetConst *>(this);
        // A load of only a part of the constant does not put the whole expression in the register,
        // so its result must not be taken for the constant. Floating types are left out as well.
        const bool whole = set != nullptr && set->getPartLoad() == SetConst::partWhole;
        return result(whole && defType != nullptr && !defType->isFloat() ? constant(constExpr(0))
                                                                         : varying());
    }
    case opSetZero:
        return result(constant(table->installNumber("0")));
    case opSetTrue:
        return result(constant(table->installNumber("-1")));
    case opRightCopy:
    case opLeftCopy:
    case opCopyToPvar:
    case opCopyToPvarCritical:
    case opGetPswr:
        return result(u0);
    case opCopyFromPvar:
        // A constant is deliberately not carried out of this copy, while the other states pass
        // through; fold leaves the operation alone too.
        return result(u0.state == CnsConstant ? varying() : ofState(u0.state));
    case opJump:
        // A jump evaluates to its target, in the same form as a taken branch.
        return leaveOne(values, constant(constExpr(0)));
    default:
        return Operation::eval(values, table, types);
    }
}

bool KV2103Operation::fold(std::vector<CnsValue> &values, InstGenerator &generator,
                           OperationList::iterator position, ExprTab *table,
                           const TypesTable &types) {
    MMF::Arena &arena = *generator.getInstrArena();
    const Expr src = getSourceLine();
    const unsigned comment = getComment();
    const unsigned short code = getOpcode();
    // The states, k and other are worked out before the first call of eval, which overwrites
    // values with the operation's results.
    const bool c0 = at(values, 0).state == CnsConstant, c1 = at(values, 1).state == CnsConstant;
    const bool exactlyOne = numUses() >= 2 && c0 != c1;
    // With exactly one constant use: its value and the other use's register.
    // Operations with fewer than two uses have neither.
    const Expr k = !exactlyOne ? 0 : c0 ? at(values, 0).value : at(values, 1).value;
    const Reg other = !exactlyOne ? 0 : c0 ? useReg(1) : useReg(0);
    const Reg d = numDefs() > 0 ? defReg(0) : 0;
    const bool noFlags = isNoFlags();
    // The flags register is the last definition of both operations and is handed over only when
    // both define one. The caller's list then holds the replacement at this position.
    auto replace = [&](KV2103Operation *replacement) {
        if (!noFlags && !replacement->isNoFlags())
            replacement->defReg(replacement->numDefs() - 1) = defReg(numDefs() - 1);
        *position = replacement;
        return true;
    };
    auto leftCopy = [&](Reg source, BankType bank) {
        return replace(new (arena) LeftCopy(arena, d, source, getDefType(0), bank, src, comment));
    };
    // Used when no special rewrite applies: evaluates the operation and, if its one result is
    // known, loads that constant into d. The load names only d, so an operation that also sets the
    // flags is left as it is, otherwise readers of the flags would lose their definition.
    auto defaultFold = [&] {
        eval(values, table, types);
        if (values.size() != 1 || values[0].state != CnsConstant || !noFlags || numDefs() == 0)
            return false;
        generator.loadConst(getMemSpec(), getDefType(0), d, values[0].value, src, comment);
        return true;
    };
    // A decided branch goes, and a taken one leaves a jump to its target after it.
    if (isBranch(code)) {
        eval(values, table, types);
        if (values.empty() || values[0].state != CnsConstant)
            return false;
        // Expression 0 means the branch is known not to be taken: no jump is made and control
        // falls through to the next block.
        if (values[0].value != 0)
            generator.jumpToLabel(constExpr(0), src, comment);
        setCritical(false);
        return true;
    }
    // Covers every opcode in the shift range. It stands before the switch because a shift by 0 is
    // a copy even when the operand is unknown.
    if (isShift(code) && isText(table, constExpr(0), "0"))
        return leftCopy(useReg(0), bankGeneral);
    switch (code) {
    case opFlags:
    case opFlagsNeg:
    case opFlagsNot:
    case opFlagsAnd:
    case opFlagsOr:
    case opFlagsXor:
    case opSetConst:
    case opSetConstCritical:
    case opSetZero:
    case opSetTrue:
    case opRightCopy:
    case opJump:
    case opCopyFromPvar:
        return false;
    case opFlagsSub: {
        const OpType *compared = typeAt(types, getUseType(0));
        // Only a signed comparison with exactly one constant operand is considered for a rewrite;
        // the rest can only become known as a whole. The test for exactly one also guarantees two
        // uses, so useReg(1) below exists.
        if (!exactlyOne || readsFlags() || compared == nullptr || !compared->isSigned())
            return defaultFold();
        // 0 - b becomes the test of - b, which the adder computes with the same flags. a - 0
        // stays: the test of a is a logic operation, which clears the carry that a - 0 sets, and
        // the high word of a 64-bit comparison reads it.
        if (c0 && isText(table, k, "0"))
            return replace(new (arena) FlagsNeg(arena, useReg(1), getUseType(0), src, comment));
        return false;
    }
    case opEqv:
        if (!exactlyOne)
            return defaultFold();
        // x eqv -1 is x, and x eqv 0 is the complement of x. The exclusive or below has the same
        // two rewrites with the constants exchanged.
        if (isAllOnes(table, k))
            return leftCopy(other, bankGeneral);
        if (isText(table, k, "0"))
            return replace(new (arena) Not(arena, d, other, noFlags, src, comment));
        return false;
    case opXor:
        if (!exactlyOne)
            return defaultFold();
        if (isText(table, k, "0"))
            return leftCopy(other, bankGeneral);
        if (isAllOnes(table, k))
            return replace(new (arena) Not(arena, d, other, noFlags, src, comment));
        return false;
    case opOr:
        if (!exactlyOne)
            return defaultFold();
        // leftCopy runs only when the text matches and then answers true, so this both tests and
        // rewrites. The "and" below does the same with all ones.
        return isText(table, k, "0") && leftCopy(other, bankGeneral);
    case opAnd:
        if (!exactlyOne)
            return defaultFold();
        return isAllOnes(table, k) && leftCopy(other, bankGeneral);
    case opAdd:
        if (readsFlags())
            return false;
        if (!exactlyOne)
            return defaultFold();
        // Adding 0 becomes a plain copy only when no flags are wanted; otherwise the addition
        // stays to define them. The order of the operands does not matter here, since other is
        // whichever one is not constant.
        if (isText(table, k, "0") && noFlags)
            return replace(new (arena) RightCopy(arena, d, other, src, comment));
        if (isText(table, k, "1"))
            return replace(new (arena) Incr(arena, d, other, noFlags, src, comment));
        if (isText(table, k, "-1"))
            return replace(new (arena) Decr(arena, d, other, noFlags, src, comment));
        return false;
    case opSub:
        // Neg, Decr and Incr compute their flags in the adder as the subtraction does, so a
        // replacement keeps them: the high word of a 64-bit negation reads the low word's carry.
        if (readsFlags())
            return false;
        if (!exactlyOne)
            return defaultFold();
        // Unlike the addition, the side of the constant matters: x - 1 is a decrement and x - -1
        // an increment, while with the constant first only 0 - x has a shorter form, the negation.
        if (c1) {
            if (isText(table, k, "0") && noFlags)
                return replace(new (arena) RightCopy(arena, d, useReg(0), src, comment));
            if (isText(table, k, "1"))
                return replace(new (arena) Decr(arena, d, useReg(0), noFlags, src, comment));
            if (isText(table, k, "-1"))
                return replace(new (arena) Incr(arena, d, useReg(0), noFlags, src, comment));
            return false;
        }
        if (isText(table, k, "0"))
            return replace(new (arena) Neg(arena, d, useReg(1), noFlags, src, comment));
        return false;
    case opAddConst:
    case opSubConst: {
        if (c0)
            return defaultFold();
        const Expr amount = constExpr(0);
        // Up means that the address grows by 1, which for opSubConst is the amount -1. So p + 1
        // and p - -1 both become AddrIncr, and p - 1 and p + -1 both become AddrDecr.
        const bool up =
            code == opAddConst ? isText(table, amount, "1") : isText(table, amount, "-1");
        const bool down =
            code == opAddConst ? isText(table, amount, "-1") : isText(table, amount, "1");
        if (up)
            return replace(new (arena) AddrIncr(arena, d, useReg(0), getDefType(0), src, comment));
        if (down)
            return replace(new (arena) AddrDecr(arena, d, useReg(0), getDefType(0), src, comment));
        if (isText(table, amount, "0"))
            return leftCopy(useReg(0), bankAddressGeneral);
        return false;
    }
    case opCopyToPvar:
    case opCopyToPvarCritical: {
        const Reg source = useReg(0);
        eval(values, table, types);
        // A known value is set directly in d, and the source register is no longer read. Otherwise
        // the copy is built anew with bankAny, so this case answers true whether or not the value
        // is known.
        if (values.size() == 1 && values[0].state == CnsConstant && noFlags)
            return replace(new (arena) SetConst(arena, d, getDefType(0), bankAny, values[0].value,
                                                src, comment, true));
        return replace(
            new (arena) CopyToPvar(arena, d, source, getDefType(0), bankAny, src, comment, true));
    }
    default:
        return defaultFold();
    }
}

} // namespace QOR::ICI::KV
