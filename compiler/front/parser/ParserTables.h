// The parser's automaton as data: the LALR(1) tables in yacc's packed form, the trial
// alternatives attached to its states, and the dispatch that runs a rule's action at its
// reduction. The grammar's own tables are generated at build time; the driver reads any table
// set of this shape, so that it can also be run over small hand-made automata.

#pragma once

#include <cstdint>

namespace QOR::FEC {

struct SemanticValue;

// How a trial ends: kind 0 by a goto on its nonterminal from the state where it began, kind 2
// by feeding its pseudo-token (with the nonterminal's value) to that state.
enum TrialKind : uint8_t { TrialGoto = 0, TrialToken = 2 };

struct TrialRecord {
    uint8_t kind;        // TrialKind
    int16_t entryState;  // state that begins recognising the nonterminal
    int16_t pseudoToken; // token number fed on completion (kind 2), else 0
    int16_t nonterminal; // symbol number of the trial's nonterminal
};

// Runs the action of `rule` on its right-hand values rhs[0] .. rhs[n-1] ($1 .. $n) into
// `result` ($$, which the driver has set up). Returns 0, or 1 when the action ends in YYERROR.
using RuleAction = int (*)(int rule, SemanticValue &result, SemanticValue *rhs);

struct ParserTables {
    const int16_t *yytranslate; // token number -> terminal symbol
    int maxToken;               // highest token number yytranslate covers
    int undefinedSymbol;        // symbol of token numbers above maxToken (accepted nowhere)
    const int16_t *yyr1;        // rule -> left-hand symbol
    const int16_t *yyr2;        // rule -> number of right-hand symbols
    int rules;                  // highest rule number
    const int16_t *yydefact;    // state -> default rule (0: syntax error)
    const int16_t *yypact;      // state -> base in yytable for terminals (flag: default only)
    int states;                 // number of states
    const int16_t *yypgoto;     // nonterminal - firstNonterminal -> base for gotos
    const int16_t *yydefgoto;   // nonterminal - firstNonterminal -> default goto
    int firstNonterminal;       // symbol number of the first nonterminal
    int nonterminals;           // number of nonterminals
    const int16_t *yytable;     // packed actions and gotos
    const int16_t *yycheck;     // symbol (actions) or state (gotos) each yytable entry is for
    int last;                   // highest valid index of yytable and yycheck
    const int16_t *yysttries;   // state -> start of its alternatives in yytryno, -1 = none
    const int16_t *yytryno;     // alternative lists, trial numbers each ended by -1
    const TrialRecord *yytries; // trial number -> its record
    int trials;                 // number of trials
    int finalState;             // accepting state
    RuleAction action;          // the rules' actions
};

// The flag value of yypact and the error entries of yytable.
constexpr int16_t kTableFlag = -32768;

// The grammar's generated tables.
const ParserTables &grammarTables();

} // namespace QOR::FEC
