// Tests of the run-time libraries: each helper called through its call sequence on the emulator
// against the host's arithmetic at edge and seeded random operands, and the start-up.
#include "outside/rtlib/tests/RtlibHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

using rtlib::Form;
using rtlib::HelperCall;

const uint32_t kEdges32[] = {
    0,      1,  2,  3,  0x7fffffff, 0x80000000, 0x80000001, 0xffffffff, 0xfffffffe, 0x10000,
    0xffff, 31, 32, 33, 63,         64,         65,         0x12345678, 0xdeadbeef, 0x40000000};

// Edge words and seeded random ones, `count` in all.
std::vector<uint32_t> operands32(size_t count, uint32_t seed) {
    std::vector<uint32_t> v(std::begin(kEdges32), std::end(kEdges32));
    std::mt19937 random(seed);
    while (v.size() < count) {
        uint32_t x = random();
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

std::string hex(uint32_t x) {
    char text[16];
    snprintf(text, sizeof text, "%08x", x);
    return text;
}

// ---- start-up ----

TEST(Startup, InitBeforeMainDestructorsAfterResultInGr0) {
    // The log at 0x9000: each step writes its number. main registers two destructor nodes.
    const std::string text = R"(
global __main : label;
global __initCalls : label;
extern __addDtor : label;
data ".data"
	local node1 : word[2] = (0, dtor1);
	local node2 : word[2] = (0, dtor2);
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
<dtor1>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	[ar3++] = gr7;
	return;
<dtor2>
	ar5 = ar7 - 3;
	gr7 = [ar5];
	[ar3++] = gr7;
	return;
end ".text";
INCLUDE "start.asm"
)";
    rtlib::Machine m(text);
    ASSERT_TRUE(m.image.ok) << m.image.errors;
    const uint32_t entry = m.image.address.at("_start");
    m.chip.setPC(entry);
    m.setAr(3, 0x9000);
    m.setAr(7, 0xfdcdcdcc);
    ASSERT_EQ(m.runTo(entry + 6), "");
    ASSERT_EQ(m.chip.getPC(), entry + 6);
    EXPECT_EQ(m.gr(0), uint32_t(-7));
    EXPECT_EQ(m.ar(3), 0x9004u);
    EXPECT_EQ(m.chip.readWord(0x9000), 1u);
    EXPECT_EQ(m.chip.readWord(0x9001), 2u);
    EXPECT_EQ(m.chip.readWord(0x9002), m.image.address.at("node2"));
    EXPECT_EQ(m.chip.readWord(0x9003), m.image.address.at("node1"));
}

// ---- shifts ----

TEST(Shifts, ThirtyTwoBit) {
    struct Case {
        const char *name;
        std::function<uint32_t(uint32_t, uint32_t)> host;
    };
    const Case cases[] = {
        {"LShift32", [](uint32_t x, uint32_t n) { return n >= 32 ? 0 : x << n; }},
        {"RShift32", [](uint32_t x, uint32_t n) { return n >= 32 ? 0 : x >> n; }},
        {"ARShift32",
         [](uint32_t x, uint32_t n) { return uint32_t(int32_t(x) >> (n >= 32 ? 31 : n)); }},
    };
    const std::vector<uint32_t> values = operands32(60, 1);
    for (const Case &c : cases) {
        HelperCall call(Form::Call21, c.name, "shift.asm");
        ASSERT_TRUE(call.ok()) << call.errors();
        for (uint32_t x : values)
            for (uint32_t n : {0u, 1u, 5u, 16u, 17u, 31u, 32u, 33u, 100u, 0xffffffffu})
                EXPECT_EQ(call({x, n}, c.name)[0], c.host(x, n))
                    << c.name << " " << hex(x) << " " << n;
    }
}

TEST(Shifts, SixtyFourBit) {
    struct Case {
        const char *name;
        std::function<uint64_t(uint64_t, uint32_t)> host;
    };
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
        for (uint32_t lo : words)
            for (uint32_t hi : {words[0], words[1], words[4], words[5], words[7], words[20]})
                for (uint32_t n : {0u, 1u, 7u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 0x80000000u}) {
                    const uint64_t x = uint64_t(hi) << 32 | lo, want = c.host(x, n);
                    const std::vector<uint32_t> got = call({lo, hi, n}, c.name);
                    EXPECT_EQ(got[0], uint32_t(want))
                        << c.name << " " << hex(hi) << hex(lo) << " " << n;
                    EXPECT_EQ(got[1], uint32_t(want >> 32))
                        << c.name << " " << hex(hi) << hex(lo) << " " << n;
                }
    }
}

} // namespace
