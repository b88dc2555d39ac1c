// Tests of the deduction comparer on type chains with a type parameter, and of the template
// verdicts against g++ -fsyntax-only: every unit of the case file is run through kvfront here, and
// g++ must refuse the units kvfront refuses and accept the others, unless the case says that g++
// differs. The case file itself checks the messages and the records.

#include "compiler/kvfront/templates/Templates.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/tests/QuietRun.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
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

// The units of the case file.
struct CaseUnit {
    std::string name, source;
};

std::vector<CaseUnit> caseUnits(const char *file) {
    std::ifstream in(file);
    std::vector<CaseUnit> units;
    std::string line;
    bool inSource = false;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) == 0) {
            units.push_back({line.substr(5), ""});
        } else if (line == "file in.i") {
            inSource = true;
        } else if (inSource && line == "end") {
            inSource = false;
        } else if (inSource) {
            units.back().source += line + "\n";
        }
    }
    return units;
}

TEST(TemplateVerdicts, GxxAgreesWithKvfront) {
    if (std::system("command -v g++ >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no g++ on this host";
    std::vector<CaseUnit> units = caseUnits(TEMPLATES_CASE);
    ASSERT_GE(units.size(), 2u);
    kvtest::ScratchDir dir{"templates"};
    for (const CaseUnit &unit : units) {
        std::string path = dir / "unit.cc";
        kvtest::writeBytes(path, unit.source);
        std::string command = "g++ -fsyntax-only -w " + path + " >/dev/null 2>&1";
        bool gxxRefuses = std::system(command.c_str()) != 0;
        bool differs = unit.name.find("g++ differs") != std::string::npos;
        bool refused = testing_output::RunQuietly({"kvfront", "-o", dir / "unit.ic", path}) != 0;
        EXPECT_EQ(gxxRefuses, refused != differs) << unit.name;
    }
}

} // namespace
