// The rules' action dispatch: every row of RuleActions.def names its rule's left-hand side, rules
// without an action have no row, and every action is built.

#include "compiler/front/parser/grammar/RuleActions.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/tests/GrammarTestData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>

namespace QOR::FEC {
namespace {

struct Row {
    int rule;
    const char *lhs;
    bool built;
};

#define BUILT true
#define RULE_ACTION(rule, lhs, mark) {rule, #lhs, mark},
const Row kRows[] = {
#include "compiler/front/parser/grammar/RuleActions.def"
};
#undef RULE_ACTION
#undef BUILT

// The stand-ins never look at the values: value(0) is the result, value(1) the right-hand side.
SemanticValue values[2]{};
SemanticValue &value(int i) { return values[i]; }

TEST(RuleActions, RowsNameTheirRulesInOrder) {
    const ParserTables &t = grammarTables();
    int previous = 0;
    for (const Row &row : kRows) {
        EXPECT_GT(row.rule, previous);
        EXPECT_LE(row.rule, t.rules);
        EXPECT_STREQ(grammar_test::symbolName(t.yyr1[row.rule]), row.lhs) << row.rule;
        previous = row.rule;
    }
    EXPECT_EQ(t.action, &grammarAction);
}

TEST(RuleActions, RulesWithoutActionHaveNoRow) {
    std::set<int> listed;
    for (const Row &row : kRows)
        listed.insert(row.rule);
    for (int rule : {2, 3, 4, 5, 7, 13, 36, 40, 185, 482, 607, 718, 745, 825})
        EXPECT_FALSE(listed.count(rule)) << rule;
    for (int rule : {1, 56, 57, 58, 588, 722, 843, 846})
        EXPECT_TRUE(listed.count(rule)) << rule;
    EXPECT_EQ(grammarAction(2, value(0), &value(1)), 0);
    EXPECT_EQ(grammarAction(745, value(0), &value(1)), 0);
}

TEST(RuleActions, EveryActionIsBuilt) {
    for (const Row &row : kRows)
        EXPECT_TRUE(row.built) << "rule " << row.rule << " (" << row.lhs << ")";
}

} // namespace
} // namespace QOR::FEC

namespace QOR::FEC {
namespace {

// The address of an sfr or sbit declaration lies in the chip's 16-bit register space: 65535 and 0
// are accepted, 65536 and every negative value are error 1046 and address 0.
TEST(SfrAddress, OutsideTheRegisterSpaceIsError1046AndZero) {
    Options given;
    setOptions(&given);
    InitErrors();
    testing::FakeFrontEnd host;
    setDiagnosticsHost(&host);
    const std::string error = "/src/t.cpp (3, 4): error 1046: Illegal initializer\n";
    struct Case {
        int64_t value;
        int32_t address;
        bool reported;
    } cases[] = {
        {0, 0, false}, {65535, 65535, false}, {4660, 4660, false},  {65536, 0, true},
        {-1, 0, true}, {-65536, 0, true},     {INT64_MIN, 0, true}, {int64_t(1) << 32, 0, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(sfrAddress(c.value), c.address) << c.value;
        EXPECT_EQ(host.take(), c.reported ? error : "") << c.value;
    }
    setDiagnosticsHost(nullptr);
    Options defaults;
    setOptions(&defaults);
}

} // namespace
} // namespace QOR::FEC
