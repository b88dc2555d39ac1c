// kvfront's LALR(1) parser engine: the table-driven loop that every grammar of the front end runs.
//
// The tables are bison's compressed form (action bases over one packed table with its check
// vector, default reductions and default gotos), generated at build time by the skeleton
// ParserTables.m4 into a `ParserTables` record together with the grammar's actions. The engine
// keeps a state stack and a value stack of equal depth: 200 entries in its own frame, doubled on
// the heap as the input needs, never beyond 10,000 entries.
#pragma once

#include <cstdint>

namespace kvfront {

// The semantic value of a token or a grammar symbol: {value, extra, object, spare}. The words
// are pointer-sized because they often hold a tree node or an object record.
struct TokenValue {
    intptr_t value;
    intptr_t extra;
    intptr_t object;
    intptr_t spare;
};

struct ParserTables;
// The action of a rule: result starts as a copy of the first right-hand value; top points at the
// value of the last right-hand symbol (top[1 - length] is the first).
using RuleAction = void (*)(int rule, TokenValue &result, TokenValue *top);

struct ParserTables {
    const int16_t *translate; // token code to terminal number, for codes 0 to maxCode
    int32_t maxCode;
    const int16_t *ruleLeft;   // per rule: the left-hand symbol number
    const int16_t *ruleLength; // per rule: the right-hand length
    const int16_t *defaultReduction;
    const int16_t *actionBase;
    const int16_t *gotoBase;
    const int16_t *defaultGoto;
    const int16_t *packed;
    const int16_t *check;
    int32_t lastIndex; // the last index of packed and check
    int32_t finalState;
    int32_t actionBaseDefault; // the action base of a state that always reduces by default
    int32_t packedError;       // the packed entry that marks a syntax error, beside 0
    int32_t terminals;         // the number of terminals: nonterminal N has goto index N - this
    int32_t states;
    int32_t rules;
    RuleAction action;
};

// Where the engine reads its tokens and reports its errors. The value is the token source's
// current semantic value, pushed with every shifted token (and with the error terminal).
struct TokenSource {
    int32_t (*lex)();
    void (*error)(const char *message, const char *extra);
    TokenValue *value;
    // Releases what the look-ahead token carries when recovery drops it (none: nothing to do).
    void (*discard)();
};

constexpr int32_t ParserInitialDepth = 200;
constexpr int32_t ParserMaximumDepth = 10000;

// Parses the whole input: 0 when it was accepted, 1 when it was abandoned after a syntax error
// that recovery could not repair, 2 when the stacks could not grow ("memory exhausted").
int RunParser(const ParserTables &tables, const TokenSource &source);

// The number of syntax errors of the last run.
extern int ParserErrorCount;

} // namespace kvfront
