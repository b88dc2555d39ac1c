// The dispatch of the rules' actions, and the stand-ins of the actions not built yet: each fails
// as not available, naming its rule, so that a parse that reaches it stops with a fatal
// diagnostic instead of building a wrong tree.

#include "compiler/front/parser/grammar/RuleActions.h"

#include "compiler/base/kernel/Unavailable.h"

#include <string>

namespace QOR::FEC {

namespace {

[[noreturn]] void unbuilt(int rule, const char *lhs) {
    notAvailable("the action of rule " + std::to_string(rule) + " (" + lhs + ")");
}

} // namespace

#define BUILT(rule, lhs)
#define UNBUILT(rule, lhs)                                                                         \
    int lhs##_##rule(SemanticValue &, SemanticValue *) { unbuilt(rule, #lhs); }
#define RULE_ACTION(rule, lhs, mark) mark(rule, lhs)
#include "compiler/front/parser/grammar/RuleActions.def"
#undef RULE_ACTION
#undef UNBUILT
#undef BUILT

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
