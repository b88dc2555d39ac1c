// Stand-ins for the expressions, overloading and constant evaluation still to be built: the
// expression typing, the operator typing, conversion insertion and casts, the choice of a function
// of an overloaded set by its type, the completion of a resolved call, member selection, operator
// and literal-operator functions, and the constant evaluator.
//
// Only integer literals have a constant value in this build; everything else fails as not
// available, so no declaration is given an invented type or bound.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdlib>

namespace QOR::FEC {

using namespace IRI;

KV_STAND_IN void InitConstExpression() {}

// Expression and operator typing.

KV_STAND_IN TypeElem *Tree_Type(Node *, bool) { notAvailable("expression typing"); }

KV_STAND_IN TypeElem *Tree_TypeExEx(Node *, bool) { notAvailable("expression typing"); }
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

// Replaced by the constant evaluator. An integer literal is its own value, an integral
// constant; any other expression needs the evaluator.
KV_STAND_IN general_type iCalculateTree(Node *node, bool, bool, general_type *, SmallObject *,
                                        bool) {
    const NodeTag tag = node != nullptr ? Type(node) : N_EMPTY;
    const bool literal = tag == N_INTEGER || tag == N_U_INTEGER || tag == N_L_INTEGER ||
                         tag == N_UL_INTEGER || tag == N_LL_INTEGER || tag == N_ULL_INTEGER;
    const char *text = literal ? static_cast<const char *>(Semantic(node)) : nullptr;
    char *end = nullptr;
    const unsigned long long value = text != nullptr ? std::strtoull(text, &end, 0) : 0;
    if (text == nullptr || end == text)
        notAvailable("constant evaluation");
    general_type result;
    result.kind = CT_INTEGER;
    result.status = 0; // an integral constant
    result._82.value.integer = int64_t(value);
    return result;
}

// Replaced by the constant evaluator's comparison of values. Integers, the only values the
// stand-in evaluator makes, are equal when their values are.
KV_STAND_IN bool EQGeneralTypeValues(const general_type &a, const general_type &b) {
    if (a.kind != CT_INTEGER || b.kind != CT_INTEGER)
        notAvailable("constant evaluation");
    return a._82.value.integer == b._82.value.integer;
}

// The switch statement check, which shares the stack model of the body check.

KV_STAND_IN Node *cg_switch(Node *) { notAvailable("the switch statement check"); }
KV_STAND_IN void cg_switch_case(Node *) { notAvailable("the switch statement check"); }
KV_STAND_IN void cg_switch_default(Node *) { notAvailable("the switch statement check"); }

} // namespace QOR::FEC
