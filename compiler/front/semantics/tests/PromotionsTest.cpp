// Tests of the promotions and the usual arithmetic conversions, as tables against the C and
// C++ rules for the chip's sizes (int 32 bits, long and long long 64) and for a target where
// short, int and long have one precision.

#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {
namespace {

// Checks which type a promotion or an arithmetic conversion yields, comparing type elements by
// address. The helpers ask for the type alone, while the enumeration test passes a real operand to
// see which conversions get inserted. Tests run on the chip's sizes unless they call flatTarget
// first, which replaces the type description for the rest of that test.
class PromotionsTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        // Set after the base SetUp; the enumeration test reads the inserted conversions back from
        // neighbours().
        expressionHooks.insertSoftConversion = fakeSoftConversion;
    }
    TypeElem *promoted(TypeElem *type) { return IntegralPromotion(type, nullptr, true); }
    TypeElem *common(TPCODE a, TPCODE b) { return TypeArithmConversion(nullptr, t(a), t(b)); }

    // A target whose short, int and long all have 32 bits and whose plain char is unsigned.
    void flatTarget() {
        Placement flat[TPCODE_COUNT];
        std::copy(std::begin(chipTypes), std::end(chipTypes), flat);
        // Starting from a copy of the chip's table, only these four change. Long long keeps its 64
        // bits and so becomes wider than long.
        for (TPCODE c : {TP_SHORT, TP_USHORT, TP_LONG, TP_ULONG})
            flat[c] = {1, 1, 32};
        tree().setTypesDescription(describe(flat, 32, TP_UCHAR, TP_UINT, TP_UINT, {1, 1}), 0);
        // The types must be initialised again after the description changes, in the same order as
        // when the fixture is set up.
        InitTypes2();
    }
};

TEST_F(PromotionsTest, IntegralPromotionOnTheChip) {
    struct Case {
        TPCODE from, to;
    } cases[] = {
        {TP_CHAR, TP_INT},  {TP_SCHAR, TP_INT},     {TP_UCHAR, TP_INT},
        {TP_SHORT, TP_INT}, {TP_USHORT, TP_INT},    {TP_BOOL, TP_INT},
        {TP_WCHAR, TP_INT}, {TP_CHAR16, TP_CHAR16}, {TP_CHAR32, TP_CHAR32},
        {TP_BIT, TP_BIT},   {TP_INT, TP_INT},       {TP_UINT, TP_UINT},
        {TP_LONG, TP_LONG}, {TP_ULLONG, TP_ULLONG}, {TP_FLOAT, TP_FLOAT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(promoted(t(c.from)), t(c.to)) << c.from;
    // The promoted type is plain int: neither const nor, below, the memory space of the operand
    // survives.
    EXPECT_EQ(promoted(addConst(t(TP_SHORT))), t(TP_INT));
    EXPECT_EQ(promoted(getMemSpecType(t(TP_UCHAR), MS_DSP)), t(TP_INT));
}

TEST_F(PromotionsTest, PrecisionDecidesOnAFlatTarget) {
    flatTarget();
    // With 32 bits an unsigned short reaches 4294967295, beyond the int maximum of 2147483647, so
    // it promotes to unsigned int. The signed short below has the range of int and still becomes
    // int.
    EXPECT_EQ(promoted(t(TP_USHORT)), t(TP_UINT));
    EXPECT_EQ(promoted(t(TP_SHORT)), t(TP_INT));
    EXPECT_EQ(promoted(t(TP_CHAR)), t(TP_INT)) << "unsigned char of 8 bits fits int";
    EXPECT_EQ(promoted(t(TP_WCHAR)), t(TP_UINT)) << "wchar_t behaves as unsigned int";
    // A 32-bit long cannot hold every unsigned int, so both go to unsigned long; on the chip the
    // same pair gives long, which has 64 bits there.
    EXPECT_EQ(common(TP_UINT, TP_LONG), t(TP_ULONG));
    EXPECT_EQ(common(TP_ULONG, TP_LLONG), t(TP_LLONG)) << "long long has more bits than long";
}

TEST_F(PromotionsTest, EnumerationsAndInsertion) {
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, t(TP_INT));
    TypeElem *et = createEnumType(e);
    Node *operand = CreateNode(N_EMPTY);
    // Passing false with a real operand lets a conversion be inserted, yet none is, because the
    // underlying type is already int.
    EXPECT_EQ(IntegralPromotion(et, operand, false), t(TP_INT));
    EXPECT_TRUE(neighbours().conversions.empty()) << "int needs no conversion";
    SmallObject *small = named(ObEnum, "S");
    setEnumUnder(small, t(TP_UCHAR));
    EXPECT_EQ(IntegralPromotion(createEnumType(small), operand, false), t(TP_INT));
    // The list still held nothing after the first enumeration, so this single entry belongs to the
    // unsigned char one. It pairs the operand with the type it is converted to.
    ASSERT_EQ(neighbours().conversions.size(), 1u);
    EXPECT_EQ(neighbours().conversions[0].first, operand);
    EXPECT_EQ(neighbours().conversions[0].second, t(TP_INT));
    SmallObject *scoped = named(ObEnum, "K");
    // An unscoped enumeration over short would promote to int, so an unchanged result shows that
    // the scoped flag decides.
    setEnumUnder(scoped, t(TP_SHORT));
    setEnumScoped(scoped, true);
    TypeElem *st = createEnumType(scoped);
    EXPECT_EQ(promoted(st), st) << "a scoped enumeration keeps its type";
}

TEST_F(PromotionsTest, DefaultArgumentPromotion) {
    // Float widens to double here, whereas IntegralPromotion leaves it alone. Types that need no
    // promotion, such as double and pointers, come back as the same element.
    EXPECT_EQ(Promotion(t(TP_FLOAT), nullptr, true), t(TP_DOUBLE));
    EXPECT_EQ(Promotion(t(TP_SHORT), nullptr, true), t(TP_INT));
    EXPECT_EQ(Promotion(t(TP_DOUBLE), nullptr, true), t(TP_DOUBLE));
    TypeElem *p = addPtr(t(TP_CHAR));
    EXPECT_EQ(Promotion(p, nullptr, true), p);
}

// The usual arithmetic conversions with int of 32 bits and long and long long of 64.
TEST_F(PromotionsTest, UsualArithmeticConversionsOnTheChip) {
    struct Case {
        TPCODE a, b, result;
    } cases[] = {
        {TP_CHAR, TP_CHAR, TP_INT},          {TP_UCHAR, TP_SHORT, TP_INT},
        {TP_BOOL, TP_BOOL, TP_INT},          {TP_INT, TP_UINT, TP_UINT},
        {TP_UINT, TP_LONG, TP_LONG},         {TP_LONG, TP_ULONG, TP_ULONG},
        {TP_ULONG, TP_LLONG, TP_ULLONG},     {TP_LLONG, TP_INT, TP_LLONG},
        {TP_ULLONG, TP_LLONG, TP_ULLONG},    {TP_CHAR32, TP_INT, TP_INT},
        {TP_CHAR16, TP_CHAR16, TP_INT},      {TP_WCHAR, TP_UINT, TP_UINT},
        {TP_FLOAT, TP_ULLONG, TP_FLOAT},     {TP_FLOAT, TP_DOUBLE, TP_DOUBLE},
        {TP_LDOUBLE, TP_DOUBLE, TP_LDOUBLE}, {TP_CFLOAT, TP_DOUBLE, TP_CDOUBLE},
        {TP_CFLOAT, TP_INT, TP_CFLOAT},      {TP_CDOUBLE, TP_LDOUBLE, TP_CLDOUBLE},
    };
    // Each pair is tried in both orders, since the result must not depend on which operand comes
    // first. Unsigned long with long long gives unsigned long long: both have 64 bits, so the
    // signed type cannot hold every unsigned value. Complex float with double gives complex
    // double, keeping the complex form and taking the wider precision.
    for (const Case &c : cases) {
        EXPECT_EQ(common(c.a, c.b), t(c.result)) << c.a << " " << c.b;
        EXPECT_EQ(common(c.b, c.a), t(c.result)) << c.b << " " << c.a;
    }
    EXPECT_EQ(getComplexOver(t(TP_INT)), t(TP_CLDOUBLE));
    EXPECT_EQ(getComplexUnder(t(TP_CFLOAT)), t(TP_FLOAT));
}

} // namespace
} // namespace QOR::FEC::testing
