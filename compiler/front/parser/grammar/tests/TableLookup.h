// Reading the generated tables back in the tests: the packed action of a state on a terminal
// and the goto of a state on a nonterminal, decoded the way the parser's driver decodes them.

#pragma once

#include "compiler/front/parser/ParserTables.h"

namespace QOR::FEC::grammar_test {

inline const ParserTables &T() { return grammarTables(); }

// The packed action of a state on a terminal: >0 shift, <0 reduce, 0 error. The default
// reduction stands in where the state has no entry of its own.
inline int action(int state, int symbol) {
    int base = T().yypact[state];
    if (base != kTableFlag) {
        int i = base + symbol;
        if (i >= 0 && i <= T().last && T().yycheck[i] == symbol)
            return T().yytable[i] == kTableFlag ? 0 : T().yytable[i];
    }
    return -T().yydefact[state];
}

// The state a goto on the nonterminal leads to from the state.
inline int gotoState(int state, int nonterminal) {
    int l = nonterminal - T().firstNonterminal;
    int i = T().yypgoto[l] + state;
    if (T().yypgoto[l] != kTableFlag && i >= 0 && i <= T().last && T().yycheck[i] == state)
        return T().yytable[i];
    return T().yydefgoto[l];
}

} // namespace QOR::FEC::grammar_test
