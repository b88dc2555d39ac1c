// The control transfers, calls, entry, return, inline assembly and pseudo definition: texts,
// operand layouts and masks, delay words, and copies into another arena.

#include "compiler/chip/Control.h"

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/tests/ChipTest.h"

#include <gtest/gtest.h>

namespace QOR::ICI::KV::Testing {
namespace {

// arN is numbered N + 1 and grN N + 9, with fp and sp in between. Passing 0 where a call or return
// takes a register leaves that operand out.
constexpr Reg ar0 = 1, ar5 = 6, fp = 7, sp = 8, gr0 = 9, gr1 = 10, gr6 = 15, gr7 = 16, pswr = 25;
constexpr Type typeInt = 1;
// The bits 2 and 4 together: the tests below find mask 2 for gr7 as an argument and 4 for fp and
// sp, so 6 admits both.
constexpr BankType bankAny = 6;

// googletest makes a new fixture for each test, so processor and table start fresh, while the
// arena and the operations made in it stay for the whole run.
class ChipControl : public ChipTest, public ::testing::Test {
protected:
    // Marks the operation itself, not a copy, and answers it under its own type, so the call can
    // stand inside a table's initialiser.
    template <class Kind> Kind *delayed(Kind *op) {
        op->setDelayed(true);
        return op;
    }
};

TEST_F(ChipControl, Texts) {
    const Expr l7 = labelExpr("L7"), f = labelExpr("_f");
    struct Case {
        AsmOperation *op;
        const char *text;
    };
    // The delayed mark shows as a word before the transfer itself, so in a branch it follows the
    // condition: "if =0 delayed goto L7". CallPushPush prints as delayed without being marked, and
    // its text brings along the two pushes that follow the call. Pseudo has no text at all.
    const Case cases[] = {
        {new (arena) Nop(arena, 0, 0), "nul"},
        {new (arena) RightNop(arena, 0, 0), "nul"},
        {new (arena) Jump(arena, l7, 0, 0), "goto L7"},
        {delayed(new (arena) Jump(arena, l7, 0, 0)), "delayed goto L7"},
        {new (arena) JumpReg(arena, ar0, bankAny, 0, 0), "goto ar0"},
        {delayed(new (arena) JumpReg(arena, ar0, bankAny, 0, 0)), "delayed goto ar0"},
        {new (arena) Branch(arena, branchNotGreater, l7, 0, 0, 0), "if v<= goto L7"},
        {delayed(new (arena) Branch(arena, branchZero, l7, 0, 0, 0)), "if =0 delayed goto L7"},
        {new (arena) Call(arena, f, typeInt, bankAny, 0, 0, 0, 0), "call _f"},
        {delayed(new (arena) Call(arena, f, typeInt, bankAny, gr7, 0, gr7, 0, 0)),
         "delayed call _f"},
        {new (arena) CallReg(arena, ar0, typeInt, bankAny, 0, 0, 0, 0), "call ar0"},
        {delayed(new (arena) CallReg(arena, ar0, typeInt, bankAny, 0, 0, 0, 0)),
         "delayed call ar0"},
        {new (arena) CallPushPush(arena, f, typeInt, bankAny, gr7, gr0, gr1, 0, 0),
         "delayed call _f;\t\npush gr0;\t\npush gr1"},
        {new (arena) Entry(arena, table.installLocalOffset(0, nullptr), 0, 0), "entry"},
        {new (arena) Return(arena, typeInt, bankAny, gr7, 0, 0, 0), "return"},
        {delayed(new (arena) Return(arena, typeInt, bankAny, 0, 0, 0, 0)), "delayed return"},
        {new (arena) KVAsmInline(arena, "gr0 = [x] with gr1 = gr0", {}, 0, 0),
         "gr0 = [x] with gr1 = gr0"},
        {new (arena) Pseudo(arena, gr0, 0, 0), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(*c.op), c.text);

    const char *conditions[] = {
        "if =0 ", "if <>0 ", "if v> ", "if v<= ", "if u< ", "if u>= ", "if vtrue ", "if vfalse "};
    // Runs in step with conditions: entry i of one belongs to entry i of the other, so both must
    // be changed together, and the loop's 8 with them.
    const BranchKind kinds[] = {branchZero,  branchNotZero,  branchGreater,  branchNotGreater,
                                branchBelow, branchNotBelow, branchOverflow, branchNoOverflow};
    for (int i = 0; i < 8; ++i) {
        auto *branch = new (arena) Branch(arena, kinds[i], l7, 0, 0, 0);
        EXPECT_EQ(text(*branch), std::string(conditions[i]) + "goto L7");
        // The opcodes from opBranchEq on follow the order of these kinds, so a kind inserted in
        // one list without the other shifts the codes after it.
        EXPECT_EQ(branch->getOpcode(), unsigned(opBranchEq) + kinds[i]);
    }
    EXPECT_EQ(text(*new (arena) Branch(arena, branchLess, l7, 0, 0, 0)), "if v< goto L7");
    EXPECT_EQ(text(*new (arena) Branch(arena, branchNotLess, l7, 0, 0, 0)), "if v>= goto L7");
}

TEST_F(ChipControl, CallOperandsAndMasks) {
    const Expr f = labelExpr("_f");
    // The three registers after the bank are two results and an argument. The results come first
    // among the definitions and the argument first among the uses; sp is added last to both.
    auto *call = new (arena) Call(arena, f, typeInt, bankAny, gr7, gr6, gr7, 0, 0);
    // The counts are asserted, not just expected, because the checks by index that follow would
    // otherwise read operands that do not exist.
    ASSERT_EQ(call->numUses(), 2);
    ASSERT_EQ(call->numDefs(), 3);
    EXPECT_EQ(call->useReg(0), gr7);
    EXPECT_EQ(call->useReg(1), sp);
    EXPECT_EQ(call->defReg(0), gr7);
    EXPECT_EQ(call->defReg(1), gr6);
    EXPECT_EQ(call->defReg(2), sp);
    EXPECT_EQ(call->useRegMask(0), 2u);
    EXPECT_EQ(call->useRegMask(1), 4u);
    EXPECT_EQ(call->defRegMask(0), bankAny);
    EXPECT_EQ(call->defRegMask(2), 256u);
    EXPECT_EQ(call->getAddress(), f);
    EXPECT_EQ(call->Operation::getDefType(), typeInt);
    EXPECT_TRUE(call->details()->isCall());

    // With no result, sp moves up to definition 0 and there takes the bank given to the call;
    // above, as the last of three, it had 256. The mask goes by position, not by register.
    auto *bare = new (arena) Call(arena, f, typeInt, bankAny, 0, 0, 0, 0);
    ASSERT_EQ(bare->numUses(), 1);
    ASSERT_EQ(bare->numDefs(), 1);
    EXPECT_EQ(bare->useReg(0), sp);
    EXPECT_EQ(bare->defReg(0), sp);
    EXPECT_EQ(bare->useRegMask(0), 4u);
    EXPECT_EQ(bare->defRegMask(0), bankAny);

    // The target is a register here, so it is read ahead of sp, and its mask 6 admits both banks.
    auto *byReg = new (arena) CallReg(arena, ar0, typeInt, bankAny, ar5, 0, 0, 0);
    ASSERT_EQ(byReg->numUses(), 2);
    ASSERT_EQ(byReg->numDefs(), 2);
    EXPECT_EQ(byReg->useReg(0), ar0);
    EXPECT_EQ(byReg->useRegMask(0), 6u);
    EXPECT_EQ(byReg->useRegMask(1), 4u);
    EXPECT_EQ(byReg->defReg(0), ar5);
    EXPECT_EQ(byReg->defRegMask(0), bankAny);
    EXPECT_EQ(byReg->defRegMask(1), 256u);

    auto *pushes = new (arena) CallPushPush(arena, f, typeInt, bankAny, gr7, gr0, gr1, 0, 0);
    ASSERT_EQ(pushes->numUses(), 3);
    ASSERT_EQ(pushes->numDefs(), 2);
    EXPECT_EQ(pushes->useReg(2), sp);
    EXPECT_EQ(pushes->useRegMask(0), 6u);
    EXPECT_EQ(pushes->useRegMask(2), 4u);
    EXPECT_EQ(pushes->defReg(0), gr7);
    EXPECT_EQ(pushes->defRegMask(0), bankAny);
    EXPECT_EQ(pushes->defRegMask(1), 256u);
}

TEST_F(ChipControl, TransferEntryReturnAndInlineOperands) {
    // Both labels are given, but only the one for a true condition is kept as a constant operand;
    // the condition itself is read from pswr.
    auto *branch = new (arena) Branch(arena, branchLess, labelExpr("L1"), labelExpr("L2"), 0, 0);
    ASSERT_EQ(branch->numUses(), 1);
    EXPECT_EQ(branch->numDefs(), 0);
    EXPECT_EQ(branch->numConsts(), 1);
    EXPECT_EQ(branch->useReg(0), pswr);
    EXPECT_EQ(branch->useRegMask(0), 256u);
    EXPECT_EQ(branch->GetCondition(), branchLess);
    EXPECT_STREQ(table.getString(branch->getExprTrue()), "L1");

    // fp and sp are read ahead of the result, whose mask is the bank passed in. Without the read
    // of gr7 nothing would show that its value is still needed at the return.
    auto *ret = new (arena) Return(arena, typeInt, bankAny, gr7, 0, 0, 0);
    ASSERT_EQ(ret->numUses(), 3);
    EXPECT_EQ(ret->useReg(0), fp);
    EXPECT_EQ(ret->useReg(1), sp);
    EXPECT_EQ(ret->useReg(2), gr7);
    EXPECT_EQ(ret->useRegMask(0), 4u);
    EXPECT_EQ(ret->useRegMask(1), 4u);
    EXPECT_EQ(ret->useRegMask(2), bankAny);

    // The mirror of Return: entry sets fp and sp, the registers a return reads.
    auto *entry = new (arena) Entry(arena, table.installLocalOffset(0, nullptr), 0, 0);
    ASSERT_EQ(entry->numDefs(), 2);
    EXPECT_EQ(entry->defReg(0), fp);
    EXPECT_EQ(entry->defReg(1), sp);
    EXPECT_EQ(entry->defRegMask(0), 4u);
    EXPECT_EQ(entry->defRegMask(1), 4u);

    auto *jump = new (arena) JumpReg(arena, ar0, bankAny, 0, 0);
    EXPECT_EQ(jump->getUseType(0), typePointer);
    EXPECT_EQ(jump->getAddressReg(), ar0);

    const Expr x = number("5"), y = labelExpr("_y");
    // The text is not searched for registers: ar0 is written in it, yet the operation reads none
    // and defines pswr alone. Just the table's expressions become operands, in table order, so
    // constExpr(i) belongs to entry i.
    auto *inline2 = new (arena) KVAsmInline(arena, "ar0 = x + y", {{"x", x}, {"y", y}}, 0, 0);
    ASSERT_EQ(inline2->numConsts(), 2);
    EXPECT_EQ(inline2->constExpr(0), x);
    EXPECT_EQ(inline2->constExpr(1), y);
    EXPECT_EQ(inline2->numUses(), 0);
    ASSERT_EQ(inline2->numDefs(), 1);
    EXPECT_EQ(inline2->defReg(0), pswr);
    EXPECT_EQ(inline2->defRegMask(0), 256u);
    ASSERT_EQ(inline2->getSubstTable()->size(), 2u);
    EXPECT_EQ((*inline2->getSubstTable())[1].name, "y");
    EXPECT_EQ(inline2->getText(), "ar0 = x + y");

    auto *pseudo = new (arena) Pseudo(arena, gr0, 0, 0);
    ASSERT_EQ(pseudo->numDefs(), 1);
    EXPECT_EQ(pseudo->defReg(0), gr0);
    EXPECT_TRUE(pseudo->details()->isPseudo());
}

TEST_F(ChipControl, DelayWords) {
    const Expr l = labelExpr("L3");
    struct Case {
        AsmOperation *op;
        int words;
    };
    // A transfer to a label allows 2 words after it, one through a register 3. CallPushPush, whose
    // pushes are already part of its own text, answers 0, as do Return, Nop and Add.
    const Case cases[] = {
        {new (arena) Jump(arena, l, 0, 0), 2},
        {new (arena) Branch(arena, branchZero, l, 0, 0, 0), 2},
        {new (arena) Call(arena, l, typeInt, bankAny, 0, 0, 0, 0), 2},
        {new (arena) JumpReg(arena, ar0, bankAny, 0, 0), 3},
        {new (arena) CallReg(arena, ar0, typeInt, bankAny, 0, 0, 0, 0), 3},
        {new (arena) CallPushPush(arena, l, typeInt, bankAny, gr7, gr0, gr1, 0, 0), 0},
        {new (arena) Return(arena, typeInt, bankAny, 0, 0, 0, 0), 0},
        {new (arena) Nop(arena, 0, 0), 0},
        {new (arena) Add(arena, gr0, gr0, gr1, false, false, 0, 0), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.op->getMaxDelayed(), c.words) << c.op->details()->getOpcode();
        EXPECT_EQ(c.op->getResourceUse(0), 1);
        EXPECT_EQ(c.op->getResourceUse(1), 0);
    }
}

// A copy lives in the other arena, shares no operand array and keeps every field: the delayed
// mark, the kind's own fields and the flags marks.
TEST_F(ChipControl, CopiesKeepTheirFields) {
    MMF::Arena &other = otherArena();
    const Expr l = labelExpr("L9");

    auto *jump = delayed(new (arena) Jump(arena, l, 0, 0));
    auto *jumpCopy = static_cast<Jump *>(jump->copy(other));
    EXPECT_NE(jumpCopy, jump);
    EXPECT_TRUE(jumpCopy->isDelayed());
    EXPECT_EQ(jumpCopy->getAddress(), l);
    // Clears the address in the copy alone. If both shared one operand array, the original would
    // lose its target and the next check would fail.
    jumpCopy->constExpr(0) = 0;
    EXPECT_EQ(jump->getAddress(), l);

    auto *branch = new (arena) Branch(arena, branchBelow, l, 0, 0, 0);
    auto *branchCopy = static_cast<Branch *>(branch->copy(other));
    EXPECT_EQ(branchCopy->GetCondition(), branchBelow);
    EXPECT_EQ(branchCopy->getExprTrue(), l);
    EXPECT_FALSE(branchCopy->isDelayed());
    EXPECT_EQ(branchCopy->useReg(0), pswr);

    // The true asks for a subtraction with carry, which has to take the carry from the flags, so
    // readsFlags() must hold for the copy as well.
    auto *sub = new (arena) FlagsSub(arena, gr0, gr1, true, typeInt, 0, 0);
    auto *subCopy = static_cast<FlagsSub *>(sub->copy(other));
    EXPECT_TRUE(subCopy->isCarry());
    EXPECT_EQ(subCopy->getComparedType(), typeInt);
    EXPECT_TRUE(subCopy->readsFlags());

    // An Add that leaves the flags alone defines just its destination, so the single definition
    // shows that the copy did not gain one for pswr.
    auto *add = new (arena) Add(arena, gr0, gr0, gr1, true, false, 0, 0);
    auto *addCopy = static_cast<Add *>(add->copy(other));
    EXPECT_TRUE(addCopy->isNoFlags());
    EXPECT_EQ(addCopy->numDefs(), 1);

    auto *load =
        new (arena) SetConst(arena, gr0, typeUnsignedInt, bankAny, number("5"), 0, 0, false);
    // Set after construction, so a copy built just from the constructor's arguments would be back
    // at the whole constant.
    load->setPartLoad(SetConst::partLowLong);
    auto *loadCopy = static_cast<SetConst *>(load->copy(other));
    EXPECT_EQ(loadCopy->getPartLoad(), SetConst::partLowLong);
    EXPECT_EQ(loadCopy->getRegMask(), load->getRegMask());

    auto *shift = new (arena) Shift(arena, shiftCarryRight, gr0, gr1, number("1"), 0, 0);
    EXPECT_EQ(static_cast<Shift *>(shift->copy(other))->GetShiftKind(), shiftCarryRight);

    auto *call = delayed(new (arena) CallReg(arena, ar0, typeInt, bankAny, gr7, 0, 0, 0));
    auto *callCopy = static_cast<CallReg *>(call->copy(other));
    EXPECT_TRUE(callCopy->isDelayed());
    EXPECT_EQ(callCopy->defRegMask(0), bankAny);
    EXPECT_EQ(text(*callCopy), "delayed call ar0");

    auto *asmText = new (arena) KVAsmInline(arena, "gr0 = x", {{"x", number("2")}}, 0, 0);
    // The table is copied along with the text; without it a substitution run on the copy would
    // find no operand for x.
    auto *asmCopy = static_cast<KVAsmInline *>(asmText->copy(other));
    EXPECT_EQ(asmCopy->getText(), "gr0 = x");
    ASSERT_EQ(asmCopy->getSubstTable()->size(), 1u);
    EXPECT_EQ((*asmCopy->getSubstTable())[0].name, "x");
    EXPECT_EQ(asmCopy->numConsts(), 1);
}

} // namespace
} // namespace QOR::ICI::KV::Testing
