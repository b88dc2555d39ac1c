// The generator's addition, subtraction, negation, complement, shifts, multiplication, division,
// remainder and conversions: the exact instruction lists of the characteristic cases, and the
// results of the generated code on the test interpreter against the host's own arithmetic over
// edge and random operands.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/tests/ChipMachine.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/ici/OpType.h"
#include "compiler/tree/Fatal.h"
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace QOR::ICI::KV::Testing {
namespace {

constexpr Type tULong = 4;
constexpr Reg ar3 = 4, gr3 = 12;

// One generation and the interpreter that runs it, with the routines the operations call
// modelled on the host.
class Code : public Generated {
public:
    // Without a table the tests name chip registers directly; with one they use hc numbers, which
    // the table maps to chip registers. The stack pointer starts at 1000, clear of address 0. The
    // routines below are host functions entered under the names the generated calls use.
    explicit Code(bool table = false) {
        if (table)
            useRegTable();
        m.sp() = 1000;
        // Two words pushed in the delay slots and taken off: the first pushed is a1.
        auto two = [](std::function<uint32_t(uint32_t, uint32_t)> f) {
            // The second push is on top: a2 lies at sp - 1 and a1 at sp - 2. The result goes to
            // gr7, and the routine itself takes both words off. f is captured by value because the
            // parameter it comes from is gone once two returns.
            return [f](Machine &x) {
                uint32_t a2 = x.word(x.sp() - 1), a1 = x.word(x.sp() - 2);
                x.r(gr7) = f(a1, a2);
                x.sp() -= 2;
            };
        };
        m.routines["Mul32"] = two([](uint32_t a, uint32_t b) { return a * b; });
        // The division is the host's, so a test must not run it with a divisor of 0 or with the
        // smallest int over -1.
        m.routines["IDiv32"] =
            two([](uint32_t a, uint32_t b) { return uint32_t(int32_t(a) / int32_t(b)); });
        m.routines["UDiv32"] = two([](uint32_t a, uint32_t b) { return a / b; });
        m.routines["UMod32"] = two([](uint32_t a, uint32_t b) { return a % b; });
        m.routines["FAdd"] = two([](uint32_t a, uint32_t b) {
            return std::bit_cast<uint32_t>(std::bit_cast<float>(a) + std::bit_cast<float>(b));
        });
        // a at S, S+1 and b at S+2, S+3, low words first; the result over b.
        auto four = [](std::function<uint64_t(uint64_t, uint64_t)> f) {
            // Nothing is popped here, unlike in the two-word routines: sp stays where it is and
            // the result lies in the upper two of the four words, so the generated code itself has
            // to fetch it and take the words off.
            return [f](Machine &x) {
                uint32_t s = x.sp() - 4;
                uint64_t a = x.word(s) | uint64_t(x.word(s + 1)) << 32;
                uint64_t b = x.word(s + 2) | uint64_t(x.word(s + 3)) << 32;
                uint64_t result = f(a, b);
                x.word(s + 2) = uint32_t(result);
                x.word(s + 3) = uint32_t(result >> 32);
            };
        };
        m.routines["Mul64"] = four([](uint64_t a, uint64_t b) { return a * b; });
        m.routines["DAdd"] = four([](uint64_t a, uint64_t b) {
            return std::bit_cast<uint64_t>(std::bit_cast<double>(a) + std::bit_cast<double>(b));
        });
    }

    // The chip register(s) of a high-code register, mapped now if the table has none yet.
    Reg chipOf(Reg high) {
        Reg low = 0;
        EXPECT_TRUE(generator.convertReg(high, low));
        return low;
    }
    void pairOf(Reg high, Reg &low, Reg &highWord) {
        EXPECT_TRUE(generator.convertReg2(high, low, highWord));
    }
    // Splits v over the pair, and get64 joins it the same way: 0x100000002 becomes 2 in the low
    // register and 1 in the high one.
    void put64(Reg pair, uint64_t v) {
        Reg low = 0, high = 0;
        pairOf(pair, low, high);
        m.r(low) = uint32_t(v);
        m.r(high) = uint32_t(v >> 32);
    }
    uint64_t get64(Reg pair) {
        Reg low = 0, high = 0;
        pairOf(pair, low, high);
        return m.r(low) | uint64_t(m.r(high)) << 32;
    }
    // Runs everything generated so far from its first operation. Nothing is reset here, so inputs
    // are set before each call, and loops that reuse the same code clear the registers first.
    void go() { m.run(operations()); }

    Machine m{exprs};
};

// Edge multipliers of 32 and 64 bits: small ones, powers of two and their neighbours, the
// alternating patterns and the top values.
constexpr uint64_t kMultipliers[] = {0,
                                     1,
                                     2,
                                     3,
                                     5,
                                     7,
                                     9,
                                     10,
                                     11,
                                     15,
                                     17,
                                     100,
                                     0x7FFFFFFF,
                                     0x80000000,
                                     0xFFFFFFFF,
                                     0x100000000,
                                     0x5555555555555555,
                                     0xAAAAAAAAAAAAAAAA,
                                     0x7FFFFFFFFFFFFFFF,
                                     0x8000000000000000,
                                     0x8000000000000001,
                                     0xFFFFFFFFFFFFFFFD,
                                     0xFFFFFFFFFFFFFFFE,
                                     0xFFFFFFFFFFFFFFFF};

// The register of the high-code number n in a unit with a register table.
constexpr Reg hc(int n) { return Reg(1000 + n); }

// Runs the call on a unit with a register table, so a missing table can't be the cause of the
// error. An exception other than Fatal is not caught and fails the test by itself.
void expectInternalError(const std::function<void(Code &)> &run, const std::string &what) {
    Code fresh(true);
    try {
        run(fresh);
        ADD_FAILURE() << what << " generated without complaint";
    } catch (const IRI::Fatal &fatal) {
        EXPECT_EQ(fatal.GetCode(), 253) << what;
    }
}

class GeneratorArithmetic : public Code, public ::testing::Test {};

TEST_F(GeneratorArithmetic, AdditionAndSubtraction) {
    // Register 25 in the lists stands for the flags. The low words are added first and define 25,
    // and the high addition uses it as its carry, so nothing that writes the flags may come
    // between. The one-word addition is marked noflags and doesn't define 25.
    generator.add(tLongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0);
    generator.sub(tULongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0);
    generator.add(tInt, gr0, gr1, gr2, 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "ADD u:2,3 d:1,25 | ar0 = ar1 + ar2",
                             "ADD u:10,11,25 d:9,25 | gr0 = gr1 + gr2 + carry",
                             "SUB u:2,3 d:1,25 | ar0 = ar1 - ar2",
                             "SUB u:10,11,25 d:9,25 | gr0 = gr1 - gr2 -1 + carry",
                             "ADD u:10,11 d:9 | gr0 = gr1 + gr2 noflags",
                         }));
    // The carry and the borrow cross between the words.
    const uint64_t cases[][2] = {{0xFFFFFFFFull, 1},
                                 {0, 1},
                                 {0x80000000FFFFFFFFull, 0xFFFFFFFFull},
                                 {0x123456789ull, 0xFEDCBA987ull}};
    // With 0xFFFFFFFF and 1 the low words add to 0 and the carry makes the high word 1, giving
    // 0x100000000. With 0 and 1 the subtraction borrows through both words and gives 64 one bits.
    // A lost carry or borrow shows in the high word.
    for (const auto &c : cases) {
        Code add, sub;
        add.generator.add(tLongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0);
        sub.generator.sub(tLongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0);
        for (Code *r : {&add, &sub}) {
            r->put64(ar1gr1, c[0]);
            r->put64(ar2gr2, c[1]);
            r->go();
        }
        EXPECT_EQ(add.get64(ar0gr0), c[0] + c[1]);
        EXPECT_EQ(sub.get64(ar0gr0), c[0] - c[1]);
    }
}

TEST_F(GeneratorArithmetic, PointersAndImmediates) {
    // Both operands are copied to temporaries, and the sum reaches ar0 through a third. The two
    // forms with a constant skip this and work on ar1 and ar0 directly, also when the constant is
    // a label.
    generator.add(tPointer, ar0, ar1, gr1, 0, 0);
    generator.addImm(tPointer, ar0, ar1, lab("_table"), 0, 0);
    generator.subImm(tPointer, ar0, ar0, num(3), 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "COPYs u:2 d:101 | error_unknown_reg = ar1 set",
                             "COPYs u:10 d:102 | error_unknown_reg = gr1 set",
                             "ADD u:101,102 d:103 | error_unknown_reg = error_unknown_reg + "
                             "error_unknown_reg noflags",
                             "COPYs u:103 d:1 | ar0 = error_unknown_reg set",
                             "ADDC c:_table u:2 d:1 | ar0 = ar1 + _table",
                             "SUBC c:3 u:1 d:1 | ar0 = ar0 - 3",
                         }));

    Code imm(true);
    // For int the constant is first loaded into a register and then added, unlike the pointer form
    // above. The table chooses the chip registers, so the lines are compared by their beginnings
    // and the sum by running the code: 37 + 5 = 42.
    imm.generator.addImm(tInt, hc(1), hc(2), imm.num(5), 0, 0);
    Lines lines = imm.listing();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 9), "LDIs c:5 ");
    EXPECT_EQ(lines[1].substr(0, 4), "ADD ");
    imm.m.r(imm.chipOf(hc(2))) = 37;
    imm.go();
    EXPECT_EQ(imm.m.r(imm.chipOf(hc(1))), 42u);
}

// A pointer is shifted, negated, multiplied and divided as the unsigned int it is.
TEST_F(GeneratorArithmetic, PointersTakeTheUnsignedForms) {
    struct Case {
        std::function<void(Code &)> run;
        uint32_t expected;
    };
    // The top bit is set so that a signed form would be noticed: p >> 4 must give 0x08000123,
    // while an arithmetic shift would give 0xF8000123. Likewise p / 8 is 0x10000246 and p % 16 is
    // 4.
    const uint32_t p = 0x80001234;
    const Case cases[] = {
        {[](Code &r) { r.generator.LSLImm(tPointer, ar0, ar1, tInt, r.num(4), 0, 0); }, p << 4},
        {[](Code &r) { r.generator.LSRImm(tPointer, ar0, ar1, tInt, r.num(4), 0, 0); }, p >> 4},
        {[](Code &r) { r.generator.neg(tPointer, ar0, ar1, 0, 0); }, 0 - p},
        {[](Code &r) { r.generator.mulImm(tPointer, ar0, ar1, r.num(10), 0, 0); }, p * 10},
        {[](Code &r) { r.generator.mulImm(tPointer, ar0, ar1, r.num(-1), 0, 0); }, 0 - p},
        {[](Code &r) { r.generator.divImm(tPointer, ar0, ar1, r.num(8), 0, 0); }, p / 8},
        {[](Code &r) { r.generator.modImm(tPointer, ar0, ar1, r.num(16), 0, 0); }, p % 16},
    };
    int i = 0;
    for (const Case &c : cases) {
        Code r;
        c.run(r);
        EXPECT_FALSE(r.listing().empty()) << "case " << i;
        r.m.r(ar1) = p;
        r.go();
        EXPECT_EQ(r.m.r(ar0), c.expected) << "case " << i++;
    }
}

// Subtraction of floats adds the operand with its sign flipped into a fresh register.
TEST_F(GeneratorArithmetic, FloatSubtractionAddsTheNegation) {
    Code r(true);
    // The code loads the sign mask 0x80000000, flips the sign of b with XOR and then calls FAdd:
    // 7.5 + (-2.25) = 5.25. FSub must not even be referenced.
    r.generator.sub(tFloat, hc(1), hc(2), hc(3), 0, 0);
    Lines lines = r.listing();
    ASSERT_EQ(lines.size(), 4u);
    const Reg b = r.chipOf(hc(3)), a = r.chipOf(hc(2)), d = r.chipOf(hc(1));
    EXPECT_EQ(lines[0].substr(0, 20), "LDIs c:2147483648 d:");
    EXPECT_EQ(lines[1].substr(0, 4), "XOR ");
    EXPECT_EQ(lines[2].substr(0, 13), "CALLlpp c:FAd");
    EXPECT_EQ(r.externs().find("FSub"), std::string::npos);
    EXPECT_NE(r.externs().find("FAdd"), std::string::npos);
    // The flipped operand needs its own register, because b may still be used after the
    // subtraction; the check after the run finds 2.25 still in it. The call takes this register as
    // its second use, that is, as the second operand pushed.
    const Reg negated = r.operations()[1]->defReg(0);
    EXPECT_NE(negated, b);
    EXPECT_EQ(r.operations()[2]->useReg(1), negated);
    r.m.r(a) = std::bit_cast<uint32_t>(7.5f);
    r.m.r(b) = std::bit_cast<uint32_t>(2.25f);
    r.go();
    EXPECT_EQ(std::bit_cast<float>(r.m.r(d)), 5.25f);
    EXPECT_EQ(r.m.r(b), std::bit_cast<uint32_t>(2.25f));

    Code wide(true);
    wide.generator.sub(tDouble, hc(1), hc(2), hc(3), 0, 0);
    EXPECT_NE(wide.externs().find("DAdd"), std::string::npos);
    EXPECT_EQ(wide.externs().find("DSub"), std::string::npos);
    wide.put64(hc(2), std::bit_cast<uint64_t>(2.5));
    wide.put64(hc(3), std::bit_cast<uint64_t>(-0.5));
    wide.go();
    EXPECT_EQ(std::bit_cast<double>(wide.get64(hc(1))), 3.0);
    EXPECT_EQ(std::bit_cast<double>(wide.get64(hc(3))), -0.5);
}

TEST_F(GeneratorArithmetic, NegationAndComplement) {
    // The zero is made once in a temporary and both subtractions use it. The low one defines the
    // flags and the high one takes the borrow from them, so their order is fixed.
    generator.neg(tULongLong, ar0gr0, ar1gr1, 0, 0);
    generator.neg(tPointer, ar0, ar1, 0, 0);
    generator.makeNot(tLongLong, ar0gr0, ar1gr1, 0, 0);
    // This call adds nothing to the block: the list ends with the two NOTs of the long long before
    // it.
    generator.makeNot(tDouble, ar0gr0, ar1gr1, 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "SET0 d:101 | error_unknown_reg = false noflags",
                             "SUB u:101,2 d:1,25 | ar0 = error_unknown_reg - ar1",
                             "SUB u:101,10,25 d:9 | gr0 = error_unknown_reg - gr1 -1 + carry "
                             "noflags",
                             "NEG u:2 d:1 | ar0 = - ar1 noflags",
                             "NOT u:2 d:1 | ar0 = not ar1 noflags",
                             "NOT u:10 d:9 | gr0 = not gr1 noflags",
                         }));
    // 0x100000000 has a low word of 0, so no borrow arises and the high word becomes 0xFFFFFFFF; 1
    // does borrow and gives 64 one bits. 0x8000000000000000 is its own negation.
    for (uint64_t v : {0ull, 1ull, 0x100000000ull, 0x8000000000000000ull, 0xFFFFFFFFull}) {
        Code r;
        r.generator.neg(tLongLong, ar0gr0, ar1gr1, 0, 0);
        r.put64(ar1gr1, v);
        r.go();
        EXPECT_EQ(r.get64(ar0gr0), 0 - v) << v;
    }
}

// The sign bit alone changes, for every special value, also when the target is the source.
TEST_F(GeneratorArithmetic, FloatNegationFlipsTheSignBit) {
    const float floats[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            1.5f};
    for (float f : floats) {
        // The comparison is on bits, because a NaN is unequal to itself and 0.0 equals -0.0, so
        // comparing the floats would misjudge these cases.
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        for (bool same : {false, true}) {
            Code r;
            r.generator.neg(tFloat, same ? gr1 : gr0, gr1, 0, 0);
            r.m.r(gr1) = bits;
            r.go();
            EXPECT_EQ(r.m.r(same ? gr1 : gr0), bits ^ 0x80000000u) << f << " same " << same;
        }
    }
    const double doubles[] = {0.0,
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -2.75};
    for (double v : doubles) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        for (bool same : {false, true}) {
            Code r;
            r.generator.neg(tDouble, same ? ar1gr1 : ar0gr0, ar1gr1, 0, 0);
            r.put64(ar1gr1, bits);
            r.go();
            EXPECT_EQ(r.get64(same ? ar1gr1 : ar0gr0), bits ^ (1ull << 63))
                << v << " same " << same;
        }
    }
    // Only the high word carries the sign. With a separate target the mask can be loaded straight
    // into gr0, while the low word is copied in the same instruction word. In place this would not
    // work, since gr1 still holds the operand that the XOR needs.
    Code into;
    into.generator.neg(tDouble, ar0gr0, ar1gr1, 0, 0);
    EXPECT_EQ(into.listing(),
              (Lines{"LDIs c:2147483648 d:9 p0 | gr0 = 2147483648 set || COPY u:2 d:1 | ar0 = ar1 "
                     "noflags",
                     "XOR u:9,10 d:9 | gr0 = gr0 xor gr1 noflags"}));
}

TEST_F(GeneratorArithmetic, ImmediateShifts) {
    // Counts below 32 move bits between the words: the top 5 bits of ar1 go to a temporary by a
    // right shift of 32 - 5 = 27 and are merged into gr0 at the end. They are saved before ar0 is
    // written, which matters when the target is the source.
    generator.LSLImm(tLongLong, ar0gr0, ar1gr1, tInt, num(5), 0, 0);
    // From 32 up the low word comes from the high one alone, shifted by 40 - 32 = 8, and the high
    // word is filled with copies of the sign by A>> 31.
    generator.ASRImm(tLongLong, ar0gr0, ar1gr1, tInt, num(40), 0, 0);
    // A shift by 1 needs no temporary: the high word goes first and leaves its bit 0 in the carry,
    // which SHCAR then moves into bit 31 of the low word.
    generator.LSRImm(tULongLong, ar0gr0, ar1gr1, tInt, num(1), 0, 0);
    generator.ASRImm(tInt, gr0, gr1, tInt, num(40), 0, 0);
    generator.ASLImm(tInt, gr0, gr1, tInt, num(0), 0, 0);
    generator.LSRImm(tPointer, ar0, ar1, tInt, num(3), 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "SHLR c:27 u:2 d:101,25 | error_unknown_reg = ar1 >> 27",
                             "SHLL c:5 u:2 d:1,25 | ar0 = ar1 << 5",
                             "SHLL c:5 u:10 d:9,25 | gr0 = gr1 << 5",
                             "OR u:9,101 d:9 | gr0 = gr0 or error_unknown_reg noflags",
                             "SHR c:8 u:10 d:1,25 | ar0 = gr1 A>> 8",
                             "SHR c:31 u:10 d:9,25 | gr0 = gr1 A>> 31",
                             "SHLR c:1 u:10 d:9,25 | gr0 = gr1 >> 1",
                             "SHCAR c:1 u:2,25 d:1,25 | ar0 = ar1 C>> 1",
                             "SET0 d:9,25 | gr0 = false",
                             "COPYs u:10 d:9 | gr0 = gr1 set",
                             "SHLR c:3 u:2 d:1,25 | ar0 = ar1 >> 3",
                         }));
}

// Every count of the three 64-bit shifts against the host, into another register and in place.
TEST_F(GeneratorArithmetic, WideShiftsMatchTheHost) {
    const uint64_t values[] = {0x8123456789ABCDEFull, 0x7FFFFFFF00000001ull, 1ull,
                               0xFFFFFFFFFFFFFFFFull};
    using Form =
        InstIterator (InstGenerator_LowCode::*)(Type, Reg, Reg, Type, Expr, Expr, unsigned) const;
    struct Op {
        const char *name;
        Form form;
        std::function<uint64_t(uint64_t, int)> host;
    };
    // The host functions treat a count of 64 separately, because C++ leaves a shift by the full
    // width undefined. The two logical shifts then give 0; the arithmetic one stops at 63 and
    // leaves 64 copies of the sign bit.
    const Op ops[] = {
        {"LSLImm", &InstGenerator_LowCode::LSLImm,
         [](uint64_t v, int n) { return n >= 64 ? 0 : v << n; }},
        {"LSRImm", &InstGenerator_LowCode::LSRImm,
         [](uint64_t v, int n) { return n >= 64 ? 0 : v >> n; }},
        {"ASRImm", &InstGenerator_LowCode::ASRImm,
         [](uint64_t v, int n) { return uint64_t(int64_t(v) >> (n >= 64 ? 63 : n)); }},
    };
    for (const Op &op : ops) {
        for (int n = 0; n <= 64; ++n) {
            for (bool same : {false, true}) {
                Code r;
                const Reg dst = same ? ar1gr1 : ar0gr0;
                (r.generator.*op.form)(tLongLong, dst, ar1gr1, tInt, r.num(n), 0, 0);
                for (uint64_t v : values) {
                    // One generated list serves all four values, so the registers are cleared to
                    // keep a leftover of the last value from hiding a missing write.
                    r.m.regs.clear();
                    r.put64(ar1gr1, v);
                    r.go();
                    EXPECT_EQ(r.get64(dst), op.host(v, n))
                        << op.name << " " << n << " of " << v << " same " << same;
                }
            }
        }
    }
}

TEST_F(GeneratorArithmetic, RegisterCountShifts) {
    // The count is a long long, but only its low word, ar2, is pushed. The call uses both pushed
    // registers and sp, and defines gr7, where the result arrives, and sp again.
    generator.LSL(tInt, gr0, gr1, tLongLong, ar2gr2, 0, 0);
    generator.ASR(tLongLong, ar0gr0, ar1gr1, tInt, gr3, 0, 0);
    Lines lines = listing();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "CALLlpp c:LShift32 u:10,3,8 d:16,8 | delayed call LShift32;\t\n"
                        "push gr1;\t\npush ar2");
    // For a two-word value the count travels in gr7, register 16, which is filled in the same
    // instruction word that stores the value's low word.
    EXPECT_EQ(lines[4], "STR++ u:2,101 d:101 | [error_unknown_reg++] = ar1 || COPY u:12 d:16 | "
                        "gr7 = gr3 noflags");
    EXPECT_EQ(lines[6], "CALLl c:ARShift64 u:16,8 d:8 | call ARShift64");

    Code asl, lsl;
    // An arithmetic left shift equals a logical one, so both must give the same list, by register
    // count and by constant.
    asl.generator.ASL(tUnsigned, gr0, gr1, tInt, gr2, 0, 0);
    lsl.generator.LSL(tUnsigned, gr0, gr1, tInt, gr2, 0, 0);
    EXPECT_EQ(asl.listing(), lsl.listing());
    Code asli, lsli;
    asli.generator.ASLImm(tLongLong, ar0gr0, ar1gr1, tInt, asli.num(7), 0, 0);
    lsli.generator.LSLImm(tLongLong, ar0gr0, ar1gr1, tInt, lsli.num(7), 0, 0);
    EXPECT_EQ(asli.listing(), lsli.listing());
}

TEST_F(GeneratorArithmetic, MultiplierAnalysis) {
    // digits maps a bit position to its digit, 1 or -1; a position not listed must be 0. The size
    // of the map is also the expected return value, the number of digits that are not 0.
    struct Case {
        int width;
        const char *text;
        std::map<int, int> digits;
    };
    // Runs of ones become one subtraction: 7 is 8 - 1, two digits in place of three, and 11 is 16
    // - 4 - 1. The sums are modulo 2^width, so 4294967295 in 32 bits is -1, and
    // 18446744073709551616, which is 2^64, leaves no digit in 64 bits.
    const Case cases[] = {
        {32, "3", {{0, -1}, {2, 1}}},
        {32, "7", {{0, -1}, {3, 1}}},
        {32, "10", {{1, 1}, {3, 1}}},
        {32, "11", {{0, -1}, {2, -1}, {4, 1}}},
        {32, "4294967295", {{0, -1}}},
        {32, "-1", {{0, -1}}},
        // A 64-bit multiplier with its top bit set, and one beyond the signed range.
        {64, "-3", {{0, 1}, {2, -1}}},
        {64, "18446744073709551615", {{0, -1}}},
        {64, "9223372036854775808", {{63, 1}}},
        {64, "18446744073709551616", {}},
    };
    for (const Case &c : cases) {
        std::vector<int> digits(std::size_t(c.width), 0);
        EXPECT_EQ(multiplierAnalysis(c.width, c.text, digits), int(c.digits.size())) << c.text;
        for (int k = 0; k < c.width; ++k) {
            auto it = c.digits.find(k);
            EXPECT_EQ(digits[std::size_t(k)], it == c.digits.end() ? 0 : it->second)
                << c.text << " digit " << k;
        }
    }
}

// The digits times their powers of two add up to the multiplier in the width.
TEST_F(GeneratorArithmetic, MultiplierDigitsSumToTheMultiplier) {
    std::mt19937_64 random(66);
    std::vector<uint64_t> values(std::begin(kMultipliers), std::end(kMultipliers));
    // The seed is fixed, so a failure repeats. The second random number shifts the first by up to
    // 63 bits, which spreads the values over all magnitudes instead of leaving nearly all of them
    // large.
    for (int i = 0; i < 2000; ++i)
        values.push_back(random() >> (random() % 64));
    for (uint64_t v : values) {
        for (int width : {32, 64}) {
            for (bool negative : {false, true}) {
                const uint64_t value = negative ? 0 - v : v;
                // Zero is written without a minus sign. The text can lie outside the signed range,
                // such as -18446744073709551615, which is 1 modulo 2^64.
                const std::string text =
                    negative && v != 0 ? "-" + std::to_string(v) : std::to_string(v);
                std::vector<int> digits(std::size_t(width), 0);
                const int count = multiplierAnalysis(width, text.c_str(), digits);
                uint64_t sum = 0;
                int nonZero = 0;
                for (int k = 0; k < width; ++k) {
                    const int d = digits[std::size_t(k)];
                    ASSERT_TRUE(d >= -1 && d <= 1);
                    // A digit of -1 turns into 64 one bits, and shifted by k it is -2^k modulo
                    // 2^64, so the sum can be kept unsigned. For width 32 the mask then drops the
                    // upper half.
                    sum += uint64_t(int64_t(d)) << k;
                    nonZero += d != 0;
                }
                const uint64_t mask = width == 64 ? ~0ull : 0xFFFFFFFFull;
                EXPECT_EQ(sum & mask, value & mask) << text << " width " << width;
                EXPECT_EQ(count, nonZero) << text;
            }
        }
    }
}

TEST_F(GeneratorArithmetic, MultiplicationByConstants) {
    struct Case {
        Type type;
        int64_t imm;
        Lines expected;
    };
    // 10 is built as (x * 4 + x) * 2, so the digits at positions 1 and 3 are reached with shifts
    // of 2 and 1. 7 is x * 8 - x. The largest unsigned value is -1 modulo 2^32 and becomes a
    // negation.
    const Case cases[] = {
        {tInt, 0, {"SET0 d:9 | gr0 = false noflags"}},
        {tInt, 1, {"COPYs u:10 d:9 | gr0 = gr1 set"}},
        {tInt, 8, {"SHLL c:3 u:10 d:9,25 | gr0 = gr1 << 3"}},
        {tInt,
         10,
         {"COPYs u:10 d:9 | gr0 = gr1 set", "SHLL c:2 u:9 d:9,25 | gr0 = gr0 << 2",
          "ADD u:10,9 d:9 | gr0 = gr1 + gr0 noflags", "SHLL c:1 u:9 d:9,25 | gr0 = gr0 << 1"}},
        {tInt,
         7,
         {"COPYs u:10 d:9 | gr0 = gr1 set", "SHLL c:3 u:9 d:9,25 | gr0 = gr0 << 3",
          "SUB u:9,10 d:9 | gr0 = gr0 - gr1 noflags"}},
        {tUnsigned, 0xFFFFFFFF, {"NEG u:10 d:9 | gr0 = - gr1 noflags"}},
    };
    for (const Case &c : cases) {
        Code r;
        r.generator.mulImm(c.type, gr0, gr1, r.exprs.installNumber(std::to_string(c.imm).c_str()),
                           0, 0);
        EXPECT_EQ(r.listing(), c.expected) << c.imm;
    }

    // Sixteen digits: the constant is loaded and pushed first for the routine.
    Code call(true);
    // 0x55555555 has every second bit set, so there is no run of ones to shorten, and the product
    // goes to a routine instead of a chain of shifts and additions.
    call.generator.mulImm(tInt, hc(1), hc(2), call.num(0x55555555), 0, 0);
    Lines lines = call.listing();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 15), "LDIs c:14316557");
    const Reg constant = call.operations()[0]->defReg(0);
    EXPECT_EQ(call.operations()[1]->useReg(0), constant);
    EXPECT_EQ(call.operations()[1]->useReg(1), call.chipOf(hc(2)));
    EXPECT_EQ(lines[1].substr(0, 15), "CALLlpp c:Mul32");
}

// Chains, shifts and routine calls all give the host's product, into another register and in
// place, for one- and two-word operands.
TEST_F(GeneratorArithmetic, ConstantProductsMatchTheHost) {
    std::mt19937_64 random(2026);
    std::vector<uint64_t> multipliers(std::begin(kMultipliers), std::end(kMultipliers));
    for (int i = 0; i < 60; ++i) {
        // Sums of up to four signed powers of two, then a random value.
        uint64_t v = 0;
        // Adding or subtracting a few powers of two gives multipliers with few digits, which suit
        // shift chains; a plain random value usually has many digits and suits the routine.
        // Together they exercise both ways.
        for (int j = 0; j < 4; ++j)
            v += (random() & 1 ? 1ull : ~0ull) * (1ull << (random() % 64));
        multipliers.push_back(v);
        multipliers.push_back(random());
    }
    const uint64_t operands[] = {0, 1, 0xFFFFFFFF, 0x123456789ABCDEFull, 0xFEDCBA9876543210ull};
    for (uint64_t k : multipliers) {
        for (Type type : {tInt, tUnsigned, tLongLong, tULongLong}) {
            const bool wide = type == tLongLong || type == tULongLong;
            // The multiplier is cut to the type before it is written: with k = 0xFFFFFFFF the text
            // is -1 for int and 4294967295 for the other three types.
            const std::string text = type == tInt        ? std::to_string(int32_t(uint32_t(k)))
                                     : type == tUnsigned ? std::to_string(uint32_t(k))
                                     : type == tLongLong ? std::to_string(int64_t(k))
                                                         : std::to_string(k);
            for (bool same : {false, true}) {
                Code r(true);
                const Reg dst = same ? hc(2) : hc(1);
                r.generator.mulImm(type, dst, hc(2), r.exprs.installNumber(text.c_str()), 0, 0);
                for (uint64_t x : operands) {
                    // Clearing the registers drops the stack pointer too, and the products that
                    // call a routine push their operands, so it is set again before the run.
                    r.m.regs.clear();
                    r.m.sp() = 1000;
                    if (wide)
                        r.put64(hc(2), x);
                    else
                        r.m.r(r.chipOf(hc(2))) = uint32_t(x);
                    r.go();
                    // The low 64 bits of a product are the same for signed and unsigned operands,
                    // so one unsigned host product serves both types.
                    if (wide)
                        EXPECT_EQ(r.get64(dst), x * k) << text << " * " << x << " same " << same;
                    else
                        EXPECT_EQ(r.m.r(r.chipOf(dst)), uint32_t(x) * uint32_t(k))
                            << text << " * " << x << " same " << same;
                }
            }
        }
    }
}

TEST_F(GeneratorArithmetic, DivisionByConstants) {
    Code four(true), minusFour(true), two(true);
    four.generator.divImm(tInt, hc(1), hc(2), four.num(4), 0, 0);
    minusFour.generator.divImm(tInt, hc(1), hc(2), minusFour.num(-4), 0, 0);
    two.generator.divImm(tInt, hc(1), hc(2), two.num(2), 0, 0);
    // Reduces each operation to its opcode and first constant, leaving out the registers, which
    // the table chose.
    auto shape = [](Code &r) {
        Lines out;
        for (const Operation *op : r.operations())
            out.push_back(op->details()->getOpcode() +
                          (op->numConsts() ? " " + expr2str(op->constExpr(0), r.exprs) : ""));
        return out;
    };
    // An arithmetic shift alone rounds down, so negative dividends first get a bias of 3: for -7,
    // A>> 31 gives -1, >> 30 gives 3, -7 + 3 = -4 and A>> 2 gives -1, as in C, where -7 A>> 2
    // would give -2. A divisor of -4 negates the result at the end.
    EXPECT_EQ(shape(four), (Lines{"SHR 31", "SHLR 30", "ADD", "SHR 2"}));
    EXPECT_EQ(shape(minusFour), (Lines{"SHR 31", "SHLR 30", "ADD", "SHR 2", "NEG"}));
    // For 2 the bias is a single bit and comes in through the carry: -7 + 1 = -6, and A>> 1 gives
    // -3.
    EXPECT_EQ(shape(two), (Lines{"TSTADD", "+CARRY", "SHR 1"}));
    // The bias goes into a fresh register c: c = s A>> 31, c >>= 30, c = s + c, d = c A>> 2.
    const Reg s = four.chipOf(hc(2)), d = four.chipOf(hc(1));
    const auto ops = four.operations();
    const Reg c = ops[0]->defReg(0);
    EXPECT_NE(c, s);
    EXPECT_EQ(ops[0]->useReg(0), s);
    EXPECT_EQ(ops[2]->useReg(0), s);
    EXPECT_EQ(ops[3]->useReg(0), c);
    EXPECT_EQ(ops[3]->defReg(0), d);

    Code unsignedEight, top(true), wide(true);
    unsignedEight.generator.divImm(tUnsigned, gr0, gr1, unsignedEight.num(8), 0, 0);
    EXPECT_EQ(unsignedEight.listing(), Lines{"SHLR c:3 u:10 d:9,25 | gr0 = gr1 >> 3"});
    // The divisor is 2^31, yet this quotient goes to the routine and not to a shift. It is
    // installed as text because it does not fit the int that num takes.
    top.generator.divImm(tUnsigned, hc(1), hc(2), top.exprs.installNumber("2147483648"), 0, 0);
    EXPECT_NE(top.externs().find("UDiv32"), std::string::npos);
    // The signed 64-bit quotient calls its routine even for a power of two; the two LDIs that open
    // the list load constants before the call.
    wide.generator.divImm(tLongLong, hc(1), hc(2), wide.num(4), 0, 0);
    EXPECT_NE(wide.externs().find("IDiv64"), std::string::npos);
    EXPECT_EQ(wide.listing()[0].substr(0, 4), "LDIs");
    EXPECT_EQ(wide.listing()[1].substr(0, 4), "LDIs");
}

// Every edge dividend over every divisor ±2^i gives C's quotient, rounded towards zero.
TEST_F(GeneratorArithmetic, PowerOfTwoQuotientsMatchTheHost) {
    const int32_t dividends[] = {std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::min() + 1,
                                 -1073741825,
                                 -65536,
                                 -7,
                                 -2,
                                 -1,
                                 0,
                                 1,
                                 2,
                                 7,
                                 65535,
                                 1073741825,
                                 std::numeric_limits<int32_t>::max() - 1,
                                 std::numeric_limits<int32_t>::max()};
    // 2^30 is the last power of two whose positive form fits an int32_t, so the loop stops there.
    // The divisors 1 and -1 come in at i = 0.
    for (int i = 0; i <= 30; ++i) {
        for (int sign : {1, -1}) {
            const int32_t divisor = sign * (int32_t(1) << i);
            Code r(true);
            r.generator.divImm(tInt, hc(1), hc(2), r.num(divisor), 0, 0);
            for (int32_t x : dividends) {
                if (x == std::numeric_limits<int32_t>::min() && divisor == -1)
                    continue; // no quotient in C
                r.m.regs.clear();
                r.m.r(r.chipOf(hc(2))) = uint32_t(x);
                r.go();
                EXPECT_EQ(int32_t(r.m.r(r.chipOf(hc(1)))), x / divisor) << x << " / " << divisor;
                // The source must survive, so the bias can't be added to it in place. The empty
                // call list then shows that the quotient was formed without a routine.
                EXPECT_EQ(r.m.r(r.chipOf(hc(2))), uint32_t(x)) << "source kept";
                EXPECT_TRUE(r.m.called.empty()) << divisor;
            }
        }
    }
}

TEST_F(GeneratorArithmetic, RemainderByConstants) {
    // x % 8 is x & 7, with the mask loaded straight into the target. For a divisor of 1 the mask
    // is 0, made by SET0, and the AND stays.
    generator.modImm(tUnsigned, gr0, gr1, num(8), 0, 0);
    generator.modImm(tUnsigned, gr0, gr1, num(1), 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "LDIs c:7 d:9 p0 | gr0 = 7 set",
                             "AND u:10,9 d:9 | gr0 = gr1 and gr0 noflags",
                             "SET0 d:9 | gr0 = false noflags",
                             "AND u:10,9 d:9 | gr0 = gr1 and gr0 noflags",
                         }));
    Code signedMod(true);
    // A signed remainder takes the sign of the dividend, which a mask can't give: -7 % 8 is -7,
    // but -7 & 7 is 1. Hence the routine.
    signedMod.generator.modImm(tInt, hc(1), hc(2), signedMod.num(8), 0, 0);
    EXPECT_NE(signedMod.externs().find("IMod32"), std::string::npos);

    // In place, and over 64 bits: the mask keeps the low bits of the source.
    for (Type type : {tUnsigned, tULongLong, tPointer}) {
        for (int i : {0, 3, 31}) {
            // In place the target can't hold the mask, as loading it would destroy the source
            // before the AND.
            for (bool same : {false, true}) {
                Code r(true);
                const Reg dst = same ? hc(2) : hc(1);
                r.generator.modImm(type, dst, hc(2),
                                   r.exprs.installNumber(std::to_string(1ull << i).c_str()), 0, 0);
                // With 2^3 the low word 0xCAFEF00D leaves 5, and with 2^31 it leaves 0x4AFEF00D.
                // In the 64-bit case the high word of the result must be 0, so nothing of
                // 0xDEADBEEF may remain in place.
                const uint64_t x = 0xDEADBEEFCAFEF00Dull;
                if (type == tULongLong) {
                    r.put64(hc(2), x);
                    r.go();
                    EXPECT_EQ(r.get64(dst), x % (1ull << i)) << i << " same " << same;
                    EXPECT_TRUE(r.m.called.empty());
                } else {
                    r.m.r(r.chipOf(hc(2))) = uint32_t(x);
                    r.go();
                    EXPECT_EQ(r.m.r(r.chipOf(dst)), uint32_t(x) % (1u << i))
                        << i << " same " << same;
                }
            }
        }
    }
}

TEST_F(GeneratorArithmetic, RegisterFormsCallTheirRoutines) {
    struct Case {
        InstIterator (InstGenerator::*form)(Type, Reg, Reg, Reg, Expr, unsigned) const;
        Type type;
        const char *routine;
    };
    // long and unsigned long are two-word types here and take the 64-bit routines, while long
    // double takes those of double. Just the reference to the routine is checked, since several of
    // these have no host model and could not be run.
    const Case cases[] = {
        {&InstGenerator::mul, tInt, "Mul32"},       {&InstGenerator::mul, tULong, "Mul64"},
        {&InstGenerator::mul, tFloat, "FMul"},      {&InstGenerator::mul, tLongDouble, "DMul"},
        {&InstGenerator::div, tInt, "IDiv32"},      {&InstGenerator::div, tUnsigned, "UDiv32"},
        {&InstGenerator::div, tLong, "IDiv64"},     {&InstGenerator::div, tULongLong, "UDiv64"},
        {&InstGenerator::div, tFloat, "FDiv"},      {&InstGenerator::div, tDouble, "DDiv"},
        {&InstGenerator::mod, tInt, "IMod32"},      {&InstGenerator::mod, tUnsigned, "UMod32"},
        {&InstGenerator::mod, tLongLong, "IMod64"}, {&InstGenerator::mod, tULong, "UMod64"},
    };
    for (const Case &c : cases) {
        Code r(true);
        (r.generator.*c.form)(c.type, hc(1), hc(2), hc(3), 0, 0);
        const std::string refs = r.externs();
        EXPECT_NE(refs.find(c.routine), std::string::npos) << c.routine;
    }
    // The dividend is pushed first; the signed high product takes its operands the other way.
    Code quotient;
    quotient.generator.div(tInt, gr0, gr1, gr2, 0, 0);
    EXPECT_EQ(quotient.operations()[0]->useReg(0), gr1);
    Code high;
    // Operation 0 belongs to the signed product and takes gr2 first; operation 2 belongs to the
    // unsigned one and takes gr1 first. The order does not change a product, but it is part of the
    // generated code.
    high.generator.mulHigh(tInt, gr0, gr1, gr2, 0, 0);
    high.generator.mulHigh(tUnsigned, gr0, gr1, gr2, 0, 0);
    EXPECT_EQ(high.operations()[0]->useReg(0), gr2);
    EXPECT_EQ(high.operations()[2]->useReg(0), gr1);
    EXPECT_NE(high.externs().find("Mul32HighS"), std::string::npos);
}

// Combinations no form covers end the compilation instead of leaving the target unwritten.
TEST_F(GeneratorArithmetic, UncoveredCombinationsAreInternalErrors) {
    expectInternalError([](Code &r) { r.generator.mod(tFloat, hc(1), hc(2), hc(3), 0, 0); },
                        "mod of a float");
    expectInternalError([](Code &r) { r.generator.mul(tPointer, hc(1), hc(2), hc(3), 0, 0); },
                        "mul of pointers");
    expectInternalError(
        [](Code &r) { r.generator.LSLImm(tFloat, hc(1), hc(2), tInt, r.num(3), 0, 0); },
        "shift of a float");
    expectInternalError([](Code &r) { r.generator.LSR(tDouble, hc(1), hc(2), tInt, hc(3), 0, 0); },
                        "shift of a double");
    expectInternalError([](Code &r) { r.generator.mulHigh(tLongLong, hc(1), hc(2), hc(3), 0, 0); },
                        "high product of long long");
    // A temporary needs the register table.
    Code bare;
    EXPECT_THROW(bare.generator.sub(tFloat, gr0, gr1, gr2, 0, 0), IRI::Fatal);
}

// The interpreter's carry rules agree with the first-generation emulator's scalar executor:
// addition and subtraction with and without the carry, and the shifts with the carry out and in.
TEST_F(GeneratorArithmetic, InterpreterCarryRulesMatchTheEmulator) {
    constexpr uint32_t C = 1, Z = 4, N = 8;
    ChipHarness emulator;
    // Puts one instruction at address 0, loads both operands and the carry, steps once and returns
    // GR3. The flags come back through the reference, cut to the carry, zero and negative bits
    // that are compared. The leading :: picks the emulator's Reg over the register number type of
    // this namespace.
    auto execute = [&](uint32_t instruction, uint32_t a, uint32_t x, bool carryIn,
                       uint32_t &flags) {
        emulator.put(0, {enc::skip() | instruction, 0});
        emulator.chip.setPC(0);
        emulator.reg(::Reg::GR1) = a;
        emulator.reg(::Reg::GR2) = x;
        emulator.reg(::Reg::PSW) = carryIn ? C : 0;
        emulator.chip.stepInstruction();
        flags = emulator.get(::Reg::PSW) & (C | Z | N);
        return emulator.get(::Reg::GR3);
    };
    MMF::Arena &a = arena;
    struct Case {
        const Operation *op;
        uint32_t instruction;
    };
    // Each operation stands beside the same instruction encoded for the emulator. Right shifts are
    // encoded as negative counts in six bits: 1 becomes 64 - 1 = 63 and 31 becomes 64 - 31 = 33.
    // The shifts read gr2 alone, so for them the value in gr1 has no effect.
    const Case cases[] = {
        {new (a) Add(a, gr3, gr1, gr2, false, false, 0, 0), enc::arith(6, 1, 2, 3)},
        {new (a) Add(a, gr3, gr1, gr2, false, true, 0, 0), enc::arith(7, 1, 2, 3)},
        {new (a) Sub(a, gr3, gr1, gr2, false, false, 0, 0), enc::arith(0, 1, 2, 3)},
        {new (a) Sub(a, gr3, gr1, gr2, false, true, 0, 0), enc::arith(1, 1, 2, 3)},
        {new (a) Shift(a, shiftLogicLeft, gr3, gr2, number("5"), 0, 0), enc::shift(1, 5, 2, 3)},
        {new (a) Shift(a, shiftLogicRight, gr3, gr2, number("1"), 0, 0), enc::shift(1, 63, 2, 3)},
        {new (a) Shift(a, shiftArithRight, gr3, gr2, number("31"), 0, 0), enc::shift(2, 33, 2, 3)},
        {new (a) Shift(a, shiftCarryLeft, gr3, gr2, number("1"), 0, 0), enc::shift(3, 1, 2, 3)},
        {new (a) Shift(a, shiftCarryRight, gr3, gr2, number("1"), 0, 0), enc::shift(3, 63, 2, 3)},
    };
    Machine m(table);
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678};
    int i = 0;
    for (const Case &c : cases) {
        for (uint32_t x : values) {
            for (uint32_t y : values) {
                // Operations that don't read the carry run with it set as well, which would show
                // one that takes it in by mistake.
                for (bool carry : {false, true}) {
                    uint32_t flags = 0;
                    const uint32_t expected = execute(c.instruction, x, y, carry, flags);
                    m.r(gr1) = x, m.r(gr2) = y;
                    m.carry = carry;
                    m.run({c.op});
                    EXPECT_EQ(m.r(gr3), expected) << "case " << i << " " << x << " " << y;
                    EXPECT_EQ(m.carry, (flags & C) != 0) << "case " << i << " " << x << " " << y;
                    EXPECT_EQ(m.zero, (flags & Z) != 0) << "case " << i;
                    EXPECT_EQ(m.negative, (flags & N) != 0) << "case " << i;
                }
            }
        }
        ++i;
    }
}

// Widening fills the high word in the same instruction word; narrowing keeps the low word.
TEST_F(GeneratorArithmetic, IntegerConversions) {
    // The high word follows the source type: a signed int fills it with its sign by A>> 31, an
    // unsigned one with zero. A pointer source is also zero-extended, but passes through a
    // temporary first.
    generator.convert(0, tLongLong, ar0gr0, gr1, tInt, 0, 0);
    generator.convert(0, tULongLong, ar0gr0, gr1, tUnsigned, 0, 0);
    generator.convert(0, tULongLong, ar0gr0, ar1, tPointer, 0, 0);
    generator.convert(0, tInt, gr0, ar1gr1, tLongLong, 0, 0);
    generator.convert(0, tPointer, ar0, ar1gr1, tULong, 0, 0);
    generator.convert(0, tULongLong, ar0gr0, ar1gr1, tLong, 0, 0);
    generator.convert(0, tUnsigned, gr0, gr1, tInt, 0, 0);
    generator.convert(0, tPointer, ar0, gr1, tUnsigned, 0, 0);
    EXPECT_EQ(listing(), (Lines{
                             "COPYs u:10 d:1 | ar0 = gr1 set || SHR c:31 u:10 d:9,25 | gr0 = gr1 "
                             "A>> 31",
                             "COPYs u:10 d:1 | ar0 = gr1 set || SET0 d:9,25 | gr0 = false",
                             "COPYs u:2 d:101 | error_unknown_reg = ar1 set",
                             "COPYs u:101 d:1 | ar0 = error_unknown_reg set || SET0 d:9,25 | gr0 "
                             "= false",
                             "COPYs u:2 d:9 | gr0 = ar1 set",
                             "COPYs u:2 d:1 | ar0 = ar1 set",
                             "COPYs u:2 d:1 | ar0 = ar1 set",
                             "COPYs u:10 d:9 | gr0 = gr1 set",
                             "COPYs u:10 d:9 | gr0 = gr1 set",
                             "COPYs u:10 d:1 | ar0 = gr1 set",
                         }));
    // Indices count operations, not lines: the first three conversions take 2, 2 and 3 operations,
    // so operation 7 is the copy of the fourth. Copies that narrow or change the sign carry the
    // type of the target.
    const auto ops = operations();
    EXPECT_EQ(ops[0]->getDefType(), tInt);
    EXPECT_EQ(ops[4]->getDefType(), tPointer);
    EXPECT_EQ(ops[7]->getDefType(), tInt);
    EXPECT_EQ(ops[8]->getDefType(), tPointer);
    EXPECT_EQ(ops[11]->getDefType(), tUnsigned);
    for (uint32_t v : {0u, 5u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        Code r;
        r.generator.convert(0, tLongLong, ar0gr0, gr1, tInt, 0, 0);
        r.m.r(gr1) = v;
        r.go();
        EXPECT_EQ(r.get64(ar0gr0), uint64_t(int64_t(int32_t(v)))) << v;
    }
}

TEST_F(GeneratorArithmetic, FloatingConversionsCallTheirRoutines) {
    struct Case {
        Type from, to;
        const char *routine;
    };
    // A pointer counts as an unsigned 32-bit integer in both directions, long as a 64-bit one, and
    // long double as double.
    const Case cases[] = {
        {tInt, tFloat, "ConvI32toF"},        {tPointer, tFloat, "ConvU32toF"},
        {tInt, tDouble, "ConvI32toD"},       {tUnsigned, tLongDouble, "ConvU32toD"},
        {tPointer, tDouble, "ConvU32toD"},   {tLong, tFloat, "ConvI64toF"},
        {tULongLong, tFloat, "ConvU64toF"},  {tLongLong, tDouble, "ConvI64toD"},
        {tULong, tLongDouble, "ConvU64toD"}, {tFloat, tInt, "ConvFtoI32"},
        {tFloat, tUnsigned, "ConvFtoU32"},   {tFloat, tLong, "ConvFtoI64"},
        {tFloat, tULongLong, "ConvFtoU64"},  {tFloat, tPointer, "ConvFtoU32"},
        {tDouble, tInt, "ConvDtoI32"},       {tLongDouble, tUnsigned, "ConvDtoU32"},
        {tDouble, tLongLong, "ConvDtoI64"},  {tDouble, tULong, "ConvDtoU64"},
        {tDouble, tFloat, "ConvDtoF"},       {tDouble, tPointer, "ConvDtoU32"},
    };
    auto wide = [](Type t) { return (t >= tLong && t <= tULongLong) || t == tDouble || t == 9; };
    for (const Case &c : cases) {
        Code r(true);
        r.generator.convert(0, c.to, wide(c.to) ? hc(1) : hc(2), wide(c.from) ? hc(3) : hc(4),
                            c.from, 0, 0);
        const std::string refs = r.externs();
        EXPECT_NE(refs.find(std::string(c.routine) + " "), std::string::npos)
            << c.from << " to " << c.to << ": " << refs;
    }
    // The float goes in both argument words; a pointer result is copied out of the routine's.
    Code toDouble;
    toDouble.generator.convert(0, tDouble, ar0gr0, gr1, tFloat, 0, 0);
    const auto ops = toDouble.operations();
    ASSERT_GE(ops.size(), 5u);
    EXPECT_EQ(ops[2]->useReg(0), gr1);
    EXPECT_EQ(ops[3]->useReg(0), gr1);
    EXPECT_EQ(toDouble.listing()[4], "CALLl c:ConvFtoD u:8 d:8 | call ConvFtoD");
    Code toPointer;
    toPointer.generator.convert(0, tPointer, ar0, ar1gr1, tDouble, 0, 0);
    Lines lines = toPointer.listing();
    EXPECT_EQ(lines.back(), "COPYs u:101 d:1 | ar0 = error_unknown_reg set");
    EXPECT_EQ(toPointer.operations().back()->getDefType(), tPointer);
    // Copies to their own kind.
    Code same;
    same.generator.convert(0, tFloat, gr0, gr1, tFloat, 0, 0);
    same.generator.convert(0, tLongDouble, ar0gr0, ar1gr1, tDouble, 0, 0);
    EXPECT_EQ(same.listing(),
              (Lines{"COPYs u:10 d:9 | gr0 = gr1 set", "COPYs u:2 d:1 | ar0 = ar1 set",
                     "COPYs u:10 d:9 | gr0 = gr1 set"}));
}

// A field's bits sit at the bottom of the value: the value is cut to the field's width, however
// far up the field lies in its word.
TEST_F(GeneratorArithmetic, BitFieldConversions) {
    // The fields, installed in the same order into each generation's own processor.
    auto fields = [](Generated &g) {
        MemorySpecTable &specs = *g.chip.getMemorySpecTable();
        specs.installSpec(MemorySpec(1, 5, 3, true, false, false, 0));
        specs.installSpec(MemorySpec(1, 5, 3, false, false, false, 0));
        specs.installSpec(MemorySpec(2, 40, 8, true, false, false, 0));
    };
    // These rely on the order of installation: the first spec gets number 1, while 0, as other
    // calls in these tests pass it, stands for no field.
    const Spec signed5 = 1, unsigned5 = 2, signed40 = 3;
    fields(*this);
    // Both shifts are 32 - 5 = 27. The field's offset of 3 plays no part, unlike in a load from
    // memory, where the first shift would be 24.
    generator.convert(signed5, tInt, gr0, gr1, tInt, 0, 0);
    EXPECT_EQ(listing(),
              (Lines{"COPYs u:10 d:9 | gr0 = gr1 set", "SHLL c:27 u:9 d:9,25 | gr0 = gr0 << 27",
                     "SHR c:27 u:9 d:9,25 | gr0 = gr0 A>> 27"}));
    struct Case {
        Spec spec;
        uint32_t in, out;
    };
    // 20 is 10100 in five bits, so as a signed field it is -12, or 0xFFFFFFF4; 15 has bit 4 clear
    // and stays. 0x3F4 has bits above the field, which are cut off to leave 0x14.
    const Case cases[] = {{signed5, 20, 0xFFFFFFF4u},
                          {signed5, 0x0F, 0x0F},
                          {unsigned5, 20, 20},
                          {unsigned5, 0x3F4, 0x14}};
    for (const Case &c : cases) {
        Code r;
        fields(r);
        r.generator.convert(c.spec, tInt, gr0, gr1, tInt, 0, 0);
        r.m.r(gr1) = c.in;
        r.go();
        EXPECT_EQ(r.m.r(gr0), c.out) << c.in;
    }
    Code wide;
    fields(wide);
    wide.generator.convert(signed40, tLongLong, ar0gr0, ar1gr1, tULongLong, 0, 0);
    // The low 40 bits are all ones, so the sign in bit 39 is set and the result is -1; the zeros
    // in bits 48 to 54 must be overwritten by the extension.
    wide.put64(ar1gr1, 0xFF80FFFFFFFFFFFFull);
    wide.go();
    EXPECT_EQ(wide.get64(ar0gr0), 0xFFFFFFFFFFFFFFFFull);
    // No conversion from type 0, but the cut; the second spec of convertSpec changes nothing.
    Code none, plain, spec;
    for (Generated *g : {&none, &plain, &spec})
        fields(*g);
    // Source type 0 gives no copy, so the shifts work on what gr0 already holds and gr1 isn't
    // read.
    none.generator.convert(unsigned5, tInt, gr0, gr1, 0, 0, 0);
    EXPECT_EQ(none.listing(), (Lines{"SHLL c:27 u:9 d:9,25 | gr0 = gr0 << 27",
                                     "SHLR c:27 u:9 d:9,25 | gr0 = gr0 >> 27"}));
    plain.generator.convert(signed5, tLongLong, ar0gr0, gr1, tInt, 0, 0);
    spec.generator.convertSpec(signed5, tLongLong, ar0gr0, gr1, tInt, unsigned5, 0, 0);
    EXPECT_EQ(plain.listing(), spec.listing());
}

} // namespace
} // namespace QOR::ICI::KV::Testing
