// The constant writers of the data definitions: the data item of every operand type with its
// size, and the texts of folded values for a target type, with the warnings of a char out of
// range and of a floating value too great for any integer.

#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <gtest/gtest.h>

#include <string>

namespace kvfront {
namespace {

class ConstantData : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessages();
        ResetWriter();
        XWarn = 1;
    }
    static std::string flushed() {
        char *text = FlushLines();
        std::string s = text != nullptr ? text : "";
        FreeString(text);
        return s;
    }
    static ConstValue integer(int32_t value) {
        ConstValue v{};
        v.kind = IntegerConstant;
        itox64(&v.integer, value);
        return v;
    }
};

TEST_F(ConstantData, EveryOperandTypeHasItsRecordAndSize) {
    struct Row {
        TpWord code;
        const char *record;
        int32_t bits;
    } rows[] = {
        {tpChar, "&7;9;\n", 32},    {tpUChar, "&7;9;\n", 32},     {tpShort, "&6;9;\n", 32},
        {tpInt, "&6;9;\n", 32},     {tpBool, "&6;9;\n", 32},      {tpWChar, "&6;9;\n", 32},
        {tpEnum, "&6;9;\n", 32},    {tpLong, "&5;9;\n", 64},      {tpULong, "&5;9;\n", 64},
        {tpFloat, "&50;9;\n", 32},  {tpDouble, "&51;9;\n", 64},   {tpLDouble, "&51;9;\n", 64},
        {tpPointer, "&29;9\n", 32}, {tpReference, "&29;9\n", 32}, {tpVoid, "", 0},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.bits, PutValueByType(row.code, "9")) << row.code;
        EXPECT_EQ(row.record, flushed()) << row.code;
    }
}

// A pointer that folded to a plain number is its word in unsigned decimal; a floating target
// takes an integer with ".0".
TEST_F(ConstantData, NumbersAsPointersAndFloatingTargets) {
    PutConstantData(MakeChain({tpPointer, tpInt}), integer(-1), nullptr);
    PutConstantData(SimpleType(tpDouble), integer(3), nullptr);
    EXPECT_EQ("&6;4294967295;\n&51;3.0;\n", flushed());
}

TEST_F(ConstantData, ValuesThatDoNotFitTheirTargetAreWarned) {
    EXPECT_EQ("255", ConstantText(integer(255), SimpleType(tpUChar), nullptr));
    EXPECT_EQ("-128", ConstantText(integer(-128), SimpleType(tpSChar), nullptr));
    EXPECT_EQ(0, WarningCount);
    EXPECT_EQ("256", ConstantText(integer(256), SimpleType(tpChar), nullptr));
    EXPECT_EQ(1, WarningCount);

    ConstValue big{};
    big.kind = FloatingConstant;
    big.floating = 1e39;
    ConstantText(big, SimpleType(tpInt), nullptr);
    EXPECT_EQ(2, WarningCount);
    ConstValue small{};
    small.kind = FloatingConstant;
    small.floating = 2.75;
    EXPECT_EQ("2", ConstantText(small, SimpleType(tpInt), nullptr));
    EXPECT_EQ(2, WarningCount);
}

} // namespace
} // namespace kvfront
