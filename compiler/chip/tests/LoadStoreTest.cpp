// The loads, stores and address steps: their texts, operand layouts, types and tied operands,
// and that none of them touches the flags.

#include "compiler/chip/LoadStore.h"

#include "compiler/chip/tests/ChipTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace QOR::ICI::KV::Testing {
namespace {

// Builds operations directly in the fixture's arena and asks each one about itself, with no
// function, block or allocator around it. The first test runs one table of rows through the same
// checks, using low register numbers whose names appear in the texts. The second uses numbers from
// 100 up, so that each operand can be told apart by its value, and checks its position, type, mask
// and tie. The last calls the two base classes' text methods past their overrides.
constexpr Reg ar0 = 1, ar1 = 2, ar2 = 3, ar6 = 7, gr0 = 9, gr1 = 10;
constexpr Type typeInt = 1;
constexpr BankType bankGeneral = 2;

class ChipLoadStore : public ChipTest, public ::testing::Test {};

TEST_F(ChipLoadStore, TextsAndOperands) {
    const Expr x = labelExpr("_x");
    // The sum is installed as one expression, so an operation on it counts one constant, not two,
    // and prints it as "_x + 3".
    const Expr xPlus3 = table.installSum(x, number("3"));
    struct Case {
        KV2103Operation *op;
        const char *text;
        // The counts follow the text in each row. "gr0 = [ar1++]" has 0, 1, 2: no constant, one
        // use of ar1, and two definitions, gr0 and the stepped ar1.
        int consts, uses, defs;
    };
    // Texts are compared exactly, spaces included: a load prints "[ar1+=3]" and "[ar6+5]", a store
    // "[ar2 += 3]" and "[ar6 + 5]".
    const Case cases[] = {
        {new (arena) LoadReg(arena, ar1, gr0, typeInt, bankGeneral, 0, 0), "gr0 = [ar1]", 0, 1, 1},
        {new (arena) LoadRegIncr(arena, ar1, ar1, gr0, typeInt, bankGeneral, 0, 0), "gr0 = [ar1++]",
         0, 1, 2},
        {new (arena) LoadRegDecr(arena, ar1, ar1, gr0, typeInt, bankGeneral, 0, 0), "gr0 = [--ar1]",
         0, 1, 2},
        {new (arena) LoadConst(arena, x, gr0, typeInt, bankGeneral, 0, 0), "gr0 = [_x]", 1, 0, 1},
        {new (arena) LoadConst(arena, xPlus3, gr0, typeInt, bankGeneral, 0, 0), "gr0 = [_x + 3]", 1,
         0, 1},
        {new (arena)
             LoadRegOffsetIncr(arena, ar1, ar1, number("3"), gr0, typeInt, bankGeneral, 0, 0),
         "gr0 = [ar1+=3]", 1, 1, 2},
        {new (arena) LoadRegOffset05(arena, ar6, number("5"), gr0, typeInt, bankGeneral, 0, 0),
         "gr0 = [ar6+5]", 1, 1, 1},
        {new (arena) StoreReg(arena, ar2, gr1, typeInt, bankGeneral, 0, 0), "[ar2] = gr1", 0, 2, 0},
        {new (arena) StoreRegIncr(arena, ar2, ar2, gr1, typeInt, bankGeneral, 0, 0),
         "[ar2++] = gr1", 0, 2, 1},
        {new (arena) StoreRegDecr(arena, ar2, ar2, gr1, typeInt, bankGeneral, 0, 0),
         "[--ar2] = gr1", 0, 2, 1},
        {new (arena) StoreConst(arena, xPlus3, gr1, typeInt, bankGeneral, 0, 0), "[_x + 3] = gr1",
         1, 1, 0},
        {new (arena)
             StoreRegOffsetIncr(arena, ar2, ar2, number("3"), gr1, typeInt, bankGeneral, 0, 0),
         "[ar2 += 3] = gr1", 1, 2, 1},
        {new (arena) StoreRegOffset05(arena, ar6, number("5"), gr1, typeInt, bankGeneral, 0, 0),
         "[ar6 + 5] = gr1", 1, 2, 0},
        {new (arena) AddrIncr(arena, ar0, ar0, typeInt, 0, 0), "ar0++", 0, 1, 1},
        {new (arena) AddrDecr(arena, ar0, ar0, typeInt, 0, 0), "ar0--", 0, 1, 1},
        {new (arena) AddConst(arena, ar0, ar1, number("5"), 0, 0), "ar0 = ar1 + 5", 1, 1, 1},
        {new (arena) AddConst(arena, ar0, ar1, xPlus3, 0, 0), "ar0 = ar1 + _x + 3", 1, 1, 1},
        {new (arena) SubConst(arena, ar0, ar1, number("5"), 0, 0), "ar0 = ar1 - 5", 1, 1, 1},
    };
    for (const Case &c : cases) {
        // A failed EXPECT does not end the loop, so the trace tells which row it belongs to.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(*c.op), c.text);
        EXPECT_EQ(c.op->numConsts(), c.consts);
        EXPECT_EQ(c.op->numUses(), c.uses);
        EXPECT_EQ(c.op->numDefs(), c.defs);
        EXPECT_EQ(c.op->getKind(), 2);
        // The details record reached from an operation must carry that operation's own opcode as
        // its index.
        EXPECT_EQ(c.op->details()->getIndex(), c.op->getOpcode());
        EXPECT_EQ(c.op->getMaxDelayed(), 0);
        // None of them has the flags register among its operands.
        EXPECT_TRUE(c.op->isNoFlags());
        EXPECT_FALSE(c.op->isRegUsed(ProcessorSpecificKV2103::regPswr));
        EXPECT_FALSE(c.op->isRegDefined(ProcessorSpecificKV2103::regPswr));
    }
}

TEST_F(ChipLoadStore, LayoutsTypesAndTies) {
    // Three different numbers, so an operand in the wrong position shows up as a wrong value.
    const Reg a = 100, updated = 101, value = 102;
    // The constructor takes address, updated address, value, but the definitions are stored value
    // first: 102 is definition 0 and 101 is definition 1.
    auto *load = new (arena) LoadRegIncr(arena, a, updated, value, typeInt, bankGeneral, 0, 0);
    EXPECT_EQ(load->useReg(0), a);
    EXPECT_EQ(load->defReg(0), value);
    EXPECT_EQ(load->defReg(1), updated);
    // The tie must read the same from both ends: use 0 leads to definition 1 and back. The loaded
    // value has no partner, which is answered by -1.
    EXPECT_EQ(load->correspondingDefIndex(0), 1);
    EXPECT_EQ(load->correspondingUseIndex(1), 0);
    EXPECT_EQ(load->correspondingUseIndex(0), -1);
    EXPECT_EQ(load->getUseType(0), typePointer);
    EXPECT_EQ(load->getDefType(0), typeUnsignedInt); // a load keeps type 2 whatever it is given
    EXPECT_EQ(load->getDefType(1), typePointer);
    EXPECT_EQ(load->useRegMask(0), 4u);
    // The loaded value answers 6 although the load was built with bank 2; both address operands
    // answer 4.
    EXPECT_EQ(load->defRegMask(0), 6u);
    EXPECT_EQ(load->defRegMask(1), 4u);

    // The address is a constant here, so the stored value is the only use and sits at index 0.
    auto *store = new (arena) StoreConst(arena, labelExpr("_y"), value, typeInt, bankGeneral, 0, 0);
    EXPECT_EQ(store->numUses(), 1);
    EXPECT_EQ(store->getSourceReg(), value);
    EXPECT_EQ(store->getUseType(0), typeInt);
    EXPECT_EQ(store->getSourceType(), typeInt);

    // With a plain register address the address is use 0 and the value use 1.
    auto *storeReg = new (arena) StoreReg(arena, a, value, typeInt, bankGeneral, 0, 0);
    EXPECT_EQ(storeReg->getAddressReg(), a);
    EXPECT_EQ(storeReg->getSourceReg(), value);
    EXPECT_EQ(storeReg->getUseType(0), typePointer);
    EXPECT_EQ(storeReg->getUseType(1), typeInt);

    // The stepping store has the opposite order: value at use 0, address at use 1. Code that needs
    // the value should call getSourceReg rather than rely on a fixed index.
    auto *push = new (arena) StoreRegIncr(arena, a, updated, value, typeInt, bankGeneral, 0, 0);
    EXPECT_EQ(push->getSourceReg(), value);
    EXPECT_EQ(push->useReg(1), a);
    EXPECT_EQ(push->defReg(0), updated);
    EXPECT_EQ(push->correspondingDefIndex(1), 0);
    EXPECT_EQ(push->correspondingUseIndex(0), 1);
    EXPECT_EQ(push->getUseType(0), typeInt);
    EXPECT_EQ(push->getUseType(1), typePointer);
    EXPECT_EQ(push->getDefType(0), typePointer);

    // One register is both source and result, so use 0 and definition 0 are tied to each other.
    auto *step = new (arena) AddrIncr(arena, a, a, typeInt, 0, 0);
    EXPECT_EQ(step->useRegMask(0), 4u);
    EXPECT_EQ(step->defRegMask(0), 4u);
    EXPECT_EQ(step->correspondingDefIndex(0), 0);
    // The result keeps the type given to the constructor, while the use answers unsigned int.
    EXPECT_EQ(step->getDefType(), typeInt);
    EXPECT_EQ(step->getUseType(0), typeUnsignedInt);

    auto *add = new (arena) AddConst(arena, a, a, number("2"), 0, 0);
    // The qualified name picks the base class's form without an index, which is asked separately
    // from the indexed one because the two can differ: the subtraction below answers unsigned int
    // here but pointer for definition 0.
    EXPECT_EQ(add->Operation::getDefType(), typePointer);
    EXPECT_EQ(add->getUseType(0), typePointer);
    EXPECT_EQ(add->getDefType(0), typePointer);
    // Destination comes first, then source, so 100 is the result and 101 the operand.
    auto *sub = new (arena) SubConst(arena, a, updated, number("2"), 0, 0);
    EXPECT_EQ(sub->Operation::getDefType(), typeUnsignedInt);
    EXPECT_EQ(sub->getDefType(0), typePointer);
    EXPECT_EQ(sub->getSourceReg(), updated);
    EXPECT_EQ(sub->getDstReg(), a);
    EXPECT_STREQ(table.getString(sub->GetConstant()), "2");
}

// The abstract bases answer a text of their own; the load's is Russian in Windows-1251.
TEST_F(ChipLoadStore, AbstractBasesText) {
    auto *load = new (arena) LoadReg(arena, ar1, gr0, typeInt, bankGeneral, 0, 0);
    auto *store = new (arena) StoreReg(arena, ar1, gr0, typeInt, bankGeneral, 0, 0);
    std::ostringstream loadText, storeText;
    // Qualifying the call with the base class turns off virtual dispatch; a plain call would reach
    // the text of the concrete load, such as "gr0 = [ar1]".
    load->LoadOperation::outString(loadText, &processor, table);
    store->StoreOperation::outString(storeText, &processor, table);
    EXPECT_EQ(loadText.str(), "\xEE\xF8\xE8\xE1\xEA\xE0: \xE0\xE1\xF1\xF2\xF0\xE0\xEA\xF2\xED\xE0"
                              "\xFF \xEE\xEF\xE5\xF0\xE0\xF6\xE8\xFF \xE7\xE0\xE3\xF0\xF3\xE7\xEA"
                              "\xE8");
    EXPECT_EQ(storeText.str(), "error: abstract store operation");
}

} // namespace
} // namespace QOR::ICI::KV::Testing
