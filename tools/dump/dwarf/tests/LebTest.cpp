// LEB128 numbers, bounded texts, the producer's encoders and the bounded cursor.

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Leb128.h"
#include "tools/dump/dwarf/tests/Fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Dwarf;
using dwarftest::message;

namespace {

// One byte sequence with its value under both readings; the length must be the same for the two.
struct DecodeCase {
    std::vector<uint8_t> bytes;
    uint32_t unsigned_value;
    int32_t signed_value;
    uint32_t length;
};

TEST(Leb128, DecodesTableOfNumbers) {
    // Bit 6 of the last byte is the sign in the signed reading. 0x7F is therefore 127 or -1, and
    // 0x80 0x7F is 127 * 128 = 16256 or -128. The number 64 has that bit set in its low seven
    // bits, so it carries a second byte 0x00 to stay positive when read as signed.
    const DecodeCase cases[] = {
        {{0x00}, 0, 0, 1},
        {{0x7F}, 127, -1, 1},
        {{0x80, 0x7F}, 0x3F80, -128, 2},
        {{0xE5, 0x8E, 0x26}, 624485, 624485, 3},
        {{0x3F}, 63, 63, 1},
        {{0xC0, 0x00}, 64, 64, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF, -1, 5},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, 0, 0, 6}, // longer than five bytes
    };
    for (const DecodeCase &c : cases) {
        const uint8_t *end = c.bytes.data() + c.bytes.size();
        uint32_t length = 0;
        EXPECT_EQ(decode_u_leb128(c.bytes.data(), &length, end), c.unsigned_value);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(decode_s_leb128(c.bytes.data(), &length, end), c.signed_value);
        EXPECT_EQ(length, c.length);
    }
}

// Unlike the decoders above, these move the caller's pointer and cap the length: five bytes for an
// unsigned word, four for a signed one.
TEST(Leb128, WordDecodersLimitTheLength) {
    const std::vector<uint8_t> five = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    const uint8_t *p = five.data();
    EXPECT_EQ(decode_leb128_uword(p, five.data() + 5), 0xFFFFFFFFu);
    EXPECT_EQ(p, five.data() + 5);

    // The fifth byte, 0x8F, still has its continuation bit set, so decoding gives up there without
    // looking at the sixth.
    const std::vector<uint8_t> six = {0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0x01};
    p = six.data();
    try {
        decode_leb128_uword(p, six.data() + 6);
        FAIL();
    } catch (const Dwarf_Error &error) {
        EXPECT_EQ(message(error), "Dwarf error - leb128 too long");
        EXPECT_EQ(p, six.data() + 5); // past the bytes examined
    }

    // Four continuation bytes and a terminator: the value would be 0, yet a fifth byte is too many
    // for the signed decoder.
    const std::vector<uint8_t> four = {0x80, 0x80, 0x80, 0x80, 0x00};
    p = four.data();
    EXPECT_THROW(decode_leb128_sword(p, four.data() + 5), Dwarf_Error);
    const std::vector<uint8_t> minus = {0xFF, 0xFF, 0xFF, 0x7F}; // four bytes, -1
    p = minus.data();
    EXPECT_EQ(decode_leb128_sword(p, minus.data() + 4), -1);
}

TEST(Leb128, NumbersStopAtTheEnd) {
    const std::vector<uint8_t> bytes = {0x80, 0x80};
    uint32_t length = 0;
    // Both bytes ask for a continuation, so each prefix is unfinished, including the empty one at
    // n = 0.
    for (size_t n = 0; n <= bytes.size(); ++n) {
        const uint8_t *end = bytes.data() + n;
        try {
            decode_u_leb128(bytes.data(), &length, end);
            FAIL() << n;
        } catch (const Dwarf_Error &error) {
            EXPECT_EQ(message(error), "Dwarf error - leb128 past end of data");
        }
        const uint8_t *p = bytes.data();
        EXPECT_THROW(decode_leb128_sword(p, end), Dwarf_Error);
    }
}

// Every encoding round-trips and is as short as the host's arithmetic says it must be.
TEST(Leb128, RoundTripsAgainstHostArithmetic) {
    // The fixed seed makes each run test the same numbers.
    std::mt19937 random(7);
    std::vector<uint32_t> values;
    for (uint32_t v = 0; v < 0x10000; ++v)
        values.push_back(v);
    // Powers of two and their neighbours, where the encoded length changes. Adding ~0u wraps
    // around and so subtracts one.
    for (int shift = 0; shift < 32; ++shift)
        for (uint32_t delta : {0u, 1u, ~0u})
            values.push_back((1u << shift) + delta);
    for (int i = 0; i < 100000; ++i)
        values.push_back(random());
    uint8_t buffer[5];
    for (uint32_t v : values) {
        uint32_t n = 0, length = 0;
        encode_leb128_kv(v, &n, buffer, 5);
        // Zero is counted as one bit because __builtin_clz(0) is undefined. Seven bits go in a
        // byte: 300 has 9 bits and takes (9 + 6) / 7 = 2 bytes.
        uint32_t bits = v ? 32 - __builtin_clz(v) : 1;
        ASSERT_EQ(n, (bits + 6) / 7) << v;
        ASSERT_EQ(decode_u_leb128(buffer, &length, buffer + n), v);
        ASSERT_EQ(length, n);

        int32_t s = static_cast<int32_t>(v);
        encode_signed_leb128_kv(s, &n, buffer, 5);
        // A signed number needs its magnitude bits plus one for the sign, and complementing a
        // negative gives the bits that differ from the sign. So -64 becomes 63, 6 + 1 bits, one
        // byte; 64 needs 7 + 1 bits, two bytes.
        uint32_t magnitude = s < 0 ? ~static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
        uint32_t sbits = (magnitude ? 32 - __builtin_clz(magnitude) : 0) + 1;
        ASSERT_EQ(n, (sbits + 6) / 7) << s;
        ASSERT_EQ(decode_s_leb128(buffer, &length, buffer + n), s);
        const uint8_t *p = buffer;
        // A five-byte encoding is beyond decode_leb128_sword, so it is left out here.
        if (n <= 4) {
            ASSERT_EQ(decode_leb128_sword(p, buffer + n), s);
        }
        p = buffer;
        // The buffer still holds the signed encoding. For a number that is not negative its sign
        // bits are zeros, so the unsigned decoder must agree.
        if (s >= 0) {
            ASSERT_EQ(decode_leb128_uword(p, buffer + n), v);
        }
    }
}

TEST(Leb128, EncodersRefuseShortBuffers) {
    uint8_t buffer[4] = {};
    uint32_t n = 0;
    // 300 is 2 * 128 + 44, which gives 44 + 0x80 = 0xAC and then 0x02.
    EXPECT_EQ(encode_leb128_kv(300, &n, buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 0xAC);
    EXPECT_EQ(buffer[1], 0x02);
    try {
        encode_leb128_kv(300, &n, buffer, 1);
        FAIL();
    } catch (const Dwarf_Error_Pro_Encode &error) {
        EXPECT_EQ(message(error),
                  "Dwarf producer error - buffer overflow in encoding leb128 number");
    }
    // Even zero takes one byte, so an empty buffer is refused.
    EXPECT_THROW(encode_leb128_kv(0, &n, buffer, 0), Dwarf_Error_Pro_Encode);
    EXPECT_EQ(encode_signed_leb128_kv(-129, &n, buffer, 4), 2u);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0x7E);
    try {
        // 64 fits in seven bits but needs a second byte for its sign. The signed encoder reports
        // this with a different text from the unsigned one.
        encode_signed_leb128_kv(64, &n, buffer, 1);
        FAIL();
    } catch (const Dwarf_Error_Pro_Encode &error) {
        EXPECT_EQ(message(error), "Dwarf producer error - error encoding leb128 number");
    }
}

// The arguments are the address advance and the line advance. The opcode is 10 + (line + 1) + 4 *
// address: (2, 1) gives 20 and (61, 0) gives 255, the largest that fits a byte. Line advances
// outside -1 to 2 give -3, an address advance too large gives -2, and no advance at all gives -1.
// The last case checks that a huge address is refused rather than wrapped into a small opcode.
TEST(Leb128, SpecialOpcodeOfTheProducer) {
    EXPECT_EQ(get_opc(0, 0), -1);
    EXPECT_EQ(get_opc(1, 3), -3);
    EXPECT_EQ(get_opc(0, -2), -3);
    EXPECT_EQ(get_opc(2, 1), 20);
    EXPECT_EQ(get_opc(0, -1), 10);
    EXPECT_EQ(get_opc(61, 0), 255);
    EXPECT_EQ(get_opc(62, 2), -2);
    EXPECT_EQ(get_opc(0xFFFFFFFF, 0), -2);
}

TEST(Leb128, StringValidNeedsTheZeroBeforeTheEnd) {
    const uint8_t text[] = {'a', 'b', 0};
    // The range ends just before the zero byte, so the text counts as unterminated.
    EXPECT_EQ(string_valid(text, text + 2), 0);
    EXPECT_EQ(string_valid(text, text + 3), 1);
    EXPECT_EQ(string_valid(text + 3, text + 3), 0);
}

TEST(Cursor, FirstOverrunSticksAndReadsZero) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // A last argument of 2 reads big-endian and 1 little-endian. After four of the five bytes, u16
    // finds just one left and fails.
    Dwarf_Cursor big(bytes, bytes + 5, 2);
    EXPECT_EQ(big.u32(), 0x12345678u);
    EXPECT_TRUE(big.ok());
    EXPECT_EQ(big.u16(), 0);
    EXPECT_FALSE(big.ok());
    EXPECT_EQ(big.u8(), 0); // the byte left is not read after the failure
    Dwarf_Cursor little(bytes, bytes + 5, 1);
    EXPECT_EQ(little.u16(), 0x3412);
    EXPECT_EQ(little.cstr(), nullptr); // no zero byte before the end
    EXPECT_FALSE(little.ok());
    Dwarf_Cursor empty(nullptr, nullptr, 1);
    EXPECT_EQ(empty.uleb(), 0u);
    EXPECT_EQ(empty.cstr(), nullptr);
    EXPECT_FALSE(empty.ok());
}

} // namespace
