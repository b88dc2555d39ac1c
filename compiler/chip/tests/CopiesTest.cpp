// The copies and constant loads: texts, codes, masks and the constant's parts, floats and
// addresses.

#include "compiler/chip/Copies.h"

#include "compiler/chip/tests/ChipTest.h"

#include <gtest/gtest.h>

namespace QOR::ICI::KV::Testing {
namespace {

constexpr Reg ar0 = 1, gr0 = 9, gr1 = 10;
constexpr Type typeInt = 1;
constexpr BankType bankGeneral = 2;

class ChipCopies : public ChipTest, public ::testing::Test {};

TEST_F(ChipCopies, CopyTextsCodesAndMasks) {
    struct Case {
        KV2103Operation *op;
        const char *text;
        unsigned short code;
        unsigned useMask, defMask;
    };
    // The bank passed is bankGeneral, 2, yet a LeftCopy widens it to 6 on both sides. On the pvar
    // side the mask is 1023, the ten lowest bits, and on the pswr side 16, while the other side
    // stays 6. RightCopy takes no bank and keeps 2.
    const Case cases[] = {
        {new (arena) LeftCopy(arena, gr0, ar0, typeInt, bankGeneral, 0, 0), "gr0 = ar0 set",
         opLeftCopy, 6, 6},
        {new (arena) CopyToPvar(arena, gr0, ar0, typeInt, bankGeneral, 0, 0, false),
         "gr0 = ar0 set", opCopyToPvar, 6, 1023},
        {new (arena) CopyToPvar(arena, gr0, ar0, typeInt, bankGeneral, 0, 0, true), "gr0 = ar0 set",
         opCopyToPvarCritical, 6, 1023},
        {new (arena) CopyFromPvar(arena, gr0, ar0, typeInt, bankGeneral, 0, 0), "gr0 = ar0 set",
         opCopyFromPvar, 1023, 6},
        {new (arena) GetPswr(arena, gr0, typeInt, bankGeneral, 0, 0), "gr0 = pswr set", opGetPswr,
         16, 6},
        {new (arena) RightCopy(arena, gr0, gr1, 0, 0), "gr0 = gr1 noflags", opRightCopy, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text(*c.op), c.text);
        EXPECT_EQ(c.op->getOpcode(), c.code);
        EXPECT_EQ(c.op->numUses(), 1);
        EXPECT_EQ(c.op->numDefs(), 1);
        EXPECT_EQ(c.op->useRegMask(0), c.useMask);
        EXPECT_EQ(c.op->defRegMask(0), c.defMask);
        EXPECT_TRUE(c.op->details()->isCopy());
        // Holds for each row, also where the text ends in "set" and not in "noflags".
        EXPECT_TRUE(c.op->isNoFlags());
    }
    // These checks pick rows by index: 1 and 2 differ only in the last argument, the critical
    // mark. A row added above them moves the numbers.
    EXPECT_TRUE(cases[2].op->details()->isCritical());
    EXPECT_FALSE(cases[1].op->details()->isCritical());
    // GetPswr names no source register and leaves it 0; what it reads is told by the mask.
    EXPECT_EQ(cases[4].op->useReg(0), 0u);
    auto *copy = static_cast<LeftCopyAbs *>(cases[0].op);
    EXPECT_EQ(copy->getUseType(0), typeInt);
    EXPECT_EQ(copy->getDefType(0), typeInt);
    EXPECT_EQ(copy->getSourceReg(), ar0);
    EXPECT_EQ(copy->getDstReg(), gr0);
}

TEST_F(ChipCopies, ConstantTexts) {
    const Expr x = labelExpr("_x");
    const Expr xPlus3 = table.installSum(x, number("3"));
    struct Case {
        Type type;
        SetConst::PartLoad part;
        Expr value;
        const char *text;
    };
    // An address fits one word, so as a long its high part is 0 and its low part the address
    // itself. A number is left to the assembler to halve, through hiword and loword. A fraction
    // gains a leading zero and keeps its sign, so "-.5" prints as -0.5. Infinity prints as its
    // bits: 2139095040 is 0x7F800000, a float's positive infinity, and 9218868437227405312 is
    // 0x7FF0000000000000, a double's.
    const Case cases[] = {
        {typeUnsignedInt, SetConst::partWhole, number("5"), "gr0 = 5 set"},
        {typeInt, SetConst::partWhole, number("-5"), "gr0 = -5 set"},
        {typePointer, SetConst::partWhole, x, "gr0 = _x set"},
        {typePointer, SetConst::partWhole, xPlus3, "gr0 = _x + 3 set"},
        {typeUnsignedInt, SetConst::partHighLong, x, "gr0 = 0 set"},
        {typeUnsignedInt, SetConst::partHighLong, xPlus3, "gr0 = 0 set"},
        {typeUnsignedInt, SetConst::partLowLong, x, "gr0 = _x set"},
        {typeUnsignedInt, SetConst::partLowLong, xPlus3, "gr0 = _x + 3 set"},
        {typeUnsignedInt, SetConst::partHighLong, number("5"), "gr0 = hiword( 5l ) set"},
        {typeUnsignedInt, SetConst::partLowLong, number("5"), "gr0 = loword( 5l ) set"},
        {typeUnsignedInt, SetConst::partHighDouble, number(".5"),
         "gr0 = hiword( double(0.5) ) set"},
        {typeUnsignedInt, SetConst::partLowDouble, number("-.5"),
         "gr0 = loword( double(-0.5) ) set"},
        {typeUnsignedInt, SetConst::partHighDouble, number("+.5"),
         "gr0 = hiword( double(+0.5) ) set"},
        {typeUnsignedInt, SetConst::partHighDouble, number("-1.5"),
         "gr0 = hiword( double(-1.5) ) set"},
        {typeUnsignedInt, SetConst::partHighDouble, number("1.#INF"),
         "gr0 = hiword( 9218868437227405312l ) set"},
        {typeUnsignedInt, SetConst::partLowDouble, number("-1.#INF"),
         "gr0 = loword( 18442240474082181120l ) set"},
        {typeFloat, SetConst::partWhole, number("1.5"), "gr0 = float(1.5) set"},
        {typeFloat, SetConst::partWhole, number("1.#INF"), "gr0 = 2139095040 set"},
        {typeFloat, SetConst::partWhole, number("-1.#INF"), "gr0 = 4286578688 set"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto *load = new (arena) SetConst(arena, gr0, c.type, bankGeneral, c.value, 0, 0, false);
        // The constructor leaves partWhole, so the part has to be set before the text is asked
        // for.
        load->setPartLoad(c.part);
        EXPECT_EQ(text(*load), c.text);
        // A half keeps the type it was made with, unsigned int in these rows, not that of the
        // whole value.
        EXPECT_EQ(load->getDefType(0), c.type);
    }
}

TEST_F(ChipCopies, ConstantLoadOperands) {
    // The last argument marks the load critical. That alone changes the opcode and widens the
    // definition's mask from 6 to 1023.
    auto *load = new (arena) SetConst(arena, gr0, typeInt, bankGeneral, number("7"), 0, 0, false);
    EXPECT_EQ(load->getOpcode(), opSetConst);
    EXPECT_EQ(load->getPartLoad(), SetConst::partWhole);
    EXPECT_EQ(load->numConsts(), 1);
    EXPECT_EQ(load->numDefs(), 1);
    EXPECT_EQ(load->getDstReg(), gr0);
    EXPECT_STREQ(table.getString(load->GetConstant()), "7");
    EXPECT_EQ(load->defRegMask(0), 6u);
    auto *critical =
        new (arena) SetConst(arena, gr0, typeInt, bankGeneral, number("7"), 0, 0, true);
    EXPECT_EQ(critical->getOpcode(), opSetConstCritical);
    EXPECT_EQ(critical->defRegMask(0), 1023u);
}

} // namespace
} // namespace QOR::ICI::KV::Testing
