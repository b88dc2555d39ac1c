// Stand-ins for the steps of the layers above expression typing that this build does not
// contain yet: pointers to members, run-time type information, exceptions and delete
// expressions.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

namespace {

[[noreturn]] void memberPointers() { Unavailable("pointers to members"); }

} // namespace

// Expression typing's steps of later layers.
TypeChain MemberPointerOperatorType(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberPointerComparison(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberPointerConversion(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberAddressType(Node *, Node *) { memberPointers(); }
int32_t DynamicClassCast(Node *, TypeChain, TypeChain) { Unavailable("dynamic_cast"); }
TypeChain PolymorphicTypeid(Node *, TypeChain) { Unavailable("run-time type information"); }
Object TypeInfoObject(TypeChain) { Unavailable("run-time type information"); }
TypeChain ThrowType(Node *) { Unavailable("exception handling"); }
TypeChain DeleteType(Node *) { Unavailable("delete expressions"); }

} // namespace kvfront
