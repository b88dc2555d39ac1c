// Operator overloading for tests whose units declare no operator functions and no conversion
// functions: overloading finds none, no class operand converts, and the built-in rules decide.
// A conversion through a conversion function ends the run as not available.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

int32_t OperatorOverloadError = 0;

TypeChain OverloadOperator(int32_t, TypeChain, TypeChain, Node *) {
    OperatorOverloadError = 0;
    return nullptr;
}

int32_t ApplyClassConversions(Node *, TypeChain *, TypeChain *) { return 0; }
Object StaticClassTemporary(Node *) { return nullptr; }
TypeChain RegisteredTemporaryType(Node *) { return nullptr; }
void KeepBoundTemporary(Node *, Node *) {}
bool CopyIntoTemporary(Node *, TypeChain) { Unavailable("class copies"); }
TypeChain ConvertByUserConversion(TypeChain, Node *) { Unavailable("class conversions"); }

} // namespace kvfront
