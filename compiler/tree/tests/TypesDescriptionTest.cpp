// Tests of the fundamental-types description: defaults, names and the stored form.

#include "compiler/tree/TypesDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace QOR::IRI {
namespace {

// Checks the description of the fundamental types by building one from a Holder with recognisable
// values, then saving, loading, correcting and cloning it. The in-memory stream appends on write
// and reads from its own position, so a description can be saved and loaded back through the same
// object without rewinding. Its exception on a short read is what drives the test of an
// interrupted load.
class MemoryStream : public Stream {
public:
    void read(void *buffer, unsigned n) override {
        // The check comes before the copy, so a failed read changes neither the buffer nor the
        // position.
        if (pos + n > bytes.size())
            throw std::runtime_error("short stream");
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
    }
    void write(const void *buffer, unsigned n) override {
        bytes.append(static_cast<const char *>(buffer), n);
    }

    std::string bytes;
    std::size_t pos = 0;
};

// A 25-entry holder: entry i has size i % 4 + 1, alignment 1, value bits 8 × size, name "t<i>".
struct Holder {
    // The entries point into names, and data points to entries, so a Holder must stay in place
    // while its data is in use. Entry 7, TP_INT, gets size 7 % 4 + 1 = 4 and 32 value bits.
    Holder() {
        for (int i = 0; i < TPCODE_COUNT; ++i) {
            names[i] = "t" + std::to_string(i);
            entries[i].placement = {i % 4 + 1, 1, 8 * (i % 4 + 1)};
            entries[i].name = names[i].data();
        }
        data = TypesDescriptionImpl::DataHolder{
            TPCODE_COUNT, entries, TP_SCHAR, TP_USHORT, TP_USHORT, TP_UINT, TP_UCHAR,
            {2, 2},       {4, 2},  {3, 1},   {6, 2},    16,        {8, 4}};
    }

    std::string names[TPCODE_COUNT];
    TypesDescriptionImpl::FundamentalEntry entries[TPCODE_COUNT];
    TypesDescriptionImpl::DataHolder data;
};

TEST(TypesDescriptionTest, NullptrEntryIsLaidOutLikeAVariablePointer) {
    Holder h;
    TypesDescriptionImpl d(&h.data);
    // The holder's own name and placement for this code are overridden: size and alignment are
    // those of the variable pointer, {2, 2}, and the bits are 2 units × 16 bits per unit = 32.
    EXPECT_EQ(d.getFundTypeName(TP_NULLPTR), "std::nullptr_t");
    auto p = d.getFundTypePlacement(TP_NULLPTR);
    EXPECT_EQ(p.size, 2);
    EXPECT_EQ(p.alignment, 2);
    EXPECT_EQ(p.bits, 32);
    EXPECT_EQ(d.getFundTypeName(TP_INT), "t7");
}

TEST(TypesDescriptionTest, SaveAndLoadRoundTrip) {
    Holder h;
    TypesDescriptionImpl d(&h.data);
    MemoryStream s;
    d.save(s);
    // The stream opens with the length of the version text as a 4-byte integer, low byte first; 36
    // includes the terminating zero.
    ASSERT_EQ(s.bytes[0], 36);
    EXPECT_EQ(std::memcmp(s.bytes.data() + 4, TypesDescriptionImpl::VERSION, 36), 0);

    TypesDescriptionImpl loaded;
    loaded.load(s);
    // Load must consume exactly what save wrote, or data following the description in a stream
    // would be read from the wrong place.
    EXPECT_EQ(s.pos, s.bytes.size());
    ASSERT_EQ(loaded.getNumFundTypes(), TPCODE_COUNT);
    for (int i = 0; i < TPCODE_COUNT; ++i) {
        auto a = d.getFundTypePlacement(TPCODE(i));
        auto b = loaded.getFundTypePlacement(TPCODE(i));
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.bits, b.bits);
        EXPECT_EQ(d.getFundTypeName(TPCODE(i)), loaded.getFundTypeName(TPCODE(i)));
    }
    EXPECT_EQ(loaded.getCharUnder(), TP_SCHAR);
    EXPECT_EQ(loaded.getWcharTUnder(), TP_USHORT);
    EXPECT_EQ(loaded.getBoolUnder(), TP_UCHAR);
    EXPECT_EQ(loaded.getVarPointerPlacement().size, 2);
    EXPECT_EQ(loaded.getFunPointerPlacement().size, 4);
    EXPECT_EQ(loaded.getVarMemPtrVarPointerPlacement().size, 3);
    EXPECT_EQ(loaded.getFunMemPtrVarPointerPlacement().alignment, 2);
    EXPECT_EQ(loaded.getCharBit(), 16);
    // Not stored: derived from what is. The first unsigned type of 16 bits or more here is
    // unsigned short (24 bits); none has 32.
    EXPECT_EQ(loaded.getChar16TUnder(), TP_USHORT);
    EXPECT_EQ(loaded.getChar32TUnder(), TP_NONE);
    EXPECT_EQ(loaded.getClosPlacement().size, loaded.getFunPointerPlacement().size);

    // A second save of the loaded description is the same bytes.
    MemoryStream again;
    loaded.save(again);
    EXPECT_EQ(again.bytes, s.bytes);
}

TEST(TypesDescriptionTest, WrongVersionIsRefused) {
    // Lengths 35 and 37 are refused for the length itself; 36 is the right length, so there the
    // text has to be compared.
    for (unsigned length : {35u, 37u, 36u}) {
        MemoryStream s;
        StreamHelper(&s).putInt(length);
        std::string text = length == 36 ? "QOR::IRI::TypesDescriptionImpl v1.2" : "x";
        // The terminating zero is written too, which brings the 35 characters of the v1.2 text to
        // the announced 36 bytes.
        s.write(text.c_str(), unsigned(text.size() + 1));
        TypesDescriptionImpl d;
        try {
            d.load(s);
            ADD_FAILURE() << "length " << length << " loaded";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "incorrect type description");
        }
        // A refused load leaves a new description empty, and asking an empty one for a name gives
        // an empty text.
        EXPECT_EQ(d.getNumFundTypes(), 0);
        EXPECT_EQ(d.getFundTypeName(TP_INT), "");
    }
}

TEST(TypesDescriptionTest, ShortStreamLeavesTheDescriptionWhole) {
    Holder h;
    TypesDescriptionImpl d(&h.data);
    MemoryStream s;
    d.save(s);
    s.bytes.resize(s.bytes.size() - 3);
    TypesDescriptionImpl target(&h.data);
    // The missing bytes are at the end, so the load fails after most values have been read; it may
    // replace the old contents only once everything has arrived.
    EXPECT_THROW(target.load(s), std::runtime_error);
    EXPECT_EQ(target.getNumFundTypes(), TPCODE_COUNT);
    EXPECT_EQ(target.getFundTypeName(TP_INT), "t7");
}

TEST(TypesDescriptionTest, CorrectionForCAndClone) {
    Holder h;
    auto d = std::make_unique<TypesDescriptionImpl>(&h.data);
    d->correctionForC();
    // In C the bool type takes over the placement of int: its size goes from 13 % 4 + 1 = 2 to 4
    // and its bits from 16 to 32, while its name stays.
    EXPECT_EQ(d->getFundTypePlacement(TP_BOOL).size, d->getFundTypePlacement(TP_INT).size);
    EXPECT_EQ(d->getFundTypePlacement(TP_BOOL).bits, d->getFundTypePlacement(TP_INT).bits);
    EXPECT_EQ(d->getBoolUnder(), TP_INT);
    EXPECT_EQ(d->getFundTypeName(TP_BOOL), "t13");

    std::unique_ptr<TypesDescription> copy(d->clone());
    // The original goes first, so the checks below hold only if the clone has its own entries. The
    // caller owns what clone returns.
    d.reset();
    EXPECT_EQ(copy->getFundTypeName(TP_BOOL), "t13");
    EXPECT_EQ(copy->getBoolUnder(), TP_INT);
    // A code beyond the entries answers nothing rather than reading past them.
    EXPECT_EQ(copy->getFundTypePlacement(TPCODE(40)).size, 0);
}

} // namespace
} // namespace QOR::IRI
