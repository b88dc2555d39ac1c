// Stand-ins for the steps of the layers above expression typing that this build does not
// contain yet: run-time type information and exceptions.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

// Expression typing's steps of later layers.
int32_t DynamicClassCast(Node *, TypeChain, TypeChain) { Unavailable("dynamic_cast"); }
TypeChain PolymorphicTypeid(Node *, TypeChain) { Unavailable("run-time type information"); }
Object TypeInfoObject(TypeChain) { Unavailable("run-time type information"); }

} // namespace kvfront
