// Throw expressions and run-time type information for tests whose units use neither, so that
// they link without the exception layer: each ends the run as not available.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

TypeChain ThrowType(Node *) { Unavailable("throw expressions"); }
int32_t DynamicClassCast(Node *, TypeChain, TypeChain) { Unavailable("dynamic_cast"); }
TypeChain PolymorphicTypeid(Node *, TypeChain) { Unavailable("typeid"); }
Object TypeInfoObject(TypeChain) { Unavailable("typeid"); }

} // namespace kvfront
