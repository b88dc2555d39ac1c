// Tests of conversion ranking and the comparison of conversions on type chains, and of the call
// and operator verdicts against g++ -fsyntax-only: every unit of the case files is run through
// kvfront here, and g++ must refuse the units kvfront refuses and accept the others, unless the
// case says that g++ differs. The case files themselves check the messages and the records.

#include "compiler/kvfront/overload/Overload.h"
#include "compiler/kvfront/driver/tests/GxxVerdicts.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace kvfront;
using testing_tables::TablesTest;

class Ranking : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        Object e = DeclareObject(FindOrAddName("E"), 13);
        setCellInt(e, 11, tpInt);
        enumeration = word(e);
        a = declareClass("A");
        b = declareClass("B");
        d = declareClass("D");
        addBase(b, a);
        addBase(d, b);
        addBase(d, a);
    }
    TpWord enumeration = 0;
    Object a = nullptr, b = nullptr, d = nullptr;
};

TEST_F(Ranking, ConversionRanksGradeTheArgument) {
    struct Row {
        std::initializer_list<TpWord> parameter, argument;
        int32_t rank;
    };
    const Row rows[] = {
        {{tpInt}, {tpInt}, RankExact},
        {{tpInt}, {tpShort}, RankPromotion},
        {{tpInt}, {tpChar}, RankPromotion},
        {{tpInt}, {tpBool}, RankPromotion},
        {{tpInt}, {tpWChar}, RankPromotion},
        {{tpDouble}, {tpFloat}, RankPromotion},
        {{tpLong}, {tpShort}, RankStandard},
        {{tpDouble}, {tpInt}, RankStandard},
        {{tpInt}, {tpEnum, enumeration}, RankPromotion},
        {{tpUInt}, {tpEnum, enumeration}, RankStandard},
        {{tpPointer, tpInt}, {tpArray, 3, tpInt}, RankExact},
        {{tpPointer, tpVoid}, {tpPointer, tpInt}, RankStandard},
        {{tpBool}, {tpPointer, tpInt}, RankStandard},
        {{tpInt}, {tpPointer, tpInt}, RankNone},
        {{tpPointer, tpInt}, {tpDouble}, RankNone},
        {{tpConst, tpInt}, {tpInt}, RankExact},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ConversionRank(chain(row.parameter), chain(row.argument), nullptr), row.rank)
            << "row " << (&row - rows);
        EXPECT_EQ(RankingInProgress, 0);
    }
    TypeChain derived = chain({tpPointer, tpClass, word(d)});
    EXPECT_EQ(ConversionRank(chain({tpPointer, tpClass, word(a)}), derived, nullptr), RankStandard);
}

TEST_F(Ranking, ANonConstReferenceTakesNoRvalueButAnArray) {
    TypeChain reference = chain({tpReference, tpInt});
    Node *literal = MakeIntConstNode(1);
    EXPECT_EQ(ConversionRank(reference, chain({tpInt}), literal), RankNone);
    literal->lvalue = 1;
    EXPECT_EQ(ConversionRank(reference, chain({tpInt}), literal), RankExact);
    FreeNode(literal);
}

TEST_F(Ranking, CompareConversionsPrefersTheNarrowerTarget) {
    struct Row {
        std::initializer_list<TpWord> first, second, argument;
        int32_t answer;
    };
    const Row rows[] = {
        // Each converts to the other: no preference.
        {{tpLong}, {tpDouble}, {tpInt}, 0},
        // A B* converts to A*, not the other way; the nearer base wins.
        {{tpPointer, tpClass, word(b)},
         {tpPointer, tpClass, word(a)},
         {tpPointer, tpClass, word(d)},
         -1},
        {{tpPointer, tpVoid}, {tpPointer, tpClass, word(b)}, {tpPointer, tpClass, word(d)}, 1},
        // void* converts to bool, bool not to void*.
        {{tpBool}, {tpPointer, tpVoid}, {tpPointer, tpChar}, 1},
        {{tpClass, word(b)}, {tpClass, word(a)}, {tpClass, word(d)}, -1},
        // References to one type: the less qualified one that can bind wins.
        {{tpReference, tpConst, tpInt}, {tpReference, tpInt}, {tpInt}, 1},
        {{tpReference, tpConst, tpInt}, {tpReference, tpVolatile, tpInt}, {tpInt}, 0},
        {{tpReference, tpConst, tpInt}, {tpReference, tpConst, tpInt}, {tpInt}, -1},
        {{tpReference, tpConst, tpVolatile, tpInt},
         {tpReference, tpConst, tpVolatile, tpInt},
         {tpInt},
         0},
        {{tpReference, tpInt}, {tpReference, tpConst, tpInt}, {tpConst, tpInt}, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(
            CompareConversions(chain(row.first), chain(row.second), chain(row.argument), nullptr),
            row.answer)
            << "row " << (&row - rows);
    EXPECT_EQ(CompareDerivation(a, d), 1);
    EXPECT_EQ(CompareDerivation(d, b), -1);
    EXPECT_EQ(CompareDerivation(a, a), 0);
}

using testing_output::ExpectGxxAgrees;

TEST(CallVerdicts, GxxAgreesWithKvfront) { ExpectGxxAgrees(CALLS_CASE, "calls"); }

TEST(OperatorVerdicts, GxxAgreesWithKvfront) { ExpectGxxAgrees(OPERATORS_CASE, "operators"); }

TEST(ConversionVerdicts, GxxAgreesWithKvfront) { ExpectGxxAgrees(CONVERSIONS_CASE, "conversions"); }

TEST(AllocationVerdicts, GxxAgreesWithKvfront) { ExpectGxxAgrees(ALLOCATION_CASE, "allocation"); }

TEST(MemberPointerVerdicts, GxxAgreesWithKvfront) {
    ExpectGxxAgrees(MEMBER_POINTERS_CASE, "memberpointers");
}

} // namespace
