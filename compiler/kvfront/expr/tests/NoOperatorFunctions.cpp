// Operator overloading for tests whose units declare no operator functions: overloading finds
// none, and the built-in rules decide.

#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

int32_t OperatorOverloadError = 0;

TypeChain OverloadOperator(int32_t, TypeChain, TypeChain, Node *) {
    OperatorOverloadError = 0;
    return nullptr;
}

} // namespace kvfront
