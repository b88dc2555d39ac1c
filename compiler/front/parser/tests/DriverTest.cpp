// The LALR driver over small automata written by hand: acceptance, syntax-error reports and
// recovery, trials begun, rejected, undone, settled and completed by a goto or by a pseudo-token,
// the stacks' growth and their limits, and a nested parse inside an action.

#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/tests/HandAutomaton.h"
#include "compiler/front/parser/tests/TokenLayerFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace QOR::FEC;
using namespace QOR::FEC::testing;

// Every automaton's actions go here; a test sets what they do.
std::function<int(int, SemanticValue &, SemanticValue *)> onReduce;
std::string reductions;

int act(int rule, SemanticValue &result, SemanticValue *rhs) {
    reductions += (reductions.empty() ? "" : " ") + std::to_string(rule);
    return onReduce ? onReduce(rule, result, rhs) : 0;
}

constexpr int X = 258, Y = 259;

// L -> empty (1) | L x (2) | L error (3), accepted at the end of input. With `recovery` off the
// automaton has no action on the error token.
HandAutomaton listAutomaton(bool recovery = true) {
    constexpr int L = 5;
    HandState withList{{{0, shift(3)}, {tokenSymbol(X), shift(2)}}, 0, {}, {}};
    if (recovery)
        withList.actions[1] = shift(4);
    return HandAutomaton(
        2, 1, {{0, 0}, {L, 0}, {L, 2}, {L, 2}},
        {
            {{}, 1, {{L, 1}}, {}},
            withList,
            // L x . reduces with its lookahead read.
            {{{0, reduce(2)}, {tokenSymbol(X), reduce(2)}, {tokenSymbol(Y), reduce(2)}}, 0, {}, {}},
            {},
            {{}, 3, {}, {}},
        },
        {}, 3, act);
}

// Item -> X (5, trial 0 by a goto) | P c (4, trial 1 feeds P after Z) | a M c (3, plain) |
// empty (7); X -> Q a (1); Q -> a (6); Z -> a b (2); M -> empty (8).
constexpr int A = 258, B = 259, C = 260, P = 261;
constexpr int Item = 7, NX = 8, NQ = 9, NZ = 10, NM = 11;

HandAutomaton trialAutomaton() {
    auto t = [](int token) { return tokenSymbol(token); };
    return HandAutomaton(
        4, 5,
        {{0, 0}, {NX, 2}, {NZ, 2}, {Item, 3}, {Item, 2}, {Item, 1}, {NQ, 1}, {Item, 0}, {NM, 0}},
        {
            /* 0 */ {{{t(A), shift(5)}, {t(P), shift(6)}, {0, reduce(7)}},
                     0,
                     {{NX, 7}, {Item, 8}},
                     {0, 1}},
            /* 1 */ {{{t(A), shift(4)}}, 0, {{NQ, 9}}, {}},
            /* 2 */ {{{t(A), shift(11)}}, 0, {}, {}},
            /* 3 */ {},
            /* 4 */ {{}, 6, {}, {}},
            /* 5 */ {{}, 8, {{NM, 12}}, {}},
            /* 6 */ {{{t(C), shift(13)}}, 0, {}, {}},
            /* 7 */ {{}, 5, {}, {}},
            /* 8 */ {{{0, shift(3)}}, 0, {}, {}},
            /* 9 */ {{{t(A), shift(10)}}, 0, {}, {}},
            /* 10 */ {{}, 1, {}, {}},
            /* 11 */ {{{t(B), shift(14)}}, 0, {}, {}},
            /* 12 */ {{{t(C), shift(15)}}, 0, {}, {}},
            /* 13 */ {{}, 4, {}, {}},
            /* 14 */ {{{t(C), reduce(2)}, {0, reduce(2)}}, 0, {}, {}},
            /* 15 */ {{}, 3, {}, {}},
        },
        {{TrialGoto, 1, 0, NX}, {TrialToken, 2, P, NZ}}, 3, act);
}

QOR::IRI::Node *marker(int n) {
    return reinterpret_cast<QOR::IRI::Node *>(static_cast<uintptr_t>(n));
}

class Driver : public TokenLayerTest {
protected:
    void SetUp() override {
        TokenLayerTest::SetUp();
        onReduce = nullptr;
        reductions.clear();
    }
    void TearDown() override {
        onReduce = nullptr;
        TokenLayerTest::TearDown();
    }

    int parse(HandAutomaton &automaton, Script &script) {
        return yyparseWith(automaton.tables, script.hooks());
    }
};

TEST_F(Driver, AcceptsAListAndTheEmptyInput) {
    HandAutomaton automaton = listAutomaton();
    Script list{{X, X}};
    EXPECT_EQ(parse(automaton, list), 0);
    EXPECT_EQ(reductions, "1 2 2");
    EXPECT_EQ(list.reports, 0);

    reductions.clear();
    Script empty{};
    EXPECT_EQ(parse(automaton, empty), 0);
    EXPECT_EQ(reductions, "1");
}

TEST_F(Driver, ReportsOnceUntilThreeTokensWereShifted) {
    HandAutomaton automaton = listAutomaton();
    struct Case {
        std::vector<int> tokens;
        int reports;
    } cases[] = {
        {{X, Y, Y, X, X, X, Y}, 2}, // the second y is dropped unreported
        {{X, Y, X, X, Y}, 1},       // only two shifts before the next error
        {{Y}, 1},
    };
    for (const Case &c : cases) {
        Script script{c.tokens};
        EXPECT_EQ(parse(automaton, script), 0);
        EXPECT_EQ(script.reports, c.reports) << script.joined();
    }
    Script script{{X, Y, Y, X, X, X, Y}};
    parse(automaton, script);
    EXPECT_EQ(script.joined(), "lex 258, lex 259, error 2, lex 259, lex 258, lex 258, lex 258, "
                               "lex 259, error 2");
}

TEST_F(Driver, RecoveryThatFindsNoErrorActionAbandonsTheParse) {
    HandAutomaton automaton = listAutomaton(false);
    Script script{{X, Y, X}};
    EXPECT_EQ(parse(automaton, script), 1);
    EXPECT_EQ(script.joined(), "lex 258, lex 259, error 2");
}

TEST_F(Driver, TokenNumbersAboveTheTableFailAndThoseBelowOneEndTheInput) {
    HandAutomaton automaton = listAutomaton(false);
    for (int unknown : {262, 999, 30000}) {
        Script script{{X, unknown}};
        EXPECT_EQ(parse(automaton, script), 1) << unknown;
        EXPECT_EQ(script.reports, 1) << unknown;
    }
    for (int end : {0, -1, -7}) {
        reductions.clear();
        Script script{{X, end, X}};
        EXPECT_EQ(parse(automaton, script), 0) << end;
        EXPECT_EQ(reductions, "1 2") << end;
        EXPECT_EQ(script.next, 2u) << end;
    }
}

TEST_F(Driver, AnActionEndingInYyerrorRecoversWithoutAReport) {
    HandAutomaton automaton = listAutomaton();
    onReduce = [](int rule, SemanticValue &, SemanticValue *) { return rule == 2 ? 1 : 0; };
    Script script{{X}};
    // L x . stays on the stack; error recovery pops to L and shifts the error token there.
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.reports, 0);
    EXPECT_EQ(reductions, "1 2 3");
}

// L -> empty (1) | L x (2) | L error (3) | L o x (4): reading o opens an argument list, which
// the reduction of rule 4 closes.
HandAutomaton openerAutomaton() {
    constexpr int O = 260, L = 6;
    auto t = [](int token) { return tokenSymbol(token); };
    return HandAutomaton(
        3, 1, {{0, 0}, {L, 0}, {L, 2}, {L, 2}, {L, 3}},
        {
            /* 0 */ {{}, 1, {{L, 1}}, {}},
            /* 1 */ {{{0, shift(3)}, {1, shift(4)}, {t(X), shift(2)}, {t(O), shift(5)}}, 0, {}, {}},
            /* 2 */ {{}, 2, {}, {}},
            /* 3 */ {},
            /* 4 */ {{}, 3, {}, {}},
            /* 5 */ {{{t(X), shift(6)}}, 0, {}, {}},
            /* 6 */ {{}, 4, {}, {}},
        },
        {}, 3, act);
}

// o opens a template argument list, or a qualified-name level as a decltype does.
TEST_F(Driver, RecoveryClosesTheListsAndLevelsThatThePoppedSymbolsOpened) {
    constexpr int O = 260;
    HandAutomaton automaton = openerAutomaton();
    int open = 0;
    onReduce = [&open](int rule, SemanticValue &, SemanticValue *) {
        if (rule == 4)
            --open;
        return 0;
    };
    struct Case {
        std::vector<int> tokens;
        const char *reductions;
    } cases[] = {
        {{O, X, X}, "1 4 2"},        // no error: the rule closes its list
        {{O, Y, X}, "1 3 3 2"},      // o popped: its list closes
        {{O, O, X}, "1 3 4"},        // the first o popped; the second, read ahead, is parsed on
        {{X, O, Y, X}, "1 2 3 3 2"}, // o popped after a complete x
    };
    for (bool levels : {false, true})
        for (const Case &c : cases) {
            open = 0;
            reductions.clear();
            Script script{c.tokens};
            ParserHooks hooks = script.hooks();
            const std::function<int()> lex = hooks.lex;
            hooks.lex = [&open, lex] {
                const int token = lex();
                if (token == O)
                    ++open;
                return token;
            };
            auto count = [&open] { return open; };
            auto close = [&open](int depth) {
                if (open > depth)
                    open = depth;
            };
            if (levels) {
                hooks.qualLevel = count;
                hooks.closeQualLevels = close;
            } else {
                hooks.openLists = count;
                hooks.closeLists = close;
            }
            EXPECT_EQ(yyparseWith(automaton.tables, hooks), 0) << script.joined();
            EXPECT_EQ(reductions, c.reductions) << script.joined();
            EXPECT_EQ(open, 0) << levels << ": " << script.joined();
        }
}

TEST_F(Driver, AKindZeroTrialCompletesByAGotoFromItsOrigin) {
    HandAutomaton automaton = trialAutomaton();
    Script script{{A, A}};
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.joined(), "lex 258, try 0@0+, lex 258, commit 0@0");
    EXPECT_EQ(reductions, "6 1 5");

    // Declared certain by the token layer: never committed.
    reductions.clear();
    Script certain{{A, A}, {{0, {1}}}};
    EXPECT_EQ(parse(automaton, certain), 0);
    EXPECT_EQ(certain.joined(), "lex 258, try 0@0+, lex 258");
}

TEST_F(Driver, AKindTwoTrialFeedsItsPseudoTokenAndPushesTheLookaheadBack) {
    HandAutomaton automaton = trialAutomaton();
    SemanticValue fed{}, after{};
    onReduce = [&](int rule, SemanticValue &, SemanticValue *rhs) {
        if (rule == 4) {
            fed = rhs[0];
            after = rhs[1];
        }
        return 0;
    };
    Script script{{A, B, C}};
    EXPECT_EQ(parse(automaton, script), 0);
    // c is read once: after P it comes from the push-back stack.
    EXPECT_EQ(script.joined(), "lex 258, try 0@0+, lex 259, undo 0@0+, try 1@0+, lex 259, "
                               "lex 260, commit 1@0");
    EXPECT_EQ(reductions, "6 2 4");
    EXPECT_EQ(fed.node, Script::valueOf(0)); // Z's value, which began as a's
    EXPECT_EQ(after.node, Script::valueOf(2));
}

TEST_F(Driver, RejectedAlternativesAreSkippedAndThePlainActionComesLast) {
    HandAutomaton automaton = trialAutomaton();
    Script rejected{{A, B, C}, {{0, {-1}}}};
    EXPECT_EQ(parse(automaton, rejected), 0);
    EXPECT_EQ(rejected.joined(), "lex 258, try 0@0+, try 1@0+, lex 259, lex 260, commit 1@0");

    Script none{{A, C}, {{0, {-1}}, {1, {-1}}}};
    EXPECT_EQ(parse(automaton, none), 0);
    EXPECT_EQ(none.joined(), "lex 258, try 0@0+, try 1@0+, lex 260");
}

TEST_F(Driver, UndoneTrialsRestoreTheLookaheadAndTheStacks) {
    HandAutomaton automaton = trialAutomaton();
    SemanticValue first{}, empty{};
    onReduce = [&](int rule, SemanticValue &result, SemanticValue *rhs) {
        if (rule == 6)
            result.node = marker(66);
        if (rule == 3) {
            first = rhs[0];
            empty = rhs[1];
        }
        return 0;
    };
    Script script{{A, C}};
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.joined(), "lex 258, try 0@0+, lex 260, undo 0@0+, try 1@0+, lex 260, "
                               "undo 1@0+, lex 260");
    EXPECT_EQ(script.reports, 0);
    EXPECT_EQ(reductions, "6 8 3");
    EXPECT_EQ(first.node, Script::valueOf(0)); // a's value, restored by the undo
    // The empty rule M passes on the last reduction's result, made inside the undone trial.
    EXPECT_EQ(empty.node, marker(66));
}

TEST_F(Driver, ASettledTrialIsNotUndoneAndItsErrorIsReported) {
    HandAutomaton automaton = trialAutomaton();
    onReduce = [](int rule, SemanticValue &, SemanticValue *) {
        if (rule == 6)
            settleTrial(0);
        return 0;
    };
    Script script{{A, B}};
    EXPECT_EQ(parse(automaton, script), 1);
    EXPECT_EQ(script.joined(), "lex 258, try 0@0+, lex 259, error 2");
}

TEST_F(Driver, RecoveryInASettledTrialResumesInItsOriginState) {
    // L -> empty (1) | L x (2) | L error (3) | L T (5), T -> x y (4) by trial 0 from state 1,
    // whose entry state 5 took state 1's slot. The certain trial meets z: recovery gives it up
    // and shifts the error token in state 1, as if no trial had begun there.
    constexpr int Z = 260;
    constexpr int L = 6, T = 7;
    auto t = [](int token) { return tokenSymbol(token); };
    HandAutomaton automaton(
        3, 2, {{0, 0}, {L, 0}, {L, 2}, {L, 2}, {T, 2}, {L, 2}},
        {
            /* 0 */ {{}, 1, {{L, 1}}, {}},
            /* 1 */ {{{0, shift(3)}, {1, shift(4)}, {t(X), shift(2)}}, 0, {{T, 8}}, {0}},
            /* 2 */ {{}, 2, {}, {}},
            /* 3 */ {},
            /* 4 */ {{}, 3, {}, {}},
            /* 5 */ {{{t(X), shift(6)}}, 0, {}, {}},
            /* 6 */ {{{t(Y), shift(7)}}, 0, {}, {}},
            /* 7 */ {{}, 4, {}, {}},
            /* 8 */ {{}, 5, {}, {}},
        },
        {{TrialGoto, 5, 0, T}}, 3, act);
    Script script{{X, Z}, {{0, {1, -1, -1}}}};
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.reports, 1);
    EXPECT_EQ(script.joined(), "lex 258, try 0@0+, lex 260, error 2, try 0@0+, try 0@0+");
    EXPECT_EQ(reductions, "1 3 3");
}

TEST_F(Driver, AReductionIsTakenWithoutBeginningThePendingTrial) {
    HandAutomaton automaton = trialAutomaton();
    Script script{};
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.joined(), "");
    EXPECT_EQ(reductions, "7");
}

// R -> empty (1) | x R (2): every x deepens the stacks by one.
HandAutomaton deepAutomaton() {
    constexpr int R = 4;
    const int x = tokenSymbol(X);
    return HandAutomaton(1, 1, {{0, 0}, {R, 0}, {R, 2}},
                         {
                             {{{x, shift(1)}}, 1, {{R, 2}}, {}},
                             {{{x, shift(1)}}, 1, {{R, 3}}, {}},
                             {{{0, shift(4)}}, 0, {}, {}},
                             {{}, 2, {}, {}},
                             {},
                         },
                         {}, 4, act);
}

TEST_F(Driver, TheStacksGrowByDoublingToTenThousandEntries) {
    HandAutomaton automaton = deepAutomaton();
    intptr_t depth = 0;
    int tokens = 0;
    bool intact = true;
    onReduce = [&](int rule, SemanticValue &result, SemanticValue *rhs) {
        result.specifier.count = rule == 1 ? 0 : rhs[1].specifier.count + 1;
        // The innermost x is reduced first; its value must have survived every move.
        if (rule == 2)
            intact &=
                rhs[0].node == Script::valueOf(tokens - static_cast<int>(result.specifier.count));
        depth = result.specifier.count;
        return 0;
    };
    // State 0, n times state 1 and the state after the empty R: n + 2 entries.
    for (int n : {197, 198, 199, 398, 399, 9998}) {
        tokens = n;
        Script script{std::vector<int>(static_cast<size_t>(n), X)};
        EXPECT_EQ(parse(automaton, script), 0) << n;
        EXPECT_EQ(depth, n);
        EXPECT_TRUE(intact) << n;
        EXPECT_EQ(script.reports, 0);
    }
    Script tooDeep{std::vector<int>(9999, X)};
    EXPECT_EQ(parse(automaton, tooDeep), 1);
    EXPECT_EQ(tooDeep.reports, 1);
    EXPECT_EQ(tooDeep.log.back(), "error 1");
}

TEST_F(Driver, MoreOpenTrialsThanTheRingHoldsIsAStackOverflow) {
    // Every entry state begins the same trial again, in the same slot of the stack.
    const int x = tokenSymbol(X);
    HandAutomaton automaton(1, 1, {{0, 0}},
                            {{{{x, shift(2)}}, 0, {}, {0}}, {{{x, shift(2)}}, 0, {}, {0}}, {}},
                            {{TrialGoto, 1, 0, 4}}, 2, act);
    Script script{{X}};
    EXPECT_EQ(parse(automaton, script), 1);
    EXPECT_EQ(script.log.size(), 1u + TRIAL_SLOTS + 1u);
    EXPECT_EQ(script.log[TRIAL_SLOTS], "try 0@199+");
    EXPECT_EQ(script.log.back(), "error 1");
}

TEST_F(Driver, ATrialBegunOverPushedBackTokensGetsThemBackWhenUndone) {
    // Two nested pseudo-token trials complete at once and push back b and P1; trial 2 then
    // begins in state 5 with b still pushed back, fails and is undone: the plain action reads
    // P1 and b, the latter from the push-back stack, and S -> P0 P1 b (3) is reduced.
    constexpr int P0 = 260, P1 = 261;
    constexpr int NA = 7, NB = 8, NC = 9, NS = 10;
    auto t = [](int token) { return tokenSymbol(token); };
    HandAutomaton automaton(
        4, 4, {{0, 0}, {NB, 1}, {NA, 0}, {NS, 3}},
        {
            /* 0 */ {{{t(P0), shift(5)}}, 0, {{NS, 9}}, {0}},
            /* 1 */ {{{t(P1), reduce(2)}}, 0, {}, {1}},
            /* 2 */ {{{t(A), shift(3)}}, 0, {}, {}},
            /* 3 */ {{{t(B), reduce(1)}}, 0, {}, {}},
            /* 4 */ {},
            /* 5 */ {{{t(P1), shift(7)}}, 0, {}, {2}},
            /* 6 */ {},
            /* 7 */ {{{t(B), shift(8)}}, 0, {}, {}},
            /* 8 */ {{}, 3, {}, {}},
            /* 9 */ {{{0, shift(4)}}, 0, {}, {}},
        },
        {{TrialToken, 1, P0, NA}, {TrialToken, 2, P1, NB}, {TrialToken, 6, 0, NC}}, 4, act);
    SemanticValue last{};
    onReduce = [&](int rule, SemanticValue &, SemanticValue *rhs) {
        if (rule == 3)
            last = rhs[2];
        return 0;
    };
    Script script{{A, B}};
    EXPECT_EQ(parse(automaton, script), 0);
    EXPECT_EQ(script.joined(), "try 0@0, try 1@1, lex 258, lex 259, commit 1@1, commit 0@0, "
                               "try 2@0+, undo 2@0+");
    EXPECT_EQ(script.reports, 0);
    EXPECT_EQ(reductions, "1 2 3");
    EXPECT_EQ(last.node, Script::valueOf(1)); // b, with the value it was read with
}

TEST_F(Driver, ANestedParseKeepsTheRunningParsesLookahead) {
    HandAutomaton automaton = listAutomaton();
    int innerResult = -1;
    int heldChar = 0;
    SemanticValue heldValue{};
    bool nested = false;
    onReduce = [&](int rule, SemanticValue &, SemanticValue *) {
        if (rule != 2 || nested)
            return 0;
        nested = true;
        heldChar = yychar;
        heldValue = yylval;
        Script inner{{X, X, X}};
        innerResult = yyparseWith(automaton.tables, inner.hooks());
        EXPECT_EQ(yychar, heldChar);
        EXPECT_EQ(yylval.node, heldValue.node);
        return 0;
    };
    Script outer{{X, X}};
    EXPECT_EQ(parse(automaton, outer), 0);
    EXPECT_EQ(innerResult, 0);
    EXPECT_EQ(heldChar, X); // the second x was the lookahead of the first reduction
    EXPECT_EQ(heldValue.node, Script::valueOf(1));
    EXPECT_EQ(reductions, "1 2 1 2 2 2 2");
}

TEST(ParserUtilities, CvScaleOfAPointerOperator) {
    struct Case {
        uint64_t mask;
        int scale;
    } cases[] = {
        {0x4 | 0x8 | (uint64_t{1} << 32), 7},
        {uint64_t{1} << 32, 4},
        {0, 0},
        {0x4, 1},
        {0x8 | 0x400, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CVQualScaleToPtr(c.mask), c.scale) << std::hex << c.mask;
}

TEST(ParserUtilities, SDepthsAreKeptPerDisplayLevel) {
    fakeScopes = {};
    fakeScopes.level = 3;
    SetSDepth(2);
    fakeScopes.level = 4;
    SetSDepth(5);
    EXPECT_EQ(GiveSDepth(), 5);
    ClearSDepth();
    EXPECT_EQ(GiveSDepth(), 0);
    fakeScopes.level = 3;
    EXPECT_EQ(GiveSDepth(), 2);
    ClearSDepth();
    fakeScopes = {};
}

} // namespace
