// The expression table: interning by text, the kinds and their parts, sum folding, the dump
// texts, and a table that grows far past its first buckets with the same indices.

#include "compiler/ici/ExprTab.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

// Drives the expression table through the indices it hands out: installing a text gives an index,
// installing it again gives the same one, and 0 means no expression. The fixture's table is
// separate from the tables of the functions it creates, so making functions and block labels uses
// up no index in it. Indices count up from 1 in the order of installation and appear in sum texts
// and dumps, so the order of the install calls in a test is part of what it expects.
class ExprTable : public testing::Test {
protected:
    TestRegion region;
    TestProcessor processor{region.arena};
    ExprTab &table = *new (region.arena) ExprTab(region.arena);
    HC::InstGenerator_HighCode generator;
    std::vector<Function *> functions;
    // Members are initialised in the order they are declared, and that order matters here: named()
    // needs the region, the generator and the functions list, and labelled() needs f.
    Function &f = named("_f");
    Block *b1 = labelled("L1"), *b2 = labelled("L2");

    // The functions were placed in the arena and are not deleted, but their graphs have to be
    // discarded one by one; named() enters each function in the list for this.
    ~ExprTable() override {
        for (Function *function : functions)
            CFG::discard(function->getCFG());
    }

    // A function whose own label text is the name.
    Function &named(const std::string &label) {
        Function *function = new (region.arena) Function(region.arena, "f", fbGlobal, generator);
        // The label goes into the function's own table and is what tells the functions apart,
        // since all are constructed with the name "f".
        function->setFuncLabel(function->exprTable()->installLabel(label.c_str(), nullptr));
        functions.push_back(function);
        return *function;
    }
    // A block of f's graph whose first label is the name.
    Block *labelled(const char *label) {
        Block *block = f.getCFG()->createEmptyBlock(generator);
        block->addBlockLabel(f.exprTable()->installLabel(label, block));
        return block;
    }

    std::string dumped() const {
        std::ostringstream out;
        table.dump(out);
        return out.str();
    }
    std::string operand(Expr e) const {
        std::ostringstream out;
        table.dumpExpr(out, e);
        return out.str();
    }
    std::string value(Expr e, bool &ok) const {
        std::ostringstream out;
        ok = table.printValueString(out, e);
        return out.str();
    }
};

TEST_F(ExprTable, InternsByTextAlone) {
    // A new table already holds entry 0, which is neither a label nor a number.
    EXPECT_EQ(table.exprCount(), 1u);
    EXPECT_FALSE(table.isLabel(0));
    EXPECT_FALSE(table.isNumber(0));
    Expr five = table.installNumber(5);
    EXPECT_EQ(five, 1u);
    EXPECT_EQ(table.installNumber(5), five);
    EXPECT_EQ(table.installNumber("5"), five);
    // The kind is not part of the key: the text "5" is already a number, so asking for a label
    // gives back the number and leaves its kind alone.
    EXPECT_EQ(table.installLabel("5", b1), five);
    EXPECT_TRUE(table.isNumber(five));
    EXPECT_FALSE(table.isLabel(five));
    EXPECT_EQ(table.getConstExpr(five).value.number, 5);
    // Only the integer form of installNumber fills in the binary value; a number installed as text
    // keeps 0 there, so its text is what counts.
    EXPECT_EQ(table.getConstExpr(table.installNumber("12")).value.number, 0);

    Expr l1 = table.installLabel("L1", b1);
    // Installing a known label does not change its block, even when another one is passed;
    // setBlockLabel does that.
    EXPECT_EQ(table.installLabel("L1", b2), l1);
    EXPECT_EQ(table.getBlockLabel(l1), b1);
    table.setBlockLabel(l1, b2);
    EXPECT_EQ(table.getBlockLabel(l1), b2);
    table.setBlockLabel(l1, nullptr);
    EXPECT_FALSE(table.isBlockLabel(l1));
    EXPECT_TRUE(table.isLabel(l1));
    EXPECT_EQ(table.findExpr("L1"), l1);
    EXPECT_EQ(table.findExpr("L9"), 0u);
    // The count covers entry 0, the numbers 5 and 12, and L1. The failed search for L9 added
    // nothing.
    EXPECT_EQ(table.exprCount(), 4u);
}

TEST_F(ExprTable, QueriesOfAnotherKindOrPastTheEndThrow) {
    Expr n = table.installNumber(4);
    Expr label = table.installLabel("name", nullptr);
    Expr source = table.installSourceLine(12, 3, 5);
    Expr local = table.installLocalOffset(8, nullptr);
    int line, file, column;
    Expr base, offset;
    // The count is one past the last valid index, so it is the smallest index that has to be
    // refused.
    EXPECT_THROW(table.isLabel(table.exprCount()), ExceptionInvalidParameter);
    EXPECT_THROW(table.getNumber(label), ExceptionInvalidParameter);
    EXPECT_THROW(table.getLabel(n), ExceptionInvalidParameter);
    EXPECT_THROW(table.getBlockLabel(label), ExceptionInvalidParameter); // no block
    EXPECT_THROW(table.getBlockLabel(n), ExceptionInvalidParameter);
    EXPECT_THROW(table.getLocalIndex(source), ExceptionInvalidParameter);
    EXPECT_THROW(table.getLocalFunction(n), ExceptionInvalidParameter);
    EXPECT_THROW(table.getSourceLine(local, line, file, column), ExceptionInvalidParameter);
    EXPECT_THROW(table.getSum(n, base, offset), ExceptionInvalidParameter);
    EXPECT_THROW(table.setBlockLabel(n, b1), ExceptionInvalidParameter);
    EXPECT_THROW(table.setBlockLabel(99, b1), ExceptionInvalidParameter);
    table.getSourceLine(source, line, file, column);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(file, 3);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(table.getLocalIndex(local), 8);
    EXPECT_EQ(table.getLocalFunction(local), nullptr);
}

TEST_F(ExprTable, SumsOfLabelsAndSlotsWithNumbers) {
    // The fillers push the label to index 7 and the number 4 to index 9, so that the sum's text
    // "7+9" clearly consists of indices and not of values.
    for (int i = 0; i < 6; ++i)
        table.installNumber(100 + i);
    Expr label = table.installLabel("L", nullptr);
    EXPECT_EQ(label, 7u);
    table.installNumber(200);
    Expr four = table.installNumber(4);
    EXPECT_EQ(four, 9u);
    // installSum takes a label or slot as base and a number as offset, in that order, and answers
    // 0 otherwise.
    EXPECT_EQ(table.installSum(four, four), 0u);
    EXPECT_EQ(table.installSum(four, label), 0u);
    Expr sum = table.installSum(label, four);
    EXPECT_STREQ(table.getString(sum), "7+9");
    EXPECT_TRUE(table.isSum(sum));
    Expr base, offset;
    table.getSum(sum, base, offset);
    EXPECT_EQ(base, label);
    EXPECT_EQ(offset, four);

    const OpType *intType = processor.getTypesTable()->getType(typeInt);
    // Unlike installSum, calculateSum accepts the number on either side and gives the same entry.
    EXPECT_EQ(table.calculateSum(four, label, intType), sum);
    EXPECT_EQ(table.calculateSum(label, four, intType), sum);
    Expr three = table.installNumber(3);
    // Adding to a sum keeps it flat: (L + 4) + 3 becomes base L with offset 7, not a sum of a sum.
    Expr folded = table.calculateSum(sum, three, intType);
    table.getSum(folded, base, offset);
    EXPECT_EQ(base, label);
    EXPECT_STREQ(table.getNumber(offset), "7");
    EXPECT_EQ(table.calculateSum(three, four, intType), table.installNumber(7));
    EXPECT_EQ(table.calculateSum(label, table.installLabel("M", nullptr), intType), 0u);
    EXPECT_EQ(table.calculateSum(sum, sum, intType), 0u);
    // Numbers add in the type's width.
    const OpType *uType = processor.getTypesTable()->getType(typeUnsigned);
    // 4294967295 + 1 is 2 to the power 32, of which 32 bits keep 0.
    EXPECT_STREQ(table.getString(table.calculateSum(table.installNumber("4294967295"),
                                                    table.installNumber(1), uType)),
                 "0");
    Expr slot = table.installLocalOffset(-2, nullptr);
    // A slot's own offset is not merged with the number: -2 and 3 stay apart in a sum and do not
    // become slot 1.
    EXPECT_EQ(operand(table.calculateSum(three, slot, intType)), "@-2 + 3");
}

TEST_F(ExprTable, OperandAndValueTexts) {
    Expr n = table.installNumber(4);
    Expr label = table.installLabel("L1", b1);
    Expr source = table.installSourceLine(12, 3, 5);
    Expr local = table.installLocalOffset(8, nullptr);
    // The function is part of a slot's text, so offset 8 with f and offset 8 without one are two
    // entries.
    Expr localF = table.installLocalOffset(8, &f);
    EXPECT_STREQ(table.getString(local), "@8");
    EXPECT_STREQ(table.getString(localF), "@8:_f");
    EXPECT_EQ(table.getLocalFunction(localF), &f);
    EXPECT_EQ(operand(0), "");
    EXPECT_EQ(operand(n), "4");
    EXPECT_EQ(operand(label), "L1");
    EXPECT_EQ(operand(source), "$12;3;5");
    EXPECT_EQ(operand(local), "@8");
    EXPECT_EQ(operand(localF), "@8:_f");
    EXPECT_EQ(operand(table.installSum(localF, n)), "@8:_f + 4");

    bool ok;
    EXPECT_EQ(value(n, ok), "4");
    EXPECT_TRUE(ok);
    EXPECT_EQ(value(table.installSum(label, n), ok), "L1 + 4");
    EXPECT_TRUE(ok);
    EXPECT_EQ(value(local, ok), "");
    EXPECT_FALSE(ok);
    // One part without a value spoils the whole sum, and nothing is written, not even the number
    // that could be.
    EXPECT_EQ(value(table.installSum(local, n), ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(value(source, ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(ExprTable, DumpLines) {
    Expr n = table.installNumber(4);
    table.installLabel("L1", b1);
    Expr free = table.installLabel("_g", nullptr);
    table.installSourceLine(12, 3, 5);
    table.installLocalOffset(8, nullptr);
    table.installLocalOffset(8, &f);
    table.installSum(free, n);
    // Entry 0 is left out. A sum line gives the index of each part with its text in brackets, and
    // a label line names a block only if it has one.
    EXPECT_EQ(dumped(), "1\tNUMBER\t4\n"
                        "2\tLABEL\tL1, block:  \"L1\"\n"
                        "3\tLABEL\t_g\n"
                        "4\tSOURCE\tfile: 3, line: 12, column: 5\n"
                        "5\tLOCAL\t8\n"
                        "6\tLOCAL\t8:_f\n"
                        "7\tSUM\tbase: 3(_g), offset: 1(4)\n");
}

TEST_F(ExprTable, LongFunctionLabelsAreKeptWhole) {
    std::string name(3000, 'x');
    // The function's label is part of the key, so cutting it short would let two functions with
    // the same long beginning share a slot entry.
    Expr e = table.installLocalOffset(1, &named(name));
    EXPECT_EQ(std::string(table.getString(e)), "@1:" + name);
}

// Bytes above 0x7F hash as unsigned values; a table far larger than its first buckets keeps
// every text under its first index.
TEST_F(ExprTable, GrowsWithTheSameTextsAndIndices) {
    const char high[] = {char(0xFF), char(0x80), char(0xC3), 0};
    Expr e = table.installLabel(high, nullptr);
    EXPECT_EQ(table.findExpr(high), e);
    const int count = 50000;
    // Index 0 is reserved and 1 went to the text of high bytes, so the numbering of these starts
    // at 2.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(table.installNumber(("t" + std::to_string(i)).c_str()), Expr(i + 2));
    EXPECT_EQ(table.exprCount(), unsigned(count + 2));
    // Searches again only after all the insertions, so that entries made while the table was small
    // are looked up in the grown one.
    for (int i = 0; i < count; ++i) {
        std::string text = "t" + std::to_string(i);
        ASSERT_EQ(table.findExpr(text.c_str()), Expr(i + 2));
        ASSERT_STREQ(table.getString(i + 2), text.c_str());
    }
    EXPECT_EQ(table.installLabel(high, nullptr), e);
    EXPECT_EQ(table.installNumber(""), Expr(count + 2));
    EXPECT_EQ(table.findExpr(""), Expr(count + 2));
}

} // namespace
} // namespace QOR::ICI::Testing
