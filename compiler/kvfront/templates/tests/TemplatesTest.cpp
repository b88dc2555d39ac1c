// Tests of the deduction comparer on type chains with a type parameter, and of the template
// verdicts against g++ -fsyntax-only: every unit of the case file is run through kvfront here, and
// g++ must refuse the units kvfront refuses and accept the others, unless the case says that g++
// differs. The case file itself checks the messages and the records.

#include "compiler/kvfront/templates/Templates.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/tests/GxxVerdicts.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kvfront;
using testing_tables::TablesTest;

// A template with one type parameter T, as a declaration leaves it.
class DeductionTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        InstallTemplates();
        Object list = NewObject(CurrentBlock(), 27);
        t = DeclareObject(FindOrAddName("T"), 11);
        setMembOwner(t, list);
        setNumPars(list, 1);
    }
    TpWord param() const { return word(t); }
    Object t = nullptr;
};

TEST_F(DeductionTest, ElementsPairAndTheParameterBindsToTheRestOfTheArgument) {
    struct Row {
        std::initializer_list<TpWord> parameter, argument;
        int32_t result;
        std::initializer_list<TpWord> bound; // empty: left unbound
    };
    const Row rows[] = {
        {{tpTypeParam, 0}, {tpInt}, 1, {tpInt}},
        {{tpPointer, tpTypeParam, 0}, {tpPointer, tpConst, tpChar}, 1, {tpConst, tpChar}},
        {{tpPointer, tpTypeParam, 0}, {tpInt}, 4, {}},
        {{tpReference, tpTypeParam, 0}, {tpPointer, tpInt}, 4, {}},
        {{tpArray, 3, tpTypeParam, 0}, {tpArray, 3, tpLong}, 1, {tpLong}},
        {{tpArray, 3, tpTypeParam, 0}, {tpArray, 4, tpLong}, 4, {}},
        {{tpInt}, {tpInt}, 1, {}},
        {{tpInt}, {tpLong}, 4, {}},
    };
    for (const Row &row : rows) {
        std::vector<TpWord> words(row.parameter);
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == tpTypeParam)
                words[i + 1] = param();
        auto *p = static_cast<TypeChain>(TableAlloc((words.size() + 1) * sizeof(TpWord)));
        std::copy(words.begin(), words.end(), p);
        setType(t, nullptr);
        EXPECT_EQ(CompareForDeduction(p, chain(row.argument)), row.result)
            << "row " << (&row - rows);
        if (row.bound.size() != 0) {
            EXPECT_TRUE(getType(t) != nullptr && SameType(getType(t), chain(row.bound)))
                << "row " << (&row - rows);
        }
    }
}

TEST_F(DeductionTest, ABoundParameterMatchesOnlyItsOwnType) {
    TypeChain p = chain({tpTypeParam, param()});
    EXPECT_EQ(CompareForDeduction(p, chain({tpInt})), 1);
    EXPECT_EQ(CompareForDeduction(p, chain({tpInt})), 1);
    EXPECT_EQ(CompareForDeduction(p, chain({tpDouble})), 3);
}

TEST_F(DeductionTest, QualifiedPointersMayAddConstButNotLoseIt) {
    // const T * takes int *: the argument's level has no qualifier the parameter's lacks.
    EXPECT_EQ(CompareQualified(chain({tpPointer, tpConst, tpTypeParam, param()}),
                               chain({tpPointer, tpInt})),
              1);
    setType(t, nullptr);
    EXPECT_EQ(CompareQualified(chain({tpPointer, tpTypeParam, param()}),
                               chain({tpPointer, tpConst, tpInt})),
              4);
    // A class parameter takes a class derived from it once.
    Object base = declareClass("Base");
    Object derived = declareClass("Derived");
    addBase(derived, base);
    EXPECT_EQ(CompareQualified(chain({tpClass, word(base)}), chain({tpClass, word(derived)})), 1);
    EXPECT_EQ(CompareQualified(chain({tpClass, word(derived)}), chain({tpClass, word(base)})), 4);
}

TEST(TemplateVerdicts, GxxAgreesWithKvfront) {
    testing_output::ExpectGxxAgrees(TEMPLATES_CASE, "templates");
}

} // namespace
