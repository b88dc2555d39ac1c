// Operations: the operand layout, the type lists, jump targets, comment numbers, copying and the
// exact dump line, over a small table of kinds made for the test.

#include "compiler/ici/Operation.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <sstream>

namespace QOR::ICI::Testing {
namespace {

// The values index kDetails, so the first four must keep the order of its rows.
enum TestOpcode : unsigned short { opAdd, opBranch, opCall, opEntry, opChip };

// The three numbers after the opcode are the fixed counts of constants, uses and definitions. An
// operation may be built with more operands than its row states; the type lists then cover the
// extra ones.
constexpr OpDetails kDetails[] = {
    {"ADD", opAdd, 0, 2, 1, isExprFlag | 0x40 | 0x200 | 0x2000},
    {"BR", opBranch, 2, 1, 0, isJumpFlag | isConditionalFlag | isCriticalFlag},
    {"CALL", opCall, 1, 1, 1, isCallFlag | hasTypeListForUsesFlag | hasTypeListForDefsFlag},
    {"ENTRY", opEntry, 0, 0, 0, isEntryFlag | hasTypeListForDefsFlag},
};

// Row 0 is a filler so that opcode 1 finds MAC. The three masks differ, which lets a test notice
// when the mask of one operand class is returned for another.
constexpr AsmOpDetails kChipDetails[] = {
    {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"MAC", 1, 0, 1, 1, 1, 0, 1, 2, 0x1, 0x2, 0x4, 0},
};

class TestOperation : public Operation {
public:
    using Operation::Operation;

    // Copying through a base pointer has to keep the derived type, so the override constructs its
    // own class, placed in the arena passed in.
    Operation *copy(MMF::Arena &arena) const override {
        return new (arena) TestOperation(*this, arena);
    }
    int getKind() const override { return 1; }
    // The opcode is used as an index without a range check, so it has to be below 4.
    const OpDetails *details() const override { return &kDetails[getOpcode()]; }
};

class TestChipOperation : public AsmOperation {
public:
    using AsmOperation::AsmOperation;

    Operation *copy(MMF::Arena &arena) const override {
        return new (arena) TestChipOperation(*this, arena);
    }
    const OpDetails *details() const override { return &kChipDetails[getOpcode()]; }
    void outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const override {
        out << "mac";
    }
};

class Operations : public testing::Test {
protected:
    // The counter is static and outlives a test. Resetting it keeps the expected comment numbers
    // independent of which tests ran before.
    void SetUp() override { Operation::codeRefDispenser = 100; }

    // Operations live in the fixture's arena and are not deleted one by one, so the reference is
    // good for the length of the test.
    TestOperation &make(unsigned short opcode, unsigned consts, unsigned uses, unsigned defs,
                        unsigned first = 0, unsigned second = 0, Type type = 1, Expr line = 0) {
        return *new (region.arena)
            TestOperation(region.arena, opcode, type, line, consts, uses, defs, first, second, 0);
    }
    static std::string line(const Operation &op, const ExprTab *table = nullptr) {
        std::ostringstream out;
        op.dump(out, table, nullptr);
        return out.str();
    }

    TestRegion region;
};

TEST_F(Operations, NewOperationsAndTheirLayout) {
    // The operands occupy consecutive words: constant 0, uses 1 and 2, definition 3, first list 4.
    // The second list is empty and would begin at word 5.
    TestOperation &op = make(opCall, 1, 2, 1, 1, 0);
    // A new operation starts out critical, even though the CALL row does not carry isCriticalFlag.
    EXPECT_TRUE(op.isCritical());
    EXPECT_FALSE(op.isVolatile());
    EXPECT_EQ(op.getMemSpec(), 0u);
    EXPECT_EQ(op.numConsts(), 1);
    EXPECT_EQ(op.numUses(), 2);
    EXPECT_EQ(op.numUseDefs(), 0);
    EXPECT_EQ(op.numDefs(), 1);
    EXPECT_EQ(op.firstListSize(), 1);
    EXPECT_EQ(op.secondListSize(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(op.constExpr(i), 0u);
    // Word i read back through constExpr(i).
    op.useReg(0) = 11;
    op.defReg(0) = 13;
    // This 14 is overwritten by the next line, which reaches the same word 4 from the other list,
    // so the check below reads 15.
    op.listElem(1, 0) = 14;
    op.listElem(2, -1) = 15; // the second list starts where the first ends
    EXPECT_EQ(op.constExpr(1), 11u);
    EXPECT_EQ(op.constExpr(3), 13u);
    EXPECT_EQ(op.constExpr(4), 15u);
    EXPECT_TRUE(op.isRegUsed(11));
    EXPECT_FALSE(op.isRegUsed(13));
    EXPECT_TRUE(op.isRegDefined(13));
    EXPECT_FALSE(op.isRegDefined(11));
    EXPECT_TRUE(op.getRefTags().empty());
    // Without reference tags the answer is 1, even for index 3, which is past the two uses.
    EXPECT_EQ(op.useTag(3), 1);
    EXPECT_EQ(op.defTag(0), 1);
    EXPECT_TRUE(op.isHighCode());
}

TEST_F(Operations, ChipOperationsKeepUseDefinitionsBetweenUsesAndDefinitions) {
    // After the arena come opcode, type, line and constants, then uses, definitions and
    // use-definitions. The count of use-definitions is passed last, although their words lie
    // before the definitions.
    auto &op = *new (region.arena) TestChipOperation(region.arena, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(op.numUses(), 1);
    EXPECT_EQ(op.numUseDefs(), 1);
    EXPECT_EQ(op.numDefs(), 1);
    op.useReg(0) = 4;
    op.useDefReg(0) = 5;
    op.defReg(0) = 6;
    EXPECT_EQ(op.constExpr(1), 5u);
    EXPECT_EQ(op.constExpr(2), 6u);
    // A use-definition counts neither as used nor as defined in these two queries, so code looking
    // for all accesses to a register must go through the use-definitions as well.
    EXPECT_FALSE(op.isRegUsed(5));
    EXPECT_FALSE(op.isRegDefined(5));
    EXPECT_FALSE(op.isHighCode());
    EXPECT_FALSE(op.isDelayed());
    EXPECT_EQ(op.useRegMask(0), 0x1u);
    EXPECT_EQ(op.useDefRegMask(0), 0x2u);
    EXPECT_EQ(op.defRegMask(0), 0x4u);
    EXPECT_EQ(op.getAsmOpDetails()->getWordNum(), 1);
    EXPECT_EQ(op.getAsmOpDetails()->getSlotNum(), 2);
    EXPECT_EQ(op.getAsmOpDetails()->numUseDefs(), 1);
    EXPECT_EQ(op.getAsmOpDetails()->numUses(), 1);
    EXPECT_EQ(op.getAsmOpDetails()->numDefs(), 1);
    EXPECT_EQ(op.correspondingDefIndex(0), -1);
    EXPECT_EQ(op.pairUseIndex(0), -1);
    EXPECT_EQ(op.getResourceUse(0), 1);
    EXPECT_EQ(op.getResourceUse(1), 0);
    EXPECT_EQ(op.getMaxDelayed(), 0);
    // Set before copying, because the flag is kept apart from the operand counts given to the
    // constructor and has to be carried over too.
    op.setDelayed(true);
    MMF::Arena other(region.chunks);
    auto *copy = static_cast<TestChipOperation *>(op.copy(other));
    EXPECT_TRUE(copy->isDelayed());
    EXPECT_EQ(copy->useDefReg(0), 5u);
    EXPECT_EQ(copy->defReg(0), 6u);
}

// The first list holds the types of the uses beyond the fixed count, of the use-definitions and
// of the definitions beyond the fixed count.
TEST_F(Operations, ExtraOperandsTakeTheirTypesFromTheFirstList) {
    // CALL fixes one use and one definition, which take the operation's type 9. Uses 1 and 2 take
    // list entries 0 and 1, and definition 1 follows with entry 2.
    TestOperation &call = make(opCall, 1, 3, 2, 3, 0, 9);
    call.listElem(1, 0) = 2;
    call.listElem(1, 1) = 3;
    call.listElem(1, 2) = 4;
    EXPECT_EQ(call.getUseType(0), 9u);
    EXPECT_EQ(call.getUseType(1), 2u);
    EXPECT_EQ(call.getUseType(2), 3u);
    EXPECT_EQ(call.getDefType(0), 9u);
    EXPECT_EQ(call.getDefType(1), 4u);
    EXPECT_EQ(call.getUseDefType(0), 4u); // the slot after the extra uses
    TestOperation &add = make(opAdd, 0, 2, 1);
    // ADD has no type list, so the operation's own type answers for any index, even 5, beyond its
    // two uses.
    EXPECT_EQ(add.getUseType(0), 1u);
    EXPECT_EQ(add.getUseType(5), 1u);
    EXPECT_EQ(add.getUseDefType(0), 1u);
    // ENTRY fixes no definitions, so its list starts with definition 0 and the operation's type 6
    // is not used for them.
    TestOperation &entry = make(opEntry, 0, 0, 2, 2, 0, 6);
    entry.listElem(1, 0) = 7;
    entry.listElem(1, 1) = 8;
    EXPECT_EQ(entry.getDefType(0), 7u);
    EXPECT_EQ(entry.getDefType(1), 8u);
    EXPECT_EQ(entry.getUseDefType(0), 6u);
}

TEST_F(Operations, JumpTargetsAndCommentNumbers) {
    TestOperation &add = make(opAdd, 0, 2, 1);
    EXPECT_FALSE(add.changeJumpTarget(0, 5));
    TestOperation &branch = make(opBranch, 2, 1, 0);
    branch.constExpr(0) = 3;
    branch.constExpr(1) = 3;
    branch.useReg(0) = 3; // not a target
    // Both constants equal to 3 are replaced in one call. The repeated call further down finds no
    // 3 among them and reports false, although the use register still holds 3.
    EXPECT_TRUE(branch.changeJumpTarget(3, 4));
    EXPECT_EQ(branch.constExpr(0), 4u);
    EXPECT_EQ(branch.constExpr(1), 4u);
    EXPECT_EQ(branch.useReg(0), 3u);
    EXPECT_FALSE(branch.changeJumpTarget(3, 4));

    // The first call draws a number from the shared counter. A later call on the same operation
    // returns that number without drawing again, so two operations leave the counter at 102.
    EXPECT_EQ(add.setComment(), 100u);
    EXPECT_EQ(branch.setComment(), 101u);
    EXPECT_EQ(add.setComment(), 100u);
    EXPECT_EQ(Operation::codeRefDispenser, 102u);
}

TEST_F(Operations, CopiesKeepEverythingInTheirOwnArena) {
    TestOperation &op = make(opCall, 1, 2, 1, 1, 1, 5, 12);
    op.constExpr(0) = 2;
    op.useReg(1) = 8;
    op.listElem(2, 0) = 9;
    op.setMemSpec(3);
    op.setComment(77);
    op.setCritical(false);
    op.setVolatile(true);
    MMF::Arena other(region.chunks);
    Operation *copy = op.copy(other);
    // Comparing dump lines covers the operands, both lists, the type, the line and the comment
    // number in one check.
    EXPECT_EQ(line(*copy), line(op));
    EXPECT_EQ(copy->getMemSpec(), 3u);
    EXPECT_TRUE(copy->isVolatile());
    EXPECT_FALSE(copy->isCritical());
    // Writing to the copy shows that it has operand storage of its own.
    copy->useReg(1) = 1;
    EXPECT_EQ(op.useReg(1), 8u);
}

TEST_F(Operations, DumpLines) {
    TestOperation &add = make(opAdd, 0, 2, 1, 0, 0, 1, 12);
    add.useReg(0) = 7;
    add.useReg(1) = 8;
    add.defReg(0) = 9;
    EXPECT_EQ(line(add), "*s12  t1 m0\tADD\t r7 r8 ==>  r9 {} {}\n");
    // Clearing the critical flag turns the star into a blank, so the rest of the line keeps its
    // column.
    add.setCritical(false);
    EXPECT_EQ(line(add), " s12  t1 m0\tADD\t r7 r8 ==>  r9 {} {}\n");

    ExprTab &table = *new (region.arena) ExprTab(region.arena);
    // The label's number appears as c1 in the dump. Its name is added in parentheses when a table
    // is passed; without one the bare number remains.
    Expr label = table.installLabel("L1", nullptr);
    TestOperation &branch = make(opBranch, 2, 1, 0, 2, 1, 2, 0);
    branch.constExpr(1) = label;
    branch.useReg(0) = 3;
    branch.listElem(1, 0) = 4;
    branch.listElem(1, 1) = 5;
    branch.listElem(2, 0) = 6;
    branch.setComment();
    EXPECT_EQ(line(branch, &table), "*s0  t2 m0\tBR\t c0 c1(L1) r3 { 4 5} { 6}, Comment: 100\n");
    EXPECT_EQ(line(branch), "*s0  t2 m0\tBR\t c0 c1 r3 { 4 5} { 6}, Comment: 100\n");

    // Two use-definitions show their place in the line: between the equals sign and the arrow,
    // after the plain uses.
    auto &chip = *new (region.arena) TestChipOperation(region.arena, 1, 1, 0, 0, 1, 1, 2, 0, 0, 0);
    chip.useReg(0) = 1;
    chip.useDefReg(0) = 2;
    chip.useDefReg(1) = 3;
    chip.defReg(0) = 4;
    EXPECT_EQ(line(chip), "*s0  t1 m0\tMAC\t r1 =  r2 r3 ==>  r4 {} {}\n");
    std::ostringstream hex;
    // The dump must write decimal whatever the stream's base is; in hexadecimal the line number 12
    // would appear as "sc".
    hex << std::hex;
    add.dump(hex, nullptr, nullptr);
    EXPECT_EQ(hex.str(), " s12  t1 m0\tADD\t r7 r8 ==>  r9 {} {}\n");
}

TEST(Strtoll, ReadsDecimal) {
    // The minimum is written as a subtraction because 9223372036854775808 does not fit long long
    // as a literal.
    EXPECT_EQ(__strtoll("-9223372036854775808"), -9223372036854775807ll - 1);
    // A leading zero does not select octal, unlike in convertIntegerToFloat, where "010" is 8.
    EXPECT_EQ(__strtoll("010"), 10);
    EXPECT_EQ(__strtoll("12abc"), 12);
}

} // namespace
} // namespace QOR::ICI::Testing
