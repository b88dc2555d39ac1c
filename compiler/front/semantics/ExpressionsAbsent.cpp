// Stand-ins for the expressions, overloading and constant evaluation still to be built: the
// operator-function lookup of expression lists, the operator typing, conversion insertion and
// casts, the choice of a function of an overloaded set by its type, the completion of a resolved
// call, member selection, and operator and literal-operator functions.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Casts.h"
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

#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

// Expression and operator typing.


// Replaced by the expression typing. A return without value from a function returning void has
// nothing to type; any other needs the typing.
KV_STAND_IN void ProcessReturnNode(Node *ret) {
    SmallObject *f = GetContext();
    TypeElem *type = f != nullptr ? getType(f) : nullptr;
    if (Right(ret) != nullptr && Down(Right(ret)) != nullptr)
        notAvailable("the typing of return statements");
    if (type == nullptr || !classVOID(getRetType(type)))
        notAvailable("the typing of return statements");
}

KV_STAND_IN int SpecialFunctionId(SmallObject *, bool) { notAvailable("the operator functions"); }
KV_STAND_IN Node *selectLiteralOperator(Lexem *, Node *) { notAvailable("the literal operators"); }

// Conversions and casts.

// The operand steps of the expression typing that the operators use.
KV_STAND_IN TypeElem *PopUpRValue(Node **, TypeElem *, bool) {
    notAvailable("the lvalue-to-rvalue step");
}
KV_STAND_IN void setProcForCall(Node *) { notAvailable("the completion of a resolved call"); }

KV_STAND_IN int check_static_cast(Node *, TypeElem *, TypeElem *, Conv *, bool) {
    notAvailable("the cast checks");
}

KV_STAND_IN int check_reinterpret_cast(Node *, TypeElem *, TypeElem *, Conv *, bool) {
    notAvailable("the cast checks");
}

// Overloaded sets and calls: taking the address of an overloaded function, and collecting the
// arguments of a call and completing a resolved call (access and deleted-function checks,
// instantiation, argument conversion, default arguments).

KV_STAND_IN FunSetEntry FindFunctionOfType(TypeElem *, Node *, bool) {
    notAvailable("the overloaded-set lookup of the typing pass");
}

KV_STAND_IN int Bestmatcher::fillActualArguments(Node *) {
    notAvailable("the completion of a resolved call");
}
KV_STAND_IN SmallObject *Bestmatcher::checks() {
    notAvailable("the completion of a resolved call");
}
KV_STAND_IN void Bestmatcher::treeTyping() { notAvailable("the completion of a resolved call"); }
KV_STAND_IN void Bestmatcher::addDefaults() { notAvailable("the completion of a resolved call"); }

// Constant evaluation.

// The evaluator itself is in the semantics library (ConstExpression*.cpp), whose definitions take
// the place of these in every program that links it; the type foundations call it from below,
// and programs of the lower layers alone have no evaluator.
KV_STAND_IN general_type iCalculateTree(Node *, bool, bool, general_type *, SmallObject *, bool) {
    notAvailable("constant evaluation");
}
KV_STAND_IN int integralConstExpression(Node *, int64_t *, bool, TypeElem *) {
    notAvailable("constant evaluation");
}
KV_STAND_IN bool EQGeneralTypeValues(const general_type &, const general_type &) {
    notAvailable("constant evaluation");
}

} // namespace QOR::FEC
