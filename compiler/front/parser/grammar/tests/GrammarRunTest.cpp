// Token sequences of small C++ programs run through the generated tables: a backtracking run
// that tries each state's trial alternatives in order and keeps the first that recognises its
// nonterminal, as the parser's driver does, with the token layer's immediate answers for the two
// empty trials. It checks the rules, the trial lists and the conflict resolutions together.

#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/grammar/tests/TableLookup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace QOR::FEC {
namespace {

using grammar_test::action;
using grammar_test::gotoState;
using grammar_test::T;

// Token numbers.
enum : int {
    LBRACE = 258,
    RBRACE = 259,
    LP = 260,
    RP = 261,
    LB = 262,
    RB = 263,
    SEMI = 265,
    COLON = 266,
    ASSIGN = 268,
    STAR = 269,
    INC = 273,
    ELSE = 276,
    TRY = 277,
    QUALTYPE = 286,
    THISCLASS = 288,
    IDENT = 292,
    PRIMARY = 293,
    CLASSSPEC = 296,
    MEMBACCESS = 300,
    EMPTYPARAMS = 309,
    STDTYPE = 311,
    RELATION = 316,
    ADDITIVE = 318,
    IF = 323,
    FOR = 325,
    TEMPLATEOPEN = 331,
    TYPEARG = 332,
    SUSPBODY = 336,
    NEXTSUSPBODY = 337,
    TEMPLATECLOSE = 346,
    VOID = 349,
    SIZEOF = 350,
    RETURN = 354,
    NEWX = 334,
    DELETEX = 335,
    DEFAULTED = 413,
    GUARDEDTRY = 369
};

class TableRun {
public:
    explicit TableRun(std::vector<int> tokens) : tokens_(std::move(tokens)) {
        tokens_.push_back(0);
    }

    bool accepts() {
        size_t pos = 0;
        return parse({0}, pos, -1, 0);
    }

private:
    int symbol(size_t pos) const { return T().yytranslate[tokens_[pos]]; }

    // The token layer decides trials 1 and 4 by the next tokens without trying them.
    bool rejectedAtOnce(int trial, size_t pos) const {
        int next = tokens_[pos];
        if (trial == 1)
            return next != COLON && next != LBRACE;
        if (trial == 4)
            return next == LBRACE || next == SUSPBODY || next == DEFAULTED || next == TRY ||
                   next == GUARDEDTRY || (next == ASSIGN && tokens_[pos + 1] == DELETEX);
        return false;
    }

    // Runs from `stack`; within trial t it succeeds when t's nonterminal is reduced back onto the
    // entry state, at the top level when the input is accepted.
    bool parse(std::vector<int> stack, size_t &pos, int trial, int depth) {
        if (depth > 40)
            return false;
        for (int steps = 0; steps < 100000; ++steps) {
            int state = stack.back();
            int a = action(state, symbol(pos));
            bool tookTrial = false;
            for (int k = 0; T().yysttries[state] >= 0; ++k) {
                int t = T().yytryno[T().yysttries[state] + k];
                if (t < 0)
                    break;
                const TrialRecord &r = T().yytries[t];
                if (r.kind == TrialGoto && a < 0)
                    break; // a reduction goes first
                size_t end = pos;
                if (rejectedAtOnce(t, pos) || !parse({r.entryState}, end, t, depth + 1))
                    continue;
                pos = end;
                if (r.kind == TrialGoto) {
                    stack.push_back(gotoState(state, r.nonterminal));
                } else {
                    int shift = action(state, T().yytranslate[r.pseudoToken]);
                    if (shift <= 0)
                        return false;
                    stack.push_back(shift);
                }
                tookTrial = true;
                break;
            }
            if (tookTrial)
                continue;
            if (a == 0)
                return false;
            if (a > 0) {
                if (a == T().finalState)
                    return trial < 0;
                stack.push_back(a);
                ++pos;
                continue;
            }
            int rule = -a;
            if (static_cast<size_t>(T().yyr2[rule]) >= stack.size())
                return false;
            stack.resize(stack.size() - T().yyr2[rule]);
            if (trial >= 0 && stack.size() == 1 && T().yyr1[rule] == T().yytries[trial].nonterminal)
                return true;
            stack.push_back(gotoState(stack.back(), T().yyr1[rule]));
        }
        return false;
    }

    std::vector<int> tokens_;
};

TEST(GrammarRun, ProgramsAreAccepted) {
    const std::vector<std::vector<int>> programs = {
        // int x;
        {STDTYPE, IDENT, SEMI},
        // int x = 1 + 2 * 3;
        {STDTYPE, IDENT, ASSIGN, PRIMARY, ADDITIVE, PRIMARY, STAR, PRIMARY, SEMI},
        // int f(int a) { return a + 1; }
        {STDTYPE, IDENT, LP, STDTYPE, IDENT, RP, LBRACE, RETURN, IDENT, ADDITIVE, PRIMARY, SEMI,
         RBRACE},
        // void g() { int (y); y = 2; }
        {VOID, IDENT, EMPTYPARAMS, LBRACE, STDTYPE, LP, IDENT, RP, SEMI, IDENT, ASSIGN, PRIMARY,
         SEMI, RBRACE},
        // void h() { for (int i = 0; i < 3; ++i) ; for (int x : v) ; }
        {VOID, IDENT,   EMPTYPARAMS, LBRACE,  FOR,   STDTYPE, IDENT, ASSIGN, PRIMARY,
         SEMI, IDENT,   RELATION,    PRIMARY, SEMI,  INC,     IDENT, RP,     SEMI,
         FOR,  STDTYPE, IDENT,       COLON,   IDENT, RP,      SEMI,  RBRACE},
        // void k() { if (x) y = 1; else y = 2; }
        {VOID, IDENT, EMPTYPARAMS, LBRACE, IF, IDENT, RP, IDENT, ASSIGN, PRIMARY, SEMI, ELSE, IDENT,
         ASSIGN, PRIMARY, SEMI, RBRACE},
        // struct S { int a; };
        {CLASSSPEC, IDENT, LBRACE, MEMBACCESS, STDTYPE, IDENT, SEMI, RBRACE, SEMI},
        // int z = sizeof(int) + sizeof z;
        {STDTYPE, IDENT, ASSIGN, SIZEOF, LP, STDTYPE, RP, ADDITIVE, SIZEOF, IDENT, SEMI},
        // int w = (T)x;
        {STDTYPE, IDENT, ASSIGN, LP, QUALTYPE, RP, IDENT, SEMI},
        // template<class T> struct A;
        {TEMPLATEOPEN, TYPEARG, TEMPLATECLOSE, CLASSSPEC, IDENT, SEMI},
        // void m() { a[0] = (b); }
        {VOID, IDENT, EMPTYPARAMS, LBRACE, IDENT, LB, PRIMARY, RB, ASSIGN, LP, IDENT, RP, SEMI,
         RBRACE},
        // void n() { ((T)x); }
        {VOID, IDENT, EMPTYPARAMS, LBRACE, LP, LP, QUALTYPE, RP, IDENT, RP, SEMI, RBRACE},
        // struct C { C(); int get() { return v; } }; with the body stored and replayed after
        // the class
        {CLASSSPEC, IDENT,  LBRACE,      MEMBACCESS, THISCLASS, EMPTYPARAMS, SEMI,
         STDTYPE,   IDENT,  EMPTYPARAMS, LBRACE,     SUSPBODY,  RBRACE,      NEXTSUSPBODY,
         LBRACE,    RETURN, IDENT,       SEMI,       RBRACE,    SEMI},
        // void p() { new int(); }
        {VOID, IDENT, EMPTYPARAMS, LBRACE, NEWX, STDTYPE, EMPTYPARAMS, SEMI, RBRACE},
    };
    for (size_t i = 0; i < programs.size(); ++i)
        EXPECT_TRUE(TableRun(programs[i]).accepts()) << "program " << i;
}

TEST(GrammarRun, MalformedProgramsAreRejected) {
    const std::vector<std::vector<int>> programs = {
        {STDTYPE, IDENT},                       // int x
        {STDTYPE, ASSIGN, SEMI},                // int = ;
        {STDTYPE, IDENT, ASSIGN, ADDITIVE},     // int x = +
        {VOID, IDENT, EMPTYPARAMS, LBRACE},     // void f() {
        {CLASSSPEC, IDENT, LBRACE, MEMBACCESS}, // struct S {
    };
    for (size_t i = 0; i < programs.size(); ++i)
        EXPECT_FALSE(TableRun(programs[i]).accepts()) << "program " << i;
}

} // namespace
} // namespace QOR::FEC
