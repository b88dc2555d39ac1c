// Tests of constant values: images read and written by type, bit fields of every width against
// host arithmetic, the locking of a pointer's subtree, and the text and stored forms.

#include "compiler/tree/ConstValues.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// Checks constants in three forms: a general_type value, the byte image that gtToCValue writes and
// CValueToGT reads, and the stored general_type_str that printGTS turns into text. The fixture
// adds the type descriptions to the tree harness, since sizes and signedness come from the
// TypeElem passed with each call. Bit fields are compared with expectedField, which computes the
// same result without any code under test. Pointers and objects keep addresses of nodes or memory,
// so those tests compare identities as well as values.
class ConstValuesTest : public TreeTest {
protected:
    // The harness is set up before the types are described, and the test framework runs both steps
    // anew before each test.
    void SetUp() override {
        TreeTest::SetUp();
        describeTypes();
    }

    // Sets just the kind and the integer value; the status stays as general_type's constructor
    // leaves it.
    static general_type integer(int64_t v) {
        general_type g;
        g.kind = CT_INTEGER;
        g._82.value.integer = v;
        return g;
    }
};

// The image of value in a signed or unsigned bit field of width w, from host arithmetic.
int64_t expectedField(int64_t value, int w, bool isSigned) {
    // Must come before the sign test below, which would otherwise shift by -1.
    if (w == 0)
        return 0;
    // A shift of a 64-bit value by 64 is undefined, so the full width is answered before the mask
    // is built.
    if (w >= 64)
        return value;
    // Keeps the low w bits. For 0x5A5A5A5A5A5A5A5A and w = 4 this is 0xA, so an unsigned field
    // holds 10.
    uint64_t bits = uint64_t(value) & ((uint64_t(1) << w) - 1);
    // Bit w - 1 is the sign. With 0xA in 4 bits it is set, so the upper 60 bits are filled and the
    // result is -6. The bitwise & binds tighter than &&, so the condition reads as intended
    // without more brackets.
    if (isSigned && (bits >> (w - 1)) & 1)
        bits |= ~((uint64_t(1) << w) - 1);
    return int64_t(bits);
}

TEST_F(ConstValuesTest, BitFieldsOfEveryWidth) {
    // -1 sets every bit, so a signed field reads -1 at every width above 0. The 0x5A pattern makes
    // the sign bit change as the width grows, and 1 turns negative only in a signed field of width
    // 1.
    const int64_t values[] = {-1, 0x5A5A5A5A5A5A5A5ALL, int64_t(0xDEADBEEFCAFEF00DULL), 1};
    for (bool isSigned : {true, false}) {
        SmallObject *field = makeObject(ObBitField);
        TypeElem *type = fundamental(isSigned ? TP_LLONG : TP_ULLONG);
        setBitFieldType(field, type);
        for (int w = 0; w <= 64; ++w) {
            setBitFieldSize(field, w);
            for (int64_t v : values) {
                SCOPED_TRACE(::testing::Message() << "width " << w << " signed " << isSigned);
                general_type g = integer(v);
                char image[8];
                // A filler that is not zero makes a byte that was left unwritten show up in the
                // comparison, above all at width 0, where the expected image is all zeros.
                std::memset(image, 0x77, sizeof image);
                // The size answered is that of the field's declared type, 8 bytes, whatever the
                // width.
                ASSERT_EQ(gtToCValue(g, type, image, field), 8);
                int64_t written;
                std::memcpy(&written, image, sizeof written);
                EXPECT_EQ(written, expectedField(v, w, isSigned));
                // The constant itself is narrowed along with the image: -1 put into an unsigned
                // field of width 3 leaves 7 in both.
                EXPECT_EQ(g._82.value.integer, written);
            }
        }
    }
}

TEST_F(ConstValuesTest, IntegerImagesAreUnsignedBytes) {
    char image[8] = {char(0xFF)};
    // Both character types give 255, so reading an image does not extend the sign of a signed
    // char.
    for (TPCODE code : {TP_UCHAR, TP_SCHAR}) {
        general_type g = CValueToGT(fundamental(code), image, 0, nullptr, false);
        EXPECT_EQ(g.kind, CT_INTEGER);
        EXPECT_EQ(g.status, 0);
        EXPECT_EQ(g._82.value.integer, 255);
    }
    // With the last argument true the bytes are not used: the value is 0 although the first byte
    // is 0xFF, and the status tells this apart from a real 0.
    general_type u = CValueToGT(fundamental(TP_INT), image, 0, nullptr, true);
    EXPECT_EQ(u.kind, CT_INTEGER);
    EXPECT_EQ(u.status, GT_UNINITIALISED);
    EXPECT_EQ(u._82.value.integer, 0);

    // Only the type's bytes are written.
    general_type g = integer(0x11223344);
    // The last byte lies outside a short and must survive.
    char narrow[4] = {0, 0, 0, 0x55};
    EXPECT_EQ(gtToCValue(g, fundamental(TP_SHORT), narrow, nullptr), 2);
    // 0x11223344 is cut to 0x3344 and stored low byte first. A write of four bytes would leave
    // 0x22 in narrow[2].
    EXPECT_EQ(narrow[0], 0x44);
    EXPECT_EQ(narrow[1], 0x33);
    EXPECT_EQ(narrow[2], 0);
    EXPECT_EQ(narrow[3], 0x55);
}

TEST_F(ConstValuesTest, PointerImagesKeepTheirSubtree) {
    Node *shared = CreateNode(N_SHARED);
    // Making a shared_tree from a node does not raise its count, so the count starts at 1 on
    // behalf of the first handle.
    ReserveOffset(shared) = 1;
    general_type g;
    g.kind = CT_POINTER;
    g._82.ptr.words[0] = GT_BASE_OBJECT;
    g._82.ptr.words[2] = 4;
    g._82.ptr.tree = shared_tree(shared);
    TypeElem *type = addPtr(fundamental(TP_INT));
    char image[POINTER_IMAGE_SIZE];
    EXPECT_EQ(gtToCValue(g, type, image, nullptr), POINTER_IMAGE_SIZE);
    // The image now names the node without being a handle that counts for it. Locking keeps the
    // node alive when the counted handles go.
    EXPECT_TRUE(g._82.ptr.tree.locked());

    general_type back = CValueToGT(type, image, 0, nullptr, false);
    EXPECT_EQ(back.kind, CT_POINTER);
    EXPECT_EQ(back.status, 2);
    EXPECT_EQ(back._82.ptr.words[2], 4u);
    // The very same node comes back, not a copy of it.
    EXPECT_EQ(static_cast<Node *>(back._82.ptr.tree), shared);

    // The address lies in the base object's stored value.
    SmallObject *base = makeObject(ObVar);
    char stored[8] = {0, 0, 0, 0, 9, 0, 0, 0};
    setVarCValue(base, stored);
    // Word 5 names the base object and word 2 still holds the offset 4 read from the image, so the
    // address is four bytes into the variable's stored value.
    back._82.ptr.words[5] = reinterpret_cast<uintptr_t>(base);
    EXPECT_EQ(getMemoryStart(back), stored + 4);
}

TEST_F(ConstValuesTest, ObjectValuesDesignateMemory) {
    char memory[32] = {3, 0, 0, 0, 'a', 'b'};
    TypeElem *array = addArray(fundamental(TP_CHAR), 16);
    general_type g = CValueToGT(array, memory, 4, nullptr, false);
    EXPECT_EQ(g.kind, CT_OBJECT);
    // The constant refers to the caller's buffer at the given offset and copies nothing, so the
    // buffer must outlive both the constant and its stored form.
    EXPECT_EQ(getMemoryStart(g), memory + 4);
    char copy[16] = {};
    // Here the bytes are really copied: sixteen of them, memory[4] to memory[19].
    EXPECT_EQ(gtToCValue(g, array, copy, nullptr), 16);
    EXPECT_EQ(copy[0], 'a');
    general_type_str stored(g);
    EXPECT_EQ(getMemoryStart(stored), memory + 4);
    // A constant that designates memory has no text form.
    EXPECT_EQ(printGTS(&stored), "");
}

TEST_F(ConstValuesTest, TextForms) {
    general_type c;
    c.kind = CT_COMPLEX;
    c._82.value.complex[0] = 1.5;
    c._82.value.complex[1] = 2;
    general_type_str complexText(c);
    EXPECT_EQ(printGTS(&complexText), "complex 1.5 + 2i");
    general_type_str negative(integer(-42));
    EXPECT_EQ(printGTS(&negative), "int -42");
    general_type n;
    n.kind = CT_NULLPTR;
    general_type_str null(n);
    // The kind is printed with its separating space even though no value follows.
    EXPECT_EQ(printGTS(&null), "nullptr ");
    EXPECT_EQ(printGTS(nullptr), "");

    SmallObject *x = makeObject(ObVar);
    x->ident = find_in_hash("x", true);
    setVarType(x, fundamental(TP_INT));
    general_type p;
    p.kind = CT_REFERENCE;
    p._82.ptr.words[0] = GT_BASE_OBJECT;
    // The offset is held as a 32-bit pattern, 0xFFFFFFF8 in a wider word, and has to be taken as
    // signed again to print as -8.
    p._82.ptr.words[1] = uintptr_t(uint32_t(-8));
    p._82.ptr.words[5] = reinterpret_cast<uintptr_t>(x);
    general_type_str reference(p);
    EXPECT_EQ(printGTS(&reference), "fixed variable int ::x + -8");
}

} // namespace
// A real's stored text reads back to the very same bits, whatever the value; the text stays
// short where a short one is exact.
TEST_F(ConstValuesTest, RealTextKeepsEveryBit) {
    // The list mixes values that need all the digits of a double with the ends of the range,
    // denormals, a negative zero and infinity. 16777217 is the first whole number that a float
    // cannot hold.
    const double edges[] = {0.1,
                            -0.0,
                            3.14159265358979,
                            16777216.0,
                            16777217.0,
                            double(3.14159265f),
                            std::numeric_limits<double>::max(),
                            double(std::numeric_limits<float>::max()),
                            std::numeric_limits<double>::denorm_min(),
                            double(std::numeric_limits<float>::denorm_min()),
                            std::numeric_limits<double>::min(),
                            -1e300,
                            std::numeric_limits<double>::infinity()};
    for (double v : edges) {
        general_type g;
        g.kind = CT_REAL;
        g._82.value.real = v;
        general_type_str stored(g);
        // Word 1 of the stored form holds the address of the text.
        const char *text = reinterpret_cast<const char *>(stored.words[1]);
        double back = std::strtod(text, nullptr);
        // The bits are compared because 0.0 == -0.0 is true, and a lost sign would go unnoticed
        // with ==.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
    general_type tenth;
    tenth.kind = CT_REAL;
    tenth._82.value.real = 0.1;
    general_type_str shortText(tenth);
    // Seventeen digits would also read back exactly, but give 0.10000000000000001.
    EXPECT_EQ(printGTS(&shortText), "real 0.1");
}

} // namespace QOR::IRI
