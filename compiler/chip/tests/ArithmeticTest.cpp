// The arithmetic, logic, shift and flag-test operations: texts, and where the flags register
// stands among their operands.

#include "compiler/chip/Arithmetic.h"

#include "compiler/chip/tests/ChipTest.h"

#include <gtest/gtest.h>

namespace QOR::ICI::KV::Testing {
namespace {

// Checks the text and the operand layout of the arithmetic, logic, shift and flag-test operations.
// One table drives many operations through the same generic checks, with the flags register
// expected as the last use of an operation that reads it and the last definition of one that sets
// it. Two smaller tests then look at the masks, types, opcodes and accessors of single operations.
// Operations are placed in the fixture's arena, so the tables hold plain pointers and nothing is
// deleted.
constexpr Reg gr0 = 9, gr1 = 10, gr2 = 11, pswr = 25;
constexpr Type typeInt = 1;
// The constructors take a "no flags" argument, so kFlags is false: an operation built with kFlags
// sets the flags. The sets column of the table below has the opposite sense of that argument.
constexpr bool kFlags = false, kNoFlags = true, kCarry = true, kNoCarry = false;

// ChipTest brings the arena, the expression table and the text helpers; the gtest base makes the
// class usable with TEST_F.
class ChipArithmetic : public ChipTest, public ::testing::Test {};

// Each case: the operation, its text, its counts of uses and definitions (the flags register
// included), and whether it reads and sets the flags.
TEST_F(ChipArithmetic, TextsAndFlagsOperands) {
    struct Case {
        KV2103Operation *op;
        const char *text;
        // Implied registers count as well: a multiplication names only gr1 but also reads gr7,
        // which makes two uses. The add with carry has gr1, gr2 and the flags as uses and gr0 and
        // the flags as definitions, hence 3 and 2.
        int uses, defs;
        bool reads, sets;
    };
    // The shift count is an expression and not a register, so a plain shift by three still has one
    // use. The shifts through the carry have two, because they read the flags.
    const Expr three = number("3");
    // In each family the carry adds one use and noflags takes away one definition. The flag tests
    // have no result register, so their single definition is the flags register itself.
    const Case cases[] = {
        {new (arena) Add(arena, gr0, gr1, gr2, kFlags, kNoCarry, 0, 0), "gr0 = gr1 + gr2", 2, 2,
         false, true},
        {new (arena) Add(arena, gr0, gr1, gr2, kFlags, kCarry, 0, 0), "gr0 = gr1 + gr2 + carry", 3,
         2, true, true},
        {new (arena) Add(arena, gr0, gr1, gr2, kNoFlags, kNoCarry, 0, 0), "gr0 = gr1 + gr2 noflags",
         2, 1, false, false},
        {new (arena) Add(arena, gr0, gr1, gr2, kNoFlags, kCarry, 0, 0),
         "gr0 = gr1 + gr2 + carry noflags", 3, 1, true, false},
        {new (arena) Sub(arena, gr0, gr1, gr2, kFlags, kNoCarry, 0, 0), "gr0 = gr1 - gr2", 2, 2,
         false, true},
        {new (arena) Sub(arena, gr0, gr1, gr2, kFlags, kCarry, 0, 0), "gr0 = gr1 - gr2 -1 + carry",
         3, 2, true, true},
        {new (arena) Sub(arena, gr0, gr1, gr2, kNoFlags, kCarry, 0, 0),
         "gr0 = gr1 - gr2 -1 + carry noflags", 3, 1, true, false},
        {new (arena) Neg(arena, gr0, gr1, kFlags, 0, 0), "gr0 = - gr1", 1, 2, false, true},
        {new (arena) Incr(arena, gr0, gr1, kFlags, 0, 0), "gr0 = gr1 + 1", 1, 2, false, true},
        {new (arena) Decr(arena, gr0, gr1, kNoFlags, 0, 0), "gr0 = gr1 - 1 noflags", 1, 1, false,
         false},
        {new (arena) Not(arena, gr0, gr1, kNoFlags, 0, 0), "gr0 = not gr1 noflags", 1, 1, false,
         false},
        {new (arena) And(arena, gr0, gr1, gr2, kNoFlags, 0, 0), "gr0 = gr1 and gr2 noflags", 2, 1,
         false, false},
        {new (arena) Or(arena, gr0, gr1, gr2, kFlags, 0, 0), "gr0 = gr1 or gr2", 2, 2, false, true},
        {new (arena) Xor(arena, gr0, gr1, gr2, kFlags, 0, 0), "gr0 = gr1 xor gr2", 2, 2, false,
         true},
        {new (arena) Eqv(arena, gr0, gr1, gr2, kFlags, 0, 0), "gr0 = gr1 xor not gr2", 2, 2, false,
         true},
        {new (arena) MultFirst(arena, gr0, gr1, kFlags, 0, 0), "gr0 = gr1 *: gr7", 2, 2, false,
         true},
        {new (arena) MultStep(arena, gr0, gr1, kNoFlags, 0, 0), "gr0 = gr1 * gr7 noflags", 2, 1,
         false, false},
        {new (arena) PlusCarry(arena, gr0, gr1, kFlags, 0, 0), "gr0 = gr1 + carry", 2, 2, true,
         true},
        {new (arena) PlusCarry(arena, gr0, gr1, kNoFlags, 0, 0), "gr0 = gr1 + carry noflags", 2, 1,
         true, false},
        {new (arena) SetZero(arena, gr0, kFlags, 0, 0), "gr0 = false", 0, 2, false, true},
        {new (arena) SetTrue(arena, gr0, kNoFlags, 0, 0), "gr0 = true noflags", 0, 1, false, false},
        {new (arena) Shift(arena, shiftArithLeft, gr0, gr1, three, 0, 0), "gr0 = gr1 A<< 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftArithRight, gr0, gr1, three, 0, 0), "gr0 = gr1 A>> 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftLogicLeft, gr0, gr1, three, 0, 0), "gr0 = gr1 << 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftLogicRight, gr0, gr1, three, 0, 0), "gr0 = gr1 >> 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftRotateLeft, gr0, gr1, three, 0, 0), "gr0 = gr1 R<< 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftRotateRight, gr0, gr1, three, 0, 0), "gr0 = gr1 R>> 3", 1, 2,
         false, true},
        {new (arena) Shift(arena, shiftCarryLeft, gr0, gr1, three, 0, 0), "gr0 = gr1 C<< 3", 2, 2,
         true, true},
        {new (arena) Shift(arena, shiftCarryRight, gr0, gr1, three, 0, 0), "gr0 = gr1 C>> 3", 2, 2,
         true, true},
        {new (arena) Flags(arena, gr1, typeInt, 0, 0), "gr1", 1, 1, false, true},
        {new (arena) FlagsNeg(arena, gr1, typeInt, 0, 0), "- gr1", 1, 1, false, true},
        {new (arena) FlagsNot(arena, gr1, typeInt, 0, 0), "not gr1", 1, 1, false, true},
        {new (arena) FlagsAnd(arena, gr1, gr2, typeInt, 0, 0), "gr1 and gr2", 2, 1, false, true},
        {new (arena) FlagsOr(arena, gr1, gr2, typeInt, 0, 0), "gr1 or gr2", 2, 1, false, true},
        {new (arena) FlagsXor(arena, gr1, gr2, typeInt, 0, 0), "gr1 xor gr2", 2, 1, false, true},
        {new (arena) FlagsAdd(arena, gr1, gr2, kNoCarry, typeInt, 0, 0), "gr1 + gr2", 2, 1, false,
         true},
        {new (arena) FlagsAdd(arena, gr1, gr2, kCarry, typeInt, 0, 0), "gr1 + gr2 + carry", 3, 1,
         true, true},
        {new (arena) FlagsSub(arena, gr1, gr2, kNoCarry, typeInt, 0, 0), "gr1 - gr2", 2, 1, false,
         true},
        {new (arena) FlagsSub(arena, gr1, gr2, kCarry, typeInt, 0, 0), "gr1 - gr2 - 1 + carry", 3,
         1, true, true},
    };
    for (const Case &c : cases) {
        // Puts the row's text into every failure message, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(*c.op), c.text);
        // The counts must hold before going on, because uses - 1 and defs - 1 are operand indexes
        // below; a wrong count would make the later checks look at another operand.
        ASSERT_EQ(c.op->numUses(), c.uses);
        ASSERT_EQ(c.op->numDefs(), c.defs);
        EXPECT_EQ(c.op->readsFlags(), c.reads);
        EXPECT_EQ(c.op->isNoFlags(), !c.sets);
        // The details row is looked up by opcode, so its own index must agree with it. A row
        // inserted in the wrong place of the table shows up here.
        EXPECT_EQ(c.op->details()->getIndex(), c.op->getOpcode());
        EXPECT_EQ(asmOpDetails[c.op->getOpcode()].getSlotNum(), 2);
        if (c.reads) {
            // For the add with carry, uses is 3 and the flags are expected at index 2, behind both
            // sources.
            EXPECT_EQ(c.op->useReg(c.uses - 1), pswr);
            EXPECT_EQ(c.op->useRegMask(c.uses - 1), maskFixed);
        }
        if (c.sets) {
            EXPECT_EQ(c.op->defReg(c.defs - 1), pswr);
            EXPECT_EQ(c.op->defRegMask(c.defs - 1), maskFixed);
        }
        // No other use has the fixed register mask.
        for (int i = 0; i < c.uses - (c.reads ? 1 : 0); ++i)
            EXPECT_NE(c.op->useRegMask(i), maskFixed) << "use " << i;
    }
}

TEST_F(ChipArithmetic, AddWithCarryOperands) {
    auto *add = new (arena) Add(arena, gr0, gr1, gr2, kFlags, kCarry, 0, 0);
    EXPECT_EQ(add->getSourceReg1(), gr1);
    EXPECT_EQ(add->getSourceReg2(), gr2);
    EXPECT_EQ(add->getDstReg(), gr0);
    EXPECT_TRUE(add->isCarry());
    // Both sources have the row's mask 2, while the flags have 256 as a use and as a definition.
    // The table test above compares the same positions with maskFixed.
    EXPECT_EQ(add->useRegMask(0), 2u);
    EXPECT_EQ(add->useRegMask(1), 2u);
    EXPECT_EQ(add->useRegMask(2), 256u);
    EXPECT_EQ(add->defRegMask(0), 2u); // still the row's definition mask, after three uses
    EXPECT_EQ(add->defRegMask(1), 256u);
    // Add is given no type, yet its result answers with the unsigned one.
    EXPECT_EQ(add->getDefType(0), typeUnsignedInt);
}

TEST_F(ChipArithmetic, KindsAnswerTheirFields) {
    auto *mult = new (arena) MultFirst(arena, gr0, gr1, kFlags, 0, 0);
    // The second factor was never passed in: the operation itself answers with the id of gr7.
    EXPECT_EQ(mult->getSourceReg2(), ProcessorSpecificKV2103::getGr7Id());
    EXPECT_EQ(mult->defRegMask(0), 0u);

    auto *shift = new (arena) Shift(arena, shiftLogicRight, gr0, gr1, number("4"), 0, 0);
    EXPECT_EQ(shift->GetShiftKind(), shiftLogicRight);
    // One Shift class serves all the kinds, and the kind given to the constructor selects the
    // opcode.
    EXPECT_EQ(shift->getOpcode(), opShiftRightLogical);
    // GetValue returns an expression, whose text has to be looked up in the table it was installed
    // in.
    EXPECT_STREQ(table.getString(shift->GetValue()), "4");
    EXPECT_EQ(shift->getSourceReg(), gr1);

    auto *neg = new (arena) FlagsNeg(arena, gr1, typeInt, 0, 0);
    // The negated test shares its opcode with the plain Flags test, so the opcode alone cannot
    // tell them apart; their texts differ.
    EXPECT_EQ(neg->getOpcode(), opFlags);
    EXPECT_STREQ(neg->details()->getOpcode(), "TST");
    auto *sub = new (arena) FlagsSub(arena, gr1, gr2, kCarry, typeFloat, 0, 0);
    // The type reaches all three uses, the carry at index 2 included, and is also what
    // getComparedType returns.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sub->getUseType(i), typeFloat);
    EXPECT_EQ(sub->getComparedType(), typeFloat);
}

} // namespace
} // namespace QOR::ICI::KV::Testing
