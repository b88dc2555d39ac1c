// Tests of the instruction decoder: words of every class with the text each generation prints.

#include "isa/Decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// `value` placed at bit `low` of an instruction word.
constexpr uint32_t at(unsigned low, uint32_t value) { return value << low; }

constexpr uint32_t MemShort = at(29, 1);           // bits 30 29 = 0 1
constexpr uint32_t Scalar = at(28, 1) | at(21, 1); // 0 0 1, bit 21 set
constexpr uint32_t Transfer = at(21, 1);           // 0 0 0, H 2
constexpr uint32_t Return = at(21, 1) | at(20, 1); // 0 0 0, H 3
constexpr uint32_t Move = at(28, 7);               // 1 1 1
constexpr uint32_t MemLong = at(28, 6);            // 1 1 0
constexpr uint32_t Modify = at(28, 5) | at(20, 1); // 1 0 1, H 1
constexpr uint32_t Load = at(30, 1);               // 1 0 0, H 0
constexpr uint32_t ModifyLong = at(30, 1) | at(20, 1);
constexpr uint32_t TransferLong = at(30, 1) | at(21, 1);

constexpr uint32_t store = at(25, 1);
constexpr uint32_t mode2(uint32_t m) { return at(26, m); }
constexpr uint32_t N(uint32_t n) { return at(22, n); }
constexpr uint32_t cond(uint32_t c) { return at(16, c); }

struct Case {
    uint32_t word;
    uint32_t constant;
    int kv2105;
    const char *text;
    int words;
};

std::string decode(uint32_t word, uint32_t constant, int kv2105, int *words = nullptr) {
    char buffer[mnmBufferSize];
    std::memset(buffer, 'x', sizeof buffer);
    const int n = mnmPut(buffer, word, constant, kv2105);
    if (words)
        *words = n;
    return buffer;
}

void expectAll(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        int words = 0;
        EXPECT_EQ(decode(c.word, c.constant, c.kv2105, &words), c.text)
            << std::hex << "word " << c.word << " constant " << c.constant << " kv2105 "
            << c.kv2105;
        EXPECT_EQ(words, c.words) << std::hex << "word " << c.word;
    }
}

TEST(Decoder, WordZeroAndMarkers) {
    expectAll({
        {0, 0x12345678, 0, "*vnul ", 1},
        {0, 0, 1, " vnul ", 1},
        // The same word has opposite markers in the two generations.
        {Scalar, 0, 0, "* with  nul ", 1},
        {Scalar, 0, 1, "  with  nul ", 1},
        {Scalar | at(31, 1), 0, 0, "  with  nul ", 1},
        {Scalar | at(31, 1), 0, 1, "* with  nul ", 1},
    });
}

TEST(Decoder, OneWordMemoryAccess) {
    expectAll({
        {MemShort | at(26, 4) | N(3) | at(16, 16), 0, 0, "*gr0=[ar3] with  nul ", 1},
        {MemShort | store | N(5) | at(16, 31), 0, 0, "*[gr5]=pswr with  nul ", 1},
        {MemShort | at(26, 1) | N(1) | at(16, 0), 0, 0, "*ar0=[ar1+=gr1] with  nul ", 1},
        {MemShort | at(26, 3) | N(2), 0, 0, "*ar0=[ reserved ] with  nul ", 1},
        {MemShort | at(26, 3) | N(2), 0, 1, " gr0,ar0=[ar2+gr2] with  nul ", 1},
        {MemShort | at(26, 7) | store | N(6) | at(16, 47), 0, 0, "*[ar6++]=pswr,rx with  nul ", 1},
        {MemShort | at(26, 6) | N(0) | at(16, 47), 0, 0, "*pswr,pc=[--ar0] with  nul ", 1},
    });
}

TEST(Decoder, AddressTexts) {
    const char *first[8] = {"[gr6]", "[ar6+=gr6]", "[ar6=gr6]", "[ reserved ]",
                            "[ar6]", "[ar6++gr6]", "[--ar6]",   "[ar6++]"};
    char buffer[mnmBufferSize];
    for (int kv2105 = 0; kv2105 < 2; ++kv2105) {
        mnmPut(buffer, 0, 0, kv2105); // selects the generation for the helpers
        for (int mode = 0; mode < 8; ++mode) {
            const std::string expected = mode == 3 && kv2105 ? "[ar6+gr6]" : first[mode];
            EXPECT_EQ(mnemonic::make_addr(mode, 6).get(), expected) << mode;
        }
    }
}

TEST(Decoder, VectorInstructions) {
    expectAll({
        {at(26, 4) | N(1) | at(20, 1) | at(19, 1) | at(13, 31), 0, 0,
         "*rep 32 ram = [ar1] with vnul", 1},
        {at(26, 7) | store | at(20, 1) | at(19, 1) | at(18, 1) | at(0, 1) | at(9, 2) | at(3, 1) |
             at(6, 1) | at(7, 1) | at(8, 1),
         0, 0, "*rep  1 [ar0++] ,ram = afifo ,ftw ,wtw with vsum afifo, activate shift ram, vr", 1},
        {at(20, 1) | store | N(3), 0, 0, "*rep  1 [gr3] = afifo with vnul", 1},
        {at(13, 9) | at(11, 1) | at(8, 1), 0, 0, "*rep 10  vnul with store vregs", 1},
        {at(26, 6) | N(2) | at(19, 1) | at(11, 1) | at(9, 3) | at(1, 2) | at(5, 1), 0, 0,
         "*rep  1 wfifo = [--ar2] with mask data, 0, activate afifo", 1},
        {at(1, 1) | at(3, 2) | at(5, 1), 0, 0, "*rep  1  vnul with vsum 0, afifo, activate ram", 1},
        {at(11, 2) | at(7, 6) | at(6, 1) | at(3, 1) | at(1, 3), 0, 0,
         "*rep  1  vnul with activate ram xor data", 1},
        {at(11, 2) | at(7, 1), 0, 0, "*rep  1  vnul with not 0 and not 0", 1},
        {at(11, 2) | at(7, 15), 0, 0, "*rep  1  vnul with vtrue", 1},
        {at(11, 2) | at(7, 0), 0, 0, "*rep  1  vnul with vfalse", 1},
        {at(11, 3) | at(8, 3) | at(3, 2) | at(1, 1), 0, 1, " rep  1  vnul with afifo + ram", 1},
        {at(11, 3) | at(8, 1) | at(3, 3), 0, 0, "*rep  1  vnul with data + 1", 1},
        {at(11, 3) | at(8, 0) | at(3, 3) | at(6, 1) | at(1, 1), 0, 0,
         "*rep  1  vnul with activate data - ram", 1},
        // Address mode 3 is reserved in the first generation only.
        {at(26, 3) | N(4) | at(20, 1), 0, 0, "*rep  1 data = [ reserved ] with vnul", 1},
        {at(26, 3) | N(4) | at(20, 1), 0, 1, " rep  1 data = [ar4+gr4] with vnul", 1},
    });
}

TEST(Decoder, ScalarParts) {
    struct Part {
        uint32_t bits;
        const char *text;
    };
    const std::vector<Part> parts = {
        {0, " nul "},
        // Shifts: count field bits 6-11 in two's complement.
        {at(0, 1) | at(3, 2) | at(6, 3) | at(12, 1), "gr1 = gr2 << 3"},
        {at(6, 32), "gr0 = gr0 R>> 0"},
        {at(6, 31) | at(12, 2), "gr0 = gr0 A<< 31"},
        {at(6, 63) | at(12, 3) | at(0, 7) | at(3, 7), "gr7 = gr7 C>> 1"},
        {at(6, 48) | at(12, 1), "gr0 = gr0 >> 16"},
        {at(0, 1), "gr1 = gr0 R<< 0"},
        // Arithmetic (bit 13).
        {at(14, 1) | at(13, 1) | at(9, 6) | at(0, 3) | at(3, 4) | at(6, 5),
         "gr3 = gr5+gr4 noflags"},
        {at(15, 1) | at(13, 1) | at(9, 8) | at(3, 1) | at(6, 2), "gr1*:gr2"},
        {at(15, 1) | at(13, 1) | at(9, 9) | at(3, 1) | at(6, 2), "gr1*gr2"},
        {at(15, 1) | at(14, 1) | at(13, 1) | at(9, 10), "gr0 = <reserved arithmetic>"},
        {at(15, 1) | at(13, 1) | at(9, 1) | at(3, 6) | at(6, 7), "gr7-gr6-1+carry"},
        {at(15, 1) | at(13, 1) | at(9, 12) | at(6, 3), "-gr3"},
        {at(14, 1) | at(13, 1) | at(9, 3) | at(6, 2), "gr0 = gr2+carry noflags"},
        // Logic.
        {at(14, 1) | at(0, 2), "gr2 =  false  noflags "},
        {at(15, 1) | at(9, 7) | at(3, 1) | at(6, 2), "not gr1 or not gr2"},
        {at(15, 1) | at(14, 1) | at(9, 15), "gr0 =  true "},
        {at(15, 1) | at(9, 4) | at(3, 3) | at(6, 4), "gr3 and not gr4"},
        {at(15, 1) | at(9, 10) | at(6, 6), "gr6"},
        {at(15, 1) | at(9, 9) | at(3, 5) | at(6, 1), "not gr5 xor gr1"},
        {at(9, 14) | at(3, 1) | at(6, 2) | at(15, 0) | at(14, 1) | at(0, 4),
         "gr4 = gr1 or gr2 noflags "},
    };
    for (const Part &part : parts) {
        char buffer[mnmBufferSize];
        *mnemonic::mnmSPCode(buffer, part.bits) = '\0';
        EXPECT_STREQ(buffer, part.text) << std::hex << part.bits;
        // The same part follows " with " in a line, for every non-vector class.
        EXPECT_EQ(decode(Scalar | part.bits, 0, 0), std::string("* with ") + part.text);
    }
}

TEST(Decoder, Conditions) {
    const char *texts[16] = {
        "if not carry", "if vfalse", "if >",  "if >=", "if v>",  "if v>=", "if <>0", "",
        "if carry",     "if vtrue",  "if <=", "if <",  "if v<=", "if v<",  "if =0",  "never"};
    for (uint32_t code = 0; code < 16; ++code) {
        char buffer[mnmBufferSize];
        *mnemonic::mnmCondition(buffer, cond(code) | 0xfff0ffff) = '\0';
        EXPECT_STREQ(buffer, texts[code]) << code;
    }
}

TEST(Decoder, Transfers) {
    expectAll({
        {Transfer | store | N(3) | cond(7), 0, 0, "* call ar3 with  nul ", 1},
        {Transfer | mode2(1) | N(2) | cond(8), 0, 0, "*if carry goto ar2+gr2 with  nul ", 1},
        {Transfer | mode2(2) | store | N(5) | cond(14), 0, 0, "*if =0 call gr5 with  nul ", 1},
        {Transfer | mode2(3) | store | N(1) | cond(0), 0, 0, "*if not carry callrel gr1 with  nul ",
         1},
        {Transfer | mode2(3) | N(1) | cond(15), 0, 0, "*never skip gr1 with  nul ", 1},
        {TransferLong | store | N(5) | cond(7), 0x1234, 0, "* call ar5 with  nul ", 2},
        {TransferLong | mode2(1) | N(1) | cond(2), 0x100, 0, "*if > goto ar1 + 00000100 with  nul ",
         2},
        {TransferLong | mode2(2) | store | cond(11), 0x1000, 0, "*if < call 00001000 with  nul ",
         2},
        {TransferLong | mode2(3) | store | cond(7), 0xfffffffe, 0, "* callrel fffffffe with  nul ",
         2},
        {TransferLong | mode2(3) | cond(12), 3, 1, " if v<= skip 00000003 with  nul ", 2},
    });
}

TEST(Decoder, Returns) {
    expectAll({
        {Return | cond(7), 0, 0, "* return with  nul ", 1},
        {Return | cond(7), 0, 1, "  ireturn with  nul ", 1},
        {Return | at(27, 1) | cond(9), 0, 0, "*if vtrue ireturn with  nul ", 1},
        {Return | at(27, 1) | cond(9), 0, 1, " if vtrue return with  nul ", 1},
    });
}

TEST(Decoder, RegisterMovesAndConstantLoads) {
    expectAll({
        {Move | at(22, 15) | at(16, 15), 0, 0, "*pc=rx set with  nul ", 1},
        {Move | at(22, 47) | at(16, 47), 0, 0, "*pswr,pc=pswr,rx set with  nul ", 1},
        {Move | at(22, 29) | at(16, 29), 0, 0, "*pswr reset=<reserved> set with  nul ", 1},
        {Move | at(31, 1) | at(22, 13) | at(16, 37), 0, 1, "*pcr set=pcr set with  nul ", 1},
        {Move | at(22, 63) | at(16, 48), 0, 1, " pr15=pr0 set with  nul ", 1},
        {Load | at(22, 16), 0x80000000, 0, "*gr0=80000000 set with  nul ", 2},
        {Load | at(22, 16), 0x80000000, 1, " ar0=80000000 set with  nul ", 2},
    });
}

TEST(Decoder, TwoWordMemoryAccess) {
    expectAll({
        {MemLong | at(16, 16), 0x1234abcd, 0, "*gr0=[1234abcd] with  nul ", 2},
        {MemLong | mode2(1) | store | N(4) | at(16, 20), 0xffff, 0,
         "*[ar4+=0000ffff]=gr4 with  nul ", 2},
        {MemLong | mode2(2) | N(7) | at(16, 7), 0x10, 0, "*ar7=[ar7=00000010] with  nul ", 2},
        {MemLong | mode2(3) | N(1) | at(16, 24), 0xdeadbeef, 0, "*occ0=[ reserved ] with  nul ", 2},
        {MemLong | mode2(3) | N(1) | at(16, 24), 0xdeadbeef, 1, " gr0=[ar1+deadbeef] with  nul ",
         2},
    });
}

TEST(Decoder, AddressRegisterModification) {
    expectAll({
        {Modify, 0, 0, "*nul with  nul ", 1},
        {Modify | store | N(2) | at(16, 1), 0, 0, "*ar1=ar2 with  nul ", 1},
        // Bit 24 is bit 2 of A in the first generation, bit 18 in the second.
        {Modify | store | mode2(2) | N(4) | at(16, 1), 0, 0, "*ar5=gr4 with  nul ", 1},
        {Modify | store | mode2(2) | N(4) | at(16, 1), 0, 1, " ar1=gr4 with  nul ", 1},
        {Modify | store | mode2(2) | N(0) | at(16, 5), 0, 0, "*ar1=gr0 with  nul ", 1},
        {Modify | store | mode2(2) | N(0) | at(16, 5), 0, 1, " ar5=gr0 with  nul ", 1},
        {Modify | store | mode2(1) | N(3) | at(16, 3), 0, 0, "*ar3+=gr3 with  nul ", 1},
        {Modify | store | mode2(1) | N(3) | at(16, 1), 0, 0, "*ar1=ar3+gr3 with  nul ", 1},
        {Modify | store | mode2(3), 0, 0, "*ar0Reserved with  nul ", 1},
        {Modify | store | mode2(3), 0, 1, " ar0=pc+gr0 with  nul ", 1},
        {ModifyLong, 5, 0, "*nul 00000005 with  nul ", 2},
        {ModifyLong | store | N(6) | at(16, 2), 0x2a, 0, "*ar6=ar6 with  nul ", 2},
        {ModifyLong | store | N(6) | at(16, 2), 0x2a, 1, " ar2=ar6 with  nul ", 2},
        {ModifyLong | store | mode2(1) | N(1) | at(16, 1), 0x2a, 0, "*ar1+=0000002a with  nul ", 2},
        {ModifyLong | store | mode2(1) | N(2), 0x2a, 0, "*ar0=ar2+0000002a with  nul ", 2},
        {ModifyLong | store | mode2(2), 0x2a, 0, "*ar0=0000002a with  nul ", 2},
        {ModifyLong | store | mode2(3), 0x2a, 0, "*ar0Reserved with  nul ", 2},
        {ModifyLong | store | mode2(3), 0x2a, 1, " ar0=pc+0000002a with  nul ", 2},
    });
}

TEST(Decoder, IllegalInstructionsKeepTheirScalarPart) {
    const uint32_t part = at(15, 1) | at(9, 14) | at(3, 1) | at(6, 2);
    expectAll({
        {at(28, 5), 0, 0, "*illegal instruction with  nul ", 1},
        {at(28, 5) | at(21, 1) | part, 0, 0, "*illegal instruction with gr1 or gr2", 1},
        {at(28, 5) | at(20, 3) | part, 0, 1, " illegal instruction with gr1 or gr2", 1},
        {at(30, 1) | at(20, 3) | part, 7, 0, "*illegal instruction with gr1 or gr2", 1},
    });
}

TEST(Decoder, RegisterTables) {
    using mnemonic::DecodeRegister;
    struct Name {
        int index;
        const char *src2103, *dst2103, *src2105, *dst2105;
    };
    const char *R = "<reserved>";
    const std::vector<Name> names = {
        {0, "ar0", "ar0", "gr0,ar0", "gr0,ar0"},
        {7, "ar7", "ar7", "gr7,ar7", "gr7,ar7"},
        {8, "oca0", "oca0", R, "nb"},
        {9, "ica0", "ica0", R, "sb"},
        {10, "oca1", "oca1", R, "f1cr"},
        {11, "ica1", "ica1", R, "f2cr"},
        {12, "t0", "t0", R, "vr"},
        {13, "lmicr", "lmicr", R, "pcr set"},
        {14, "gmicr", "gmicr", R, "pcr reset"},
        {15, "rx", "pc", "pswr,pc", "pswr,pc"},
        {16, "gr0", "gr0", "ar0", "ar0"},
        {23, "gr7", "gr7", "ar7", "ar7"},
        {24, "occ0", "occ0", "gr0", "gr0"},
        {25, "icc0", "icc0", "gr1", "gr1"},
        {26, "occ1", "occ1", "gr2", "gr2"},
        {27, "icc1", "icc1", "gr3", "gr3"},
        {28, "t1", "t1", "gr4", "gr4"},
        {29, R, "pswr reset", "gr5", "gr5"},
        {30, "intr", R, "gr6", "gr6"},
        {31, "pswr", "pswr", "gr7", "gr7"},
        {32, "gr0,ar0", "gr0,ar0", R, "nbl"},
        {33, "gr1,ar1", "gr1,ar1", R, "sbl"},
        {34, "gr2,ar2", "gr2,ar2", R, "f1crl"},
        {35, "gr3,ar3", "gr3,ar3", R, "f2crl"},
        {36, "gr4,ar4", "gr4,ar4", R, "vrl"},
        {37, "gr5,ar5", "gr5,ar5", "pcr", "pcr"},
        {38, "gr6,ar6", "gr6,ar6", "intr", "intr reset"},
        {39, "gr7,ar7", "gr7,ar7", "pc", "pc"},
        {40, "occ0,oca0", "occ0,oca0", R, "nbh"},
        {41, "icc0,ica0", "icc0,ica0", R, "sbh"},
        {42, "occ1,oca1", "occ1,oca1", R, "f1crh"},
        {43, "icc1,ica1", "icc1,ica1", R, "f2crh"},
        {44, "t1,t0", "t1,t0", R, "vrh"},
        {45, "dir0", "dor0", R, "pswr set"},
        {46, "dir1", "dor1", R, "pswr reset"},
        {47, "pswr,rx", "pswr,pc", "pswr", "pswr"},
        {48, R, "nb1l", "pr0", "pr0"},
        {49, R, "sbl", "pr1", "pr1"},
        {50, R, "f1crl", "pr2", "pr2"},
        {51, R, "f2crl", "pr3", "pr3"},
        {52, R, "nb1h", "pr4", "pr4"},
        {53, R, "sbh", "pr5", "pr5"},
        {54, R, "f1crh", "pr6", "pr6"},
        {55, R, "f2crh", "pr7", "pr7"},
        {56, R, "nb1", "pr8", "pr8"},
        {57, R, "sb", "pr9", "pr9"},
        {58, R, "f1cr", "pr10", "pr10"},
        {59, R, "f2cr", "pr11", "pr11"},
        {60, R, "vr", "pr12", "pr12"},
        {61, R, "pswr set", "pr13", "pr13"},
        {62, R, "vrl", "pr14", "pr14"},
        {63, R, "vrh", "pr15", "pr15"},
    };
    char buffer[mnmBufferSize];
    for (const Name &name : names) {
        // The index is taken modulo 64.
        for (int index : {name.index, name.index + 64, name.index - 64}) {
            mnmPut(buffer, 0, 0, 0);
            EXPECT_STREQ(DecodeRegister(index, 1), name.src2103) << index;
            EXPECT_STREQ(DecodeRegister(index, 0), name.dst2103) << index;
            mnmPut(buffer, 0, 0, 1);
            EXPECT_STREQ(DecodeRegister(index, 1), name.src2105) << index;
            EXPECT_STREQ(DecodeRegister(index, 0), name.dst2105) << index;
        }
    }
    // The counting ranges between the listed ends.
    for (int i = 0; i < 8; ++i) {
        const std::string d(1, static_cast<char>('0' + i));
        mnmPut(buffer, 0, 0, 0);
        EXPECT_EQ(DecodeRegister(i, 1), "ar" + d);
        EXPECT_EQ(DecodeRegister(16 + i, 0), "gr" + d);
        EXPECT_EQ(DecodeRegister(32 + i, 1), "gr" + d + ",ar" + d);
        mnmPut(buffer, 0, 0, 1);
        EXPECT_EQ(DecodeRegister(i, 0), "gr" + d + ",ar" + d);
        EXPECT_EQ(DecodeRegister(16 + i, 1), "ar" + d);
        EXPECT_EQ(DecodeRegister(24 + i, 0), "gr" + d);
    }
}

TEST(Decoder, SmallHelpers) {
    char buffer[16] = {};
    EXPECT_EQ(mnemonic::T32b_to_hex(0x00ab12cd, buffer), buffer + 8);
    EXPECT_STREQ(buffer, "00ab12cd");
    EXPECT_EQ(mnemonic::strapp(buffer, "abc"), buffer + 3);
    EXPECT_STREQ(buffer, "abcb12cd");
    const char *operands[4] = {"0", "ram", "afifo", "data"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(mnemonic::make_vect_arg(i), operands[i]);
}

// Every word gives a terminated text well inside the buffer, in both generations.
TEST(Decoder, EveryWordGivesABoundedText) {
    std::mt19937 random(2105);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t word = random();
        for (int kv2105 = 0; kv2105 < 2; ++kv2105) {
            char buffer[mnmBufferSize + 1];
            std::memset(buffer, 0x55, sizeof buffer);
            const int words = mnmPut(buffer, word, random(), kv2105);
            ASSERT_TRUE(words == 1 || words == 2);
            const void *end = std::memchr(buffer, 0, sizeof buffer);
            ASSERT_NE(end, nullptr) << std::hex << word;
            ASSERT_LT(static_cast<const char *>(end) - buffer, 100) << std::hex << word;
        }
    }
}

} // namespace
