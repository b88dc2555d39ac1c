// The processor description's tables: operand types with their flags, memory specs found again
// by equality, calling conventions, and the description's base answers.

#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

// Checks the tables that a processor description owns, each built in a fresh TestRegion so that
// indices start over in every test. Operand types are first made alone to check their flag words,
// then read back from a TestProcessor, whose constructor fills its type table in Type order.
// Memory specs and calling conventions are installed directly, and the returned index is what
// later lookups use. Entry 0 is special in each table: a null type, a ready-made spec, a null
// convention.
TEST(OperandTypes, FlagsAndTheTestProcessorsTen) {
    TestRegion region;
    OpTypeWord32 signedWord("int", 1, 1, true, false);
    EXPECT_EQ(signedWord.getFlags(), 19);
    EXPECT_TRUE(signedWord.isSigned());
    OpTypeWord32 pointer("void *", 1, 1, false, true);
    EXPECT_EQ(pointer.getFlags(), 11);
    EXPECT_TRUE(pointer.isPointer());
    EXPECT_EQ(OpTypeWord64("long", 2, 2, true).getFlags(), 19);
    EXPECT_EQ(OpTypeWord64("unsigned long", 2, 2, false).getFlags(), 3);
    OpTypeFloat dbl("double", 64, 2, 2), single("float", 32, 1, 1);
    EXPECT_EQ(dbl.getFlags(), 6);
    EXPECT_TRUE(dbl.isDouble());
    EXPECT_FALSE(single.isDouble());

    TestProcessor processor(region.arena);
    const TypesTable &types = *processor.getTypesTable();
    ASSERT_EQ(types.getNumTypes(), 11u);
    EXPECT_EQ(types.getType(0), nullptr);
    const char *names[] = {
        "int",   "unsigned int", "long",        "unsigned long", "long long", "unsigned long long",
        "float", "double",       "long double", "void *"};
    // Type 0 is the null entry, so names[0] belongs to Type 1, which is why the index is t - 1.
    for (Type t = 1; t <= 10; ++t)
        EXPECT_STREQ(types.getType(t)->getName(), names[t - 1]);
    EXPECT_EQ(types.getType(typeLong)->typeBitSize(), 64);
    // Store size counts address units, 32 bits in this processor, so a 64-bit long takes 2.
    EXPECT_EQ(types.getType(typeLong)->getStoreSize(), 2);
    EXPECT_TRUE(types.getType(typePointer)->isPointer());
    EXPECT_TRUE(types.getType(typeLongDouble)->isFloat());
}

TEST(MemorySpecs, EqualSpecsShareAnIndex) {
    TestRegion region;
    MemorySpecTable specs(region.arena);
    EXPECT_EQ(specs.getNumSpecs(), 1u);
    // The fifth argument is false here, yet entry 0 is found, and its second flag reads true
    // below: that flag does not keep these two apart.
    EXPECT_EQ(specs.installSpec(MemorySpec(0, 0, 0, false, false, false, 0)), 0u);
    Spec a = specs.installSpec(MemorySpec(1, 8, 0, true, true, false, 0));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(specs.installSpec(MemorySpec(1, 8, 0, true, true, false, 0)), a);
    // From here each spec differs from the one at index 1 in a single argument, and each must get
    // the next free index, 2 to 5.
    EXPECT_EQ(specs.installSpec(MemorySpec(1, 8, 0, true, true, false, 1)), 2u);
    EXPECT_EQ(specs.installSpec(MemorySpec(1, 8, 0, false, true, false, 0)), 3u);
    EXPECT_EQ(specs.installSpec(MemorySpec(1, 8, 0, true, true, true, 0)), 4u);
    EXPECT_EQ(specs.installSpec(MemorySpec(1, 8, 4, true, true, false, 0)), 5u);
    const MemorySpec &s = *specs.getSpec(5);
    EXPECT_EQ(s.getValueSize(), 1);
    EXPECT_EQ(s.getBitSize(), 8);
    EXPECT_EQ(s.getBitOffset(), 4);
    EXPECT_TRUE(s.sign());
    EXPECT_FALSE(s.needSaveBits());
    EXPECT_TRUE(specs.getSpec(0)->getSecondFlag());
    // Indices 0 to 5 are in use, so 6 is the first one out of range and must throw.
    EXPECT_THROW(specs.getSpec(6), ExceptionInvalidParameter);
}

// Against a linear search over the specs installed so far.
TEST(MemorySpecs, IndexAgreesWithALinearSearch) {
    TestRegion region;
    MemorySpecTable specs(region.arena);
    // Starts with the entry the table holds from construction, so positions here equal the table's
    // indices.
    std::vector<MemorySpec> oracle = {MemorySpec(0, 0, 0, false, true, false, 0)};
    std::mt19937 random(57);
    for (int i = 0; i < 5000; ++i) {
        // The ranges allow 3 * 8 * 4 * 2 * 2 * 2 * 3 = 2304 argument combinations, so 5000 draws
        // must repeat some and exercise both finding and adding. The order in which the arguments
        // draw is unspecified, but both sides get the same spec.
        MemorySpec spec(int(random() % 3), int(random() % 8), int(random() % 4), random() % 2 == 0,
                        random() % 2 == 0, random() % 2 == 0, int(random() % 3));
        // Without a match this stays the oracle's size, the index a newly added spec must get.
        Spec expected = Spec(oracle.size());
        for (Spec k = 0; k < oracle.size(); ++k) {
            if (oracle[k].isEqual(spec)) {
                expected = k;
                break;
            }
        }
        if (expected == oracle.size())
            oracle.push_back(spec);
        ASSERT_EQ(specs.installSpec(spec), expected);
    }
    EXPECT_EQ(specs.getNumSpecs(), oracle.size());
}

TEST(CallingConventions, NumberedFromOne) {
    TestRegion region;
    CallConvTable table(region.arena);
    EXPECT_EQ(table.getConvention(0), nullptr);
    auto *convention = new (region.arena) CallingConvention(region.arena, 5, typeInt);
    EXPECT_EQ(table.installConvention(convention), 1);
    EXPECT_EQ(table.getConvention(1), convention);
    EXPECT_FALSE(convention->isRegCallerSaved(0));
    EXPECT_FALSE(convention->isRegCallerSaved(3));
    // Registers go in as 3, then 1, so membership cannot depend on ascending order; 2, between
    // them, must stay unsaved.
    convention->addModifiedReg(3);
    convention->addModifiedReg(1);
    EXPECT_TRUE(convention->isRegCallerSaved(3));
    EXPECT_FALSE(convention->isRegCallerSaved(2));
    EXPECT_EQ(convention->getCallerSaved().size(), 2u);
}

TEST(ProcessorDescription, BaseAnswersAndFreshTables) {
    TestRegion region;
    TestProcessor bare(region.arena, false);
    EXPECT_EQ(bare.getTypesTable()->getNumTypes(), 0u);
    EXPECT_EQ(bare.getMemorySpecTable()->getNumSpecs(), 1u);
    EXPECT_EQ(bare.getConventionTable()->getConvention(0), nullptr);
    // TestProcessor overrides none of the functions asked through this reference, so the answers
    // are the base class's own.
    const ProcessorSpecific &base = bare;
    EXPECT_EQ(base.getConveyorSize(), 1);
    EXPECT_FALSE(base.calcLocalsBeforeParams());
    EXPECT_FALSE(base.isRegPreservedFromAlloc(1));
    EXPECT_FALSE(base.optimizeFloatConst());
    EXPECT_EQ(base.getInnerFunctionStubSize(), 0);
    EXPECT_EQ(base.getRegisterClassifier(), nullptr);
    base.setCurCore(1);
    bare.setSpecInfo(region.arena, 0);

    TestProcessor processor(region.arena);
    EXPECT_EQ(processor.getConventionTable()->getConvention(1)->getReturnType(), typeInt);
}

} // namespace
} // namespace QOR::ICI::Testing
