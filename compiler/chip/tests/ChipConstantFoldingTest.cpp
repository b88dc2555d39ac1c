// Constant propagation over the chip's operations: the meet table, the flags of comparisons and
// every branch decision against flags computed from wider host arithmetic, labels in
// comparisons, the evaluations of the kinds, and the replacements the folds make. A folded
// 64-bit negation is run on a model of the chip's adder to show that its high word still reads
// the low word's carry.

#include "compiler/chip/ChipConstantFolding.h"

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/ici/OpType.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>

namespace QOR::ICI::KV::Testing {
namespace {

// Checks constant propagation on single operations, without a whole function around them. The
// fixture's eval() gives an operation the states of its uses and returns those of its definitions,
// and fold() puts it alone into a list and returns what stands there afterwards; code that a fold
// generates beside the list is seen through listing(). Flags travel as a four-digit text in the
// order N, Z, V, C, where 1 is set, 2 is clear and 3 is unknown, so the result of a comparison can
// be fed to a branch. The last two tests execute folded operations on a small adder model and
// compare with the host's 64-bit results. The register numbers here are only names: the values
// come from the vectors.
constexpr Reg r1 = 101, r2 = 102, r3 = 103, flagsName = 200;

class ChipFolding : public Generated, public ::testing::Test {
protected:
    const TypesTable &types = *chip.getTypesTable();
    MMF::Arena &code = *generator.getInstrArena();

    CnsValue of(Expr e) { return CnsValue{CnsConstant, e}; }
    CnsValue constantText(const char *text) { return of(exprs.installNumber(text)); }
    CnsValue constant(long long n) { return constantText(std::to_string(n).c_str()); }
    // The value is meaningful only in the constant state; the other two states carry 0.
    static CnsValue varying() { return CnsValue{CnsVarying, 0}; }
    static CnsValue unknown() { return CnsValue{CnsUndefined, 0}; }

    // The vector is taken by copy because eval() overwrites it: uses go in, definitions come out,
    // and the size may change. A comparison gets two values and returns one.
    std::vector<CnsValue> eval(const Operation &op, std::vector<CnsValue> values) {
        op.eval(values, &exprs, types);
        return values;
    }
    // The value 0 is also possible in the constant state, where a branch uses it for "not taken".
    // It has no text, so it is treated like no constant.
    std::string text(const CnsValue &v) {
        return v.state == CnsConstant && v.value != 0 ? expr2str(v.value, exprs) : "";
    }
    // The flags text a comparison leaves, "" when it is not constant.
    std::string flagsOf(Type type, CnsValue a, CnsValue b) {
        FlagsSub compare(code, r1, r2, false, type, 0, 0);
        std::vector<CnsValue> result = eval(compare, {a, b});
        EXPECT_EQ(result.size(), 1u);
        return text(result[0]);
    }
    // 1 taken, 0 not taken, -1 undecided, -2 not yet known.
    int decide(unsigned kind, CnsValue flags) {
        // The branch answers with its target label when taken and with the constant 0 when not.
        // Any other constant gives -3, which no test expects, so it shows up as a failure.
        Branch branch(code, BranchKind(kind), lab("T"), 0, 0, 0);
        std::vector<CnsValue> result = eval(branch, {flags});
        EXPECT_EQ(result.size(), 1u);
        if (result[0].state == CnsUndefined)
            return -2;
        if (result[0].state == CnsVarying)
            return -1;
        return result[0].value == lab("T") ? 1 : result[0].value == 0 ? 0 : -3;
    }

    // Folds the operation in a list of its own; the list's entry is the operation afterwards.
    Operation *fold(Operation *op, std::vector<CnsValue> values) {
        // The list has a single entry and fold() gets an iterator to it, so a replacement in place
        // is visible as a different front element.
        OperationList list{MMF::Allocator<Operation *, MMF::Arena>(code)};
        list.push_back(op);
        op->fold(values, generator, list.begin(), &exprs, types);
        return list.front();
    }
    std::string line(const Operation *op) { return opText(*op); }
};

TEST_F(ChipFolding, MeetTable) {
    // The loops state the rule: the meet is the larger state in the enum's order, constant,
    // varying, undefined. Undefined therefore wins over varying.
    const CnsState states[] = {CnsConstant, CnsVarying, CnsUndefined};
    for (CnsState a : states)
        for (CnsState b : states)
            EXPECT_EQ(meet(a, b), a > b ? a : b);
    // Spelled out by name, so that a changed order of the enum fails here even though the loops
    // above would still agree with it.
    EXPECT_EQ(meet(CnsConstant, CnsUndefined), CnsUndefined);
    EXPECT_EQ(meet(CnsVarying, CnsUndefined), CnsUndefined);
    EXPECT_EQ(meet(CnsConstant, CnsVarying), CnsVarying);
    EXPECT_EQ(meet(CnsConstant, CnsConstant), CnsConstant);
}

// Every comparison of edge and random operands, signed and unsigned, against the flags the
// host's 64-bit arithmetic gives, and every branch kind's decision against the host's
// comparison; conditions on flags a comparison leaves unknown stay undecided.
TEST_F(ChipFolding, ComparisonsAgainstHostArithmetic) {
    std::vector<int64_t> values = {INT32_MIN, INT32_MIN + 1, -65536,        -2,       -1, 0, 1,
                                   2,         65535,         INT32_MAX - 1, INT32_MAX};
    // A fixed seed gives the same operands in every run. With the 11 edge values there are 23
    // operands and so 529 ordered pairs.
    std::mt19937 random(66);
    for (int i = 0; i < 12; ++i)
        values.push_back(int32_t(random()));
    auto digit = [](bool set) { return set ? '1' : '2'; };
    for (int64_t a : values) {
        for (int64_t b : values) {
            // The difference of two 32-bit values always fits in 64 bits, so this is the true
            // result to compare with.
            const int64_t exact = a - b;
            // Subtracting as unsigned wraps in a defined way, where a signed 32-bit overflow would
            // be undefined.
            const int32_t wrapped = int32_t(uint32_t(a) - uint32_t(b));
            // The two differ exactly on signed overflow: INT32_MIN - 1 is -2147483649 exactly but
            // 2147483647 when wrapped.
            const bool overflow = exact != wrapped;
            // A signed comparison leaves C unknown, hence the fixed 3 at the end. For 5 - 5 the
            // text is 2123: not negative, zero, no overflow.
            std::string wantSigned = {digit(wrapped < 0), digit(a == b), digit(overflow), '3'};
            // The text is installed as a constant again, which is the form in which a branch
            // receives its flags.
            CnsValue flags = constantText(flagsOf(1, constant(a), constant(b)).c_str());
            ASSERT_EQ(text(flags), wantSigned) << a << " - " << b;
            // Indexed by the branch kind: equal, not equal, greater, not greater, less, not less,
            // below, not below, overflow, no overflow. The two that need C stay at -1 here.
            const int signedTaken[] = {a == b, a != b, a > b, a <= b,   a < b,
                                       a >= b, -1,     -1,    overflow, !overflow};
            for (unsigned kind = 0; kind < 10; ++kind)
                EXPECT_EQ(decide(kind, flags), signedTaken[kind])
                    << a << " - " << b << " kind " << kind;

            const uint32_t ua = uint32_t(a), ub = uint32_t(b);
            // Pointers are compared like unsigned numbers.
            for (Type unsignedType : {tUnsigned, tPointer}) {
                // An unsigned comparison knows only Z and C. The last digit is 1 when the first
                // operand is below the second, so 1 against 2 gives 3231.
                std::string wantUnsigned = {'3', digit(ua == ub), '3', digit(ua < ub)};
                CnsValue u = constantText(
                    flagsOf(unsignedType, constant(int64_t(ua)), constant(int64_t(ub))).c_str());
                ASSERT_EQ(text(u), wantUnsigned) << ua << " - " << ub;
                // Equal operands decide greater and less-or-equal by Z alone.
                const int unsignedTaken[] = {
                    ua == ub, ua != ub, ua == ub ? 0 : -1, ua == ub ? 1 : -1,
                    -1,       -1,       ua < ub,           ua >= ub,
                    -1,       -1};
                for (unsigned kind = 0; kind < 10; ++kind)
                    EXPECT_EQ(decide(kind, u), unsignedTaken[kind])
                        << ua << " - " << ub << " kind " << kind;
            }
        }
    }
    // The signed texts of an unsigned comparison are read with the type's own sign, so -1 is
    // the largest unsigned value.
    EXPECT_EQ(flagsOf(tUnsigned, constantText("-1"), constantText("1")), "3232");
    // -2147483648 - 1 wraps to a positive number, with the overflow set: less is taken.
    CnsValue wrap = constantText(flagsOf(1, constant(INT32_MIN), constant(1)).c_str());
    // N is clear and V is set. A signed "less" holds when the two differ, so it is taken although
    // the wrapped result is positive.
    EXPECT_EQ(text(wrap), "2213");
    EXPECT_EQ(decide(branchLess, wrap), 1);
    EXPECT_EQ(decide(branchGreater, wrap), 0);
}

TEST_F(ChipFolding, FlagsTextsAndBranchStates) {
    EXPECT_EQ(flagsOf(1, constant(5), constant(5)), "2123");
    EXPECT_EQ(flagsOf(2, constant(1), constant(2)), "3231");
    // A comparison with the carry, or of a state not known, has no constant flags.
    FlagsSub withCarry(code, r1, r2, true, 1, 0, 0);
    // Even with both operands and the incoming flags constant, the form with the carry is not
    // evaluated.
    EXPECT_EQ(eval(withCarry, {constant(1), constant(1), constantText("2123")})[0].state,
              CnsVarying);
    FlagsSub plain(code, r1, r2, false, 1, 0, 0);
    // An operand that is not yet known keeps the result undefined even beside a constant, so that
    // a later round may still find a constant; a varying one settles it as varying.
    EXPECT_EQ(eval(plain, {constant(1), unknown()})[0].state, CnsUndefined);
    EXPECT_EQ(eval(plain, {constant(1), varying()})[0].state, CnsVarying);
    EXPECT_EQ(decide(branchZero, unknown()), -2);
    EXPECT_EQ(decide(branchZero, varying()), -1);
    // The flags of a test know N and Z only: equality is decided, order is not.
    Flags test(code, r1, 1, 0, 0);
    std::vector<CnsValue> tested = eval(test, {constant(-3)});
    ASSERT_EQ(tested.size(), 1u);
    // For -3, N is set and Z is clear. V and C are given as unknown, and since "less" needs V it
    // remains undecided.
    EXPECT_EQ(text(tested[0]), "1233");
    EXPECT_EQ(decide(branchNotZero, tested[0]), 1);
    EXPECT_EQ(decide(branchLess, tested[0]), -1);
    // Z set decides greater and less-or-equal without N and V.
    EXPECT_EQ(decide(branchGreater, constantText("3133")), 0);
    EXPECT_EQ(decide(branchNotGreater, constantText("3133")), 1);
    // The unsigned test of zero leaves N unknown too, which gives 3133; the negated test of 4 sees
    // -4 and sets N.
    EXPECT_EQ(text(eval(Flags(code, r1, 2, 0, 0), {constant(0)})[0]), "3133");
    EXPECT_EQ(text(eval(FlagsNeg(code, r1, 1, 0, 0), {constant(4)})[0]), "1233");
}

// A label counts as 1 where it stands: 0 u< L is taken, L u< 0 is not.
TEST_F(ChipFolding, LabelsInComparisons) {
    const CnsValue l = of(lab("_L")), m = of(lab("_M")), zero = constant(0);
    // The same label on both sides is equal whatever its address is, so Z is set and C is clear.
    EXPECT_EQ(flagsOf(2, l, l), "3132");
    EXPECT_EQ(decide(branchBelow, constantText(flagsOf(2, zero, l).c_str())), 1);
    EXPECT_EQ(decide(branchBelow, constantText(flagsOf(2, l, zero).c_str())), 0);
    EXPECT_EQ(decide(branchNotZero, constantText(flagsOf(1, l, zero).c_str())), 1);
    // Two different labels, or a label and a number other than 0, have no order that is known
    // here, so the flags are not constant.
    EXPECT_EQ(flagsOf(2, l, m), "");
    EXPECT_EQ(flagsOf(2, l, constant(5)), "");
}

TEST_F(ChipFolding, Evaluations) {
    const CnsValue l = of(lab("_L"));
    struct Row {
        Operation *op;
        std::vector<CnsValue> uses;
        // One entry for each definition. An operation that sets the flags has a second one, which
        // is "" in these rows because its flags are not evaluated.
        std::vector<std::string> results; // "" not constant, "?" not yet known
    };
    // Results are 32-bit and mostly printed as unsigned. With 12 and 10 the exclusive or is 6, so
    // Eqv gives 4294967295 - 6 = 4294967289. A label takes an added offset: _L - 3 becomes _L +
    // 4294967293, which is the same modulo 2^32, but 3 - _L has no such form. 4294967040 is
    // 0xFFFFFF00: shifted right by 4 it is 0xFFFFFFF0 arithmetically and 0x0FFFFFF0 logically. A
    // load from memory never gives a constant, yet it waits while its address is not known.
    const Row rows[] = {
        {new (code) And(code, r3, r1, r2, true, 0, 0), {constant(12), constant(10)}, {"8"}},
        {new (code) Or(code, r3, r1, r2, false, 0, 0), {constant(12), constant(10)}, {"14", ""}},
        {new (code) Xor(code, r3, r1, r2, true, 0, 0), {constant(12), unknown()}, {"?"}},
        {new (code) Eqv(code, r3, r1, r2, true, 0, 0),
         {constant(12), constant(10)},
         {"4294967289"}},
        {new (code) Not(code, r3, r1, true, 0, 0), {l}, {""}},
        {new (code) Neg(code, r3, r1, true, 0, 0), {constant(1)}, {"4294967295"}},
        {new (code) Incr(code, r3, r1, true, 0, 0), {constantText("4294967295")}, {"0"}},
        {new (code) Decr(code, r3, r1, true, 0, 0), {constant(0)}, {"4294967295"}},
        {new (code) AddrDecr(code, ar0, ar0, tPointer, 0, 0), {constant(7)}, {"6"}},
        {new (code) Add(code, r3, r1, r2, true, false, 0, 0), {l, constant(3)}, {"_L + 3"}},
        {new (code) Add(code, r3, r1, r2, false, true, 0, 0),
         {constant(1), constant(2), constantText("2222")},
         {"", ""}},
        {new (code) Sub(code, r3, r1, r2, true, false, 0, 0),
         {l, constant(3)},
         {"_L + 4294967293"}},
        {new (code) Sub(code, r3, r1, r2, true, false, 0, 0), {constant(3), l}, {""}},
        {new (code) AddConst(code, ar0, ar1, exprs.installNumber(4), 0, 0), {l}, {"_L + 4"}},
        {new (code) SubConst(code, ar0, ar1, lab("_M"), 0, 0), {constant(9)}, {""}},
        {new (code) Shift(code, shiftArithRight, r3, r1, exprs.installNumber(4), 0, 0),
         {constantText("4294967040")},
         {"4294967280", ""}},
        {new (code) Shift(code, shiftLogicRight, r3, r1, exprs.installNumber(4), 0, 0),
         {constantText("4294967040")},
         {"268435440", ""}},
        {new (code) Shift(code, shiftRotateLeft, r3, r1, exprs.installNumber(4), 0, 0),
         {constant(1)},
         {"", ""}},
        {new (code) SetConst(code, r3, tInt, 6, lab("_L"), 0, 0, false), {}, {"_L"}},
        {new (code) SetConst(code, r3, tFloat, 6, exprs.installNumber("1.5"), 0, 0, false),
         {},
         {""}},
        {new (code) SetZero(code, r3, false, 0, 0), {}, {"0", ""}},
        {new (code) SetTrue(code, r3, true, 0, 0), {}, {"-1"}},
        {new (code) LeftCopy(code, r3, r1, tInt, 6, 0, 0), {l}, {"_L"}},
        {new (code) RightCopy(code, r3, r1, 0, 0), {unknown()}, {"?"}},
        {new (code) CopyFromPvar(code, r3, 49, tUnsigned, 6, 0, 0), {constant(1)}, {""}},
        {new (code) Jump(code, lab("_T"), 0, 0), {}, {"_T"}},
        {new (code) LoadReg(code, ar1, r3, tInt, 6, 0, 0), {unknown()}, {"?"}},
        {new (code) LoadReg(code, ar1, r3, tInt, 6, 0, 0), {constant(5)}, {""}},
    };
    int i = 0;
    for (const Row &row : rows) {
        std::vector<CnsValue> out = eval(*row.op, row.uses);
        std::vector<std::string> got;
        // Keeps the two states apart that text() would both turn into "".
        for (const CnsValue &v : out)
            got.push_back(v.state == CnsUndefined ? "?" : v.state == CnsVarying ? "" : text(v));
        EXPECT_EQ(got, row.results) << "row " << i << " " << row.op->details()->getOpcode();
        ++i;
    }
    // A load of only the high half is not evaluated, although the number, 2^32 + 2, is known.
    SetConst half(code, r3, tUnsigned, 6, exprs.installNumber("4294967298"), 0, 0, false);
    half.setPartLoad(SetConst::partHighLong);
    EXPECT_EQ(eval(half, {})[0].state, CnsVarying);
}

TEST_F(ChipFolding, Replacements) {
    const CnsValue zero = constant(0), one = constant(1), minusOne = constant(-1);
    const CnsValue l = of(lab("_L"));
    // Gives the flags definition, which is the last one, a name of its own, so that the expected
    // d:103,200 shows that the replacement defines the same flags.
    auto flagsSet = [](Operation *op) {
        op->defReg(op->numDefs() - 1) = flagsName;
        return op;
    };
    struct Row {
        Operation *op;
        std::vector<CnsValue> uses;
        // The part before the bar gives the opcode with the used and defined register numbers; the
        // part after it is the assembler text. Numbers such as 101 have no register name and print
        // there as error_unknown_reg, so the numbers are what tells the operands apart.
        std::string replaced; // the operation in the list afterwards; "" when unchanged
    };
    // Neutral operands turn an operation into a copy, and one or minus one into an increment or
    // decrement. The text of the constant matters: Xor becomes Not for -1 but stays as it is for
    // 4294967295, while Eqv accepts 18446744073709551615 as all ones. Forms that read the carry
    // are left alone, and so are an add or a subtraction of zero that sets the flags.
    const Row rows[] = {
        {new (code) Xor(code, r3, r1, r2, true, 0, 0),
         {varying(), zero},
         "COPYs u:101 d:103 | error_unknown_reg = error_unknown_reg set"},
        {new (code) Xor(code, r3, r1, r2, true, 0, 0),
         {minusOne, varying()},
         "NOT u:102 d:103 | error_unknown_reg = not error_unknown_reg noflags"},
        {new (code) Xor(code, r3, r1, r2, true, 0, 0), {constantText("4294967295"), varying()}, ""},
        {new (code) Eqv(code, r3, r1, r2, true, 0, 0),
         {constantText("18446744073709551615"), varying()},
         "COPYs u:102 d:103 | error_unknown_reg = error_unknown_reg set"},
        {new (code) Or(code, r3, r1, r2, true, 0, 0), {varying(), one}, ""},
        {new (code) And(code, r3, r1, r2, true, 0, 0),
         {varying(), minusOne},
         "COPYs u:101 d:103 | error_unknown_reg = error_unknown_reg set"},
        // The flags stay defined, under the same name.
        {flagsSet(new (code) Add(code, r3, r1, r2, false, false, 0, 0)),
         {varying(), one},
         "INCR u:101 d:103,200 | error_unknown_reg = error_unknown_reg + 1"},
        {new (code) Add(code, r3, r1, r2, true, false, 0, 0),
         {zero, varying()},
         "COPY u:102 d:103 | error_unknown_reg = error_unknown_reg noflags"},
        {new (code) Add(code, r3, r1, r2, false, false, 0, 0), {zero, varying()}, ""},
        {new (code) Add(code, r3, r1, r2, true, true, 0, 0), {varying(), one, varying()}, ""},
        {flagsSet(new (code) Sub(code, r3, r1, r2, false, false, 0, 0)),
         {zero, varying()},
         "NEG u:102 d:103,200 | error_unknown_reg = - error_unknown_reg"},
        {new (code) Sub(code, r3, r1, r2, true, false, 0, 0),
         {varying(), one},
         "DECR u:101 d:103 | error_unknown_reg = error_unknown_reg - 1 noflags"},
        {flagsSet(new (code) Sub(code, r3, r1, r2, false, false, 0, 0)),
         {varying(), minusOne},
         "INCR u:101 d:103,200 | error_unknown_reg = error_unknown_reg + 1"},
        {new (code) Sub(code, r3, r1, r2, false, false, 0, 0), {varying(), zero}, ""},
        {new (code) AddConst(code, ar0, ar1, exprs.installNumber(1), 0, 0),
         {varying()},
         "AR++ u:2 d:1 | ar0++"},
        {new (code) SubConst(code, ar0, ar1, exprs.installNumber(1), 0, 0),
         {varying()},
         "--AR u:2 d:1 | ar0--"},
        {new (code) SubConst(code, ar0, ar1, exprs.installNumber(0), 0, 0),
         {varying()},
         "COPYs u:2 d:1 | ar0 = ar1 set"},
        {new (code) Shift(code, shiftLogicLeft, r3, r1, exprs.installNumber(0), 0, 0),
         {varying()},
         "COPYs u:101 d:103 | error_unknown_reg = error_unknown_reg set"},
        // The test of a register would clear the carry that a - 0 sets.
        {flagsSet(new (code) FlagsSub(code, r1, r2, false, tInt, 0, 0)), {varying(), zero}, ""},
        {flagsSet(new (code) FlagsSub(code, r1, r2, false, tInt, 0, 0)),
         {zero, varying()},
         "TST u:102 d:200 | - error_unknown_reg"},
        {new (code) FlagsSub(code, r1, r2, false, tUnsigned, 0, 0), {varying(), zero}, ""},
        {new (code) CopyToPvar(code, 26, r1, tUnsigned, 1023, 0, 0, false),
         {varying()},
         "COPYs u:101 d:26 | icc0 = error_unknown_reg set"},
        {new (code) CopyToPvar(code, 26, r1, tUnsigned, 1023, 0, 0, false),
         {l},
         "LDIs c:_L d:26 p0 | icc0 = _L set"},
    };
    int i = 0;
    for (const Row &row : rows) {
        Operation *after = fold(row.op, row.uses);
        // An unchanged entry is recognised by its pointer. The original can still be read after a
        // replacement, since it lives in the arena.
        EXPECT_EQ(after == row.op ? "" : line(after), row.replaced) << "row " << i;
        // A copy into a pseudo variable is always replaced by a form that dead-code elimination
        // keeps.
        if (row.op->getOpcode() == opCopyToPvar) {
            EXPECT_TRUE(after->getOpcode() == opCopyToPvarCritical ||
                        after->getOpcode() == opSetConstCritical)
                << "row " << i;
        }
        ++i;
    }
    // Everything above was replaced in place, so nothing may have been generated beside the list.
    EXPECT_TRUE(listing().empty());
}

TEST_F(ChipFolding, ConstantsLoadedAfterTheOperation) {
    // Without flags the result is loaded right after the operation, which stays.
    Sub *plain = new (code) Sub(code, r3, r1, r2, true, false, 0, 0);
    // 7 - 9 is -2, loaded as 4294967294. The subtraction remains in the list; its result is simply
    // overwritten by the load behind it.
    EXPECT_EQ(fold(plain, {constant(7), constant(9)}), plain);
    Sub *flagged = new (code) Sub(code, r3, r1, r2, false, false, 0, 0);
    // The flagged form yields no load: the listing below has lines for the first and the third
    // operation only.
    EXPECT_EQ(fold(flagged, {constant(7), constant(9)}), flagged);
    AddConst *address = new (code) AddConst(code, ar0, ar1, exprs.installNumber(2), 0, 0);
    fold(address, {of(lab("_L"))});
    EXPECT_EQ(listing(), (Lines{"LDIs c:4294967294 d:103 p0 | error_unknown_reg = 4294967294 set",
                                "LDIs c:_L + 2 d:1 p0 | ar0 = _L + 2 set"}));
}

// The fold reads a second use only where there is one: a jump has none, a copy one.
TEST_F(ChipFolding, OperationsWithFewerThanTwoUses) {
    Jump *jump = new (code) Jump(code, lab("T"), 0, 0);
    EXPECT_EQ(fold(jump, {}), jump);
    LeftCopy *copy = new (code) LeftCopy(code, r3, r1, tInt, 6, 0, 0);
    EXPECT_EQ(fold(copy, {varying()}), copy);
    // Already a load of its constant, so folding it again must not generate a second one.
    SetConst *set = new (code) SetConst(code, r3, tInt, 6, exprs.installNumber(5), 0, 0, false);
    EXPECT_EQ(fold(set, {}), set);
    EXPECT_TRUE(listing().empty());
}

TEST_F(ChipFolding, DecidedBranches) {
    Branch *taken = new (code) Branch(code, branchZero, lab("T"), 0, 0, 0);
    // Z is set, so the branch is always taken. A jump to T is generated, and the branch itself
    // stays in the list but loses its critical mark, without which dead-code elimination may drop
    // it.
    EXPECT_EQ(fold(taken, {constantText("2123")}), taken);
    EXPECT_FALSE(taken->isCritical());
    Branch *notTaken = new (code) Branch(code, branchBelow, lab("U"), 0, 0, 0);
    // C is clear, so "below" is never taken: the mark goes and no jump is generated.
    fold(notTaken, {constantText("3232")});
    EXPECT_FALSE(notTaken->isCritical());
    Branch *open = new (code) Branch(code, branchLess, lab("V"), 0, 0, 0);
    // N is clear but V is unknown, so "less" cannot be decided and the branch must stay critical.
    // The single jump in the listing belongs to the first branch.
    fold(open, {constantText("2133")});
    EXPECT_TRUE(open->isCritical());
    EXPECT_EQ(listing(), Lines{"JMP c:T | goto T"});
}

// The chip's scalar unit as far as these tests need it: a subtraction's carry is the absence of a
// borrow and the borrow form adds it in; the test of a register is a logic operation, which
// clears the carry and the overflow. Flags are read by the name the operation that set them
// defined.
class Adder {
public:
    struct Flags4 {
        bool n, z, v, c;
    };

    void run(const std::vector<const Operation *> &ops) {
        for (const Operation *op : ops)
            step(*op);
    }
    // at() throws for a name that no operation has defined, so a fold that loses its flags
    // definition fails the test instead of reading zeros.
    Flags4 flags(Reg name) const { return flags_.at(name); }
    // The tests set the inputs here before run() and read the results afterwards. A register that
    // was not written reads as 0.
    std::map<Reg, uint32_t> r;

private:
    static Flags4 sum(uint32_t a, uint32_t b, uint32_t carryIn, uint32_t &result) {
        // Added in 64 bits, so that bit 32 holds the carry out.
        const uint64_t full = uint64_t(a) + b + carryIn;
        result = uint32_t(full);
        const bool carryOut = (full >> 32) != 0;
        // Signed overflow is a carry into bit 31 that differs from the carry out of it. 0x7FFFFFFF
        // + 1 carries into bit 31 but not out, so V is set.
        const bool carryInto31 = (((a & 0x7FFFFFFFu) + (b & 0x7FFFFFFFu) + carryIn) >> 31) != 0;
        return {(result >> 31) != 0, result == 0, carryInto31 != carryOut, carryOut};
    }
    void define(const Operation &op, Flags4 f) {
        // The flags are the last definition, and they are stored under that register's number, so
        // several sets of flags can exist side by side. A noflags operation has no such definition
        // and must not store one.
        if (!static_cast<const KV2103Operation &>(op).isNoFlags())
            flags_[op.defReg(op.numDefs() - 1)] = f;
    }
    uint32_t carryIn(const Operation &op) {
        // An operation that reads the flags has them as its last use. A missing entry is reported
        // as a failure, because a silent 0 could pass for a real borrow.
        auto found = flags_.find(op.useReg(op.numUses() - 1));
        if (found == flags_.end()) {
            ADD_FAILURE() << "flags read before they are set";
            return 0;
        }
        return found->second.c ? 1 : 0;
    }
    void step(const Operation &op) {
        uint32_t result = 0;
        const bool withCarry = static_cast<const KV2103Operation &>(op).readsFlags();
        if (dynamic_cast<const SetZero *>(&op)) {
            r[op.defReg(0)] = 0;
        } else if (dynamic_cast<const Sub *>(&op) || dynamic_cast<const FlagsSub *>(&op)) {
            const uint32_t a = r[op.useReg(0)], b = r[op.useReg(1)];
            // a - b is computed as a + ~b + 1, and the form with the carry puts the incoming carry
            // in place of the 1. 0 - 1 gives 0xFFFFFFFF without a carry out, which is the borrow
            // that the high word then sees.
            define(op, sum(a, ~b, withCarry ? carryIn(op) : 1u, result));
            // A comparison has no result register: its definition 0 is the flags, so nothing may
            // be written to r for it.
            if (dynamic_cast<const Sub *>(&op))
                r[op.defReg(0)] = result;
        } else if (dynamic_cast<const Neg *>(&op) || dynamic_cast<const FlagsNeg *>(&op)) {
            // 0 - a by the same rule. Only for a = 0 is there a carry out, meaning no borrow.
            define(op, sum(0, ~r[op.useReg(0)], 1, result));
            if (dynamic_cast<const Neg *>(&op))
                r[op.defReg(0)] = result;
        } else if (dynamic_cast<const Flags *>(&op)) {
            const uint32_t a = r[op.useReg(0)];
            define(op, {(a >> 31) != 0, a == 0, false, false});
        } else {
            // An operation the model does not know is a failure, so a fold into some new form
            // cannot pass without a rule here.
            ADD_FAILURE() << "the adder has no rule for " << op.details()->getOpcode();
        }
    }
    std::map<Reg, Flags4> flags_;
};

// A signed 64-bit comparison with a right operand whose low word is the constant 0 still
// chains the low word's carry into the high word after folding.
TEST_F(ChipFolding, FoldedLongComparisonRuns) {
    constexpr Reg z = 110, xLow = 111, xHigh = 112, yHigh = 113, highFlags = 201;
    auto *zeroing = new (code) SetZero(code, z, true, 0, 0);
    auto *low = new (code) FlagsSub(code, xLow, z, false, getHalfType(tLongLong), 0, 0);
    // Links the two halves by hand: the flags that the low comparison defines are the third use of
    // the high one. Without the shared name the model would find no carry to read.
    low->defReg(0) = flagsName;
    auto *high = new (code) FlagsSub(code, xHigh, yHigh, true, getHalfType(tLongLong), 0, 0);
    high->useReg(2) = flagsName;
    high->defReg(0) = highFlags;
    // The result may be the original comparison or a replacement. Which one does not matter here,
    // only that the flags it defines carry the right borrow.
    Operation *folded = fold(low, {varying(), constant(0)});
    const std::vector<int64_t> values = {INT64_MIN, -4294967296, -1,         0,
                                         1,         4294967295,  4294967296, INT64_MAX};
    for (int64_t x : values) {
        for (int64_t yh : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
            // The low word of y is 0, as in the folded constant. The shift is done on the unsigned
            // value because yh can be negative.
            const int64_t y = int64_t(uint64_t(yh) << 32);
            Adder adder;
            adder.r[xLow] = uint32_t(x);
            adder.r[xHigh] = uint32_t(uint64_t(x) >> 32);
            adder.r[yHigh] = uint32_t(yh);
            adder.run({zeroing, folded, high});
            // A signed "less" is N different from V. With x and y both 0 the low word must leave
            // the carry set, so the high word gives 0 and "not less". If the low word were
            // replaced by a test that clears the carry, the high word would become 0xFFFFFFFF and
            // 0 < 0 would look true.
            const Adder::Flags4 f = adder.flags(highFlags);
            EXPECT_EQ(f.n != f.v, x < y) << x << " < " << y;
        }
    }
}

TEST_F(ChipFolding, FoldedLongNegationRuns) {
    constexpr Reg z = 110, xLow = 111, xHigh = 112, dLow = 113, dHigh = 114;
    auto *zeroing = new (code) SetZero(code, z, true, 0, 0);
    auto *low = new (code) Sub(code, dLow, z, xLow, false, false, 0, 0);
    low->defReg(1) = flagsName;
    // The high half reads the carry but sets no flags, so its only definition is the result.
    auto *high = new (code) Sub(code, dHigh, z, xHigh, true, true, 0, 0);
    high->useReg(2) = flagsName;
    // The low word subtracts from the constant 0 and becomes a negation.
    Operation *folded = fold(low, {constant(0), varying()});
    // Asserted because the run below is meant to exercise the replacement; with the original it
    // would prove nothing about the fold.
    ASSERT_NE(folded, low);
    EXPECT_EQ(folded->getOpcode(), opNeg);
    // The high half also subtracts from 0 but must not become a plain negation, which would ignore
    // the borrow of the low word.
    EXPECT_EQ(fold(high, {constant(0), varying(), varying()}), high);
    // The values lie around the word boundary. For 1 the low word borrows and both halves become
    // 0xFFFFFFFF; for 0x100000000 the low word is 0 without a borrow and only the high one is
    // negated.
    std::vector<uint64_t> values = {
        0, 1, 0xFFFFFFFFull, 0x100000000ull, 0x100000001ull, 0x8000000000000000ull, ~0ull};
    std::mt19937_64 random(66);
    for (int i = 0; i < 50; ++i)
        values.push_back(random());
    for (uint64_t x : values) {
        Adder adder;
        adder.r[xLow] = uint32_t(x);
        adder.r[xHigh] = uint32_t(x >> 32);
        // Run in program order: the high half still reads the zeroed register, and the flags must
        // be defined before it.
        adder.run({zeroing, folded, high});
        const uint64_t result = adder.r[dLow] | uint64_t(adder.r[dHigh]) << 32;
        // Unsigned subtraction wraps, so 0 - x is the expected result for every value,
        // 0x8000000000000000 included, which is its own negative.
        EXPECT_EQ(result, 0 - x) << x;
    }
}

} // namespace
} // namespace QOR::ICI::KV::Testing
