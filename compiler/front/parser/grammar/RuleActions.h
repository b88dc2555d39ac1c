// The actions of the grammar's rules, one function per rule that has one (RuleActions.def), and
// the dispatch the parser's driver calls at every reduction.

#pragma once

#include <cstdint>

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

struct SemanticValue;

// Runs the action of `rule` on its right-hand values rhs[0] .. rhs[n-1] into `result`. Returns 0,
// or 1 when the action ends in YYERROR; a rule without an action does nothing and returns 0.
int grammarAction(int rule, SemanticValue &result, SemanticValue *rhs);

// Runs the passes over a function definition whose body is finished: at once, as the unit is
// parsed.
void runPassesOver(IRI::Node *definition);

// A function head notes the errors counted so far in its value; the body is typed when none was
// counted since, so that an error in one function does not silence the next one's.
void noteErrorsAtHead(SemanticValue &head);
bool noErrorsSinceHead(const SemanticValue &head);

// Closes every template header that a declaration given up by the error recovery left open:
// where a declaration starts, no template parameter list is being read. The headers before the
// declaration go with it unreported.
void abandonTemplateHeaders();

// Closes the block and function scopes above the display level that the error recovery left
// open: the rule that opened one (a try block, a condition, a function's declarator) was given
// up with its symbol.
void closeStatementScopesAbove(int level);

// The address of an sfr or sbit declaration: error 1046 and 0 for a value outside 0 to 65535.
int32_t sfrAddress(int64_t value);

#define RULE_ACTION(rule, lhs, mark) int lhs##_##rule(SemanticValue &result, SemanticValue *rhs);
#include "compiler/front/parser/grammar/RuleActions.def"
#undef RULE_ACTION

} // namespace QOR::FEC
