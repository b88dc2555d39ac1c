// new and delete expressions: the parser's MakeNew (GrammarSteps.h) keeps a new-expression as a
// node of kind 63 (new) or 64 (::new) that NewType rewrites in place when it is typed;
// DeleteType types a delete node (kinds 65 to 68) in the second pass, rewriting it in place into
// the calls that destroy and free the object.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

TypeChain NewType(Node *node);
TypeChain DeleteType(Node *node);

} // namespace kvfront
