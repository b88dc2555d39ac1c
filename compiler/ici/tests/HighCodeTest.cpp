// High-code operations: the opcode table, the operand layouts that the generator's dump does not
// show (type lists read back, the constant-flag words of calls, the immediate forms), volatile
// marks, and copies into another arena.

#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace QOR::ICI::Testing {
namespace {

using namespace HC;

// Checks how high-code operations store their operands, by building them directly in an arena or
// through a generator over a bare block and reading back constants, uses, definitions and type
// lists. The opcode table gives the fixed operand counts, while calls, entries and escapes grow
// with their parameters. Some constructors derive the opcode from the kind of operand, others are
// told it, and the tests pin down both. The last test copies operations into a second arena and
// checks what the operand words alone would not carry.
TEST(HighCodeTable, EntriesByIndex) {
    struct Row {
        unsigned short index;
        const char *name;
        int consts, uses, defs;
        unsigned flags;
    };
    const Row rows[] = {
        {0, "", 0, 0, 0, 0x0},
        {2, "ENTRY", 0, 0, 1, 0x19004},
        {7, "RTN", 0, 1, 0, 0x20804},
        {11, "LDrr", 0, 0, 1, 0x48C0},
        {12, "STor", 1, 2, 0, 0x1140},
        {25, "LSL", 0, 1, 1, 0x4020},
        {35, "XOR", 0, 2, 1, 0x220},
        {38, "JMPT", 0, 1, 0, 0xA},
        {39, "BR", 2, 1, 0, 0xA},
        {60, "CONV", 0, 0, 1, 0x4020},
        {64, "ASMINLINE", 0, 0, 0, 0x1804},
        {66, "ESCJMP", 2, 2, 1, 0x48},
        {68, "JSRlimm", 1, 0, 1, 0x5814},
        {72, "MZERO", 1, 1, 0, 0x1000},
    };
    // The count is fixed on purpose: a new opcode has to be entered here as well.
    EXPECT_EQ(unsigned(opCount), 73u);
    // Opcodes index the table directly, so an entry out of place would describe the wrong
    // operation; each entry's stored index must equal its position.
    for (unsigned i = 0; i < opCount; ++i)
        EXPECT_EQ(highCodeDetails(i).getIndex(), i);
    for (const Row &row : rows) {
        const OpDetails &d = highCodeDetails(row.index);
        EXPECT_STREQ(d.getOpcode(), row.name);
        EXPECT_EQ(d.numConsts(), row.consts) << row.name;
        EXPECT_EQ(d.numUses(), row.uses) << row.name;
        EXPECT_EQ(d.numDefs(), row.defs) << row.name;
        EXPECT_EQ(d.getFlags(), row.flags) << row.name;
    }
}

class HighCode : public testing::Test {
protected:
    TestRegion region;
    MMF::Arena &arena = region.arena;
};

TEST_F(HighCode, CallsCarryTheirArgumentsTypesAndConstantFlags) {
    // Each pair is a type followed by a register, so the third argument has type 7 and register 8.
    ParamList three{{1, 5}, {2, 6}, {7, 8}};
    // The wrapper ConstOperand selects the call through a constant target, which takes the one
    // constant slot and leaves the uses to the arguments.
    CallOperation byLabel(arena, 0, 1, 4, ConstOperand{9}, three, 3, 0);
    EXPECT_EQ(byLabel.getOpcode(), opJSRl);
    EXPECT_EQ(byLabel.numConsts(), 1);
    EXPECT_EQ(byLabel.numUses(), 3);
    EXPECT_EQ(byLabel.numDefs(), 1);
    EXPECT_EQ(byLabel.firstListSize(), 3);
    EXPECT_EQ(byLabel.secondListSize(), 1);
    EXPECT_EQ(byLabel.getUseType(2), 7u);
    EXPECT_EQ(byLabel.listElem(2, 0), 3u);

    ParamExList mixed{ParamEx::reg(1, 5), ParamEx::expr(2, 12)};
    // With a register as target, use 0 holds that register and the arguments move up by one. An
    // expression among the arguments selects the opcode with immediates.
    CallOperation byReg(arena, 0, 1, 4, Reg(9), mixed, 3, 0);
    EXPECT_EQ(byReg.getOpcode(), opJSRrimm);
    EXPECT_EQ(byReg.numUses(), 3);
    EXPECT_EQ(byReg.useReg(0), 9u);
    // The expression 12 takes a use slot like a register would, so only the flag words below tell
    // the two apart.
    EXPECT_EQ(byReg.useReg(2), 12u);
    ASSERT_EQ(byReg.secondListSize(), 3);
    // The second list begins with the 3 passed after the arguments, then has one word for each
    // argument: 0 for a register, 1 for an expression.
    EXPECT_EQ(byReg.listElem(2, 0), 3u);
    EXPECT_EQ(byReg.listElem(2, 1), 0u);
    EXPECT_EQ(byReg.listElem(2, 2), 1u);
    EXPECT_EQ(byReg.getUseType(1), 1u);
    EXPECT_EQ(byReg.getUseType(2), 2u);

    // Without arguments the type list is empty, but the second list still has its leading word.
    CallOperation noArguments(arena, 0, 1, 4, ConstOperand{9}, ParamList{}, 2, 0);
    EXPECT_EQ(noArguments.numUses(), 0);
    EXPECT_EQ(noArguments.firstListSize(), 0);
    EXPECT_EQ(noArguments.secondListSize(), 1);
}

TEST_F(HighCode, TypeListsOfLoadsEntriesAndShifts) {
    LoadOperation rr(arena, 0, 0, 1, 4, 10, 5, 2, 6, 0);
    EXPECT_EQ(rr.getUseType(0), 10u);
    EXPECT_EQ(rr.getUseType(1), 2u);
    LoadOperation ro(arena, 0, 0, 1, 4, 5, 3, 0, 10);
    // The trailing 10 is kept in list 1 and is not the type of use 0, which getUseType gives as 1.
    EXPECT_EQ(ro.listElem(1, 0), 10u);
    EXPECT_EQ(ro.getUseType(0), 1u);

    HC::InstGenerator_HighCode generator;
    TestRegion graphRegion;
    // The generator needs only an arena, a block and a position, so the block can stand outside a
    // graph.
    Block block(graphRegion.arena, nullptr);
    generator.setParameters(graphRegion.arena, block, block.instructionList().end());
    Operation &entry = *(*generator.entry(1, {{3, 5}, {4, 6}}, 0, 0))->firstOperation();
    // Two parameters give three definitions: definition 0 has type 0, and the parameters follow
    // with types 3 and 4.
    EXPECT_EQ(entry.numDefs(), 3);
    EXPECT_EQ(entry.getDefType(0), 0u);
    EXPECT_EQ(entry.getDefType(2), 4u);

    // The opcode decides what the 7 is: a constant for opLSLI, a second register use for opASR.
    ShiftOperation immediate(arena, 0, opLSLI, 1, 3, 4, 2, 7, 0);
    EXPECT_EQ(immediate.numConsts(), 1);
    EXPECT_EQ(immediate.numUses(), 1);
    EXPECT_EQ(immediate.constExpr(0), 7u);
    EXPECT_EQ(immediate.listElem(1, 0), 2u);
    ShiftOperation byRegister(arena, 0, opASR, 1, 3, 4, 2, 7, 0);
    EXPECT_EQ(byRegister.numUses(), 2);
    EXPECT_EQ(byRegister.getUseType(1), 2u);
    // The shifted value takes the type of the result, 1, and only the shift amount has its own
    // type, 2.
    EXPECT_EQ(byRegister.getUseType(0), 1u);

    DivOperation modi(arena, 0, opMODI, 1, 3, 4, 9, 0);
    EXPECT_EQ(modi.numConsts(), 1);
    EXPECT_EQ(modi.constExpr(0), 9u);
    // The ConstOperand overload sets opADDI by itself, whereas the division above is told its
    // opcode.
    AddOperation addi(arena, 0, 1, 3, 4, ConstOperand{9}, 0);
    EXPECT_EQ(addi.getOpcode(), opADDI);
    EXPECT_EQ(addi.constExpr(0), 9u);
}

TEST_F(HighCode, VolatileMarksAndClasses) {
    HC::InstGenerator_HighCode generator;
    Block block(arena, nullptr);
    generator.setParameters(arena, block, block.instructionList().end());
    auto op = [](InstIterator it) { return (*it)->firstOperation(); };
    EXPECT_TRUE(op(generator.loadRegOffset(0, 1, 3, 3, 4, 1, 0, true, 0))->isVolatile());
    EXPECT_FALSE(op(generator.loadRegReg(0, 1, 3, 10, 4, 1, 5, 0, false, 0))->isVolatile());
    EXPECT_TRUE(op(generator.storeRegReg(0, 1, 3, 10, 4, 1, 5, 0, true, 0))->isVolatile());
    // Loading a constant takes no volatile argument and is never marked.
    EXPECT_FALSE(op(generator.loadConst(0, 1, 3, 1, 0, 0))->isVolatile());
    // Negation, copy and complement come out as subtract, convert and bit operations, so code that
    // switches on the class meets them there.
    EXPECT_NE(dynamic_cast<SubOperation *>(op(generator.neg(1, 3, 4, 0, 0))), nullptr);
    EXPECT_NE(dynamic_cast<ConvertOperation *>(op(generator.copy(1, 3, 4, 0, 0))), nullptr);
    EXPECT_NE(dynamic_cast<BitOperation *>(op(generator.makeNot(1, 3, 4, 0, 0))), nullptr);
    EXPECT_TRUE(op(generator.loadConst(0, 1, 3, 1, 0, 0))->isCritical());
    // The eight generator calls added one instruction each. A block built directly has no opening
    // no-operation, unlike one made by a graph.
    EXPECT_EQ(block.instructionList().size(), 8u);
}

TEST_F(HighCode, CopiesLiveInTheirNewArena) {
    TestRegion other;
    // The second entry has the value 0 and must be copied as well, not dropped as empty.
    std::vector<InlineAsmSubst> table{InlineAsmSubst("x", 3), InlineAsmSubst("y", 0)};
    AsmInlineOperation original(arena, "mov r1, x", table, 5, 101);
    auto *copy = static_cast<AsmInlineOperation *>(original.copy(other.arena));
    EXPECT_EQ(copy->getInlineText(), "mov r1, x");
    ASSERT_EQ(copy->getSubstTable()->size(), 2u);
    EXPECT_EQ((*copy->getSubstTable())[0].name, "x");
    EXPECT_EQ((*copy->getSubstTable())[0].value, 3u);
    EXPECT_EQ((*copy->getSubstTable())[1].value, 0u);
    // The copy has a table of its own and does not point into the first arena.
    EXPECT_NE(copy->getSubstTable(), original.getSubstTable());
    EXPECT_EQ(copy->getComment(), 101u);
    EXPECT_EQ(copy->getSourceLine(), 5u);

    EscapeJump jump(arena, 17, 1, 3, 4, 5, 6, 7, 0, 0);
    auto *jumpCopy = static_cast<EscapeJump *>(jump.copy(other.arena));
    // The target opcode is separate from the operation's own opcode and has to be carried over by
    // the copy.
    EXPECT_EQ(jumpCopy->getTargetOpcode(), 17);
    EXPECT_EQ(jumpCopy->constExpr(1), 7u);
    Escape escape(arena, 21, 1, 3, 4, 12, ParamExList{ParamEx::reg(1, 5), ParamEx::expr(2, 9)}, 6,
                  0, 0);
    EXPECT_EQ(escape.numConsts(), 1);
    // Two fixed uses come before the parameters, so register 5 is use 2 and expression 9 is use 3.
    EXPECT_EQ(escape.numUses(), 4);
    EXPECT_EQ(escape.numDefs(), 1);
    EXPECT_EQ(escape.useReg(1), 0u);
    EXPECT_EQ(escape.useReg(3), 9u);
    EXPECT_EQ(escape.listElem(1, 1), 2u);
    EXPECT_EQ(escape.listElem(2, 0), 6u);
    EXPECT_EQ(escape.listElem(2, 1), 0u);
    // Unlike a call's plain 1, the word for an expression parameter is its value with the top bit
    // set: 9 becomes 0x80000009. A register parameter gives 0.
    EXPECT_EQ(escape.listElem(2, 2), 0x80000009u);
    EXPECT_EQ(static_cast<Escape *>(escape.copy(other.arena))->getTargetOpcode(), 21);
    // The tag tells how the plain numbers are shared out: 3 and 4 are uses, 7 and 8 constants, and
    // 5 the third use.
    Escape stores(arena, 22, 1, Escape::twoUsesTwoConstsUse, 3, 4, 7, 8, 5, 0, 0);
    EXPECT_EQ(stores.numUses(), 3);
    EXPECT_EQ(stores.numDefs(), 0);
    EXPECT_EQ(stores.useReg(2), 5u);
    EXPECT_EQ(stores.constExpr(1), 8u);
    // With this tag 3 and 4 are definitions, 7 and 8 constants, and 5 the only use.
    Escape pair(arena, 23, 1, Escape::twoDefsConstUseConst, 3, 4, 7, 5, 8, 0, 0);
    EXPECT_EQ(pair.numDefs(), 2);
    EXPECT_EQ(pair.numUses(), 1);
    EXPECT_EQ(pair.defReg(1), 4u);
}

} // namespace
} // namespace QOR::ICI::Testing
