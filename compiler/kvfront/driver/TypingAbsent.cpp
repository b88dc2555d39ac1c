// Stand-ins for the steps of the layers above expression typing that this build does not
// contain yet: operator overloading, pointers to members, class conversions,
// run-time type information, exceptions and delete expressions.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"

namespace kvfront {

namespace {

[[noreturn]] void memberPointers() { Unavailable("pointers to members"); }
[[noreturn]] void classConversions() { Unavailable("class conversions"); }

} // namespace

// Expression typing's steps of later layers. No operator function can be declared in this build,
// so overloading finds none and the built-in rules decide.
int32_t OperatorOverloadError = 0;
TypeChain OverloadOperator(int32_t, TypeChain, TypeChain, Node *) {
    OperatorOverloadError = 0;
    return nullptr;
}
TypeChain MemberPointerOperatorType(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberPointerComparison(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberPointerConversion(Node *, TypeChain, TypeChain) { memberPointers(); }
TypeChain MemberAddressType(Node *, Node *) { memberPointers(); }
int32_t ConvertClassOperands(Node *, TypeChain *, TypeChain *) { classConversions(); }
TypeChain ConvertByUserConversion(TypeChain, Node *) { classConversions(); }
TypeChain AdjustClassPointer(Node *, Object, Object, TypeChain, int32_t) { classConversions(); }
int32_t DynamicClassCast(Node *, TypeChain, TypeChain) { Unavailable("dynamic_cast"); }
TypeChain PolymorphicTypeid(Node *, TypeChain) { Unavailable("run-time type information"); }
Object TypeInfoObject(TypeChain) { Unavailable("run-time type information"); }
TypeChain ThrowType(Node *) { Unavailable("exception handling"); }
TypeChain DeleteType(Node *) { Unavailable("delete expressions"); }

} // namespace kvfront
