// Enumerations declared directly, as the enumeration actions hand them over: the values and
// types of enumerators without initialisers, the type chosen by magnitude, the overflow of the
// next value, the naming of an unnamed enumeration and the empty enumeration of C.

#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"

#include <climits>

namespace QOR::FEC::testing {
namespace {

class EnumerationsTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setTypesDescription(chipDescription(), 0);
        InitTypes2();
        InitClassEnum();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    SmallObject *declare(const char *name) {
        Specs none = EmptySpecs();
        return enumDeclaration(SP_ENUM, name != nullptr ? id(name) : nullptr, none, nullptr, false,
                               nullptr);
    }
    // The next enumerator of the enumeration being defined, without initialiser.
    static SmallObject *next(SmallObject *e, const char *name, SmallObject *previous) {
        SmallObject *c = Enumerator(id(name));
        ProcessEnumerator(c, nullptr, nullptr, false);
        CompleteEnumerator(previous != nullptr ? getEnumConstValue(previous) : getX64Undef(),
                           nullptr, c, e, previous);
        return c;
    }
};

// The type of a value's magnitude, on the chip's 32-bit int and 64-bit long.
TEST_F(EnumerationsTest, TypeByMagnitude) {
    struct Row {
        int bits;
        bool negative;
        TPCODE expected;
    } rows[] = {
        {1, false, TP_INT},  {31, true, TP_INT},    {32, false, TP_UINT},
        {32, true, TP_LONG}, {64, false, TP_ULONG}, {63, true, TP_LONG},
    };
    for (const Row &r : rows)
        EXPECT_EQ(static_cast<TypeElem *>(chooseEnumConstType(r.bits, r.negative, nullptr)),
                  t(r.expected))
            << r.bits << " " << r.negative;
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(static_cast<TypeElem *>(chooseEnumConstType(65, true, nullptr)), t(TP_INT));
    EXPECT_NE(shown().find("warning 0385"), std::string::npos);
}

// Enumerators count on from the previous one; after the body every enumerator has the
// enumeration type, whose underlying type is chosen from the values.
TEST_F(EnumerationsTest, ValuesCountOnAndTheBodyChoosesTheType) {
    SmallObject *e = declare("E");
    SmallObject *a = next(e, "a", nullptr);
    SmallObject *b = next(e, "b", a);
    EXPECT_EQ(*getEnumConstValue(a), 0);
    EXPECT_EQ(*getEnumConstValue(b), 1);
    EXPECT_EQ(getEnumConstType(b), t(TP_INT));
    EXPECT_EQ(FindInScope(global(), id("b"), SK_ORDINARY, false, false, false, true), b);
    finishEnumParsing(e);
    determine_enum_size(e);
    EXPECT_EQ(getEnumUnder(e), t(TP_INT));
    EXPECT_EQ(getEnumConstType(a), getEnumType(e));
    EXPECT_EQ(shown(), "");
}

// The value after the largest long long has no type: warning 385 instead of a silent wrap.
TEST_F(EnumerationsTest, TheNextValueAfterTheLargestIsReported) {
    SmallObject *e = declare("Big");
    SmallObject *a = next(e, "a", nullptr);
    long long largest = LLONG_MAX;
    setEnumConstValue(a, &largest);
    setEnumConstType(a, t(TP_LLONG));
    SmallObject *b = next(e, "b", a);
    EXPECT_NE(shown().find("warning 0385"), std::string::npos);
    EXPECT_EQ(getEnumConstType(b), t(TP_INT));
    finishEnumParsing(e);
}

// An unnamed enumeration is named after its first enumerator; an empty one is error 703 in C.
TEST_F(EnumerationsTest, UnnamedAndEmptyEnumerations) {
    SmallObject *e = declare(nullptr);
    next(e, "red", nullptr);
    ASSERT_NE(getObXIdent(e), nullptr);
    EXPECT_EQ(std::string(getObIdent(e)), "unnamed enum with first enumerator red");
    finishEnumParsing(e);

    feature(34, true);
    feature(5, true);
    SmallObject *empty = declare("Empty");
    finishEnumParsing(empty);
    determine_enum_size(empty);
    EXPECT_NE(shown().find("error 0703"), std::string::npos);
    EXPECT_EQ(getEnumUnder(empty), t(TP_INT));
}

} // namespace
} // namespace QOR::FEC::testing
