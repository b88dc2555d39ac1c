// The typed streams: every encoding round-tripped at its limits in both byte orders, the raw
// bytes checked against hand-computed ones, and the framing of records (reservations, bounds,
// measuring, the once-per-record flag).

#include "compiler/persist/FileIO.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OIStream.h"
#include "compiler/persist/OOStream.h"
#include "compiler/persist/tests/Classes.h"
#include "compiler/persist/tests/Scratch.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace OFILE::test {
namespace {

// An empty committed object file written by a big-endian machine.
std::vector<uint8_t> bigEndianFile() {
    Bytes b{true, {}};
    b.raw({1, 2, 4, 8}).u32(2).u32(1).u32(100).u32(10).u32(0).u32(110).raw({0, 0, 0, 0});
    b.zeros(68);
    b.u32(1).u16(0).u32(0);
    return b.data;
}

struct Bench {
    Scratch dir;
    std::string path = dir.path("streams.of");
    std::unique_ptr<OFile> file;

    explicit Bench(bool big) {
        if (big)
            writeFile(path, bigEndianFile());
        file = std::make_unique<OFile>(path.c_str(), big ? 2 : 1, nullptr);
    }
    // Writes one record at offset 200 with a reservation of `reserve` bytes.
    uint32_t write(uint32_t reserve, const std::function<void(OOStream &)> &fill) {
        OOStreamFile out(file.get());
        out.start(200, reserve, false);
        fill(out);
        return out.finish();
    }
    void read(uint32_t length, const std::function<void(OIStreamFile &)> &check) {
        OIStreamFile in(file.get(), path.c_str(), 4);
        in.start(200, length);
        check(in);
        in.finish();
    }
    std::vector<uint8_t> bytes(size_t n) {
        o_fflush(file->fd());
        auto all = readFile(path);
        return std::vector<uint8_t>(all.begin() + 200, all.begin() + 200 + long(n));
    }
};

class StreamOrder : public ::testing::TestWithParam<bool> {};

TEST_P(StreamOrder, EveryEncodingRoundTripsAtItsLimits) {
    Bench bench(GetParam());
    EXPECT_EQ(bench.file->needSwap(), GetParam());
    std::string longest(65535, 'x'), shortLongest(255, 'y');
    const uint8_t raw[3] = {0x01, 0x80, 0xF0};
    const double denormal = std::numeric_limits<double>::denorm_min();
    uint32_t size = bench.write(70000 + 300, [&](OOStream &out) {
        out.writeLong(INT32_MIN);
        out.writeLong(INT32_MAX);
        out.writeShort(INT16_MIN);
        out.writeShort(INT16_MAX);
        out.writeChar('\xff');
        out.writeBool(true);
        out.writeBool(false);
        out.writeFloat(-0.0f);
        out.writeFloat(std::numeric_limits<float>::infinity());
        out.writeDouble(denormal);
        out.writeDouble(-1.5e300);
        out.writeCString("");
        out.writeCString(longest.c_str());
        out.writeCString256(shortLongest.c_str());
        out.writeBytes(raw, 3);
        out.writeBits(raw, 3);
        out.writeObjectId(-7);
        out.writeObject(nullptr);
    });
    EXPECT_EQ(size, 4u + 4 + 2 + 2 + 1 + 1 + 1 + 4 + 4 + 8 + 8 + 2 + 65537 + 256 + 3 + 3 + 4 + 4);
    bench.read(size, [&](OIStreamFile &in) {
        EXPECT_EQ(in.readLong(), INT32_MIN);
        EXPECT_EQ(in.readLong(), INT32_MAX);
        EXPECT_EQ(in.readShort(), INT16_MIN);
        EXPECT_EQ(in.readShort(), INT16_MAX);
        EXPECT_EQ(in.readChar(), '\xff');
        EXPECT_TRUE(in.readBool());
        EXPECT_FALSE(in.readBool());
        float zero = in.readFloat();
        EXPECT_TRUE(zero == 0.0f && std::signbit(zero));
        EXPECT_EQ(in.readFloat(), std::numeric_limits<float>::infinity());
        EXPECT_EQ(in.readDouble(), denormal);
        EXPECT_EQ(in.readDouble(), -1.5e300);
        EXPECT_STREQ(in.readCString().get(), "");
        EXPECT_EQ(std::string(in.readCString().get()), longest);
        EXPECT_EQ(std::string(in.readCString256()), shortLongest);
        uint8_t back[3];
        in.readBytes(back, 3);
        EXPECT_EQ(0, std::memcmp(back, raw, 3));
        in.readBits(back, 3);
        EXPECT_EQ(0, std::memcmp(back, raw, 3));
        EXPECT_EQ(in.readObjectId(), -7);
        EXPECT_EQ(in.readObject(), nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(ByteOrder, StreamOrder, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "BigEndian" : "Native"; });

// The bytes in the file follow the file's order: numbers reversed, bits mirrored, string bytes
// and raw bytes as they are.
TEST(Stream, FileBytesFollowTheFilesOrder) {
    for (bool big : {false, true}) {
        Bench bench(big);
        const uint8_t bits = 0x01;
        bench.write(12, [&](OOStream &out) {
            out.writeShort(0x0102);
            out.writeLong(0x01020304);
            out.writeBits(&bits, 1);
            out.writeCString256("ab");
        });
        std::vector<uint8_t> want = big ? std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 0x80, 2, 'a', 'b'}
                                        : std::vector<uint8_t>{2, 1, 4, 3, 2, 1, 0x01, 2, 'a', 'b'};
        EXPECT_EQ(bench.bytes(10), want) << (big ? "big-endian" : "native");
    }
}

TEST(Stream, AnyNonZeroByteReadsAsTrue) {
    Bench bench(false);
    bench.write(1, [](OOStream &out) { out.writeChar(2); });
    bench.read(1, [](OIStreamFile &in) { EXPECT_TRUE(in.readBool()); });
}

TEST(Stream, StringsLongerThanTheirLengthFieldAreRefused) {
    Bench bench(false);
    std::string tooLong(65536, 'x'), tooLongShort(256, 'y');
    EXPECT_THROW(bench.write(70000, [&](OOStream &out) { out.writeCString(tooLong.c_str()); }),
                 OFileErr);
    EXPECT_THROW(
        bench.write(300, [&](OOStream &out) { out.writeCString256(tooLongShort.c_str()); }),
        OFileErr);
}

TEST(Stream, ReadCStringChecksTheCallersBuffer) {
    Bench bench(false);
    bench.write(12, [](OOStream &out) {
        out.writeCString("abcd");
        out.writeCString("abcd");
    });
    bench.read(12, [](OIStreamFile &in) {
        char fits[5];
        in.readCString(fits, sizeof fits);
        EXPECT_STREQ(fits, "abcd");
        char small[4] = {'s', 'a', 'f', 'e'};
        EXPECT_THROW(in.readCString(small, sizeof small), OFileErr);
        EXPECT_EQ(small[3], 'e');
    });
}

TEST(Stream, ShortRecordsFillTheirReservationWithZeros) {
    Bench bench(false);
    bench.write(16, [](OOStream &out) {
        const std::vector<uint8_t> junk(16, 0xAA);
        out.writeBytes(junk.data(), junk.size());
    });
    uint32_t produced = bench.write(16, [](OOStream &out) { out.writeLong(-1); });
    EXPECT_EQ(produced, 4u);
    std::vector<uint8_t> want(16, 0);
    std::fill(want.begin(), want.begin() + 4, 0xFF);
    EXPECT_EQ(bench.bytes(16), want);
}

TEST(Stream, RecordsLongerThanTheirReservationAreRefused) {
    Bench bench(false);
    EXPECT_THROW(bench.write(4,
                             [](OOStream &out) {
                                 out.writeLong(1);
                                 out.writeChar(2);
                             }),
                 OFileErr);
}

TEST(Stream, ReadingPastTheRecordFails) {
    Bench bench(false);
    bench.write(8, [](OOStream &out) {
        out.writeLong(1);
        out.writeLong(2);
    });
    bench.read(6, [](OIStreamFile &in) {
        EXPECT_EQ(in.readLong(), 1);
        try {
            in.readLong();
            ADD_FAILURE() << "read past the record";
        } catch (const OFileIOErr &error) {
            EXPECT_EQ(std::string(error.why()).rfind("Invalid file data format", 0), 0u)
                << error.why();
        }
    });
}

TEST(Stream, MeasuringCountsWithoutWriting) {
    Bench bench(false);
    bench.write(4, [](OOStream &out) { out.writeLong(0x11111111); });
    OOStreamFile out(bench.file.get());
    out.start(200, 0, true);
    EXPECT_FALSE(out.writing());
    out.writeCString("abc");
    EXPECT_FALSE(out.writeBlob("zz", 200, 2));
    EXPECT_EQ(out.finish(), 5u);
    EXPECT_EQ(bench.bytes(4), std::vector<uint8_t>(4, 0x11));
}

TEST(Stream, VBWriteIsTrueOncePerRecord) {
    Bench bench(false);
    OOStreamFile out(bench.file.get());
    out.start(200, 0, false);
    EXPECT_TRUE(out.VBWrite());
    EXPECT_FALSE(out.VBWrite());
    out.finish();
    out.start(200, 0, false);
    EXPECT_TRUE(out.VBWrite());
}

TEST(Stream, ShortStringsShareOneBuffer) {
    Bench bench(false);
    bench.write(7, [](OOStream &out) {
        out.writeCString256("ab");
        out.writeCString256("cde");
    });
    bench.read(7, [](OIStreamFile &in) {
        const char *first = in.readCString256();
        EXPECT_STREQ(first, "ab");
        EXPECT_EQ(in.readCString256(), first);
        EXPECT_STREQ(first, "cde");
    });
}

} // namespace
} // namespace OFILE::test
