// Inline expansion: a checked call of an inline function replaced by a copy of the function's
// typed body that works on temporaries.
//
// The arguments are assigned to temporaries (one per parameter) before the statement that holds
// the call, the body's locals become temporaries of the caller, and a value-returning body
// assigns its result to a result temporary that stands where the call stood. A call that cannot
// be expanded stays a call, with a warning that says why, and its function is marked as needing
// an out-of-line copy.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// 1 when the call was expanded, 0 when it stays a call.
int InlineCall(Node *call, Object function);
// The statement before which the preparations of an expansion of the call go, or none when the
// call's value may not be computed ahead of its place (a later operand of &&, ||, a comma list or
// ?:, a loop's condition or step, the condition of an else if). A branch or loop body that is a
// single statement is given a statement list of its own to hold the preparations.
Node *FindInlineSite(Node *call);
// A result temporary of the type, declared before the site; the call node becomes a reference to
// it, and the assignment of the call (moved into a node of its own) to the temporary is put
// before the site. Answers that assignment.
Node *MakeResultTemp(Node *call, Node *site, TypeChain type, Object *temporary);

} // namespace kvfront
