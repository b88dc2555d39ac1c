// The descriptor table: row order, shared mnemonics, the lengths of the rows that assemble to a
// class of the kit's instruction-set table, and the shared text helpers.

#include "compiler/chip/tests/ChipTest.h"

#include "isa/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::ICI::KV::Testing {
namespace {

TEST(ChipOpcodeTable, RowsStandAtTheirCodes) {
    EXPECT_EQ(asmOpDetailsIntegrityCheck(), 0);
    ASSERT_EQ(int(numOperationCodes), 76);
    for (int code = 0; code < numOperationCodes; ++code) {
        EXPECT_EQ(asmOpDetails[code].getIndex(), code);
        EXPECT_NE(asmOpDetails[code].getFlags() & 0x40, 0u) << code;
        EXPECT_EQ(asmOpDetails[code].numUseDefs(), 0) << code;
    }
    struct Shared {
        unsigned short code;
        const char *mnemonic;
    };
    const Shared shared[] = {{opNop, "NOP"},
                             {opRightNop, "NOP"},
                             {opLeftCopy, "COPYs"},
                             {opCopyToPvar, "COPYs"},
                             {opCopyToPvarCritical, "COPYs"},
                             {opCopyFromPvar, "COPYs"},
                             {opSetConst, "LDIs"},
                             {opSetConstCritical, "LDIs"},
                             {opPseudo, "PSEVDO"},
                             {opStoreRegOffset05, "ST+C"}};
    for (const Shared &s : shared)
        EXPECT_STREQ(asmOpDetails[s.code].getOpcode(), s.mnemonic) << s.code;
    EXPECT_EQ(int(opBranchNoOverflow), 32);
    EXPECT_EQ(int(opShiftRightCarry), 60);
    EXPECT_EQ(int(opAsmInline), 73);
}

// An operation that assembles to a class of the instruction-set table takes as many words as
// the class, so the scheduler, the writer and the assembler count the same lengths.
TEST(ChipOpcodeTable, LengthsAgreeWithTheInstructionSet) {
    struct Row {
        const char *mnemonic;
        int words;
        int slot;
        bool hasClass;
        isa::InstrClass cls;
    };
#define ISA(cls) true, isa::InstrClass::cls
#define NO_ISA false, isa::InstrClass::Illegal
    const Row rows[] = {
#define CHIP_OP(code, mnemonic, consts, uses, defs, flags, words, slot, m0, m1, m2, m3, isa)       \
    {mnemonic, words, slot, isa},
#include "compiler/chip/ChipOperations.def"
    };
#undef ISA
#undef NO_ISA
    int classed = 0;
    for (int code = 0; code < numOperationCodes; ++code) {
        const Row &row = rows[code];
        EXPECT_EQ(asmOpDetails[code].getWordNum(), row.words) << row.mnemonic;
        if (!row.hasClass) {
            // Only right-half parts and operations that make no word of their own lack a class.
            EXPECT_TRUE(row.slot == 2 || row.words == 0) << row.mnemonic;
            continue;
        }
        ++classed;
        EXPECT_EQ(row.slot, 1) << row.mnemonic;
        EXPECT_EQ(unsigned(row.words), isa::classWords(row.cls)) << row.mnemonic;
    }
    EXPECT_EQ(classed, 40);
}

TEST(ChipOpcodeTable, TextHelpers) {
    MMF::Arena &arena = runArena();
    ExprTab &table = *new (arena) ExprTab(arena);
    const Expr label = table.installLabel("_x", nullptr);
    const Expr sum = table.installSum(label, table.installNumber(3));
    EXPECT_EQ(expr2str(sum, table), "_x + 3");
    EXPECT_EQ(expr2str(label, table), "_x");
    EXPECT_EQ(expr2str(table.installNumber(-7), table), "-7");
    EXPECT_STREQ(CheckString("L7"), "L7");

    EXPECT_EQ(calcRetRegCount(0, 0), 0);
    EXPECT_EQ(calcRetRegCount(0, 9), 0);
    EXPECT_EQ(calcRetRegCount(16, 0), 1);
    EXPECT_EQ(calcRetRegCount(16, 15), 2);
}

} // namespace
} // namespace QOR::ICI::KV::Testing
