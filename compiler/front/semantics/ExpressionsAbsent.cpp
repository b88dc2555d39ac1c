// Stand-ins for the expressions, overloading and constant evaluation still to be built: the
// expression typing, the operator typing, conversion insertion and casts, the choice of a function
// of an overloaded set by its type, the completion of a resolved call, member selection, operator
// and literal-operator functions, and the constant evaluator.
//
// No expression has a constant value in this build and no two values compare equal; everything
// else fails as not available, so no declaration is given an invented type or bound.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

using namespace IRI;

KV_STAND_IN void InitConstExpression() {}

// Expression and operator typing.

KV_STAND_IN TypeElem *Tree_Type(Node *, bool) { notAvailable("expression typing"); }

KV_STAND_IN TypeElem *Tree_TypeExEx(Node *, bool) { notAvailable("expression typing"); }

KV_STAND_IN TypeElem *Check_Types(Node *, TypeElem *, TypeElem *, Node *, Node *, bool,
                                  TypeElem **) {
    notAvailable("the operator typing");
}

KV_STAND_IN TypeElem *ProcessQuest(Node *, TypeElem *, TypeElem **, TypeElem **, Node *, Node *,
                                   bool, TypeElem **, bool *) {
    notAvailable("the operator typing");
}

KV_STAND_IN int MemberSelectorNew(bool) { notAvailable("the expression analysis"); }
KV_STAND_IN int SpecialFunctionId(SmallObject *, bool) { notAvailable("the operator functions"); }
KV_STAND_IN Node *selectLiteralOperator(Lexem *, Node *) { notAvailable("the literal operators"); }

// Conversions and casts.

KV_STAND_IN Node *InsertSoftConversion(Node *, TypeElem *, bool) {
    notAvailable("conversion insertion");
}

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

KV_STAND_IN int integralConstExpression(Node *, int64_t *, bool, TypeElem *) {
    notAvailable("constant evaluation");
}

KV_STAND_IN general_type iCalculateTree(Node *, bool, bool, general_type *, SmallObject *, bool) {
    return general_type();
}

KV_STAND_IN bool EQGeneralTypeValues(const general_type &, const general_type &) { return false; }

} // namespace QOR::FEC
