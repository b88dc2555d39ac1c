// The chip's processor description: register names per mode, banks, pairs, frame slots, types
// and the calling convention.

#include "compiler/chip/tests/ChipTest.h"

#include "compiler/chip/BackendFactory_KV2103.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace QOR::ICI::KV::Testing {
namespace {

// The expected answer for register 0, for the nameless numbers 50 to 61, and for numbers past the
// last register of a mode. The same pointer fills the holes in kNames, so one string comparison
// covers named and nameless registers alike.
constexpr const char *kUnknown = "error_unknown_reg";

// The names of registers 1 to 77 in the assembly text, as the compiler writes them; those the
// instruction-set table also names come from it, so this list checks that both agree.
const char *const kNames[] = {
    nullptr,   "ar0",     "ar1",     "ar2",     "ar3",     "ar4",     "ar5",     "ar6",
    "ar7",     "gr0",     "gr1",     "gr2",     "gr3",     "gr4",     "gr5",     "gr6",
    "gr7",     "ar0,gr0", "ar1,gr1", "ar2,gr2", "ar3,gr3", "ar4,gr4", "ar5,gr5", "ar6,gr6",
    "ar7,gr7", "pswr",    "icc0",    "ica0",    "icc1",    "ica1",    "occ0",    "oca0",
    "occ1",    "oca1",    "t0",      "t1",      "pc",      "lmicr",   "gmicr",   "nb1l",
    "nb1h",    "sbl",     "sbh",     "f1crl",   "f1crh",   "f2crl",   "f2crh",   "vrl",
    "vrh",     "intr",    kUnknown,  kUnknown,  kUnknown,  kUnknown,  kUnknown,  kUnknown,
    kUnknown,  kUnknown,  kUnknown,  kUnknown,  kUnknown,  kUnknown,  "pcr",     "lema",
    "gema",    "lima",    "gima",    "irr",     "imr",     "gpa",     "lmcr0",   "lmcr1",
    "gmcr0",   "gmcr1",   "dmac0",   "dmac1",   "iop",     "iopcr",
};

// Walks the whole name list in each mode, so a register that exists only in kind 4 must also be
// unknown in kinds 2 and 3. For example, register 62 is "pcr" in kind 4 but unknown in the other
// two, where the last number is 60.
TEST(ChipProcessor, RegisterNamesOfEachMode) {
    MMF::Arena &arena = runArena();
    for (OperationKind kind : {2, 3, 4}) {
        ProcessorSpecificKV2103 processor(arena, kind);
        const Reg last = kind == 4 ? 77 : 60;
        EXPECT_EQ(processor.getLastNumber(), last);
        EXPECT_EQ(processor.getMaxPhysicalReg(), last);
        EXPECT_STREQ(processor.getPhysRegisterName(0), kUnknown);
        // Starts at 1 because kNames[0] is a null pointer, and stops at 77, the last index of the
        // list.
        for (Reg reg = 1; reg <= 77; ++reg)
            EXPECT_STREQ(processor.getPhysRegisterName(reg), reg <= last ? kNames[reg] : kUnknown)
                << "kind " << kind << " register " << reg;
        // Numbers beyond the list in any mode. The largest unsigned value would turn into -1 in a
        // signed bounds check and slip below the upper limit.
        for (Reg reg : {78u, 100u, 0xFFFFFFFFu})
            EXPECT_STREQ(processor.getPhysRegisterName(reg), kUnknown);
    }
}

TEST(ChipProcessor, BanksAndPairs) {
    ProcessorSpecificKV2103 processor(runArena(), 2);
    EXPECT_EQ(processor.numRegisterBanks(), 5);
    // `first` and `last` are the physical numbers of the bank's first and last register. A `first`
    // of 0 marks a bank number that has no registers to check.
    struct Bank {
        int bank, size, type;
        bool primary;
        Reg first, last;
    };
    // The real banks cover 1 to 60 without gaps. Numbers 0 and 6 lie outside them and pin the
    // fallback answers: size 8, type 0, not primary.
    const Bank banks[] = {
        {1, 8, 4, true, 1, 8},    {2, 8, 2, true, 9, 16},     {3, 8, 8, false, 17, 24},
        {4, 1, 16, true, 25, 25}, {5, 35, 512, true, 26, 60}, {0, 8, 0, false, 0, 0},
        {6, 8, 0, false, 0, 0},
    };
    for (const Bank &b : banks) {
        SCOPED_TRACE(b.bank);
        EXPECT_EQ(processor.sizeRegisterBank(b.bank), b.size);
        EXPECT_EQ(processor.getRegisterBankType(b.bank), b.type);
        EXPECT_EQ(processor.isPrimaryBank(b.bank), b.primary);
        if (b.first != 0) {
            // Positions in a bank count from 1, so bank 3 maps position 1 to 17 and position 8 to
            // 24.
            EXPECT_EQ(processor.makePhysicalReg(b.bank, 1), b.first);
            EXPECT_EQ(processor.makePhysicalReg(b.bank, b.size), b.last);
        }
    }

    // The range goes past both ends of 17 to 24, to catch a limit that is off by one.
    for (Reg reg = 0; reg <= 26; ++reg)
        EXPECT_EQ(processor.isRegisterPair(reg), reg >= 17 && reg <= 24) << reg;
    // Pair 17 is "ar0,gr0": part 1 is register 1 and part 2 is register 9, eight higher.
    EXPECT_EQ(processor.getRegFromPair(17, 1), 1u);
    EXPECT_EQ(processor.getRegFromPair(17, 2), 9u);
    EXPECT_EQ(processor.getRegFromPair(24, 2), 16u);

    struct Split {
        Reg reg, first, second;
    };
    // Splitting reaches further than isRegisterPair: 50 to 60 have no name yet still give two
    // halves, and the order is not always ascending (50 gives 27, then 26). A register that does
    // not split comes back as the first half with 0 as the second.
    const Split splits[] = {{17, 1, 9},   {24, 8, 16},  {50, 27, 26}, {54, 34, 35},
                            {55, 25, 36}, {60, 47, 48}, {5, 5, 0},    {61, 61, 0}};
    for (const Split &s : splits) {
        // Starting at 99, which no row expects, exposes an output that was left unwritten.
        Reg first = 99, second = 99;
        processor.getRegs32FromReg(s.reg, first, second);
        EXPECT_EQ(first, s.first) << s.reg;
        EXPECT_EQ(second, s.second) << s.reg;
    }
}

// Parameters grow downwards from -4 and locals upwards from 0, both relative to the frame pointer.
TEST(ChipProcessor, FrameSlots) {
    ProcessorSpecificKV2103 processor(runArena(), 2);
    EXPECT_EQ(processor.paramsOffsetFromFP(0), -4);
    EXPECT_EQ(processor.localsOffsetFromFP(7), 0);
    EXPECT_FALSE(processor.calcLocalsBeforeParams());
    struct Slot {
        bool param;
        int offset, size, alignment, next, slot;
    };
    // A parameter's slot is its offset less its size, rounded down to the alignment: -5 - 2 = -7
    // becomes -8, which is also the next offset. A local's offset is rounded up first and its size
    // added after: 3 becomes slot 4, and the next offset is 6.
    const Slot slots[] = {
        {true, -4, 1, 1, -5, -5}, {true, -5, 1, 1, -6, -6}, {true, -5, 2, 2, -8, -8},
        {true, -4, 2, 2, -6, -6}, {false, 0, 1, 1, 1, 0},   {false, 3, 2, 2, 6, 4},
        {false, 4, 2, 2, 6, 4},
    };
    for (const Slot &s : slots) {
        int next = 0, slot = 0;
        if (s.param)
            processor.paramOffset(s.offset, s.size, s.alignment, next, slot);
        else
            processor.localOffset(s.offset, s.size, s.alignment, next, slot);
        EXPECT_EQ(next, s.next) << s.param << " " << s.offset << " " << s.size;
        EXPECT_EQ(slot, s.slot) << s.param << " " << s.offset << " " << s.size;
    }
    // The size of the locals is rounded up to an even number of words.
    EXPECT_EQ(processor.alignLocalSize(0), 0);
    EXPECT_EQ(processor.alignLocalSize(5), 6);
    EXPECT_EQ(processor.alignLocalSize(6), 6);
}

TEST(ChipProcessor, TypesConventionAndConstants) {
    ProcessorSpecificKV2103 processor(runArena(), 2);
    const TypesTable &types = *processor.getTypesTable();
    // Ten types plus the empty entry 0, so type t is described by rows[t - 1].
    ASSERT_EQ(types.getNumTypes(), 11u);
    EXPECT_EQ(types.getType(0), nullptr);
    struct Row {
        const char *name;
        int bits, words;
        bool isFloat, isSigned, isPointer;
    };
    // Sizes are in 32-bit words, and a two-word type is also aligned to two words.
    const Row rows[] = {
        {"int", 32, 1, false, true, false},
        {"unsigned int", 32, 1, false, false, false},
        {"long", 64, 2, false, true, false},
        {"unsigned long", 64, 2, false, false, false},
        {"long long", 64, 2, false, true, false},
        {"unsigned long long", 64, 2, false, false, false},
        {"float", 32, 1, true, false, false},
        {"double", 64, 2, true, false, false},
        {"long double", 64, 2, true, false, false},
        {"void *", 32, 1, false, false, true},
    };
    for (Type t = 1; t <= 10; ++t) {
        const Row &row = rows[t - 1];
        const OpType *type = types.getType(t);
        EXPECT_STREQ(type->getName(), row.name);
        EXPECT_EQ(type->typeBitSize(), row.bits) << row.name;
        EXPECT_EQ(type->getStoreSize(), row.words) << row.name;
        EXPECT_EQ(type->getAlignment(), row.words) << row.name;
        EXPECT_EQ(type->isFloat(), row.isFloat) << row.name;
        // Signedness is compared for non-floating types only; the `false` in the floating rows
        // states no expectation.
        if (!row.isFloat) {
            EXPECT_EQ(type->isSigned(), row.isSigned) << row.name;
        }
        EXPECT_EQ(type->isPointer(), row.isPointer) << row.name;
    }

    // The table is asked for convention 1, while the convention found reports its own number as 0.
    const CallingConvention *convention = processor.getConventionTable()->getConvention(1);
    ASSERT_NE(convention, nullptr);
    EXPECT_EQ(convention->getNumber(), 0);
    EXPECT_EQ(convention->getReturnType(), 0u);
    const std::vector<Reg> modified(convention->getCallerSaved().begin(),
                                    convention->getCallerSaved().end());
    // These are ar5, gr7, gr6 and pswr. Comparing vectors fixes the order as well as the contents.
    EXPECT_EQ(modified, (std::vector<Reg>{6, 16, 15, 25}));

    EXPECT_EQ(processor.getAddressUnitBitSize(), 32);
    EXPECT_EQ(processor.getFramePointerRegNum(), 7u);
    EXPECT_EQ(processor.getStackPointerRegNum(), 8u);
    EXPECT_EQ(processor.getConveyorSize(), 2);
    EXPECT_TRUE(processor.optimizeFloatConst());
    EXPECT_EQ(ProcessorSpecificKV2103::getGr7Id(), 16u);
    // Register 6 (ar5) is the one register in this range kept from the allocator; the frame and
    // stack pointers, 7 and 8, are not reported here.
    for (Reg reg = 0; reg <= 26; ++reg)
        EXPECT_EQ(processor.isRegPreservedFromAlloc(reg), reg == 6) << reg;
}

// Checks that the factory's mode reaches the description it makes: 77 registers and the name "pcr"
// for 62 match kind 4 above.
TEST(ChipProcessor, FactoryMakesTheDescriptionOfItsMode) {
    LCG::KV::BackendFactory_KV2103 factory;
    factory.mode = LCG::KV::BackendFactory_KV2103::modeKV2105;
    std::unique_ptr<ProcessorSpecific> processor(factory.createProcessorSpecific(runArena()));
    EXPECT_EQ(processor->getMaxPhysicalReg(), 77u);
    EXPECT_STREQ(processor->getPhysRegisterName(62), "pcr");
}

} // namespace
} // namespace QOR::ICI::KV::Testing
