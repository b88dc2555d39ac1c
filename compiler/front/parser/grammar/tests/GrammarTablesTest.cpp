// The generated grammar tables against what the grammar says: symbol, token and rule counts, a
// sample of rules written out by hand, the trial records and entry states, the trial
// alternatives attached to states by their kernel positions, and the resolution of the grammar's
// ambiguities as the packed tables decide them.

#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/grammar/tests/GrammarTestData.h"
#include "compiler/front/parser/grammar/tests/TableLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace QOR::FEC {
namespace {

using grammar_test::action;
using grammar_test::gotoState;
using grammar_test::T;

using grammar_test::kernelItems;
using grammar_test::symbolName;

// The terminal symbol of a token number.
int tok(int token) { return T().yytranslate[token]; }

bool holds(int state, int rule, int dot) {
    for (const auto &item : kernelItems(state))
        if (item.rule == rule && item.dot == dot)
            return true;
    return false;
}

// The states holding a position; every position a test names is in at least one.
std::vector<int> statesHolding(int rule, int dot) {
    std::vector<int> out;
    for (int s = 0; s < T().states; ++s)
        if (holds(s, rule, dot))
            out.push_back(s);
    if (out.empty())
        ADD_FAILURE() << "no state holds rule " << rule << " after " << dot;
    return out;
}

std::vector<int> alternatives(int state) {
    std::vector<int> out;
    int i = T().yysttries[state];
    if (i < 0)
        return out;
    while (T().yytryno[i] != -1)
        out.push_back(T().yytryno[i++]);
    return out;
}

TEST(GrammarTables, CountsAndTokenTranslation) {
    EXPECT_EQ(T().firstNonterminal, 184);
    EXPECT_EQ(T().nonterminals, 352);
    EXPECT_EQ(T().rules, 850);
    EXPECT_EQ(T().maxToken, 438);
    EXPECT_EQ(T().undefinedSymbol, 536);
    EXPECT_EQ(T().trials, 14);
    EXPECT_EQ(T().yytranslate[0], 0);
    for (int t = 1; t <= 255; ++t)
        EXPECT_EQ(T().yytranslate[t], 2) << t;
    EXPECT_EQ(T().yytranslate[256], 1);
    EXPECT_EQ(T().yytranslate[257], 2);
    for (int t = 258; t <= 438; ++t)
        EXPECT_EQ(T().yytranslate[t], t - 255) << t;
    // The undefined symbol of tokens above 438 is no symbol of the grammar: nothing accepts it.
    EXPECT_EQ(T().undefinedSymbol, T().firstNonterminal + T().nonterminals);
}

TEST(GrammarTables, SampleRulesHaveTheirLeftSideAndLength) {
    struct Case {
        int rule;
        const char *lhs;
        int length;
    };
    const Case cases[] = {
        {1, "TranslationUnit", 1},
        {3, "DeclaratorProbe", 0},
        {56, "InitDeclaratorHead", 3},
        {57, "InitDeclaratorHead", 3},
        {58, "InitDeclaratorHead", 2},
        {61, "StaticAssertDeclaration", 7},
        {149, "ConstructorName", 6},
        {185, "CtorParamsSuffix", 1},
        {186, "FunctionParamsSuffix", 2},
        {188, "FunctionParamsSuffix", 5},
        {189, "TrivialParamClause", 2},
        {190, "TrivialParamClause", 3},
        {191, "TrivialParamClause", 1},
        {192, "TrivialParamClause", 1},
        {193, "TrivialParamClause", 1},
        {227, "ArraySuffix", 5},
        {290, "TypeId", 1},
        {291, "TypeId", 2},
        {306, "InterruptName", 1},
        {311, "FunctionHead", 6},
        {376, "DestructorDeletedOrDefaulted", 5},
        {395, "ConversionDeclarator", 6},
        {422, "ClassDefinition", 4},
        {437, "BaseSpecifier", 4},
        {463, "SuspendedMemInit", 3},
        {492, "MemberDeclaratorList", 4},
        {504, "MemberDeclarator", 4},
        {540, "BlockDeclaration", 2},
        {541, "BlockDeclaration", 2},
        {542, "BlockDeclaration", 2},
        {543, "BlockDeclaration", 1},
        {544, "BlockDeclaration", 1},
        {545, "BlockDeclaration", 1},
        {546, "BlockDeclaration", 1},
        {547, "BlockDeclaration", 1},
        {585, "DoStatement", 6},
        {588, "ForStatement", 5},
        {595, "RangeForStatement", 6},
        {633, "ExceptBlock", 4},
        {654, "TypeTemplateParameter", 3},
        {673, "TemplateQualifier", 4},
        {718, "SizeofOperand", 1},
        {721, "ParenTypeId", 3},
        {722, "CastExpr", 2},
        {723, "CastExpr", 2},
        {733, "ConditionalExpr", 5},
        {762, "OperatorExpr", 5},
        {777, "NewExpr", 4},
        {791, "DesignatorBracket", 1},
        {819, "AlignasSpecifier", 5},
        {837, "LambdaDeclaratorOpt", 5},
        {843, "ClassHeadProbe", 0},
        {846, "VirtSpecifier", 1},
        {847, "VirtSpecifier", 1},
        {848, "VirtSpecifier", 1},
        {849, "VirtSpecifier", 1},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(symbolName(T().yyr1[c.rule]), c.lhs) << "rule " << c.rule;
        EXPECT_EQ(T().yyr2[c.rule], c.length) << "rule " << c.rule;
    }
    for (int r = 1; r <= T().rules; ++r) {
        EXPECT_GE(T().yyr1[r], 184) << r;
        EXPECT_LE(T().yyr1[r], 535) << r;
    }
}

// The printable name of a token number, from the lexer's code table.
const char *printableName(int token) {
    switch (token) {
#define LEXEM_CODE(code, name, printable)                                                          \
    case code:                                                                                     \
        return printable;
#define LEXEM_CODE_UNNAMED(code, name)
#include "compiler/front/lexer/LexemCodes.def"
#undef LEXEM_CODE
#undef LEXEM_CODE_UNNAMED
    }
    return nullptr;
}

// A symbol as Grammar.y writes it.
std::string described(int symbol) {
    if (symbol == 1)
        return "error";
    if (symbol >= T().firstNonterminal)
        return symbolName(symbol);
    int token = symbol + 255;
    static const char *const pseudo[] = {
        "TrivialParams", "ParenthesizedType", "FunctionParams",    "CtorParams",
        "DeclaratorEnd", "ClassBodyFollows",  "VirtSpecifierToken"};
    if (token >= 432 && token <= 438)
        return pseudo[token - 432];
    if (token == 283)
        return "InlineAssemblerDecl";
    if (token == 305)
        return "ExternLinkage";
    if ((token >= 364 && token <= 371) || token == 418 || token == 419)
        return "T" + std::to_string(token);
    const char *name = token <= 417 ? printableName(token) : nullptr;
    return name ? std::string("\"") + name + "\"" : "?" + std::to_string(token);
}

TEST(GrammarTables, EveryRuleIsTheGrammarsRule) {
    struct Rule {
        int number;
        const char *lhs, *rhs;
    };
    const Rule rules[] = {
#define GRAMMAR_RULE(number, lhs, rhs) {number, #lhs, rhs},
#include "compiler/front/parser/grammar/tests/GrammarRules.def"
#undef GRAMMAR_RULE
    };
    ASSERT_EQ(sizeof rules / sizeof rules[0], 850u);
    for (const Rule &rule : rules) {
        std::string rhs;
        for (int symbol : grammar_test::ruleRhs(rule.number))
            rhs += (rhs.empty() ? "" : " ") + described(symbol);
        EXPECT_STREQ(symbolName(T().yyr1[rule.number]), rule.lhs) << "rule " << rule.number;
        EXPECT_EQ(rhs, rule.rhs) << "rule " << rule.number;
        EXPECT_EQ(T().yyr2[rule.number],
                  static_cast<int>(grammar_test::ruleRhs(rule.number).size()));
    }
}

TEST(GrammarTables, TrialRecordsAndEntryStates) {
    struct Case {
        int kind, pseudoToken;
        const char *nonterminal;
    };
    const Case cases[14] = {
        {TrialToken, 438, "VirtSpecifier"},
        {TrialToken, 437, "ClassHeadProbe"},
        {TrialGoto, 0, "ForStatement"},
        {TrialGoto, 0, "DesignatorBracket"},
        {TrialToken, 436, "DeclaratorProbe"},
        {TrialGoto, 0, "CastExpr"},
        {TrialGoto, 0, "SizeofOperand"},
        {TrialToken, 435, "CtorParamsSuffix"},
        {TrialToken, 434, "FunctionParamsSuffix"},
        {TrialGoto, 0, "TypeId"},
        {TrialGoto, 0, "InterruptName"},
        {TrialGoto, 0, "BlockDeclaration"},
        {TrialToken, 433, "ParenTypeId"},
        {TrialToken, 432, "TrivialParamClause"},
    };
    for (int t = 0; t < 14; ++t) {
        const TrialRecord &r = T().yytries[t];
        EXPECT_EQ(r.kind, cases[t].kind) << t;
        EXPECT_EQ(r.entryState, t + 1) << t;
        EXPECT_EQ(r.pseudoToken, cases[t].pseudoToken) << t;
        EXPECT_STREQ(symbolName(r.nonterminal), cases[t].nonterminal) << t;
    }
}

// Decodes every action and goto of every state: each is in range, nothing leads into a trial
// entry state or the start state, and only "end of input" leads to the accepting state.
TEST(GrammarTables, EveryTransitionIsValidAndAvoidsEntryStates) {
    const int states = T().states;
    EXPECT_EQ(T().finalState, states - 1);
    for (int s = 0; s < states; ++s) {
        EXPECT_GE(T().yydefact[s], 0);
        EXPECT_LE(T().yydefact[s], T().rules);
        for (int sym = 0; sym < T().firstNonterminal; ++sym) {
            int a = action(s, sym);
            if (a > 0) {
                EXPECT_LT(a, states) << s << " " << sym;
                EXPECT_GT(a, 14) << "state " << s << " shifts " << symbolName(sym);
                if (a == T().finalState) {
                    EXPECT_EQ(sym, 0);
                }
            } else {
                EXPECT_LE(-a, T().rules) << s << " " << sym;
            }
        }
        for (int n = T().firstNonterminal; n < T().firstNonterminal + T().nonterminals; ++n) {
            int g = gotoState(s, n);
            EXPECT_GE(g, 0);
            EXPECT_LT(g, states);
            EXPECT_FALSE(g >= 1 && g <= 14) << "goto on " << symbolName(n) << " from " << s;
        }
    }
    for (int i = 0; i <= T().last; ++i) {
        int v = T().yytable[i];
        EXPECT_TRUE(v == kTableFlag || (v > -T().rules - 1 && v < states)) << i;
    }
}

TEST(GrammarTables, AlternativeListsFollowKernelPositions) {
    struct Case {
        int rule, dot;
        std::vector<int> list;
    };
    const Case cases[] = {
        {572, 2, {11, 2, 5}}, {324, 1, {11, 2, 5}}, {588, 4, {11, 2, 5}}, {516, 1, {2, 5}},
        {588, 1, {11, 5}},    {261, 1, {5, 3}},     {756, 2, {5, 3}},     {781, 1, {5, 9, 3}},
        {672, 1, {9, 5}},     {682, 2, {9, 5}},     {763, 1, {5, 9}},     {816, 2, {5, 9}},
        {311, 2, {10, 5}},    {748, 1, {12, 6}},    {419, 2, {1}},        {429, 2, {1}},
        {56, 2, {4}},         {58, 1, {4}},         {549, 2, {4}},        {343, 1, {7}},
        {344, 2, {7}},        {169, 1, {8}},        {345, 2, {8}},        {822, 1, {13}},
        {742, 2, {5}},        {730, 1, {5}},        {28, 2, {5}},
    };
    for (const Case &c : cases) {
        for (int s : statesHolding(c.rule, c.dot))
            EXPECT_EQ(alternatives(s), c.list)
                << "state " << s << " (rule " << c.rule << " after " << c.dot << ")";
    }
    // The entry states: trials 7 and 8 first ask whether the parameter clause is empty; the
    // operand of sizeof may be a cast; the others begin without a trial.
    EXPECT_EQ(alternatives(8), std::vector<int>{13});
    EXPECT_EQ(alternatives(9), std::vector<int>{13});
    EXPECT_EQ(alternatives(7), std::vector<int>{5});
    for (int s : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14})
        EXPECT_TRUE(alternatives(s).empty()) << s;
}

// The operand positions the grammar names for the cast trial alone.
TEST(GrammarTables, OperandPositionsTryACastAlone) {
    const std::pair<int, int> positions[] = {
        {28, 2},  {31, 2},  {61, 2},  {97, 1},  {108, 2}, {109, 2}, {213, 1}, {214, 1}, {215, 1},
        {223, 1}, {224, 1}, {225, 2}, {226, 2}, {227, 3}, {228, 3}, {252, 2}, {278, 1}, {284, 1},
        {311, 4}, {314, 2}, {315, 2}, {418, 2}, {458, 1}, {459, 1}, {505, 2}, {506, 1}, {559, 2},
        {577, 1}, {579, 1}, {582, 1}, {585, 3}, {588, 2}, {595, 3}, {603, 1}, {604, 1}, {605, 1},
        {606, 1}, {633, 1}, {665, 1}, {722, 1}, {723, 1}, {724, 1}, {725, 1}, {726, 2}, {728, 2},
        {729, 2}, {730, 1}, {731, 1}, {733, 2}, {733, 4}, {734, 2}, {735, 2}, {736, 2}, {737, 2},
        {738, 2}, {739, 2}, {740, 2}, {741, 2}, {742, 2}, {743, 2}, {744, 2}, {746, 1}, {747, 1},
        {753, 2}, {754, 2}, {762, 3}, {789, 1}, {797, 1}, {807, 2},
    };
    for (auto [rule, dot] : positions)
        for (int s : statesHolding(rule, dot)) {
            // A statement's first "(" may also begin a parenthesised declarator.
            std::vector<int> expected{5};
            if (holds(s, 171, 1))
                expected.push_back(8);
            EXPECT_EQ(alternatives(s), expected)
                << "state " << s << " (rule " << rule << " after " << dot << ")";
        }
}

TEST(GrammarTables, TrialsAreLeftOutWhereTheGrammarExcludesThem) {
    for (int s = 0; s < T().states; ++s) {
        std::vector<int> list = alternatives(s);
        auto has = [&](int t) { return std::find(list.begin(), list.end(), t) != list.end(); };
        EXPECT_FALSE(has(0)) << s; // trial 0 is attached to no state
        if (holds(s, 283, 1)) {
            EXPECT_FALSE(has(3)) << s;
        }
        if (holds(s, 776, 1) || holds(s, 762, 1) || holds(s, 63, 3) || holds(s, 656, 1)) {
            EXPECT_FALSE(has(9)) << s;
        }
    }
}

// The grammar's ambiguities as the packed tables settle them.
TEST(GrammarTables, AmbiguitiesResolveAsTheGrammarSays) {
    const int additive = tok(318), multiplicative = tok(319), star = tok(269);
    const int logicalOr = tok(357), logicalAnd = tok(356), amp = tok(271), call = tok(260);
    // a + b followed by "*" shifts, by "+" or "||" reduces; "(" is a call of b.
    for (int s : statesHolding(742, 3)) {
        EXPECT_GT(action(s, multiplicative), 0);
        EXPECT_GT(action(s, star), 0);
        EXPECT_EQ(action(s, additive), -742);
        EXPECT_EQ(action(s, logicalOr), -742);
        EXPECT_GT(action(s, call), 0);
    }
    // -a * b groups as (-a) * b.
    for (int s : statesHolding(747, 2))
        EXPECT_EQ(action(s, star), -747);
    // "&&" after a new declarator's pointer operator ends it; "*" and "&" continue it.
    for (int s : statesHolding(785, 1)) {
        EXPECT_EQ(action(s, logicalAnd), -785);
        EXPECT_GT(action(s, star), 0);
        EXPECT_GT(action(s, amp), 0);
    }
    // "&&" directly after a new expression's type specifiers is a pointer operator.
    for (int s : statesHolding(783, 1))
        EXPECT_GT(action(s, logicalAnd), 0);
    // "else" belongs to the innermost if.
    for (int s : statesHolding(572, 3))
        EXPECT_GT(action(s, tok(276)), 0);
    // "for(" read by the plain action opens a range-based for; only trial 2's entry state reads
    // the classic one.
    for (int s : statesHolding(596, 1)) {
        EXPECT_EQ(T().yydefact[s], 596);
        for (int sym = 0; sym < T().firstNonterminal; ++sym)
            EXPECT_NE(action(s, sym), -589) << symbolName(sym);
    }
    int classic = action(T().yytries[2].entryState, tok(325));
    ASSERT_GT(classic, 0);
    EXPECT_EQ(action(classic, tok(292)), -589);
    // "[" followed by "&" or "this" where a designator or a lambda may begin is a lambda.
    for (int s : statesHolding(791, 1))
        if (holds(s, 792, 1)) {
            EXPECT_EQ(action(s, amp), -792);
            EXPECT_EQ(action(s, tok(360)), -792);
        }
}

} // namespace
} // namespace QOR::FEC
