// The vector unit: element functions, transfers, operations, the weighted sum and the checks.
#include "emulator/tests/ChipHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace enc;

// Checks the emulated chip's vector instructions at two levels. The first two tests call Korchip's
// element functions directly with 64-bit words and a mask that marks where elements end. The
// others place a short program and its data in a fresh Vector harness, step it, then compare the
// FIFOs, address registers and memory with values worked out here in plain C++. The result FIFO
// carries values from one instruction to the next, so the order of instructions and the number of
// steps matter. The last test runs programs up to the instruction that must fail and compares the
// fault text.
TEST(VectorElements, ThresholdAndSaturate) {
    struct Case {
        // A zero in threshold or saturate means that the row doesn't check that function, so an
        // expected result of zero can't be tested with this table.
        uint64_t f, v, threshold, saturate;
    };
    // Threshold fills an element with its sign bit: with 16-bit elements ff80 gives ffff and 007f
    // gives 0000. With F = FF00 per element, saturate clamps to -256..255: 0123 becomes 00ff, fe80
    // becomes ff00. With F = 0 both leave the word as it is.
    const Case cases[] = {
        {0x8000800080008000ull, 0x007f0012ff800005ull, 0x00000000ffff0000ull, 0},
        {0xFF00FF00FF00FF00ull, 0x01000123fe80ff00ull, 0, 0x00ff00ffff00ff00ull},
        {0xFF00FF00FF00FF00ull, 0x007f0012ff800005ull, 0, 0x007f0012ff800005ull},
        {0, 0x123456789abcdef0ull, 0x123456789abcdef0ull, 0x123456789abcdef0ull},
        // Bits above the highest bit of F stay; a bit set right below another starts nothing.
        {0x0000000000000080ull, 0xAB000000000000C0ull, 0xAB000000000000FFull, 0},
        {0x00000000000000C0ull, 0xAB00000000000080ull, 0xAB000000000000FFull, 0},
    };
    for (const Case &k : cases) {
        if (k.threshold) {
            EXPECT_EQ(Korchip::threshold(k.v, k.f), k.threshold) << std::hex << k.f << " " << k.v;
        }
        if (k.saturate) {
            EXPECT_EQ(Korchip::saturate(k.v, k.f), k.saturate) << std::hex << k.f << " " << k.v;
        }
    }
}

TEST(VectorElements, SegmentedAdditionKeepsCarriesInsideElements) {
    const uint64_t bytes = 0x8080808080808080ull;
    // The second byte from the top is FF + 01 and gives 00; its carry doesn't reach the top byte,
    // which stays 00.
    EXPECT_EQ(Korchip::segmentedAdd(0x00FF7F01FF000000ull, 0x0001010101000000ull, bytes),
              0x0000800200000000ull);
    // With no marker the word is one 64-bit element, and the sum wraps to 0.
    EXPECT_EQ(Korchip::segmentedAdd(0xFFFFFFFFFFFFFFFFull, 1, 0), 0u);
    // The marker at bit 31 ends the low element there, so the carry is dropped instead of setting
    // bit 32.
    EXPECT_EQ(Korchip::segmentedAdd(0x00000000FFFFFFFFull, 1, 0x80000000ull), 0u);
}

// A harness whose program is a list of words at address 0 and whose data lie at 0x400.
struct Vector : ChipHarness {
    void program(std::vector<uint32_t> words) {
        for (uint32_t i = 0; i < words.size(); ++i)
            put(i, {words[i]});
        put(uint32_t(words.size()), {0, 0});
        chip.setPC(0);
    }
    void data(uint32_t address, std::vector<uint64_t> pairs) {
        // A pair takes two 32-bit words, hence the step of 2; the high half is passed first.
        for (uint64_t p : pairs) {
            chip.writePair(address, uint32_t(p >> 32), uint32_t(p));
            address += 2;
        }
    }
    // Copies the result FIFO by index without popping it, so a test can look at it between steps.
    std::vector<uint64_t> fifo() const {
        std::vector<uint64_t> out;
        for (unsigned i = 0; i < chip.resultFifo().count(); ++i)
            out.push_back(chip.resultFifo().at(i));
        return out;
    }
};

// The reference for the arithmetic test: op gets each byte as 0..255, and the cast to uint8_t
// drops carry and borrow, so 00 - 01 gives FF and its neighbour is untouched.
uint64_t bytewise(uint64_t x, uint64_t y, int (*op)(int, int)) {
    uint64_t out = 0;
    for (unsigned b = 0; b < 64; b += 8)
        out |= uint64_t(uint8_t(op(int((x >> b) & 0xFF), int((y >> b) & 0xFF)))) << b;
    return out;
}

TEST(VectorOperations, ArithmeticPerByteElement) {
    const uint64_t x = 0x00FF7F8001027FFEull, y = 0x0101FF7F02010280ull;
    // The index in this array is the operation code given to vecArith, so the order must stay.
    int (*ops[4])(int, int) = {[](int a, int b) { return a - b; }, [](int a, int) { return a + 1; },
                               [](int a, int) { return a - 1; },
                               [](int a, int b) { return a + b; }};
    for (unsigned code = 0; code < 4; ++code) {
        Vector h;
        h.reg(Reg::AR1) = 0x400;
        h.reg(Reg::AR2) = 0x402;
        // y comes first because AR1 loads it into RAM; x at 0x402 is read as DATA through AR2.
        h.data(0x400, {y, x});
        h.program({loadConst(56), 0x80808080, 1, vec(4, 1, 0) | kData | kRamLoad,
                   vec(7, 2, 0) | kData | vecArith(code, kDataSrc, kRam)});
        h.steps(4);
        // ASSERT stops the test here, before the next line could index an empty vector.
        ASSERT_EQ(h.fifo().size(), 1u);
        EXPECT_EQ(h.fifo()[0], bytewise(x, y, ops[code])) << "code " << code;
        // Reading DATA moves the address register on by one pair.
        EXPECT_EQ(h.get(Reg::AR2), 0x404u);
    }
}

TEST(VectorOperations, LogicAndMask) {
    Vector h;
    const uint64_t a = 0xF0F0F0F0FFFF0000ull, b = 0xFF00FF0000FF00FFull;
    h.reg(Reg::AR1) = 0x400;
    h.data(0x400, {a, b});
    // Two elements into the FIFO; then X and Y both from AFIFO: one pop per element.
    h.program({vec(7, 1, 1) | kData | vecLogic(10, kDataSrc, kZero),
               vec(0, 0, 0) | vecLogic(6, kAfifo, kAfifo)});
    // The count field is one less than the number of elements: 1 moves two pairs, so AR1 advances
    // by 4 words.
    h.steps(1);
    EXPECT_EQ(h.fifo(), (std::vector<uint64_t>{a, b}));
    EXPECT_EQ(h.get(Reg::AR1), 0x404u);
    h.steps(1);
    // Both operands must see the same element for operation 6 to give 0; separate pops would
    // combine a with b.
    EXPECT_EQ(h.fifo(), (std::vector<uint64_t>{0, 0}));

    // Mask: X & Z | Y & ~Z, with X rotated right by one bit.
    Vector m;
    m.reg(Reg::AR1) = 0x400;
    m.data(0x400, {0x00000000FFFFFFFFull});
    m.program({vec(4, 1, 0) | kData | kRamLoad,
               vec(4, 1, 0) | kData | vecMask(kDataSrc, kRam, kZero) | 1u << 7});
    m.reg(Reg::AR1) = 0x400;
    m.steps(2);
    // Bit 0 wraps round to bit 63.
    EXPECT_EQ(m.fifo(), (std::vector<uint64_t>{0x800000007FFFFFFFull}));
}

TEST(VectorOperations, WeightedSum) {
    // Four 16-bit input elements, two 32-bit output columns.
    const int16_t x[4] = {3, -2, 1000, -7};
    const int32_t w[4][2] = {{1, -1}, {100, 2}, {-3, 4}, {5, 6}};
    Vector h;
    std::vector<uint64_t> weights;
    for (auto &k : w)
        weights.push_back(uint64_t(uint32_t(k[1])) << 32 | uint32_t(k[0]));
    h.data(0x400, weights);
    uint64_t input = 0;
    // The cast to uint16_t keeps a negative element, such as -2, from spreading sign bits over the
    // elements above it.
    for (unsigned k = 0; k < 4; ++k)
        input |= uint64_t(uint16_t(x[k])) << (16 * k);
    h.data(0x500, {input, 0x0000000100000002ull});
    h.reg(Reg::AR1) = 0x400;
    h.reg(Reg::AR2) = 0x500;
    h.reg(Reg::AR3) = 0x600;
    h.program(
        {loadConst(57), 0x00020002, loadConst(56), 0x80000000, vec(7, 1, 3) | kRamLoad | kFtw | 1,
         vec(7, 2, 1) | kData | vecSum(kZero, kDataSrc, kZero), vec(7, 3, 0) | kData | kToMemory});
    h.steps(3);
    // The same instruction that loads the four weight pairs also takes them out of the weight
    // FIFO.
    EXPECT_EQ(h.chip.weightFifo().count(), 0u);
    EXPECT_EQ(h.get(Reg::AR1), 0x408u);
    h.steps(2);
    int64_t column[2] = {};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned j = 0; j < 2; ++j)
            column[j] += int64_t(x[k]) * w[k][j];
    // Column 0 is 3 - 200 - 3000 - 35 = -3232 and column 1 is -3 - 4 + 4000 - 42 = 3951; column 1
    // lies in the high half.
    EXPECT_EQ(h.chip.readPair(0x600), uint64_t(uint32_t(column[1])) << 32 | uint32_t(column[0]));
    // The second input has the elements 2, 0, 1, 0.
    EXPECT_EQ(h.chip.readPair(0x602), uint64_t(2 * -1 + 1 * 4) << 32 | uint32_t(2 * 1 + 1 * -3));
    EXPECT_EQ(h.get(Reg::AR3), 0x604u);
    EXPECT_TRUE(h.chip.resultFifo().empty());
}

TEST(VectorOperations, SaveRegisters) {
    Vector h;
    h.program(
        {loadConst(58), 0x11, loadConst(59), 0x22, loadConst(60), 0x33, vec(0, 0, 4) | 0x900});
    h.steps(4);
    // Each 32-bit constant appears in both halves of its pair, and register 59 comes before 58.
    // Five pairs need a count field of 4.
    EXPECT_EQ(h.fifo(), (std::vector<uint64_t>{0x0000002200000022ull, 0x0000001100000011ull, 0, 0,
                                               0x0000003300000033ull}));
}

TEST(VectorOperations, Faults) {
    // The number in each row is how many instructions must succeed first. For the weight FIFO, 12
    // loads 13 elements without a fault, and 19 asks for 20 more, which overflows.
    const FaultCase cases[] = {
        {"store of an empty result FIFO",
         {vec(4, 1, 0) | kData | kToMemory},
         0,
         "can't store from empty RFIFO to memory\n"},
        {"weight FIFO overflow",
         {vec(0, 1, 12) | kRamLoad, vec(0, 1, 19) | kRamLoad},
         1,
         " WFIFO overflow\n"},
        {"save with a count of 3", {vec(0, 0, 3) | 0x900}, 0, "count field must be set to 4\n"},
        {"DATA without a data transfer",
         {vec(0, 0, 0) | vecLogic(10, kDataSrc, kZero)},
         0,
         "DATA can't be used as argument\n"},
        {"RAM read while it is written",
         {vec(4, 1, 0) | kData | kRamLoad | vecLogic(10, kRam, 0)},
         0,
         "RAM can't be used for reading and writing at a time\n"},
        {"AFIFO empty",
         {vec(0, 0, 0) | vecLogic(10, kAfifo, 0)},
         0,
         "AFIFO is empty, can't use it as argument\n"},
        {"double write",
         {vec(0, 0, 0) | vecLogic(15, 0, 0), vec(0, 0, 0) | vecLogic(15, 0, 0)},
         1,
         "can't write to AFIFO, it is not empty,\n\"double write\"\n"},
        {"RAM and DATA counts differ",
         {vec(4, 1, 0) | kData | kRamLoad, vec(4, 1, 1) | kData | vecArith(3, kDataSrc, kRam)},
         1,
         " RAM count not equal DATA count \n"},
        {"WTW with arithmetic",
         {vec(0, 0, 0) | vecArith(3, 0, 0) | 1},
         0,
         " WTW cannot be used with Vector ALU OP\n"},
        {"weights changed between FTW and WTW",
         {loadConst(56), 0x80000000, vec(4, 1, 0) | kRamLoad | kFtw, loadConst(56), 0x8000, 1,
          vec(4, 1, 0) | kData | vecSum(0, kDataSrc, 0)},
         4,
         kTrickText},
    };
    for (const FaultCase &k : cases) {
        // A new harness for each case keeps FIFO contents left by one fault from changing the
        // next.
        Vector h;
        h.reg(Reg::AR1) = 0x400;
        h.program(k.program);
        h.steps(k.stepsBefore);
        EXPECT_EQ(h.fault(), k.text) << k.name;
    }
}

} // namespace
