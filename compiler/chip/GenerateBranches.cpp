// The chip generator's control flow: comparisons that set the flags, conditional branches on them,
// jumps, and the dispatch of a switch as a chain of compares and branches.
//
// A branch tests the flags of the last instruction that set them, so a comparison is a
// flag-setting subtraction, or a call of the run-time comparison of floating values whose result
// sets the flags. Every conditional branch is followed by a jump to the other successor. Signed,
// float and double comparisons branch on the signed conditions, unsigned and pointer ones on the
// unsigned conditions.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/ici/OpType.h"

#include <utility>

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankAddressGeneral = 6;
constexpr Type typeInt = 1;

bool isTwoWordInteger(Type type) { return type >= 3 && type <= 6; }

} // namespace

InstIterator InstGenerator_KV2103::compare(Type type, Reg dst, Reg a, Reg b, Expr src,
                                           unsigned comment) const {
    // New flags: no ordered comparison's branch is pending any more.
    pendingCompare_ = 0;
    switch (type) {
    case 1:
    case 2:
        generateInstruction(make<FlagsSub>(mapReg(a), mapReg(b), false, type, src, comment));
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        Reg qLow = 0, qHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        if (dst != 0)
            mapReg2(dst, qLow, qHigh);
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        const Type half = getHalfType(type);
        generateInstruction(make<FlagsSub>(aLow, bLow, false, half, src, comment));
        generateInstruction(make<FlagsSub>(aHigh, bHigh, true, half, src, comment));
        break;
    }
    case 7:
        generateCall21Prim("FCmp", mapReg(dst), mapReg(a), mapReg(b), true, src, comment);
        break;
    case 8:
    case 9: {
        Reg aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
        mapReg2(a, aLow, aHigh);
        mapReg2(b, bLow, bHigh);
        generateCall41Prim("DCmp", mapReg(dst), aLow, aHigh, bLow, bHigh, true, src, comment);
        break;
    }
    case 10: {
        Reg l = mapReg(a), r = mapReg(b);
        Reg t1 = getNewRegister(bankAddressGeneral), t2 = getNewRegister(bankAddressGeneral);
        generateInstruction(make<LeftCopy>(t1, l, typePointer, bankAddressGeneral, src, comment));
        generateInstruction(make<LeftCopy>(t2, r, typePointer, bankAddressGeneral, src, comment));
        generateInstruction(make<FlagsSub>(t1, t2, false, typePointer, src, comment));
        break;
    }
    default:
        break;
    }
    return getIter();
}

// Equality of two-word integers: the flags say zero exactly when both words are equal.
InstIterator InstGenerator_KV2103::compareEQ(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    pendingCompare_ = 0;
    if (!isTwoWordInteger(type))
        return getIter();
    Reg qLow = 0, qHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
    mapReg2(dst, qLow, qHigh);
    mapReg2(a, aLow, aHigh);
    mapReg2(b, bLow, bHigh);
    generateInstruction(make<Xor>(qLow, aLow, bLow, true, src, comment));
    generateInstruction(make<Xor>(qHigh, aHigh, bHigh, true, src, comment));
    generateInstruction(make<FlagsOr>(qLow, qHigh, getHalfType(type), src, comment));
    return getIter();
}

InstIterator InstGenerator_KV2103::compareNE(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    return compareEQ(type, dst, a, b, src, comment);
}

// The ordered comparisons. The high-code peephole turns those that feed a branch into compare and
// a conditional branch; one that reaches the generator as such still sets the flags, and the
// branch on its result tests them with its own condition. Greater and less-or-equal of unsigned
// and two-word values compare the swapped operands, as the flags have no such conditions there.
InstIterator InstGenerator_KV2103::orderedCompare(bool less, bool orEqual, Type type, Reg dst,
                                                  Reg a, Reg b, Expr src, unsigned comment) const {
    const bool wide = type >= 3 && type <= 6, isSigned = comparesSigned(type);
    const unsigned lessKind = isSigned ? branchLess : branchBelow;
    const unsigned notLessKind = isSigned ? branchNotLess : branchNotBelow;
    unsigned kind =
        less ? (orEqual ? branchNotGreater : lessKind) : (orEqual ? notLessKind : branchGreater);
    if ((less == orEqual) && (wide || !isSigned)) {
        // a > b is b < a, a <= b is b >= a.
        std::swap(a, b);
        kind = less ? notLessKind : lessKind;
    }
    compare(type, dst, a, b, src, comment);
    pendingCompare_ = dst;
    pendingKind_ = kind;
    return getIter();
}

InstIterator InstGenerator_KV2103::compareGT(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    return orderedCompare(false, false, type, dst, a, b, src, comment);
}
InstIterator InstGenerator_KV2103::compareLT(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    return orderedCompare(true, false, type, dst, a, b, src, comment);
}
InstIterator InstGenerator_KV2103::compareGE(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    return orderedCompare(false, true, type, dst, a, b, src, comment);
}
InstIterator InstGenerator_KV2103::compareLE(Type type, Reg dst, Reg a, Reg b, Expr src,
                                             unsigned comment) const {
    return orderedCompare(true, true, type, dst, a, b, src, comment);
}

// The branch of a condition, then the jump to the other successor.
InstIterator InstGenerator_KV2103::conditionalJump(unsigned kind, Expr taken, Expr notTaken,
                                                   Expr src, unsigned comment) const {
    generateInstruction(make<Branch>(BranchKind(kind), taken, notTaken, src, comment));
    generateInstruction(make<Jump>(notTaken, src, comment));
    return getIter();
}

// Signed and floating values branch on the signed conditions.
bool InstGenerator_KV2103::comparesSigned(Type type) const {
    TypesTable *types = processor->getTypesTable();
    if (type == 0 || type >= types->getNumTypes())
        internalError("a branch on operand type " + std::to_string(type));
    return types->getType(type)->isSigned() || types->getType(type)->isFloat();
}

InstIterator InstGenerator_KV2103::branchEQ(Type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(branchZero, taken, notTaken, src, comment);
}

InstIterator InstGenerator_KV2103::branchNE(Type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(branchNotZero, taken, notTaken, src, comment);
}

// The caller rewrites unsigned greater and less-or-equal as less and greater-or-equal, so these
// two only see signed, float and double comparisons.
InstIterator InstGenerator_KV2103::branchGT(Type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(branchGreater, taken, notTaken, src, comment);
}

InstIterator InstGenerator_KV2103::branchLE(Type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(branchNotGreater, taken, notTaken, src, comment);
}

InstIterator InstGenerator_KV2103::branchLT(Type type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(comparesSigned(type) ? branchLess : branchBelow, taken, notTaken, src,
                           comment);
}

InstIterator InstGenerator_KV2103::branchGE(Type type, Reg, Expr taken, Expr notTaken, Expr src,
                                            unsigned comment) const {
    return conditionalJump(comparesSigned(type) ? branchNotLess : branchNotBelow, taken, notTaken,
                           src, comment);
}

// The register is not read: the flags of the instruction before decide, under the condition of
// the ordered comparison that made the register, else "not zero".
InstIterator InstGenerator_KV2103::branch(Reg condition, Expr taken, Expr notTaken, Expr src,
                                          unsigned comment) const {
    unsigned kind = branchNotZero;
    if (condition != 0 && condition == pendingCompare_)
        kind = pendingKind_;
    pendingCompare_ = 0;
    return conditionalJump(kind, taken, notTaken, src, comment);
}

InstIterator InstGenerator_KV2103::jumpToLabel(Expr target, Expr src, unsigned comment) const {
    generateInstruction(make<Jump>(target, src, comment));
    return getIter();
}

// The cases are compared in list order, each with a branch to its label when equal; the default
// target (value 0, the last one when several) is jumped to after them. High code always supplies
// one, so a list without it is an internal error rather than a jump to nowhere.
InstIterator InstGenerator_KV2103::jumpToTable(Type type, Reg selector,
                                               const JumpTargetList &targets, Expr src,
                                               unsigned comment) const {
    Expr defaultLabel = 0;
    bool hasDefault = false;
    for (const JumpTarget &target : targets) {
        if (target.value == 0) {
            defaultLabel = target.label;
            hasDefault = true;
        }
    }
    if (!hasDefault)
        internalError("a switch without a default target");
    if (sizeOf(type) == 1) {
        Reg s = mapReg(selector);
        Reg t = getNewRegister(bankAddressGeneral);
        for (const JumpTarget &target : targets) {
            if (target.value == 0)
                continue;
            generateInstruction(
                make<SetConst>(t, typeInt, bankAddressGeneral, target.value, src, comment, false));
            generateInstruction(make<FlagsSub>(s, t, false, type, src, comment));
            generateInstruction(make<Branch>(branchZero, target.label, 0, src, comment));
        }
        returnReg(t);
    } else {
        Reg highCode = 0, low = 0, high = 0;
        if (!getNewTempRegMap2(highCode, low, high))
            internalError("a two-word switch without a register table");
        for (const JumpTarget &target : targets) {
            if (target.value == 0)
                continue;
            loadConst(0, type, highCode, target.value, src, comment);
            compareEQ(type, highCode, highCode, selector, src, comment);
            generateInstruction(make<Branch>(branchZero, target.label, 0, src, comment));
        }
        returnReg(low);
        returnReg(high);
    }
    generateInstruction(make<Jump>(defaultLabel, src, comment));
    return getIter();
}

} // namespace QOR::ICI::KV
