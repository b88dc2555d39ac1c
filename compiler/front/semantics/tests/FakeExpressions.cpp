// Fakes, for the tests that link the lower layers alone, of the typing of returns and the
// constant evaluator.

#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

// The typing of return statements and the choice of copy constructors are in the overloading
// library (CallReturn.cpp); the tests of the lower layers alone have neither. A return without
// value from a function returning void has nothing to type.
void ProcessReturnNode(Node *ret) {
    SmallObject *f = GetContext();
    TypeElem *type = f != nullptr ? getType(f) : nullptr;
    if (Right(ret) != nullptr && Down(Right(ret)) != nullptr)
        notAvailable("the typing of return statements");
    if (type == nullptr || !classVOID(getRetType(type)))
        notAvailable("the typing of return statements");
}
SmallObject *check_copy_ctor_invocation(SmallObject *, TypeElem *, Node *, Node *, bool) {
    notAvailable("copy constructor checks");
}

// Constant evaluation.

// The evaluator itself is in the semantics library (ConstExpression*.cpp); the type foundations
// call it from below, and the tests of the lower layers alone have no evaluator.
general_type iCalculateTree(Node *, bool, bool, general_type *, SmallObject *, bool) {
    notAvailable("constant evaluation");
}
int integralConstExpression(Node *, int64_t *, bool, TypeElem *) {
    notAvailable("constant evaluation");
}
bool EQGeneralTypeValues(const general_type &, const general_type &) {
    notAvailable("constant evaluation");
}

} // namespace QOR::FEC
