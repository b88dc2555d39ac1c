// The parse of a unit: the driver over the grammar's tables, fed by the token layer. Kept apart
// from the driver so that a program that only runs hand-made automata links neither the tables
// nor the rules' actions.

#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"

namespace QOR::FEC {

const ParserHooks &grammarHooks() {
    static const ParserHooks hooks{
        [] { return yylex(); },
        [](short trial, int level, int event, int lookahead) {
            return yynotify(trial, level, static_cast<YYTryEvent>(event), lookahead);
        },
        [](int why) { return yyerror(why); },
        [] { return WeAreInTemplateHeader; },
        [](int depth) {
            while (WeAreInTemplateHeader > depth && WeAreInTemplateHeader > 0)
                DecTemplateHeaderLevel();
            closeTemplateHeadsAbove(WeAreInTemplateHeader);
        },
        [](int token) { return token == TOK_SHIFT ? 2 : 0; },
        [] { return CurrentLevel(); },
        [](int level) {
            // No error action lies inside a lambda introducer: the capture list that recovery
            // discards ends here.
            inLambdaIntroducer = false;
            closeStatementScopesAbove(level);
        },
        [] { return qualLevel(); },
        [](int level) {
            while (qualLevel() > level && qualLevel() > 0)
                decQualParsingLevel();
        }};
    return hooks;
}

int yyparse() {
    // The replay of a stored template body runs its nested parse through the token layer's
    // answers; only a program that parses with the tables can replay.
    parserQueries.parse = yyparse;
    return yyparseWith(grammarTables(), grammarHooks());
}

} // namespace QOR::FEC
