// The expression layer as the declarations' tests see it: a condition stays as it is and a
// named cast ends the parse as not available.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"

namespace kvfront {

Node *MakeCondition(Node *condition) { return condition; }
Node *MakeCastNode(Node *, TypeChain, Node *) { Unavailable("casts"); }

} // namespace kvfront
