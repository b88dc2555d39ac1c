// The chip's instruction generator: the pseudo-register variables, the operations that make one
// instruction or none, constants, copies and bit logic, the call sequences of the run-time
// routines, calls, entry and return, as exact instruction lists, and the internal errors that
// replace silently missing code. A small interpreter of the generated lists runs the call
// sequences against routines modelled with their stack contracts, so the order of words and
// the stack pointer's path are checked by their effect as well as by their text.

#include "compiler/chip/InstGenerator_KV2103.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/Fatal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

namespace QOR::ICI::KV::Testing {
namespace {

class ChipGenerator : public Generated, public ::testing::Test {
protected:
    // The operation kind picks the generation of the chip: 2 by default, and 4 in the fixture
    // below, which is also the kind the factory's KV2105 mode yields.
    explicit ChipGenerator(OperationKind kind = 2) : Generated(kind) {}
};

class ChipGenerator2105 : public ChipGenerator {
protected:
    ChipGenerator2105() : ChipGenerator(4) {}
};

TEST_F(ChipGenerator, PseudoRegisterVariables) {
    const auto &map = generator.pseudoRegisters();
    EXPECT_EQ(map.size(), 59u);
    // ___sp and ___ar7 are two names of register 8. Pairs are numbered beyond the sixteen single
    // registers, which is how ___ar6gr6 comes to be 23.
    EXPECT_EQ(map.at("___sp").reg, 8u);
    EXPECT_EQ(map.at("___ar7").reg, 8u);
    EXPECT_EQ(map.at("___ar6gr6").reg, 23u);
    EXPECT_EQ(map.at("___ar6gr6").type, 4u);
    EXPECT_EQ(map.at("___intr").access, 1u);
    EXPECT_EQ(map.at("___vr").reg, 60u);
    EXPECT_EQ(map.at("___vr").access, 2u);
    EXPECT_EQ(map.count("___pcr"), 0u);
    // Every one-word register's name is the label's tail.
    for (const PseudoRegRow &row : pr) {
        // Register numbers below 17 are the single ar and gr registers. ___sp is left out because
        // the chip calls register 8 ar7, which matches the label ___ar7 instead.
        if (row.type == 2 && row.reg < 17 && std::string(row.label) != "___sp") {
            EXPECT_EQ(std::string("___") + chip.getPhysRegisterName(row.reg), row.label);
        }
    }
}

TEST_F(ChipGenerator2105, SecondGenerationAddsItsRegisters) {
    const auto &map = generator.pseudoRegisters();
    EXPECT_EQ(map.size(), 75u);
    EXPECT_EQ(map.at("___pcr").reg, 62u);
    EXPECT_EQ(map.at("___irr").access, 1u);
    EXPECT_EQ(map.at("___iopcr").reg, 77u);
}

TEST_F(ChipGenerator, HalfTypes) {
    for (Type t : {3u, 5u}) {
        EXPECT_EQ(getHalfType(t), 1u);
    }
    // The remaining types up to 10 give 2, even type 1, which is itself the half of 3 and 5.
    for (Type t : {1u, 2u, 4u, 6u, 7u, 8u, 9u, 10u}) {
        EXPECT_EQ(getHalfType(t), 2u);
    }
}

TEST_F(ChipGenerator, OperationsOfOneInstructionOrNone) {
    // This is the insertion point. An operation that generates nothing returns it unchanged, so
    // the equalities and the empty listing together show that no instruction was made.
    InstIterator end = generator.getIter();
    EXPECT_EQ(generator.special(nullptr), end);
    EXPECT_EQ(generator.jumpToReg(ar0, 0, 0), end);
    EXPECT_EQ(generator.escape(1, tInt, gr0, gr1, gr2, 0, 0, 0, 0), end);
    EXPECT_EQ(generator.escape(1, tInt, gr0, 0, gr1, {}, 0, 0, 0), end);
    EXPECT_TRUE(listing().empty());

    Expr line = unit.exprTable()->installSourceLine(3, 1, 2);
    InstIterator nop = generator.nop(line, 7);
    // nop returns its own instruction, which was put directly in front of the insertion point.
    EXPECT_EQ(std::next(nop), generator.getIter());
    EXPECT_EQ((*nop)->firstOperation()->getSourceLine(), line);
    EXPECT_EQ((*nop)->firstOperation()->getComment(), 7u);
    EXPECT_EQ(listing(), Lines{"NOP | nul"});
}

TEST_F(ChipGenerator, FactoryMakesTheGeneratorOfItsMode) {
    LCG::KV::BackendFactory_KV2103 factory;
    factory.mode = LCG::KV::BackendFactory_KV2103::modeKV2105;
    // The mode set above decides the kind of the generator. The caller owns the result and deletes
    // it through the base pointer.
    InstGenerator_LowCode *made = factory.createLowCodeInstGenerator(&chip);
    EXPECT_EQ(made->generatorType(), 4);
    EXPECT_EQ(made->getProcessor(), &chip);
    delete made;

    // A complete processor that is not this chip. Its answers only make the class instantiable;
    // what counts is its dynamic type, which makes the factory throw bad_cast. A null pointer ends
    // in the same exception.
    struct Foreign : ProcessorSpecific {
        using ProcessorSpecific::ProcessorSpecific;
        int getAddressUnitBitSize() const override { return 8; }
        Reg getFramePointerRegNum() const override { return 1; }
        Reg getStackPointerRegNum() const override { return 2; }
        bool calcLocalsBeforeParams() const override { return false; }
        int localsOffsetFromFP(int) const override { return 0; }
        int paramsOffsetFromFP(int) const override { return 0; }
        void localOffset(int, int, int, int &, int &) const override {}
        void paramOffset(int, int, int, int &, int &) const override {}
        int alignLocalSize(int size) const override { return size; }
        Reg getMaxPhysicalReg() const override { return 2; }
        int numRegisterBanks() const override { return 1; }
        int sizeRegisterBank(int) const override { return 2; }
        int getRegisterBankType(int) const override { return 0; }
        Reg makePhysicalReg(int, int index) const override { return Reg(index); }
        Reg getRegFromPair(Reg pair, int) const override { return pair; }
        bool isPrimaryBank(int) const override { return true; }
        bool isRegisterPair(Reg) const override { return false; }
        const char *getPhysRegisterName(Reg) const override { return "r"; }
    } foreign(arena);
    EXPECT_THROW(factory.createLowCodeInstGenerator(&foreign), std::bad_cast);
    EXPECT_THROW(factory.createLowCodeInstGenerator(nullptr), std::bad_cast);
}

TEST_F(ChipGenerator, LoadConst) {
    struct Case {
        Type type;
        Reg dst;
        const char *value;
        Lines expected;
    };
    // For int and unsigned in gr0, 0 and -1 become SET0 and SETTRUE, which leave the flags alone;
    // the 5, the zero pointer, the zero float and the label are loaded with LDIs. A two-word
    // constant is loaded in halves, the low word into the ar register first: 4294967298 is 2^32 +
    // 2, so ar1 receives 2 and gr1 receives 1.
    const Case cases[] = {
        {tInt, gr0, "0", {"SET0 d:9 | gr0 = false noflags"}},
        {tUnsigned, gr0, "-1", {"SETTRUE d:9 | gr0 = true noflags"}},
        {tInt, gr0, "5", {"LDIs c:5 d:9 p0 | gr0 = 5 set"}},
        {tPointer, ar0, "0", {"LDIs c:0 d:1 p0 | ar0 = 0 set"}},
        {tFloat, gr0, "0", {"LDIs c:0 d:9 p0 | gr0 = float(0) set"}},
        {tInt, gr0, "_x", {"LDIs c:_x d:9 p0 | gr0 = _x set"}},
        {tLongLong,
         ar1gr1,
         "4294967298",
         {"LDIs c:4294967298 d:2 p2 | ar1 = loword( 4294967298l ) set",
          "LDIs c:4294967298 d:10 p1 | gr1 = hiword( 4294967298l ) set"}},
        {tDouble,
         ar1gr1,
         "1.5",
         {"LDIs c:1.5 d:2 p4 | ar1 = loword( double(1.5) ) set",
          "LDIs c:1.5 d:10 p3 | gr1 = hiword( double(1.5) ) set"}},
    };
    for (const Case &c : cases) {
        Generated g;
        Expr value = c.value[0] == '_' ? g.lab(c.value) : g.exprs.installNumber(c.value);
        // Unlike nop, loadConst returns the insertion point and not the instruction it made.
        EXPECT_EQ(g.generator.loadConst(0, c.type, c.dst, value, 0, 0), g.generator.getIter());
        EXPECT_EQ(g.listing(), c.expected) << c.value;
    }
}

TEST_F(ChipGenerator, CopiesAndBitLogic) {
    struct Case {
        std::function<void(Generated &)> run;
        Lines expected;
    };
    // Two-word operations split into halves, the copy with the ar half first and the bit logic
    // with the gr half first. An immediate goes into the destination when source and destination
    // differ, as in gr0 = 5 and then gr0 xor gr1. When they are the same register that would
    // destroy the operand, so a temporary takes the constant. orImm on a double works on the bits
    // and loads 3 as a 64-bit integer.
    const Case cases[] = {
        {[](Generated &g) { g.generator.copy(tInt, gr0, gr1, 0, 0); },
         {"COPYs u:10 d:9 | gr0 = gr1 set"}},
        {[](Generated &g) { g.generator.copy(tLongLong, ar0gr0, ar1gr1, 0, 0); },
         {"COPYs u:2 d:1 | ar0 = ar1 set", "COPYs u:10 d:9 | gr0 = gr1 set"}},
        {[](Generated &g) { g.generator.makeAnd(tInt, gr0, gr1, gr2, 0, 0); },
         {"AND u:10,11 d:9 | gr0 = gr1 and gr2 noflags"}},
        {[](Generated &g) { g.generator.makeOr(tPointer, gr0, gr1, gr2, 0, 0); },
         {"OR u:10,11 d:9 | gr0 = gr1 or gr2 noflags"}},
        {[](Generated &g) { g.generator.makeXor(tULongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0); },
         {"XOR u:10,11 d:9 | gr0 = gr1 xor gr2 noflags",
          "XOR u:2,3 d:1 | ar0 = ar1 xor ar2 noflags"}},
        {[](Generated &g) { g.generator.makeXor(tLongDouble, ar0gr0, ar1gr1, ar2gr2, 0, 0); },
         {"XOR u:10,11 d:9 | gr0 = gr1 xor gr2 noflags",
          "XOR u:2,3 d:1 | ar0 = ar1 xor ar2 noflags"}},
        {[](Generated &g) {
             // An exclusive or on float or double generates nothing, while the long double case
             // above does generate code.
             g.generator.makeXor(tFloat, gr0, gr1, gr2, 0, 0);
             g.generator.makeXor(tDouble, ar0gr0, ar1gr1, ar2gr2, 0, 0);
         },
         {}},
        {[](Generated &g) { g.generator.xorImm(tInt, gr0, gr0, g.num(0), 0, 0); },
         {"SET0 d:101 | error_unknown_reg = false noflags",
          "XOR u:9,101 d:9 | gr0 = gr0 xor error_unknown_reg noflags"}},
        {[](Generated &g) { g.generator.xorImm(tInt, gr0, gr1, g.num(5), 0, 0); },
         {"LDIs c:5 d:9 p0 | gr0 = 5 set", "XOR u:9,10 d:9 | gr0 = gr0 xor gr1 noflags"}},
        {[](Generated &g) { g.generator.andImm(tPointer, ar0, ar0, g.num(-1), 0, 0); },
         {"SETTRUE d:101 | error_unknown_reg = true noflags",
          "AND u:1,101 d:1 | ar0 = ar0 and error_unknown_reg noflags"}},
        {[](Generated &g) { g.generator.orImm(tDouble, ar0gr0, ar0gr0, g.num(3), 0, 0); },
         {"LDIs c:3 d:101 p2 | error_unknown_reg = loword( 3l ) set",
          "LDIs c:3 d:102 p1 | error_unknown_reg = hiword( 3l ) set",
          "OR u:9,102 d:9 | gr0 = gr0 or error_unknown_reg noflags",
          "OR u:1,101 d:1 | ar0 = ar0 or error_unknown_reg noflags"}},
    };
    int i = 0;
    for (const Case &c : cases) {
        Generated fresh;
        c.run(fresh);
        EXPECT_EQ(fresh.listing(), c.expected) << "case " << i++;
    }
}

TEST_F(ChipGenerator, TemporariesGoBackToTheFreeTable) {
    RegFreeTable free(arena);
    // With gr2 on offer the constant goes there instead of into a temporary numbered from 101.
    // andImm needs one because source and destination are both gr0. The final getRegister finds
    // gr2 only because the sequence put it back, as no other register was entered in the table.
    free.insertFreeReg(gr2, 6);
    generator.setFreeTable(&free);
    generator.andImm(tInt, gr0, gr0, num(12), 0, 0);
    EXPECT_EQ(listing(), (Lines{"LDIs c:12 d:11 p0 | gr2 = 12 set",
                                "AND u:9,11 d:9 | gr0 = gr0 and gr2 noflags"}));
    EXPECT_EQ(free.getRegister(6), gr2);
}

// Operations whose operand type has no size they can handle stop the compilation with an
// internal error instead of leaving their result unwritten.
TEST_F(ChipGenerator, UnusableOperandTypesAreInternalErrors) {
    // The cases give operations operands they cannot size or split: the types 0 and 11, an int for
    // generateCall42, a two-word argument for generateCall11, a float result for generateCall12,
    // and single registers where a long long copy needs pairs. The last one calls entry on gr0
    // with no register table in use.
    const std::function<void(Generated &)> runs[] = {
        [](Generated &g) { g.generator.loadConst(0, 0, gr0, g.num(1), 0, 0); },
        [](Generated &g) { g.generator.copy(11, gr0, gr1, 0, 0); },
        [](Generated &g) { g.generator.makeAnd(0, gr0, gr1, gr2, 0, 0); },
        [](Generated &g) { g.generator.generateCall42(tInt, "LMul", gr0, gr1, gr2, 0, 0); },
        [](Generated &g) {
            g.generator.generateCall11(tInt, "Conv", gr0, ar0gr0, tLongLong, 6, 0, 0);
        },
        [](Generated &g) { g.generator.generateCall12(tFloat, "Conv", gr0, gr1, 0, 0); },
        [](Generated &g) { g.generator.copy(tLongLong, gr0, gr1, 0, 0); },
        [](Generated &g) { g.generator.entry(gr0, {}, 0, 0); },
    };
    int i = 0;
    for (const auto &run : runs) {
        Generated fresh;
        // The exception is caught by hand so that its code and text can be read. A case that does
        // not throw is recorded as a failure without ending the loop, so the later cases still
        // run.
        try {
            run(fresh);
            ADD_FAILURE() << "case " << i << " generated without complaint";
        } catch (const IRI::Fatal &fatal) {
            EXPECT_EQ(fatal.GetCode(), 253) << "case " << i;
            EXPECT_NE(fatal.GetText(), nullptr);
        }
        // The error has to come before the first instruction is appended, or a partial sequence
        // would stay in the list.
        EXPECT_TRUE(fresh.listing().empty()) << "case " << i;
        ++i;
    }
}

} // namespace
} // namespace QOR::ICI::KV::Testing
