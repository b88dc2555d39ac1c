// Tests of the run-time libraries: each helper called through its call sequence on the emulator
// against the host's arithmetic at edge and seeded random operands, and the start-up.
#include "compiler/hcg/RuntimeContract.h"
#include "outside/rtlib/tests/RtlibHarness.h"
#include "testing/Process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>

namespace {

using rtlib::Form;
using rtlib::HelperCall;

// Checks the assembly run-time library by executing it on the emulator and comparing what it
// leaves behind with values worked out on the host. The arithmetic tests walk a table that pairs a
// helper's name with a host function, build one HelperCall per helper and feed it operand lists
// that start with edge values; floating-point values travel as bit patterns. The other emulator
// tests assemble whole small programs, which log to fixed addresses from 0x9000 on, and read that
// memory once the run has ended. A few tests also need the installed tools under the KORVANE
// directory or read the library's sources as text.
const uint32_t kEdges32[] = {
    0,      1,  2,  3,  0x7fffffff, 0x80000000, 0x80000001, 0xffffffff, 0xfffffffe, 0x10000,
    0xffff, 31, 32, 33, 63,         64,         65,         0x12345678, 0xdeadbeef, 0x40000000};

// Edge words and seeded random ones, `count` in all.
std::vector<uint32_t> operands32(size_t count, uint32_t seed) {
    // The 20 edge words come first and are never cut, so a count below 20 still returns all of
    // them, and index 20 is the first random word.
    std::vector<uint32_t> v(std::begin(kEdges32), std::end(kEdges32));
    // The generator's output follows from the seed alone, so a failing operand turns up again in
    // the next run.
    std::mt19937 random(seed);
    while (v.size() < count) {
        uint32_t x = random();
        // Plain random words are nearly all large. A quarter are shifted down to reach small
        // values, and a quarter are shifted and negated, so 5 becomes 0xfffffffb; the rest stay as
        // drawn.
        switch (random() % 4) {
        case 0:
            x >>= random() % 32;
            break;
        case 1:
            x = uint32_t(-int32_t(x >> (random() % 32)));
            break;
        default:
            break;
        }
        v.push_back(x);
    }
    return v;
}

// Eight digits with leading zeros; comparing these texts instead of the numbers makes a failure
// print both sides in hexadecimal.
std::string hex(uint32_t x) {
    char text[16];
    snprintf(text, sizeof text, "%08x", x);
    return text;
}

// ---- start-up ----

TEST(Startup, BssClearedInitBeforeMainDestructorsAfterResultInGr0) {
    // The log at 0x9000: each step writes its number. main registers two destructor nodes.
    const std::string text = R"(
global __main : label;
global __initCalls : label;
extern __addDtor : label;
nobits ".stack"
	global __stackStart : word[64];
end ".stack";
data ".data"
	global __bssStart : word[3] = (5, 6, 7);
	global __bssEnd : word[1] = (9);
	local obj1 : word[1] = (11);
	local obj2 : word[1] = (22);
	local array : word[6] = (31, 0, 32, 0, 33, 0);
	local node1 : word[3] = (obj1, dtor1, 0);
	local node2 : word[6] = (0, dtor2, 0, array, 3, 2);
end ".data";
begin ".text"
<__initCalls>
	call init1;
	return;
<init1>
	gr7 = 1 set;
	[ar3++] = gr7;
	return;
<__main>
	gr7 = 2 set;
	[ar3++] = gr7;
	ar5 = node1 set;
	push ar5;
	push ar5;
	call __addDtor;
	ar7 -= 2;
	ar5 = node2 set;
	push ar5;
	push ar5;
	call __addDtor;
	ar7 -= 2;
	gr7 = -7 set;
	return;
// Each destructor logs its object's first word.
<dtor1>
<dtor2>
	ar5 = ar7 - 3;
	ar5 = [ar5];
	gr7 = [ar5];
	[ar3++] = gr7;
	return;
end ".text";
INCLUDE "start.asm"
)";
    // The program supplies what start.asm expects from a linked unit: main, the list of
    // initialisers, a stack and the bounds of the bss.
    rtlib::Machine m(text);
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    const uint32_t entry = m.image.address.at("_start");
    m.chip.setPC(entry);
    // ar3 is the log pointer of all the steps. Nothing in the program sets it, so the order of the
    // log rests on ar3 surviving from here through the start-up code.
    m.setAr(3, 0x9000);
    // This value has nothing to do with the 64 words at __stackStart, so the program cannot lean
    // on a stack prepared by the test.
    m.setAr(7, 0xfdcdcdcc);
    // The start-up is expected to come to rest six words after its entry; runTo gives an empty
    // text when the PC gets there, and otherwise a fault or the place where it was stuck.
    ASSERT_EQ(m.runTo(entry + 6), "");
    ASSERT_EQ(m.chip.getPC(), entry + 6);
    // main returns -7 in gr7; the start-up has to move it to gr0.
    EXPECT_EQ(m.gr(0), uint32_t(-7));
    // init, main, the array's elements last first (node2 came last), then obj1.
    EXPECT_EQ(m.ar(3), 0x9006u);
    // node2 has 0 as its object and describes an array instead: its address, 3 elements, 2 words
    // each. Its destructor therefore sees array + 4, + 2 and + 0, whose first words are 33, 32 and
    // 31.
    const uint32_t log[] = {1, 2, 33, 32, 31, 11};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.chip.readWord(0x9000 + i), log[i]) << i;
    // The bss was cleared, the word after it kept.
    const uint32_t bss = m.image.address.at("__bssStart");
    // These words are in a data section with the values 5, 6 and 7 on purpose: assembleImage loads
    // a real bss section as zeros, so a missing clear would go unnoticed there.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m.chip.readWord(bss + i), 0u);
    EXPECT_EQ(m.chip.readWord(bss + 3), 9u);
}

// A hand-written program built by kvcc against the installed kvcrt.lib and run by kvrun: its
// exit code is main's result, computed by a helper pulled from the library.
TEST(Startup, KvccLinksAHandWrittenProgramThatKvrunRuns) {
    // Without the installed tools the test fails; it does not skip.
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    kvtest::ScratchDir dir("rtlib");
    // The two pushes after the delayed call run before the helper starts, so they pass its
    // arguments. IDiv32 takes them off the stack itself and leaves the quotient in gr7, where
    // main's result is expected, so main can return at once.
    std::ofstream(dir / "h.asm") << R"(global __main : label;
extern IDiv32 : label;
begin ".text"
<__main>
	gr0 = -100 set;
	gr1 = 7 set;
	delayed call IDiv32;
	push gr0;
	push gr1;
	return;
end ".text";
)";
    kvtest::RunOptions options;
    options.dir = dir.path();
    options.env = {std::string("PATH=") + kit + "/bin:/usr/bin:/bin"};
    const kvtest::Outcome built = kvtest::shell("kvcc -2103 -oh.abs h.asm kvcrt.lib", options);
    ASSERT_EQ(built.exit, 0) << built.out << built.err;
    const kvtest::Outcome ran = kvtest::shell("kvrun h.abs", options);
    // -100 / 7 truncates toward zero to -14, and an exit status keeps the low 8 bits: 256 - 14 =
    // 242.
    EXPECT_EQ(ran.exit, 242); // -14 as an exit status
    EXPECT_EQ(ran.out, "h.abs: : WARNING: return -14 = 0xfffffff2\n");
    // The second generation's library links the same program.
    const kvtest::Outcome second = kvtest::shell("kvcc -2105 -oh25.abs h.asm kvcrt25.lib", options);
    EXPECT_EQ(second.exit, 0) << second.out << second.err;
}

// ---- shifts ----

TEST(Shifts, ThirtyTwoBit) {
    struct Case {
        const char *name;
        std::function<uint32_t(uint32_t, uint32_t)> host;
    };
    // C++ leaves a shift by the full width or more undefined, so the host functions spell out what
    // the helpers give: zero, or copies of the sign. ARShift32 of 0x80000000 by 100 is taken as a
    // shift by 31 and gives 0xffffffff.
    const Case cases[] = {
        {"LShift32", [](uint32_t x, uint32_t n) { return n >= 32 ? 0 : x << n; }},
        {"RShift32", [](uint32_t x, uint32_t n) { return n >= 32 ? 0 : x >> n; }},
        {"ARShift32",
         [](uint32_t x, uint32_t n) { return uint32_t(int32_t(x) >> (n >= 32 ? 31 : n)); }},
    };
    const std::vector<uint32_t> values = operands32(60, 1);
    for (const Case &c : cases) {
        // Built once per helper, because this assembles the source for two machines; the calls
        // that follow share them, and the argument and checked registers are set afresh for each
        // call.
        HelperCall call(Form::Call21, c.name, "shift.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        // The counts lie on both sides of 16 and 32. 0xffffffff shows that the count is taken
        // whole and unsigned: cut to 5 bits it would act as 31 and turn RShift32 of 0xffffffff
        // into 1 where 0 is wanted.
        for (uint32_t x : values)
            for (uint32_t n : {0u, 1u, 5u, 16u, 17u, 31u, 32u, 33u, 100u, 0xffffffffu})
                EXPECT_EQ(call({x, n}, c.name)[0], c.host(x, n))
                    << c.name << " " << hex(x) << " " << n;
    }
}

// The value travels as two words, low word first, with the count as the third word, which the
// Call32 form hands over in gr7 and not on the stack.
TEST(Shifts, SixtyFourBit) {
    struct Case {
        const char *name;
        std::function<uint64_t(uint64_t, uint32_t)> host;
    };
    // As in the 32-bit test, counts from 64 on are spelled out to keep the host's own shift
    // defined.
    const Case cases[] = {
        {"LShift64", [](uint64_t x, uint32_t n) { return n >= 64 ? 0 : x << n; }},
        {"RShift64", [](uint64_t x, uint32_t n) { return n >= 64 ? 0 : x >> n; }},
        {"ARShift64",
         [](uint64_t x, uint32_t n) { return uint64_t(int64_t(x) >> (n >= 64 ? 63 : n)); }},
    };
    const std::vector<uint32_t> words = operands32(24, 2);
    for (const Case &c : cases) {
        HelperCall call(Form::Call32, c.name, "shift.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        // The high words are 0, 1, 0x7fffffff, 0x80000000, 0xffffffff and one random word, which
        // covers both signs. A count of 0x80000000 has zero low bits, so a helper that looked at
        // these alone would return the value unshifted.
        for (uint32_t lo : words)
            for (uint32_t hi : {words[0], words[1], words[4], words[5], words[7], words[20]})
                for (uint32_t n : {0u, 1u, 7u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 0x80000000u}) {
                    // Joins the words as the helper sees them. With hi = 1 and lo = 0, a left
                    // shift by 31 gives 0x8000000000000000, so got[0] must be 0 and got[1]
                    // 0x80000000.
                    const uint64_t x = uint64_t(hi) << 32 | lo, want = c.host(x, n);
                    const std::vector<uint32_t> got = call({lo, hi, n}, c.name);
                    EXPECT_EQ(got[0], uint32_t(want))
                        << c.name << " " << hex(hi) << hex(lo) << " " << n;
                    EXPECT_EQ(got[1], uint32_t(want >> 32))
                        << c.name << " " << hex(hi) << hex(lo) << " " << n;
                }
    }
}

// ---- multiplication, division, remainder ----

// The C results the helpers give, including the documented choices for a zero divisor and the
// most negative number divided by -1.
uint32_t udiv(uint32_t a, uint32_t b) { return b ? a / b : 0xffffffff; }
// With a zero divisor the quotient is all ones and the remainder is the dividend, as in udiv(7, 0)
// = 0xffffffff and umod(7, 0) = 7.
uint32_t umod(uint32_t a, uint32_t b) { return b ? a % b : a; }
// The quotient truncates toward zero, so -7 / 2 is -3. A zero divisor gives 1 for a negative
// dividend and -1 for any other, zero included.
uint32_t idiv(uint32_t a, uint32_t b) {
    const int32_t x = int32_t(a), y = int32_t(b);
    if (y == 0)
        return x < 0 ? 1 : 0xffffffff;
    // The true quotient 2^31 does not fit in 32 bits, and the host's division would be undefined;
    // the expected result is the dividend itself.
    if (x == INT32_MIN && y == -1)
        return a;
    return uint32_t(x / y);
}
// The remainder takes the sign of the dividend: -7 and 2 give -1, which is 0xffffffff as a word.
uint32_t imod(uint32_t a, uint32_t b) {
    const int32_t x = int32_t(a), y = int32_t(b);
    if (y == 0)
        return a;
    // Handled apart because the host's % is undefined here too, although the mathematical
    // remainder is simply 0.
    if (x == INT32_MIN && y == -1)
        return 0;
    return uint32_t(x % y);
}

// The products and quotients of one source file, each run over all 45 x 45 operand pairs. The edge
// words bring in zero divisors and 0x80000000 with 0xffffffff, so the special cases of idiv and
// imod are reached.
TEST(MulDiv, ThirtyTwoBit) {
    struct Case {
        const char *name;
        uint32_t (*host)(uint32_t, uint32_t);
    };
    const Case cases[] = {
        {"Mul32", [](uint32_t a, uint32_t b) { return a * b; }},
        {"Mul32HighU", [](uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) * b) >> 32); }},
        {"Mul32HighS",
         [](uint32_t a, uint32_t b) {
             // Both factors are widened with their sign, which is what sets this apart from
             // Mul32HighU: for 0xffffffff times itself the signed product is 1 with high word 0,
             // while the unsigned high word is 0xfffffffe.
             return uint32_t(uint64_t(int64_t(int32_t(a)) * int32_t(b)) >> 32);
         }},
        {"UDiv32", udiv},
        {"UMod32", umod},
        {"IDiv32", idiv},
        {"IMod32", imod},
    };
    const std::vector<uint32_t> values = operands32(45, 3);
    for (const Case &c : cases) {
        HelperCall call(Form::Call21, c.name, "muldiv32.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        for (uint32_t a : values)
            for (uint32_t b : values)
                EXPECT_EQ(call({a, b}, c.name)[0], c.host(a, b))
                    << c.name << " " << hex(a) << " " << hex(b);
    }
}

// The fixed values include 0xffffffff and 0x100000000, the two sides of the word boundary, where a
// carry or borrow lost between the halves would show.
std::vector<uint64_t> operands64(size_t count, uint32_t seed) {
    std::vector<uint64_t> v = {0,
                               1,
                               2,
                               3,
                               0xffffffffffffffffull,
                               0x8000000000000000ull,
                               0x7fffffffffffffffull,
                               0x8000000000000001ull,
                               0xffffffffull,
                               0x100000000ull,
                               0xfffffffffffffffeull,
                               0x00000000deadbeefull,
                               0x123456789abcdef0ull};
    std::mt19937_64 random(seed);
    while (v.size() < count) {
        uint64_t x = random();
        // The same mix as in operands32, with shifts of up to 63 so that many values fit in the
        // low word alone.
        switch (random() % 4) {
        case 0:
            x >>= random() % 64;
            break;
        case 1:
            x = uint64_t(-int64_t(x >> (random() % 64)));
            break;
        default:
            break;
        }
        v.push_back(x);
    }
    return v;
}

// Follows idiv at twice the width: 1 or all ones for a zero divisor, and the dividend itself for
// the most negative number divided by -1.
uint64_t idiv64(uint64_t a, uint64_t b) {
    const int64_t x = int64_t(a), y = int64_t(b);
    if (y == 0)
        return x < 0 ? 1 : ~0ull;
    if (x == INT64_MIN && y == -1)
        return a;
    return uint64_t(x / y);
}
// Checks the two special pairs before using %, since the host's operator is undefined for both.
uint64_t imod64(uint64_t a, uint64_t b) {
    const int64_t x = int64_t(a), y = int64_t(b);
    if (y == 0)
        return a;
    if (x == INT64_MIN && y == -1)
        return 0;
    return uint64_t(x % y);
}

// Takes the same path as the 32-bit test with four argument words and two result words, over 40 x
// 40 pairs for each helper.
TEST(MulDiv, SixtyFourBit) {
    struct Case {
        const char *name;
        uint64_t (*host)(uint64_t, uint64_t);
    };
    const Case cases[] = {
        {"Mul64", [](uint64_t a, uint64_t b) { return a * b; }},
        {"UDiv64", [](uint64_t a, uint64_t b) -> uint64_t { return b ? a / b : ~0ull; }},
        {"UMod64", [](uint64_t a, uint64_t b) -> uint64_t { return b ? a % b : a; }},
        {"IDiv64", idiv64},
        {"IMod64", imod64},
    };
    const std::vector<uint64_t> values = operands64(40, 4);
    for (const Case &c : cases) {
        HelperCall call(Form::Call42, c.name, "muldiv64.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        for (uint64_t a : values)
            for (uint64_t b : values) {
                const uint64_t want = c.host(a, b);
                // Words are passed low before high, first operand before second: 0x100000000 and 3
                // become 0, 1, 3, 0.
                const std::vector<uint32_t> got =
                    call({uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)}, c.name);
                EXPECT_EQ(uint64_t(got[1]) << 32 | got[0], want)
                    << c.name << " " << hex(uint32_t(a >> 32)) << hex(uint32_t(a)) << " "
                    << hex(uint32_t(b >> 32)) << hex(uint32_t(b));
            }
    }
}

// ---- floating point ----

uint32_t bits(float f) {
    // Copies the pattern and does not convert the value: bits(1.0f) is 0x3f800000, where a cast
    // would give 1.
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float single(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}
double dbl(uint64_t b) {
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}
// With the sign masked off, a NaN is whatever lies above infinity: 0x7f800000 is infinity and
// 0x7f800001 already a NaN.
bool isNaN32(uint32_t b) { return (b & 0x7fffffff) > 0x7f800000; }
bool isNaN64(uint64_t b) { return (b & 0x7fffffffffffffffull) > 0x7ff0000000000000ull; }

// Edge floats (zeros, ones, subnormal and normal limits, infinities, NaNs, ties) and random bit
// patterns, half of them of nearby exponents so that sums and quotients cancel and round.
std::vector<uint32_t> operandsF(size_t count, uint32_t seed) {
    // Chosen for the places where rounding and ranges change: 0x007fffff and 0x00800000 are the
    // largest subnormal and the smallest normal, 0x33800000 is 2^-24, which added to 1 is an exact
    // tie and rounds back to 1, and 0x4f000000, 0x4f800000 and 0x5f000000 are 2^31, 2^32 and 2^63,
    // the limits of the integer conversions.
    std::vector<uint32_t> v = {0,          0x80000000, 0x3f800000, 0xbf800000, 0x00000001,
                               0x80000001, 0x007fffff, 0x00800000, 0x7f7fffff, 0xff7fffff,
                               0x7f800000, 0xff800000, 0x7fc00000, 0x7fa00001, 0xffc00123,
                               0x3f000000, 0x3fc00000, 0x40000000, 0x40400000, 0x4b800001,
                               0x33800000, 0x34000000, 0x00400000, 0x3f7fffff, 0x4f000000,
                               0xcf000000, 0x5f000000, 0x4f800000, 0x1f800000, 0x00000003};
    std::mt19937 random(seed);
    while (v.size() < count) {
        uint32_t x = random();
        // Keeps the sign and fraction and sets the exponent field to 120 to 135, that is,
        // magnitudes from 2^-7 to just under 2^9. Fully random exponents lie mostly so far apart
        // that a sum returns its larger operand.
        if (random() % 2)
            x = (x & 0x807fffff) | ((120 + random() % 16) << 23);
        v.push_back(x);
    }
    return v;
}
std::vector<uint64_t> operandsD(size_t count, uint32_t seed) {
    // The double counterparts, and some values for narrowing: 0x41efffffffe00000 is 2^32 - 1,
    // 0x47efffffe0000000 the largest float, 0x36a0000000000000 the smallest subnormal float, and
    // 0x380fffffffffffff lies just below the smallest normal float and rounds up to it.
    std::vector<uint64_t> v = {0,
                               0x8000000000000000ull,
                               0x3ff0000000000000ull,
                               0xbff0000000000000ull,
                               1,
                               0x8000000000000001ull,
                               0x000fffffffffffffull,
                               0x0010000000000000ull,
                               0x7fefffffffffffffull,
                               0xffefffffffffffffull,
                               0x7ff0000000000000ull,
                               0xfff0000000000000ull,
                               0x7ff8000000000000ull,
                               0x7ff4000000000001ull,
                               0xfff8000000012345ull,
                               0x3fe0000000000000ull,
                               0x3ff8000000000000ull,
                               0x4000000000000000ull,
                               0x4340000000000001ull,
                               0x3ca0000000000000ull,
                               0x0008000000000000ull,
                               0x3fefffffffffffffull,
                               0x43e0000000000000ull,
                               0xc3e0000000000000ull,
                               0x41e0000000000000ull,
                               0xc1e0000000000000ull,
                               0x41efffffffe00000ull,
                               0x47efffffe0000000ull,
                               0x380fffffffffffffull,
                               0x36a0000000000000ull};
    std::mt19937_64 random(seed);
    while (v.size() < count) {
        uint64_t x = random();
        // Exponent fields 1016 to 1031 give the same range as in operandsF, 2^-7 to just under
        // 2^9.
        if (random() % 2)
            x = (x & 0x800fffffffffffffull) | ((1016 + random() % 16) << 52);
        v.push_back(x);
    }
    return v;
}

// A float result against the host's: bit for bit, NaN as NaN.
void expectF(uint32_t got, uint32_t want, const std::string &what) {
    // Which NaN the host produces depends on its processor, so any NaN is accepted here;
    // NaNResults checks exact patterns. Everything else must match in all bits, which also tells
    // -0 from +0.
    if (isNaN32(want))
        EXPECT_TRUE(isNaN32(got)) << what << " gave " << hex(got);
    else
        EXPECT_EQ(hex(got), hex(want)) << what;
}
// The same rule for doubles, with the two words printed high word first.
void expectD(uint64_t got, uint64_t want, const std::string &what) {
    if (isNaN64(want))
        EXPECT_TRUE(isNaN64(got)) << what << " gave " << hex(uint32_t(got >> 32))
                                  << hex(uint32_t(got));
    else
        EXPECT_EQ(hex(uint32_t(got >> 32)) + hex(uint32_t(got)),
                  hex(uint32_t(want >> 32)) + hex(uint32_t(want)))
            << what;
}
std::string hexD(uint64_t x) { return hex(uint32_t(x >> 32)) + hex(uint32_t(x)); }

// The host's own float arithmetic is the reference, so the test takes for granted that the host
// rounds to nearest even, keeps subnormals and evaluates float expressions in float precision.
TEST(Float, SingleArithmetic) {
    struct Case {
        const char *name;
        float (*host)(float, float);
    };
    const Case cases[] = {
        {"FAdd", [](float a, float b) { return a + b; }},
        {"FMul", [](float a, float b) { return a * b; }},
        {"FDiv", [](float a, float b) { return a / b; }},
    };
    const std::vector<uint32_t> values = operandsF(56, 5);
    for (const Case &c : cases) {
        // The sources of the integer helpers are included as well: a name left undefined makes
        // assembleImage fail, and ok() would then stop the test.
        HelperCall call(Form::Call21, c.name, "float.asm muldiv32.asm muldiv64.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        for (uint32_t a : values)
            for (uint32_t b : values)
                expectF(call({a, b}, c.name)[0], bits(c.host(single(a), single(b))),
                        std::string(c.name) + " " + hex(a) + " " + hex(b));
    }
}

// Runs 50 x 50 pairs for each helper. Arguments and results are split into words low first, so the
// sign and exponent sit in the second word of each operand.
TEST(Float, DoubleArithmetic) {
    struct Case {
        const char *name;
        double (*host)(double, double);
    };
    const Case cases[] = {
        {"DAdd", [](double a, double b) { return a + b; }},
        {"DMul", [](double a, double b) { return a * b; }},
        {"DDiv", [](double a, double b) { return a / b; }},
    };
    const std::vector<uint64_t> values = operandsD(50, 6);
    for (const Case &c : cases) {
        HelperCall call(Form::Call42, c.name, "float.asm muldiv32.asm muldiv64.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        for (uint64_t a : values)
            for (uint64_t b : values) {
                const std::vector<uint32_t> got =
                    call({uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)}, c.name);
                expectD(uint64_t(got[1]) << 32 | got[0], bits(c.host(dbl(a), dbl(b))),
                        std::string(c.name) + " " + hexD(a) + " " + hexD(b));
            }
    }
}

// NaN operands come back quieted with their payload; invalid operations give the default NaN.
TEST(Float, NaNResults) {
    HelperCall fadd(Form::Call21, "FAdd", "float.asm muldiv32.asm muldiv64.asm");
    ASSERT_TRUE(fadd.ok()) << fadd.errors();
    // A signalling NaN has the top fraction bit clear. Setting it, 0x00400000, turns 0x7f800001
    // into 0x7fc00001 and keeps the payload 1.
    EXPECT_EQ(hex(fadd({0x7f800001, 0x3f800000}, "FAdd")[0]), "7fc00001");
    // The NaN is the second operand here and negative: the sign stays and 0xffa00002 becomes
    // 0xffe00002.
    EXPECT_EQ(hex(fadd({0x3f800000, 0xffa00002}, "FAdd")[0]), "ffe00002");
    // Infinity minus infinity has no NaN operand to pass on, so the default NaN comes back, with a
    // clear sign and payload 0.
    EXPECT_EQ(hex(fadd({0x7f800000, 0xff800000}, "FAdd")[0]), "7fc00000");
    HelperCall dmul(Form::Call42, "DMul", "float.asm muldiv32.asm muldiv64.asm");
    // Zero times infinity is invalid too; index 1 is the high word, which holds the sign, the
    // exponent and the quiet bit.
    EXPECT_EQ(dmul({0, 0, 0, 0x7ff00000}, "DMul")[1], 0x7ff80000u);
    // The quiet bit of a double is 0x00080000 in the high word, so a signalling NaN with payload 5
    // in the low word comes back as 0x7ff80000 and 5.
    const std::vector<uint32_t> q = dmul({5, 0x7ff00000, 0, 0x3ff00000}, "DMul");
    EXPECT_EQ(hexD(uint64_t(q[1]) << 32 | q[0]), "7ff8000000000005");
}

// Unordered is tested first, because with a NaN both less and equal are false. Its result 1 is the
// same as for greater, so a caller that tests for below zero or for zero gets false for a NaN.
int threeWay(bool unordered, bool less, bool equal) {
    return unordered ? 1 : less ? -1 : equal ? 0 : 1;
}

// The Prim forms differ from the arithmetic ones in who cleans up: the caller stores the
// arguments, calls, and then drops them itself, which the harness's stack check confirms.
TEST(Float, Comparisons) {
    const std::vector<uint32_t> fs = operandsF(50, 7);
    HelperCall fcmp(Form::Call21Prim, "FCmp", "float.asm muldiv32.asm muldiv64.asm");
    ASSERT_TRUE(fcmp.ok()) << fcmp.errors();
    for (uint32_t a : fs)
        for (uint32_t b : fs) {
            // Comparing values and not patterns makes +0 and -0 equal, so a helper that compared
            // the words directly would fail on that pair.
            const float x = single(a), y = single(b);
            EXPECT_EQ(int32_t(fcmp({a, b}, "FCmp")[0]),
                      threeWay(std::isnan(x) || std::isnan(y), x < y, x == y))
                << hex(a) << " " << hex(b);
        }
    const std::vector<uint64_t> ds = operandsD(45, 8);
    HelperCall dcmp(Form::Call41Prim, "DCmp", "float.asm muldiv32.asm muldiv64.asm");
    ASSERT_TRUE(dcmp.ok()) << dcmp.errors();
    for (uint64_t a : ds)
        for (uint64_t b : ds) {
            const double x = dbl(a), y = dbl(b);
            EXPECT_EQ(int32_t(dcmp({uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)},
                                   "DCmp")[0]),
                      threeWay(std::isnan(x) || std::isnan(y), x < y, x == y))
                << hexD(a) << " " << hexD(b);
        }
}

// The host's conversions with the saturation the helpers document (NaN gives 0).
template <typename I, typename F> I saturate(F x) {
    // NaN comes first, since it would pass both range checks below and the final cast of a NaN is
    // undefined.
    if (std::isnan(x))
        return 0;
    // For an unsigned type the minimum is 0, so every negative input ends here: -1.5 gives 0.
    if (x <= F(std::numeric_limits<I>::min()))
        return std::numeric_limits<I>::min();
    // The maximum may round up when converted: 2^31 - 1 becomes 2^31 as a float. The comparison
    // with >= still works, because the next float below is 2147483520, so whatever reaches the
    // cast fits the type.
    if (x >= F(std::numeric_limits<I>::max()))
        return std::numeric_limits<I>::max();
    return I(x);
}

// Goes through the conversions in four groups by source type. The helpers of a group stay alive
// together, each with its own pair of machines, so one pass over the operands serves them all.
TEST(Float, Conversions) {
    const std::vector<uint32_t> fs = operandsF(300, 9);
    const std::vector<uint64_t> ds = operandsD(300, 10);
    std::vector<uint32_t> ints = operands32(300, 11);
    const std::vector<uint64_t> longs = operands64(300, 12);
    const std::string src = "float.asm muldiv32.asm muldiv64.asm";
    {
        HelperCall i2f(Form::Call11, "ConvI32toF", src), u2f(Form::Call11, "ConvU32toF", src);
        // A one-word argument goes in gr7, but a two-word result comes back on the stack: the
        // helper leaves the stack two words higher, and the caller fetches both and drops them.
        HelperCall i2d(Form::Call12, "ConvI32toD", src), u2d(Form::Call12, "ConvU32toD", src);
        for (uint32_t x : ints) {
            // The same word is read as signed and as unsigned: 0xffffffff must give -1.0,
            // 0xbf800000, here, and 2^32, 0x4f800000, from ConvU32toF, where 4294967295 rounds up.
            expectF(i2f({x}, "ConvI32toF")[0], bits(float(int32_t(x))), "ConvI32toF " + hex(x));
            expectF(u2f({x}, "ConvU32toF")[0], bits(float(x)), "ConvU32toF " + hex(x));
            // A double holds any 32-bit integer exactly, so these two conversions involve no
            // rounding.
            std::vector<uint32_t> d = i2d({x}, "ConvI32toD");
            expectD(uint64_t(d[1]) << 32 | d[0], bits(double(int32_t(x))), "ConvI32toD " + hex(x));
            d = u2d({x}, "ConvU32toD");
            expectD(uint64_t(d[1]) << 32 | d[0], bits(double(x)), "ConvU32toD " + hex(x));
        }
    }
    {
        // One 64-bit integer fills both argument words, so the two-operand forms serve for a
        // single argument.
        HelperCall i2f(Form::Call21, "ConvI64toF", src), u2f(Form::Call21, "ConvU64toF", src);
        HelperCall i2d(Form::Call22, "ConvI64toD", src), u2d(Form::Call22, "ConvU64toD", src);
        for (uint64_t x : longs) {
            const uint32_t lo = uint32_t(x), hi = uint32_t(x >> 32);
            // The host goes from 64 bits to float in one rounding. A helper that went by way of
            // double would round twice and could differ in the last bit.
            expectF(i2f({lo, hi}, "ConvI64toF")[0], bits(float(int64_t(x))),
                    "ConvI64toF " + hexD(x));
            expectF(u2f({lo, hi}, "ConvU64toF")[0], bits(float(x)), "ConvU64toF " + hexD(x));
            std::vector<uint32_t> d = i2d({lo, hi}, "ConvI64toD");
            expectD(uint64_t(d[1]) << 32 | d[0], bits(double(int64_t(x))), "ConvI64toD " + hexD(x));
            d = u2d({lo, hi}, "ConvU64toD");
            expectD(uint64_t(d[1]) << 32 | d[0], bits(double(x)), "ConvU64toD " + hexD(x));
        }
    }
    {
        HelperCall f2i(Form::Call11, "ConvFtoI32", src), f2u(Form::Call11, "ConvFtoU32", src);
        HelperCall f2l(Form::Call12, "ConvFtoI64", src), f2ul(Form::Call12, "ConvFtoU64", src);
        HelperCall f2d(Form::Call22, "ConvFtoD", src);
        for (uint32_t x : fs) {
            const float f = single(x);
            // Both sides are compared as unsigned words, so -1 appears as 0xffffffff; infinities
            // and values out of range meet the limits that saturate returns.
            EXPECT_EQ(f2i({x}, "ConvFtoI32")[0], uint32_t(saturate<int32_t>(f))) << hex(x);
            EXPECT_EQ(f2u({x}, "ConvFtoU32")[0], saturate<uint32_t>(f)) << hex(x);
            std::vector<uint32_t> r = f2l({x}, "ConvFtoI64");
            EXPECT_EQ(uint64_t(r[1]) << 32 | r[0], uint64_t(saturate<int64_t>(f))) << hex(x);
            r = f2ul({x}, "ConvFtoU64");
            EXPECT_EQ(uint64_t(r[1]) << 32 | r[0], saturate<uint64_t>(f)) << hex(x);
            // Call22 passes two words although a float is one, so the value fills both and no
            // stray word can influence the result.
            r = f2d({x, x}, "ConvFtoD");
            expectD(uint64_t(r[1]) << 32 | r[0], bits(double(f)), "ConvFtoD " + hex(x));
        }
    }
    {
        // A double takes two argument words and these results are one word, the same shape as a
        // float comparison, hence the same call form.
        HelperCall d2i(Form::Call21Prim, "ConvDtoI32", src),
            d2u(Form::Call21Prim, "ConvDtoU32", src);
        HelperCall d2l(Form::Call22, "ConvDtoI64", src), d2ul(Form::Call22, "ConvDtoU64", src);
        HelperCall d2f(Form::Call21Prim, "ConvDtoF", src);
        for (uint64_t x : ds) {
            const double d = dbl(x);
            const uint32_t lo = uint32_t(x), hi = uint32_t(x >> 32);
            EXPECT_EQ(d2i({lo, hi}, "ConvDtoI32")[0], uint32_t(saturate<int32_t>(d))) << hexD(x);
            EXPECT_EQ(d2u({lo, hi}, "ConvDtoU32")[0], saturate<uint32_t>(d)) << hexD(x);
            std::vector<uint32_t> r = d2l({lo, hi}, "ConvDtoI64");
            EXPECT_EQ(uint64_t(r[1]) << 32 | r[0], uint64_t(saturate<int64_t>(d))) << hexD(x);
            r = d2ul({lo, hi}, "ConvDtoU64");
            EXPECT_EQ(uint64_t(r[1]) << 32 | r[0], saturate<uint64_t>(d)) << hexD(x);
            // Narrowing has to round: 2^32 - 1, 0x41efffffffe00000, becomes 2^32, 0x4f800000, and
            // 0x380fffffffffffff becomes 0x00800000.
            expectF(d2f({lo, hi}, "ConvDtoF")[0], bits(float(d)), "ConvDtoF " + hexD(x));
        }
    }
}

// ---- C functions, new and delete ----

// A program that calls the C functions named in `calls` in turn through the compiler's call
// sequence, each with its one-word arguments (constants or symbols) and its result stored at
// 0x9000 and on. The heap is 40 words.
std::string cProgram(const std::vector<std::pair<std::string, std::vector<std::string>>> &calls,
                     const std::string &data) {
    // 36864 is 0x9000, where ar3 starts as the log pointer. It is set once, so the called
    // functions must keep ar3 for the later results to land in their places.
    std::string text = "nobits \".heap\"\n\tglobal __heapStart : word[40];\n\tglobal __heapEnd : "
                       "word[2];\nend \".heap\";\n" +
                       data + "begin \".text\"\n<call>\n\tar3 = 36864 set;\n";
    std::set<std::string> names;
    for (const auto &[name, args] : calls) {
        // The extern line goes in front of everything else, once per name, however often the
        // function is called.
        if (names.insert(name).second)
            text = "extern " + name + " : label;\n" + text;
        // The argument block is rounded up to an even number of words: 1 argument takes 2 words, 3
        // take 4 and 4 take 4.
        const size_t block = (args.size() + 1) & ~size_t(1);
        text += "\tar0 = ar7 set;\n\tar7 += " + std::to_string(block) + ";\n";
        // The filler goes in first, at the low end of the block, away from the first argument; its
        // value does not matter.
        if (args.size() % 2)
            text += "\t[ar0++] = ar0;\n";
        // Stored last to first on a stack that grows upward, so the first argument ends up on top,
        // nearest the return address, where a function finds it at ar7 - 3. The count is tested
        // before it is lowered, so the unsigned index stops properly at zero.
        for (size_t i = args.size(); i-- > 0;)
            text += "\tgr0 = " + args[i] + " set;\n\t[ar0++] = gr0;\n";
        // Two words are logged per call, ar5 for a pointer result and then gr7 for an integer one,
        // so call number i owns 0x9000 + 2 * i and the word after it, whichever kind it returns.
        text += "\tcall " + name + ";\n\tar7 -= " + std::to_string(block) +
                ";\n\tgr4 = ar5 set;\n\t[ar3++] = gr4;\n\t[ar3++] = gr7;\n";
    }
    // abort's end point stands in for the start-up's.
    return text + "<stop>\n\tnul;\n<__halt>\n\tgoto __halt;\nend \".text\";\nglobal __halt : "
                  "label;\nINCLUDE \"cfuncs.asm\"\nINCLUDE \"cxxrt.asm\"\nINCLUDE "
                  "\"cxxeh.asm\"\nINCLUDE \"setjmp.asm\"\n";
}

// Runs ten calls in one program and checks them afterwards by their position in the list. Strings
// hold one character per word, and hi starts with 200 to tell signed from unsigned comparison.
TEST(CFunctions, StringsAndMemory) {
    const std::string data = "data \".data\"\n\tlocal s1 : word[4] = (\"abc\");\n\tlocal s2 : "
                             "word[4] = (\"abd\");\n\tlocal s3 : word[3] = (\"ab\");\n\tlocal "
                             "hi : word[2] = (200, 0);\n\tlocal buf : word[6] = (0 dup 6);\nend "
                             "\".data\";\n";
    rtlib::Machine m(cProgram({{"_strlen", {"s1"}},
                               {"_strlen", {"buf"}},
                               {"_strcmp", {"s1", "s2"}},
                               {"_strcmp", {"s2", "s1"}},
                               {"_strcmp", {"s1", "s1"}},
                               {"_strcmp", {"s3", "s1"}},
                               {"_strcmp", {"hi", "s1"}},
                               {"_memset", {"buf", "7", "3"}},
                               {"_memcpy", {"buf + 3", "s1", "2"}},
                               {"_memcpy", {"buf", "s1", "0"}}},
                              data));
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    m.setAr(7, 0x8000);
    // ar6 and gr5 get marker values, because the functions called in between have to leave them as
    // they were.
    m.setAr(6, 0x1234);
    m.setGr(5, 0x5555);
    ASSERT_TRUE(m.run("call", "stop"));
    EXPECT_EQ(m.ar(7), 0x8000u);
    EXPECT_EQ(m.ar(6), 0x1234u);
    EXPECT_EQ(m.gr(5), 0x5555u);
    auto result = [&](unsigned i) { return m.chip.readWord(0x9000 + 2 * i + 1); };
    auto pointer = [&](unsigned i) { return m.chip.readWord(0x9000 + 2 * i); };
    EXPECT_EQ(result(0), 3u);
    EXPECT_EQ(result(1), 0u);
    // C fixes just the sign of a comparison's result, so the size is not checked.
    EXPECT_LT(int32_t(result(2)), 0);
    EXPECT_GT(int32_t(result(3)), 0);
    EXPECT_EQ(result(4), 0u);
    // "ab" ends where "abc" goes on, and the terminating 0 compares below 'c'.
    EXPECT_LT(int32_t(result(5)), 0);
    EXPECT_GT(int32_t(result(6)), 0); // 200 compares as an unsigned char above 'a'
    const uint32_t buf = m.image.address.at("buf");
    EXPECT_EQ(pointer(7), buf);
    EXPECT_EQ(pointer(8), buf + 3);
    EXPECT_EQ(pointer(9), buf);
    // The first three words come from _memset and the next two from _memcpy to buf + 3. The last
    // word shows that nothing ran past its count, and the first that the copy of length 0 wrote
    // nothing.
    const uint32_t want[] = {7, 7, 7, 'a', 'b', 0};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.chip.readWord(buf + i), want[i]) << i;
}

// The external names the installed compiler calls for new, new[], delete and delete[], in that
// order, read from the extern lines of its assembly of a unit that uses each once.
std::vector<std::string> allocationNames() {
    const char *kit = std::getenv("KORVANE");
    // An empty list also stands for a failed compilation below; the callers check for four names
    // and so report both.
    if (kit == nullptr)
        return {};
    kvtest::ScratchDir dir("rtlibnames");
    std::ofstream(dir / "n.cpp") << "void *one() { return new int; }\n"
                                    "void *many(unsigned n) { return new int[n]; }\n"
                                    "void dropOne(int *p) { delete p; }\n"
                                    "void dropMany(int *p) { delete[] p; }\n";
    kvtest::RunOptions options;
    options.dir = dir.path();
    options.env = {std::string("PATH=") + kit + "/bin:/usr/bin:/bin",
                   std::string("KORVANE=") + kit};
    if (kvtest::shell("kvcpp n.cpp", options).exit != 0)
        return {};
    std::ifstream in(dir / "n.asm");
    std::vector<std::string> names;
    // Keeps the word after "extern " up to the next space, in lines that mention operator. The
    // order of the result is that of the extern lines, which the callers take as new, new[],
    // delete, delete[].
    for (std::string line; std::getline(in, line);)
        if (line.rfind("extern ", 0) == 0 && line.find("operator") != std::string::npos)
            names.push_back(line.substr(7, line.find(' ', 7) - 7));
    return names;
}

// The library defines every allocation function under the name the compiler calls.
TEST(CFunctions, DefinesTheAllocationFunctionsTheCompilerCalls) {
    const std::vector<std::string> names = allocationNames();
    ASSERT_EQ(names.size(), 4u);
    std::ifstream in(std::string(RTLIB_SOURCE_DIR) + "/cxxrt.asm");
    std::set<std::string> defined;
    // A definition is a line holding nothing but a label in angle brackets, so a line with
    // anything after the label is not counted.
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line.front() == '<' && line.back() == '>')
            defined.insert(line.substr(1, line.size() - 2));
    for (const std::string &name : names)
        EXPECT_EQ(defined.count(name), 1u) << name;
}

// Blocks come from the heap in order, a freed block is used again for a request it can hold,
// and a request beyond the heap gives 0; new and delete go through the same heap.
TEST(CFunctions, MallocFreeNewDelete) {
    const std::vector<std::string> names = allocationNames();
    ASSERT_EQ(names.size(), 4u);
    const std::string newName = names[0];
    // Index 3 is delete[], used below on a block that came from _malloc, which shows that both
    // work on one heap.
    const std::string deleteName = names[3];
    rtlib::Machine m(cProgram({{"_malloc", {"5"}},
                               {"_malloc", {"0"}},
                               {"_malloc", {"100"}},
                               {"_free", {"0"}},
                               {"_free", {"__heapStart + 1"}},
                               {"_malloc", {"3"}},
                               {"_malloc", {"3"}},
                               {newName, {"4"}},
                               {deleteName, {"__heapStart + 1"}},
                               {"_malloc", {"5"}},
                               {"_malloc", {"30"}}},
                              ""));
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    m.setAr(7, 0x8000);
    ASSERT_TRUE(m.run("call", "stop"));
    EXPECT_EQ(m.ar(7), 0x8000u);
    // A block costs its size plus one word before the returned pointer, rounded up to an even
    // number: 5 takes 6 words, 0 takes 2 and 3 takes 4. That puts the blocks at heap + 1, + 7, + 9
    // and + 13. The freed first block serves a request for 3 and, freed again, still has room for
    // 5.
    const uint32_t heap = m.image.address.at("__heapStart");
    auto pointer = [&](unsigned i) { return m.chip.readWord(0x9000 + 2 * i); };
    EXPECT_EQ(pointer(0), heap + 1);  // 6 words
    EXPECT_EQ(pointer(1), heap + 7);  // 2 words
    EXPECT_EQ(pointer(2), 0u);        // beyond the heap
    EXPECT_EQ(pointer(5), heap + 1);  // the freed block again
    EXPECT_EQ(pointer(6), heap + 9);  // a new one
    EXPECT_EQ(pointer(7), heap + 13); // new
    EXPECT_EQ(pointer(9), heap + 1);  // freed by delete[], taken again
    // The new block at heap + 13 reaches at least to heap + 16, so at most 23 of the 40 words are
    // left.
    EXPECT_EQ(pointer(10), 0u);       // 31 words do not fit any more
}

// main would return 5 if _abort came back. The 3 expected in gr0 at the start-up's resting place
// shows that it did not, and that both ways of ending meet at the same address.
TEST(CFunctions, AbortEndsWhereTheStartUpEnds) {
    const std::string text = R"(
global __main : label;
extern _abort : label;
nobits ".stack"
	global __stackStart : word[64];
	global __bssStart : word[1];
	global __bssEnd : word[1];
	global __heapStart : word[1];
	global __heapEnd : word[1];
end ".stack";
begin ".text"
<__main>
	call _abort;
	gr7 = 5 set;
	return;
end ".text";
INCLUDE "start.asm"
INCLUDE "cfuncs.asm"
)";
    rtlib::Machine m(text + std::string("global __initCalls : label;\nbegin "
                                        "\".text\"\n<__initCalls>\n\treturn;\nend \".text\";\n"));
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    const uint32_t entry = m.image.address.at("_start");
    m.chip.setPC(entry);
    ASSERT_EQ(m.runTo(entry + 6), "");
    EXPECT_EQ(m.gr(0), 3u);
}

// ---- C++ run-time records: typeid, dynamic_cast, throw and catch ----

// A class B with a base A at offset 2 (both polymorphic), an unrelated class C, their catch and
// type information, B's virtual tables with their run-time type records, and a B object.
const char *kClassRecords = R"(data ".data"
	local ciInt : word[1] = (1);
	local ciA : word[2] = (32, 0);
	local ciB : word[5] = (32, 1, ciA, 2, -1);
	local ciC : word[2] = (32, 0);
	local ciPtrB : word[2] = (16, ciB);
	local ciPtrC : word[2] = (16, ciC);
	local ciVoid : word[1] = (1);
	local ciPtrVoid : word[2] = (16, ciVoid);
	local ciConstA : word[2] = (2, ciA);
	local ciRefConstA : word[2] = (8, ciConstA);
	local tiB : word[3] = (0, 66, 0);
	local rttiB0 : word[4] = (0, ciB, tiB, 0);
	local rttiB2 : word[4] = (2, ciB, tiB, 0);
	local vtB : word[4] = (rttiB0, 0, rttiB2, 0);
	local objB : word[4] = (vtB + 1, 5, vtB + 3, 6);
end ".data";
)";

// A virtual table address is preceded by its type record: vtB + 1 leads to rttiB0 with offset 0,
// and vtB + 3 to rttiB2, whose 2 leads from objB + 2 back to objB. The cast takes the object, its
// static type, its table address and the target type.
TEST(CxxRuntime, TypeidAndDynamicCast) {
    rtlib::Machine m(cProgram({{"__typeid", {"vtB + 1"}},
                               {"__dynamicCast", {"objB + 2", "ciA", "vtB + 3", "ciPtrB"}},
                               {"__dynamicCast", {"objB + 2", "ciA", "vtB + 3", "ciPtrVoid"}},
                               {"__dynamicCast", {"objB", "ciB", "vtB + 1", "ciPtrC"}},
                               {"__dynamicCast", {"objB", "ciB", "vtB + 1", "ciConstA"}}},
                              kClassRecords));
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    m.setAr(7, 0x8000);
    m.setAr(3, 0);
    ASSERT_TRUE(m.run("call", "stop"));
    EXPECT_EQ(m.ar(7), 0x8000u);
    auto pointer = [&](unsigned i) { return m.chip.readWord(0x9000 + 2 * i); };
    const uint32_t objB = m.image.address.at("objB");
    // The type information is the third word of the record found before vtB + 1.
    EXPECT_EQ(pointer(0), m.image.address.at("tiB"));
    EXPECT_EQ(pointer(1), objB);     // down from the A sub-object
    EXPECT_EQ(pointer(2), objB);     // to void *: the complete object
    EXPECT_EQ(pointer(3), 0u);       // C is no base of B
    EXPECT_EQ(pointer(4), objB + 2); // to const A &: the base
}

// A try block whose handlers are (C, const A &) catches a thrown B in its second handler: the
// object registered in a table above the try block is destroyed first, _setjmp answers 2 with
// the registers it saved, the handler sees the A part of the object, and the chains are empty.
// The throw unwinds the object table: entries with an object are destroyed, and an entry whose
// object field is 0 (a temporary of a path not taken) is passed over.
TEST(CxxRuntime, ThrowUnwindsAndCatchesABase) {
    // The first word counts the entries, and pairs of object and destructor start at the third.
    // The empty pair stands once after and once before the full one, so whichever way the table is
    // walked, a wrong call for it would overwrite the 123 at 0x9100 with 0 in one of the two.
    for (const char *table :
         {"word[4] = (1, 0, 123, logDtor)", "word[6] = (2, 0, 123, logDtor, 0, logDtor)",
          "word[6] = (2, 0, 0, logDtor, 123, logDtor)"}) {
        SCOPED_TRACE(table);
        // The try block keeps the previous try block, the object table and the handler list in its
        // first three words, and _setjmp saves into it from word 4 on. gr0 is 4660 at that call
        // and cleared afterwards, so finding 4660 in the handler proves that it was restored. The
        // throw reaches dispatch through a second return of _setjmp with a nonzero gr7.
        const std::string text = std::string(kClassRecords) + R"(data ".data"
	local handlers : word[4] = (0, 2, ciC, ciRefConstA);
	local tryBlock : word[18] = (0 dup 18);
	local table : )" + table +
                                 R"(;
end ".data";
nobits ".heap"
	global __heapStart : word[40];
	global __heapEnd : word[2];
end ".heap";
extern _setjmp : label;
extern __curTryBlock : word;
extern __curObjectTable : word;
extern __allocateThrownObject : label;
extern __throwObject : label;
extern __exceptionCatched : label;
extern __destroyThrownObject : label;
global __halt : label;
begin ".text"
<call>
	ar3 = 36864 set;
	gr7 = [__curTryBlock];
	[tryBlock] = gr7;
	gr7 = [__curObjectTable];
	[tryBlock + 1] = gr7;
	gr7 = handlers set;
	[tryBlock + 2] = gr7;
	gr7 = tryBlock set;
	[__curTryBlock] = gr7;
	gr0 = 4660 set;
	ar0 = tryBlock + 4 set;
	push ar0;
	push ar0;
	call _setjmp;
	ar7 -= 2;
	gr7;
	if <>0 goto dispatch;
	gr0 = 0 set;
	gr7 = table set;
	[__curObjectTable] = gr7;
	gr7 = 4 set;
	push gr7;
	push gr7;
	call __allocateThrownObject;
	ar7 -= 2;
	ar4 = objB set;
	gr7 = [ar4++];
	[ar5++] = gr7;
	gr7 = [ar4++];
	[ar5++] = gr7;
	gr7 = [ar4++];
	[ar5++] = gr7;
	gr7 = [ar4++];
	[ar5++] = gr7;
	ar0 = 0 set;
	ar1 = ciB set;
	push ar0;
	push ar1;
	call __throwObject;
	goto stop;
<dispatch>
	[ar3++] = gr7;
	[ar3++] = gr0;
	call __exceptionCatched;
	call __destroyThrownObject;
<stop>
	nul;
// Notes the object it destroys (at 0x9100: the jump back restores ar3).
<logDtor>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	[37120] = gr7;
	return;
<__halt>
	goto __halt;
end ".text";
INCLUDE "cfuncs.asm"
INCLUDE "cxxeh.asm"
INCLUDE "setjmp.asm"
)";
        rtlib::Machine m(text);
        ASSERT_TRUE(m.image.ok) << m.image.errors;
        m.setAr(7, 0x8000);
        ASSERT_TRUE(m.run("call", "stop"));
        EXPECT_EQ(m.ar(7), 0x8000u);
        EXPECT_EQ(m.chip.readWord(0x9100), 123u);  // the table's object was destroyed
        // Handlers are numbered from 1: the first, for C, does not match, and the second takes
        // const A &.
        EXPECT_EQ(m.chip.readWord(0x9000), 2u);    // the second handler
        EXPECT_EQ(m.chip.readWord(0x9001), 4660u); // gr0 as _setjmp saved it
        // Both words are back at 0, as they were before the try block was linked in.
        EXPECT_EQ(m.chip.readWord(m.image.address.at("__curTryBlock")), 0u);
        EXPECT_EQ(m.chip.readWord(m.image.address.at("__curObjectTable")), 0u);
        // The handler's pointer no longer marks the start of the thrown copy but its A part, two
        // words in, where the copy of objB holds vtB + 3 and 6.
        const uint32_t thrown = m.chip.readWord(m.image.address.at("__curThrownObject"));
        EXPECT_EQ(m.chip.readWord(thrown), m.image.address.at("vtB") + 3); // the A part
        EXPECT_EQ(m.chip.readWord(thrown + 1), 6u);
    }
}

// An inner function's stub, set up by __initInnerFunctionStub and called as the compiler calls
// through a function pointer, reaches the function with the frame pointer and its filler word
// inserted before the caller's arguments (a one-word one and a two-word one in their places),
// returns both result words to the caller and leaves the stack and the kept registers alone.
TEST(InnerFunctions, AStubCallsItsFunctionWithTheFramePointer) {
    // The caller pushes 7, 48, a filler and 5, and by itself would give inner its int at ar7 - 3.
    // The stub's frame pointer and filler move these down by two, so inner finds the int at ar7 -
    // 5 and the long long at ar7 - 7 and ar7 - 8. The caller still drops just four words, so the
    // stub has to remove its own two.
    rtlib::Machine m(R"(extern __initInnerFunctionStub : label;
begin ".text"
<call>
	ar0 = 37120 set;
	gr1 = 99 set;
	gr7 = 0 set;
	push gr7;
	gr7 = inner set;
	push gr7;
	gr7 = 4660 set;
	push gr7;
	push ar0;
	call __initInnerFunctionStub;
	ar7 -= 4;
	gr7 = 7 set;
	push gr7;
	gr7 = 48 set;
	push gr7;
	push gr7;
	gr7 = 5 set;
	push gr7;
	call ar0;
	ar7 -= 4;
	[36864] = gr7;
	[36865] = gr6;
<stop>
	nul;
// inner(frame pointer, filler, int a, long long b): frame pointer + a + low(b), high(b).
<inner>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	ar5 = ar7 - 5;
	gr6 = [ar5];
	gr7 = gr7 + gr6;
	ar5 = ar7 - 8;
	gr6 = [ar5];
	gr7 = gr7 + gr6;
	ar5 = ar7 - 7;
	gr6 = [ar5];
	return;
end ".text";
INCLUDE "inner.asm"
)");
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    m.setAr(7, 0x8000);
    ASSERT_TRUE(m.run("call", "stop"));
    EXPECT_EQ(m.ar(7), 0x8000u);
    // The low result word adds up all that inner received: 4660 + 5 + 7 = 4672.
    EXPECT_EQ(m.chip.readWord(0x9000), 4660u + 5 + 7);
    EXPECT_EQ(m.chip.readWord(0x9001), 48u);
    // ar0 still holds the stub's address, 37120, and gr1 its marker, so neither the set-up nor the
    // call through the stub disturbed them.
    EXPECT_EQ(m.ar(0), 37120u);
    EXPECT_EQ(m.gr(1), 99u);
    EXPECT_EQ(m.chip.readWord(37124), 4660u); // the stub's frame pointer
}

// ---- the compiler's run-time contract ----

// Every name of the table that the generated code calls or reads is a global of the library, a
// label for what is called or addressed and a word for data; what the generated code defines
// itself the library leaves alone.
TEST(RuntimeContract, TheLibraryDefinesWhatTheGeneratedCodeUses) {
    std::map<std::string, std::string> globals; // name -> "label" or "word"
    for (const auto &file : std::filesystem::directory_iterator(RTLIB_SOURCE_DIR)) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string keyword, name, colon, kind;
            // Needs four words separated by blanks, as in "global __main : label;". The kind is
            // cut at a bracket or semicolon, so "word[64];" counts as "word".
            if (words >> keyword >> name >> colon >> kind && keyword == "global" && colon == ":")
                globals.emplace(name, kind.substr(0, kind.find_first_of("[;")));
        }
    }
    for (const QOR::HCG::RuntimeEntry &entry : QOR::HCG::kRuntimeEntries) {
        SCOPED_TRACE(entry.name);
        const std::string name = entry.name;
        switch (entry.kind) {
        case QOR::HCG::rkData:
            // Looking up a missing name yields an empty text, so an undefined entry fails the
            // comparison just like one of the wrong kind.
            EXPECT_EQ(globals[name], "word");
            break;
        case QOR::HCG::rkFunction:
        case QOR::HCG::rkLabel:
            EXPECT_EQ(globals[name], "label");
            break;
        case QOR::HCG::rkDefined:
            // The entry's name is used as a format with the numbers 0 to 3, and none of the
            // resulting names may be a global of the library.
            for (int core = 0; core < 4; ++core) {
                char defined[32];
                std::snprintf(defined, sizeof defined, entry.name, core);
                EXPECT_EQ(globals.count(defined), 0u) << defined;
            }
            break;
        }
    }
}

} // namespace

// kvfront's destructor chain: two objects linked by address and one local by its link word are
// destroyed newest first when the chain is unwound to where it was, which leaves it there; the
// array iterators build an array's elements first to last, store its count in the count word
// (two words before the first element) and destroy the elements last first.
TEST(KvfrontRuntime, TheChainUnwindsNewestFirstAndArraysLastFirst) {
    // The objects 273, 546 and 819 are plain numbers that get logged and never read through. 546
    // is the content of the link word, which shows that the destructor receives what the word
    // holds and not its address. Destructors log from 37120, 0x9100, and constructors from 37376,
    // 0x9200.
    rtlib::Machine m(R"(data ".data"
	local dtorLog : word[1] = (37120);
	local ctorLog : word[1] = (37376);
	local saved : word[1] = (0);
	local link : word[1] = (546);
	local arr : word[8] = (0 dup 8);
end ".data";
nobits ".heap"
	global __heapStart : word[8];
	global __heapEnd : word[2];
end ".heap";
extern __DtorChain : word;
extern __RegistryObject : label;
extern __AddDtorChain : label;
extern __UnwindFor : label;
extern __ArrayCtorIterator : label;
extern __ArrayDtorIterator : label;
global __halt : label;
begin ".text"
<call>
	gr7 = [__DtorChain];
	[saved] = gr7;
	gr7 = logDtor set;
	push gr7;
	gr7 = 273 set;
	push gr7;
	call __RegistryObject;
	ar7 -= 2;
	[36864] = ar5;
	gr7 = logDtor set;
	push gr7;
	gr7 = link set;
	push gr7;
	call __AddDtorChain;
	ar7 -= 2;
	gr7 = logDtor set;
	push gr7;
	gr7 = 819 set;
	push gr7;
	call __RegistryObject;
	ar7 -= 2;
	gr7 = [saved];
	push gr7;
	push gr7;
	call __UnwindFor;
	ar7 -= 2;
	gr7 = 0 set;
	push gr7;
	gr7 = logDtor set;
	push gr7;
	gr7 = logCtor set;
	push gr7;
	gr7 = 2 set;
	push gr7;
	gr7 = 3 set;
	push gr7;
	gr7 = arr set;
	push gr7;
	call __ArrayCtorIterator;
	ar7 -= 6;
	push gr7;
	gr7 = logDtor set;
	push gr7;
	gr7 = 2 set;
	push gr7;
	gr7 = arr set;
	push gr7;
	call __ArrayDtorIterator;
	ar7 -= 4;
<stop>
	nul;
// Each logs the object it is called for.
<logDtor>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	ar5 = [dtorLog];
	[ar5++] = gr7;
	[dtorLog] = ar5;
	return;
<logCtor>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	ar5 = [ctorLog];
	[ar5++] = gr7;
	[ctorLog] = ar5;
	return;
<__halt>
	goto __halt;
end ".text";
INCLUDE "cfuncs.asm"
INCLUDE "setjmp.asm"
INCLUDE "kvfrontrt.asm"
)");
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    m.setAr(7, 0x8000);
    ASSERT_TRUE(m.run("call", "stop"));
    EXPECT_EQ(m.ar(7), 0x8000u);
    EXPECT_EQ(m.chip.readWord(0x9000), 273u); // _RegistryObject answers the object
    // The chain was empty when its state was saved, so unwinding to that state must leave 0.
    EXPECT_EQ(m.chip.readWord(m.image.address.at("__DtorChain")), 0u);
    const uint32_t arr = m.image.address.at("arr");
    // The chain gives the first three in reverse order of registration. The array has 3 elements
    // of 2 words after its two leading words, at arr + 2, + 4 and + 6. The destroying iterator is
    // told the element size but not the number, which it has to take from the count word.
    const uint32_t destroyed[] = {819, 546, 273, arr + 6, arr + 4, arr + 2};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m.chip.readWord(0x9100 + i), destroyed[i]) << i;
    // Construction runs upward, the reverse of the destruction above.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m.chip.readWord(0x9200 + i), arr + 2 + 2 * i) << i;
    EXPECT_EQ(m.chip.readWord(arr), 3u); // the count word
}
