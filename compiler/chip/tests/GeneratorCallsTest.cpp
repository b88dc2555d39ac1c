// The generator's call sequences of run-time routines, its calls, entry and return: the exact
// instruction lists, and their effect when a small interpreter runs them against routines
// modelled in C++ with the stack contracts the sequences rely on (the stack grows upwards, the
// stack pointer addresses the first free word).

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/ChipMachine.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/tree/Fatal.h"
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace QOR::ICI::KV::Testing {
namespace {

// The call tests let the generator append a sequence, compare its listing, then run the same
// operations on the machine m against the routine models below. Registers are listed by number:
// ar0 to ar7 are 1 to 8, gr0 to gr7 are 9 to 16, and 101 upwards are temporaries without a
// physical register, printed as error_unknown_reg.
class ChipCalls : public Generated, public ::testing::Test {
protected:
    ChipCalls() {
        m.sp() = stackBase;
        // Two words pushed in the delay slots, taken off by the routine: a1 / a2.
        m.routines["Div21"] = [](Machine &x) {
            // The word pushed last lies at SP-1. With 91 and 7 pushed from 1000 up, the stack
            // pointer is 1002, a1 is read from 1000 and a2 from 1001, and the subtraction below
            // brings the pointer back to 1000 without help from the caller.
            uint32_t a2 = x.word(x.sp() - 1), a1 = x.word(x.sp() - 2);
            x.r(gr7) = a1 / a2;
            x.sp() -= 2;
        };
        // Arguments at S .. S+n-1 below the stack pointer, which stays: a1 - a2 (+ a3 * a4).
        m.routines["Sub21p"] = [](Machine &x) {
            // The pointer is only read here. The caller has to take the two words off itself,
            // which is the difference from Div21.
            uint32_t s = x.sp() - 2;
            x.r(gr7) = x.word(s) - x.word(s + 1);
        };
        m.routines["Mix41p"] = [](Machine &x) {
            uint32_t s = x.sp() - 4;
            x.r(gr7) = x.word(s) - x.word(s + 1) + x.word(s + 2) * x.word(s + 3);
        };
        // Results in place of the arguments: quotient over a1, remainder over a2; with a third
        // word in gr7 subtracted from both.
        m.routines["DivMod22"] = [](Machine &x) {
            // Both arguments are copied out first, since the quotient overwrites a1 before the
            // remainder is computed from it.
            uint32_t s = x.sp() - 2, a1 = x.word(s), a2 = x.word(s + 1);
            x.word(s) = a1 / a2;
            x.word(s + 1) = a1 % a2;
        };
        m.routines["Less32"] = [](Machine &x) {
            uint32_t s = x.sp() - 2;
            x.word(s) -= x.r(gr7);
            x.word(s + 1) -= x.r(gr7);
        };
        // a at S, S+1 and b at S+2, S+3, low words first; a - b over b.
        m.routines["LSub42"] = [](Machine &x) {
            uint32_t s = x.sp() - 4;
            uint64_t a = x.word(s) | uint64_t(x.word(s + 1)) << 32;
            uint64_t b = x.word(s + 2) | uint64_t(x.word(s + 3)) << 32;
            // One 64-bit subtraction carries the borrow from the low into the high word. The
            // result goes on the upper two of the four words, so the caller can fetch it with two
            // loads downwards from the stack pointer, high word first.
            uint64_t d = a - b;
            x.word(s + 2) = uint32_t(d);
            x.word(s + 3) = uint32_t(d >> 32);
        };
        m.routines["Neg11"] = [](Machine &x) { x.r(gr7) = 0u - x.r(gr7); };
        // The 64-bit result pushed, low word first: the argument times 2^32 plus 7.
        m.routines["Widen12"] = [](Machine &x) {
            x.word(x.sp()++) = 7;
            x.word(x.sp()++) = x.r(gr7);
        };
    }

    static constexpr uint32_t stackBase = 1000;
    Machine m{exprs};
};

TEST_F(ChipCalls, Call21PushesInTheDelaySlots) {
    generator.generateCall21("Div21", gr0, gr1, gr2, 0, 0);
    // The call and both pushes form a single entry, because the pushes sit in the delay slots and
    // take effect before the routine begins. No SUBC follows, as Div21 removes its own arguments.
    EXPECT_EQ(listing(), (Lines{"CALLlpp c:Div21 u:10,11,8 d:16,8 | delayed call Div21;\t\n"
                                "push gr1;\t\npush gr2",
                                "COPYs u:16 d:9 | gr0 = gr7 set"}));
    m.r(gr1) = 91;
    m.r(gr2) = 7;
    m.run(operations());
    EXPECT_EQ(m.r(gr0), 13u);
    EXPECT_EQ(m.sp(), stackBase);
}

TEST_F(ChipCalls, PrimitiveCallsTakeTheirArgumentsOff) {
    generator.generateCall21Prim("Sub21p", gr0, gr1, gr2, false, 0, 0);
    Lines plain = listing();
    ASSERT_EQ(plain.size(), 6u);
    EXPECT_EQ(plain[0], "COPYs u:8 d:101 | error_unknown_reg = ar7 set");
    EXPECT_EQ(plain[5], "SUBC c:2 u:8 d:8 | ar7 = ar7 - 2 || COPY u:16 d:9 | gr0 = gr7 noflags");
    m.r(gr1) = 10;
    m.r(gr2) = 3;
    m.run(operations());
    EXPECT_EQ(m.r(gr0), 7u);
    EXPECT_EQ(m.sp(), stackBase);

    // A fresh generator keeps the second listing apart, since listing() returns everything
    // generated so far. Its machine needs the routine table and the stack pointer set before it
    // can run.
    Generated g;
    g.generator.generateCall41Prim("Mix41p", gr0, gr1, gr2, ar0, ar1, true, 0, 0);
    Lines flagged = g.listing();
    ASSERT_EQ(flagged.size(), 9u);
    EXPECT_EQ(flagged.back(), "TST u:16 d:25 | gr7");
    Machine x(g.exprs);
    x.routines = m.routines;
    x.sp() = stackBase;
    // 5 - 9 + 2 * 2 is 0, so the final TST of gr7 has to set the zero flag.
    x.r(gr1) = 5, x.r(gr2) = 9, x.r(ar0) = 2, x.r(ar1) = 2;
    x.run(g.operations());
    EXPECT_EQ(x.r(gr0), 0u);
    EXPECT_TRUE(x.zero);
    EXPECT_EQ(x.sp(), stackBase);
}

TEST_F(ChipCalls, Call22AndCall32ReturnInPlace) {
    // Both sequences go into one list and run together, the results of the first being arguments
    // of the second: 47 and 10 give quotient 4 and remainder 7 in gr0 and gr1, and Less32 takes
    // the 1 from gr6 off each, leaving 3 in ar1 and 6 in ar5.
    generator.generateCall22(tUnsigned, "DivMod22", gr0, gr1, gr2, ar0, 0, 0);
    generator.generateCall32(tUnsigned, "Less32", ar1, ar5, gr0, gr1, gr6, 0, 0);
    Lines lines = listing();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[4], "CALLl c:DivMod22 u:8 d:8 | call DivMod22");
    EXPECT_EQ(
        lines[11],
        "STR++ u:9,102 d:102 | [error_unknown_reg++] = gr0 || COPY u:15 d:16 | gr7 = gr6 noflags");
    EXPECT_EQ(lines[13], "CALLl c:Less32 u:16,8 d:8 | call Less32");
    m.r(gr2) = 47;
    m.r(ar0) = 10;
    m.r(gr6) = 1;
    m.run(operations());
    EXPECT_EQ(m.r(gr0), 4u);
    EXPECT_EQ(m.r(gr1), 7u);
    EXPECT_EQ(m.r(ar1), 3u);
    EXPECT_EQ(m.r(ar5), 6u);
    EXPECT_EQ(m.sp(), stackBase);
}

TEST_F(ChipCalls, Call42InItsOrder) {
    generator.generateCall42(tLongLong, "LSub42", ar0gr0, ar1gr1, ar2gr2, 0, 0);
    // The stack pointer is raised by four before the stores, which go through a temporary copy of
    // its old value. After the call a new copy walks down: the high word comes off S+3 into gr0,
    // the low word off S+2 into ar0, and only then are the four words released. In a pair the ar
    // register holds the low word and the gr register the high one.
    EXPECT_EQ(listing(), (Lines{
                             "COPYs u:8 d:101 | error_unknown_reg = ar7 set",
                             "ADDC c:4 u:8 d:8 | ar7 = ar7 + 4",
                             "STR++ u:2,101 d:101 | [error_unknown_reg++] = ar1",
                             "STR++ u:10,101 d:101 | [error_unknown_reg++] = gr1",
                             "STR++ u:3,101 d:101 | [error_unknown_reg++] = ar2",
                             "STR++ u:11,101 d:101 | [error_unknown_reg++] = gr2",
                             "CALLl c:LSub42 u:8 d:8 | call LSub42",
                             "COPYs u:8 d:101 | error_unknown_reg = ar7 set",
                             "--LDR u:101 d:9,101 | gr0 = [--error_unknown_reg]",
                             "--LDR u:101 d:1,101 | ar0 = [--error_unknown_reg]",
                             "SUBC c:4 u:8 d:8 | ar7 = ar7 - 4",
                         }));
    // 2^33 + 5 minus 6 is 2^33 - 1, so the low word becomes 0xFFFFFFFF and the high word drops
    // from 2 to 1: the borrow must cross the words.
    m.r(ar1) = 5, m.r(gr1) = 2; // 2^33 + 5
    m.r(ar2) = 6, m.r(gr2) = 0; // 6
    m.run(operations());
    EXPECT_EQ(m.r(ar0), 0xFFFFFFFFu);
    EXPECT_EQ(m.r(gr0), 1u);
    EXPECT_EQ(m.sp(), stackBase);
}

TEST_F(ChipCalls, OneWordAndWideningCalls) {
    generator.generateCall11(tInt, "Neg11", gr0, ar0, tPointer, 2, 0, 0);
    generator.generateCall12(tLongLong, "Widen12", ar1gr1, gr2, 0, 0);
    Lines lines = listing();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "COPYs u:1 d:16 | gr7 = ar0 set");
    EXPECT_EQ(lines[1], "CALLl c:Neg11 u:16,8 d:16,8 | call Neg11");
    EXPECT_EQ(lines[3], "COPY u:11 d:16 | gr7 = gr2 noflags");
    m.r(ar0) = 5;
    m.r(gr2) = 0x1234;
    m.run(operations());
    EXPECT_EQ(m.r(gr0), 0u - 5u);
    EXPECT_EQ(m.r(ar1), 7u);
    EXPECT_EQ(m.r(gr1), 0x1234u);
    EXPECT_EQ(m.sp(), stackBase);
}

TEST_F(ChipCalls, RoutinesAreDeclaredOncePerUnit) {
    generator.generateCall21("Div21", gr0, gr1, gr2, 0, 0);
    generator.generateCall21("Div21", gr0, gr1, gr2, 0, 0);
    generator.generateCall11(tInt, "Neg11", gr0, gr0, tInt, 6, 0, 0);
    std::string refs = externs();
    // The first and the last occurrence coincide when the name is there once, but also when it is
    // missing, as both searches then return npos; the next line rules that out.
    EXPECT_EQ(refs.find("Div21"), refs.rfind("Div21"));
    EXPECT_NE(refs.find("Div21"), std::string::npos);
    EXPECT_NE(refs.find("Neg11"), std::string::npos);
}

// (int, long long, int): filler, third, second low and high, alignment filler, first.
TEST_F(ChipCalls, CallsPushOneBlock) {
    // Parameters are stored from the last to the first, so the first ends up just below the stack
    // pointer. The two fillers make the block six words and put the long long at offset 2, an even
    // one. A filler stores the address temporary itself, as its value is of no use to the callee.
    generator.callLabel(tLongLong, ar0gr0, lab("_f"),
                        {Param(tInt, gr0), Param(tLongLong, ar1gr1), Param(tInt, gr2)}, 0, 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "COPYs u:8 d:101 | error_unknown_reg = ar7 set",
                             "ADDC c:6 u:8 d:8 | ar7 = ar7 + 6",
                             "STR++ u:101,101 d:101 | [error_unknown_reg++] = error_unknown_reg",
                             "STR++ u:11,101 d:101 | [error_unknown_reg++] = gr2",
                             "STR++ u:2,101 d:101 | [error_unknown_reg++] = ar1",
                             "STR++ u:10,101 d:101 | [error_unknown_reg++] = gr1",
                             "STR++ u:101,101 d:101 | [error_unknown_reg++] = error_unknown_reg",
                             "STR++ u:9,101 d:101 | [error_unknown_reg++] = gr0",
                             "CALLl c:_f u:8 d:15,16,8 | call _f",
                             "SUBC c:6 u:8 d:8 | ar7 = ar7 - 6",
                             "COPYs u:15 d:9 | gr0 = gr6 set",
                             "COPYs u:16 d:1 | ar0 = gr7 set",
                         }));
    // The callee reads the first parameter just below the stack pointer, the second at
    // SP-4 and SP-3, the third at SP-5; it answers first + second + third in gr6 and gr7.
    m.routines["_f"] = [](Machine &x) {
        uint32_t top = x.sp();
        uint64_t second = x.word(top - 4) | uint64_t(x.word(top - 3)) << 32;
        uint64_t sum = x.word(top - 1) + second + x.word(top - 5);
        x.r(gr7) = uint32_t(sum);
        x.r(gr6) = uint32_t(sum >> 32);
    };
    // The sum carries into the high word: 1 + (4 * 2^32 + 0xFFFFFFFF) + 100 is 5 * 2^32 + 100,
    // hence 100 in the low and 5 in the high register.
    m.r(gr0) = 1, m.r(ar1) = 0xFFFFFFFF, m.r(gr1) = 4, m.r(gr2) = 100;
    m.run(operations());
    EXPECT_EQ(m.r(ar0), 100u);
    EXPECT_EQ(m.r(gr0), 5u);
    EXPECT_EQ(m.sp(), stackBase);
}

TEST_F(ChipCalls, CallShapes) {
    struct Case {
        std::function<void(Generated &)> run;
        Lines expected;
    };
    // The type decides the register of a result: int and float use gr7, a pointer ar5, a double
    // gr6 for the high and gr7 for the low word, and type 0 none. A call without parameters still
    // copies ar7 but does not move it, and a single one-word parameter gets a filler that makes
    // the block two words.
    const Case cases[] = {
        {[](Generated &g) { g.generator.callLabel(tInt, gr0, g.lab("_g"), {}, 0, 0, 0); },
         {"COPYs u:8 d:101 | error_unknown_reg = ar7 set", "CALLl c:_g u:8 d:16,8 | call _g",
          "COPYs u:16 d:9 | gr0 = gr7 set"}},
        {[](Generated &g) {
             g.generator.callLabel(tPointer, ar0, g.lab("_g"), {Param(tPointer, ar1)}, 0, 0, 0);
         },
         {"COPYs u:8 d:101 | error_unknown_reg = ar7 set", "ADDC c:2 u:8 d:8 | ar7 = ar7 + 2",
          "STR++ u:101,101 d:101 | [error_unknown_reg++] = error_unknown_reg",
          "STR++ u:2,101 d:101 | [error_unknown_reg++] = ar1", "CALLl c:_g u:8 d:6,8 | call _g",
          "SUBC c:2 u:8 d:8 | ar7 = ar7 - 2", "COPYs u:6 d:1 | ar0 = ar5 set"}},
        {[](Generated &g) { g.generator.callReg(0, 0, ar0, {}, 0, 0, 0); },
         {"COPYs u:8 d:101 | error_unknown_reg = ar7 set", "CALLr u:1,8 d:8 | call ar0"}},
        {[](Generated &g) { g.generator.makeReturn(0, 0, 0, 0); }, {"RTN u:7,8 | return"}},
        {[](Generated &g) { g.generator.makeReturn(tFloat, gr0, 0, 0); },
         {"COPYs u:9 d:16 | gr7 = gr0 set", "RTN u:7,8,16 | return"}},
        {[](Generated &g) { g.generator.makeReturn(tPointer, ar1, 0, 0); },
         {"COPYs u:2 d:6 | ar5 = ar1 set", "RTN u:7,8,6 | return"}},
        {[](Generated &g) { g.generator.makeReturn(tDouble, ar1gr1, 0, 0); },
         {"COPYs u:10 d:15 | gr6 = gr1 set", "COPYs u:2 d:16 | gr7 = ar1 set",
          "RTN u:7,8,15,16 | return"}},
    };
    int i = 0;
    for (const Case &c : cases) {
        Generated g;
        c.run(g);
        EXPECT_EQ(g.listing(), c.expected) << "case " << i++;
    }
}

// The frame register is bound to the frame pointer: later uses of it name ar6.
TEST_F(ChipCalls, EntryBindsTheFrameRegister) {
    useRegTable();
    generator.entry(500, {Param(tInt, 501)}, 0, 0);
    Lines lines = listing();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 6), "ENTRY ");
    Reg frame = 0;
    EXPECT_TRUE(generator.convertReg(500, frame));
    EXPECT_EQ(frame, ar6);
    EXPECT_THROW(generator.entry(500, {}, 0, 0), IRI::Fatal);
}

// The interpreter's rules for the flags test and the exclusive or agree with the first-generation
// emulator's scalar executor on the same operands: its logic functions "x" (12) and "x xor y" (6)
// with the zero and sign flags.
TEST_F(ChipCalls, InterpreterFlagRulesMatchTheEmulator) {
    constexpr uint32_t Z = 4, N = 8;
    ChipHarness emulator;
    // Runs one logic instruction from address 0 with y in GR1, x in GR2 and the result in GR3. The
    // status word is cleared first so that the flags read back come from this instruction alone.
    // ::Reg is the emulator's enumeration, not the compiler's register number.
    auto execute = [&](unsigned function, uint32_t x, uint32_t y, uint32_t &flags) {
        emulator.put(0, {enc::skip() | enc::logic(function, 1, 2, 3), 0});
        emulator.chip.setPC(0);
        emulator.reg(::Reg::GR1) = y;
        emulator.reg(::Reg::GR2) = x;
        emulator.reg(::Reg::PSW) = 0;
        emulator.chip.stepInstruction();
        flags = emulator.get(::Reg::PSW) & (Z | N);
        return emulator.get(::Reg::GR3);
    };
    MMF::Arena &a = arena;
    const Operation *test = new (a) Flags(a, gr7, tUnsigned, 0, 0);
    const Operation *exclusive = new (a) Xor(a, gr0, gr1, gr2, true, 0, 0);
    for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
        uint32_t flags = 0;
        execute(12, v, 0x5555AAAA, flags);
        m.r(gr7) = v;
        m.run({test});
        EXPECT_EQ(m.zero, (flags & Z) != 0) << v;
        EXPECT_EQ(m.negative, (flags & N) != 0) << v;

        // The product wraps modulo 2^32 and gives an operand that differs from v; for 0 it is 1.
        // For the exclusive or only the result is compared, not the flags.
        uint32_t other = v * 2654435761u + 1;
        m.r(gr1) = v, m.r(gr2) = other;
        m.run({exclusive});
        EXPECT_EQ(m.r(gr0), execute(6, v, other, flags)) << v;
    }
}

} // namespace
} // namespace QOR::ICI::KV::Testing
