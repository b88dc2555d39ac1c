// The dispatch of the rules' actions: a rule listed in RuleActions.def runs its action's
// function, any other rule only passes its first value on.

#include "compiler/front/parser/grammar/RuleActions.h"

namespace QOR::FEC {

int grammarAction(int rule, SemanticValue &result, SemanticValue *rhs) {
    switch (rule) {
#define RULE_ACTION(rule, lhs, mark)                                                               \
    case rule:                                                                                     \
        return lhs##_##rule(result, rhs);
#include "compiler/front/parser/grammar/RuleActions.def"
#undef RULE_ACTION
    default:
        return 0;
    }
}

} // namespace QOR::FEC
