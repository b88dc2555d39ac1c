// Tests of target sizes, alignments and precisions on the chip's description (32-bit units), on
// a byte-addressed DSP kernel in multicore mode, and of the fit checks of constants.

#include "compiler/front/semantics/tests/TypesFixture.h"

#include <cmath>

namespace QOR::FEC::testing {
namespace {

class SizesTest : public TypesTest {
protected:
    int32_t sizeOf(TypeElem *type) { return SizeOfType(type, nullptr); }
    int32_t alignOf(TypeElem *type) { return alignOfType(type, nullptr); }
};

// Every fundamental type of the chip: sizeof and alignof in words, the bits of the size rows and
// the precision, against the description's table. The complex types align as their real parts.
TEST_F(SizesTest, EveryFundamentalTypeOfTheChip) {
    setFeature(featureComplex, true);
    InitTypes2();
    EXPECT_EQ(SZBYTE[0], 32);
    for (int code = TP_CHAR; code < TPCODE_COUNT; ++code) {
        TypeElem *type = t(TPCODE(code));
        int alignCode = code == TP_CFLOAT     ? TP_FLOAT
                        : code == TP_CDOUBLE  ? TP_DOUBLE
                        : code == TP_CLDOUBLE ? TP_LDOUBLE
                                              : code;
        EXPECT_EQ(sizeOf(type), chipTypes[code].size) << code;
        EXPECT_EQ(alignOf(type), chipTypes[alignCode].alignment) << code;
        EXPECT_EQ(getTypePrecision(type), chipTypes[code].bits) << code;
        Attribs a = GetAttribs(code, 0);
        ASSERT_NE(a.size, nullptr) << code;
        EXPECT_EQ(*a.size, chipTypes[code].size * 32) << code;
    }
    EXPECT_EQ(SZINT[0], 32);
    EXPECT_EQ(PRECINT[0], 32);
    EXPECT_EQ(PRECLONGLONG[0], 64);
    EXPECT_EQ(SZVARPOINT[0], 32);
    EXPECT_EQ(PRECFUNPOINT[0], 32);
    EXPECT_EQ(CHARUNDER[0], TP_SCHAR);
    EXPECT_EQ(WCHAR_TYPE[0], TP_WCHAR);
    EXPECT_EQ(AlStructValue, 32);
    EXPECT_EQ(size_t_type, t(TP_UINT));
    EXPECT_EQ(sizeOf(addPtr(t(TP_CHAR))), 1);
    EXPECT_EQ(sizeOf(addArray(t(TP_LONG), 5)), 10);
    EXPECT_EQ(sizeOf(addArray(addArray(t(TP_SHORT), 3), 4)), 12);
}

TEST_F(SizesTest, ComplexRowsStayZeroWithoutTheirFeature) {
    EXPECT_EQ(SZCFLOAT[0], 0);
    EXPECT_EQ(SZCLDOUBLE[0], 0);
    EXPECT_EQ(sizeOf(t(TP_CDOUBLE)), 0);
    setFeature(featureNoWcharT, true);
    InitTypes2();
    EXPECT_EQ(WCHAR_TYPE[0], TP_INT);
}

TEST_F(SizesTest, TheCDialectDescriptionBehavesAsInt) {
    auto *c = chipDescription();
    c->correctionForC();
    tree().setTypesDescription(c, 0);
    InitTypes2();
    EXPECT_EQ(sizeOf(t(TP_BOOL)), 1);
    EXPECT_EQ(PRECBOOL[0], 32);
    EXPECT_TRUE(isSignedType(t(TP_CHAR)));
}

TEST_F(SizesTest, ReferencesVoidAndFunctions) {
    TypeElem *l = t(TP_LONG);
    int32_t ir = 0, size = 0, align = 0;
    ASSERT_EQ(get_sizes(addRef(l), &ir, &size, &align), 1);
    EXPECT_EQ(size, 32) << "a reference is measured as a pointer";
    EXPECT_EQ(sizeOf(addRef(l)), 2);
    EXPECT_EQ(sizeOf(l), 2);
    EXPECT_EQ(sizeOf(t(TP_VOID)), 0);
    EXPECT_EQ(messages(), "");
    TypeElem *f = fn(t(TP_INT), {});
    EXPECT_EQ(sizeOf(f), 0);
    EXPECT_NE(messages().find("error 0248: Cannot get function storage size"), std::string::npos);
    EXPECT_EQ(alignOf(f), 0);
    EXPECT_NE(messages().find("error 0248"), std::string::npos);
    setFeature(featureSizeOfFunctions, true);
    EXPECT_EQ(sizeOf(f), 1);
    EXPECT_EQ(sizeOf(t(TP_VOID)), 1);
    EXPECT_EQ(messages(), "");
}

TEST_F(SizesTest, PointerArithmeticSizes) {
    EXPECT_EQ(SizeOfBaseType(addPtr(t(TP_DOUBLE)), nullptr), 2);
    EXPECT_EQ(SizeOfBaseType(addPtr(t(TP_VOID)), nullptr), 0);
    EXPECT_NE(messages().find("error 0249: Storage size of 'void' is unknown"), std::string::npos);
    EXPECT_EQ(SizeOfBaseType(addPtr(addArray(t(TP_INT), 0)), nullptr), 0);
    std::string text = messages();
    EXPECT_NE(text.find("error 0249: Storage size of 'int []' is unknown"), std::string::npos)
        << text;
    setFeature(featureSizeOfFunctions, true);
    EXPECT_EQ(SizeOfBaseType(addPtr(t(TP_VOID)), nullptr), 1);
    EXPECT_EQ(messages(), "");
}

TEST_F(SizesTest, ClassesAreMeasuredThroughTheirLayout) {
    SmallObject *c = makeClass("C");
    int32_t ir = 0, size = 0, align = 0, secondary = 0;
    setClassForward(c, 1);
    EXPECT_EQ(get_sizes(type(c), &ir, &size, &align), -1);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(sizeOf(type(c)), 0);
    EXPECT_EQ(SizeOfBaseType(addPtr(type(c)), nullptr), 0);
    EXPECT_NE(messages().find("error 0558: Cannot operate with an object of incomplete type"),
              std::string::npos);
    setClassForward(c, 0);
    neighbours().layouts[c] = FakeLayout{96, 64, 32};
    ASSERT_EQ(get_sizes(type(c), &ir, &size, &align, &secondary), 1);
    EXPECT_EQ(size, 96);
    EXPECT_EQ(align, 64);
    EXPECT_EQ(secondary, 32);
    EXPECT_EQ(ir, 8);
    EXPECT_EQ(sizeOf(addArray(type(c), 2)), 6);
    EXPECT_EQ(alignOf(type(c)), 2);
}

TEST_F(SizesTest, IrWords) {
    EXPECT_EQ(getIRType(t(TP_INT)), 4);
    EXPECT_EQ(getIRType(t(TP_ULLONG)), 17);
    EXPECT_EQ(getIRType(t(TP_VOID)), 0);
    EXPECT_EQ(getIRType(addPtr(t(TP_INT))), 4 | 1 << 4);
    EXPECT_EQ(getIRType(addPtr(addPtr(t(TP_INT)))), 4 | 1 << 4 | 1 << 6);
    EXPECT_EQ(getIRType(addPtr(fn(t(TP_CHAR), {}))), 2 | 1 << 4 | 2 << 6);
    EXPECT_EQ(getIRType(addArray(t(TP_FLOAT), 3)), 7 | 1 << 4);
    EXPECT_EQ(getIRType(type(makeClass("K"))), 8);
    EXPECT_EQ(GetAttribs(0, 0).size, nullptr);
    EXPECT_NE(messages().find("'unknown type' in 'GetAttribs()'"), std::string::npos);
}

// A second kernel with 8-bit units: DSP types are measured in its column in multicore mode.
TEST_F(SizesTest, DspTypesUseTheirKernelsColumn) {
    Placement bytes[TPCODE_COUNT];
    for (int i = 0; i < TPCODE_COUNT; ++i)
        bytes[i] = {chipTypes[i].size * 2, chipTypes[i].alignment * 2, chipTypes[i].bits};
    tree().setTypesDescription(describe(bytes, 8, TP_UCHAR, TP_INT, TP_UINT, {2, 2}), 1);
    InitTypes2();
    TypeElem *dspInt = getMemSpecType(t(TP_INT), MS_DSP);
    EXPECT_EQ(SZBYTE[1], 8);
    EXPECT_EQ(SZINT[1], 16);
    EXPECT_EQ(sizeOf(dspInt), 2);
    EXPECT_EQ(sizeOf(t(TP_INT)), 1);
    EXPECT_EQ(sizeOf(addPtr(dspInt)), 2) << "a pointer to DSP memory lives in the DSP column";
    EXPECT_EQ(currentByteSize(dspInt), 8);
    EXPECT_FALSE(isSignedType(getMemSpecType(t(TP_CHAR), MS_DSP)));
    EXPECT_TRUE(isSignedType(t(TP_CHAR)));
    EXPECT_EQ(AlStructValue, 16) << "the int of the last kernel";
    // Outside multicore mode everything is measured in column 0.
    tree().setNKernel(1);
    tree().setTypesDescription(chipDescription(), 0);
    InitTypes2();
    EXPECT_EQ(sizeOf(getMemSpecType(t(TP_SHORT), MS_DSP)), 1);
}

TEST_F(SizesTest, IntegerConstantsFitTheirTargets) {
    struct Case {
        int64_t value;
        TPCODE from, to;
        bool fits;
    } cases[] = {
        {-1, TP_INT, TP_UCHAR, false},
        {255, TP_INT, TP_SCHAR, false},
        {127, TP_INT, TP_SCHAR, true},
        {-128, TP_INT, TP_SCHAR, true},
        {-129, TP_INT, TP_SCHAR, false},
        {255, TP_INT, TP_UCHAR, true},
        {256, TP_INT, TP_UCHAR, false},
        {0, TP_INT, TP_BIT, true},
        // An unsigned value with bit 63 set needs all 64 bits.
        {INT64_MIN, TP_ULLONG, TP_INT, false},
        {-1, TP_ULLONG, TP_UCHAR, false},
        {-1, TP_ULLONG, TP_LLONG, false},
        {-1, TP_ULLONG, TP_ULLONG, true},
        {-1, TP_LLONG, TP_LLONG, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typeFit(&c.value, t(c.from), t(c.to)), c.fits)
            << c.value << " " << c.from << " -> " << c.to;
}

TEST_F(SizesTest, IntegersExactInARealAndRealsInRange) {
    Placement ieee[TPCODE_COUNT];
    std::copy(std::begin(chipTypes), std::end(chipTypes), ieee);
    ieee[TP_FLOAT].bits = 24;
    tree().setTypesDescription(describe(ieee, 32, TP_SCHAR, TP_INT, TP_UINT, {1, 1}), 0);
    InitTypes2();
    TypeElem *f = t(TP_FLOAT);
    struct Case {
        int64_t value;
        TPCODE from;
        bool exact;
    } cases[] = {
        {int64_t(1) << 40, TP_LLONG, true},
        {(int64_t(1) << 40) + 1, TP_LLONG, false},
        {(int64_t(1) << 24) - 1, TP_INT, true},
        {(int64_t(1) << 24) + 1, TP_INT, false}, // 25 significant bits
        {-((int64_t(1) << 24) + 1), TP_INT, false},
        {0, TP_INT, true},
        {-1, TP_ULLONG, false},
        {INT64_MIN, TP_LLONG, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typeFitIntReal(&c.value, t(c.from), f), c.exact) << c.value;
    double big = 1e300, small = 1e-300, edge = 3.0e38, inf = INFINITY;
    EXPECT_FALSE(typeFit(&big, t(TP_DOUBLE), f)) << "float f{1e300} narrows";
    EXPECT_TRUE(typeFit(&big, t(TP_DOUBLE), t(TP_DOUBLE)));
    EXPECT_TRUE(typeFit(&small, t(TP_DOUBLE), f)) << "only precision is lost";
    EXPECT_TRUE(typeFit(&edge, t(TP_DOUBLE), f));
    EXPECT_TRUE(typeFit(&inf, t(TP_DOUBLE), f));
}

TEST_F(SizesTest, SmallMeasures) {
    EXPECT_EQ(CalculateAlignment(8, 4), 8);
    EXPECT_EQ(CalculateAlignment(6, 4), 12);
    SmallObject *c = makeClass("S");
    setTypeSize(type(c), 64);
    EXPECT_EQ(SizeOfClass(c), 2);
    TypeElem *dtors[] = {usualNewType, usualDeleteType1, usualDeleteType2};
    EXPECT_EQ(getNumPars(dtors[0]), 1);
    EXPECT_TRUE(getParamType(dtors[0], 0) == Btype(size_t_type));
    EXPECT_EQ(getNumPars(dtors[2]), 2);
    optSetGNUExtensions(true);
    InitTypes2();
    EXPECT_EQ(size_t_type, t(TP_ULONG));
    optSetGNUExtensions(false);
}

} // namespace
} // namespace QOR::FEC::testing
