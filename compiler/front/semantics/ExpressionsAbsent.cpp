// Stand-ins for the expressions, overloading and constant evaluation still to be built: the
// operator-function lookup of expression lists, the operator typing, conversion insertion, the
// lvalue-to-rvalue step, the choice of a function of an overloaded set by its type, member
// selection, operator and literal-operator functions, and the constant evaluator.
//
// Only integer literals (under casts that keep their value) have a constant value in this build,
// and a plain variable is known to be none; everything else fails as not available, so no
// declaration is given an invented type or bound.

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
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdlib>

namespace QOR::FEC {

using namespace IRI;

KV_STAND_IN void InitConstExpression() {}

// Expression and operator typing.

// The comma operator functions visible for an expression list. A dialect without operator
// overloading has none, so the list is a plain one there; the lookup comes with the operators.
KV_STAND_IN Node *CreateOpInitList(int32_t tag) {
    if (!getFeature(39))
        notAvailable("the operator-function lookup of expression lists");
    return CreateInitList(NodeTag(tag));
}

// The typing of return statements and the choice of copy constructors are in the overloading
// library (CallReturn.cpp), whose definitions take the place of these in every program that links
// it; programs of the lower layers alone have neither. A return without value from a function
// returning void has nothing to type.
KV_STAND_IN void ProcessReturnNode(Node *ret) {
    SmallObject *f = GetContext();
    TypeElem *type = f != nullptr ? getType(f) : nullptr;
    if (Right(ret) != nullptr && Down(Right(ret)) != nullptr)
        notAvailable("the typing of return statements");
    if (type == nullptr || !classVOID(getRetType(type)))
        notAvailable("the typing of return statements");
}
KV_STAND_IN SmallObject *check_copy_ctor_invocation(SmallObject *, TypeElem *, Node *, Node *,
                                                    bool) {
    notAvailable("copy constructor checks");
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

// What conversion nodes, calls and returns ask of the typing pass and the operators.

KV_STAND_IN TypeElem *PopUpRValue(Node **, TypeElem *, bool) {
    notAvailable("the lvalue-to-rvalue conversion");
}

KV_STAND_IN bool OverloadedOperatorError = false;
KV_STAND_IN TypeElem *OverloadedOperator(int, TypeElem *, TypeElem *, Node *, Node *) {
    notAvailable("the overloaded operators");
}
KV_STAND_IN SmallObject *getPseudoDtor() { notAvailable("member selection"); }
// Only a register object can be refused; any other operand has nothing to check.
KV_STAND_IN void checkRegister(TypeElem *, Node *operand) {
    auto *object = operand != nullptr && Type(operand) == N_DATA_REF
                       ? static_cast<SmallObject *>(Semantic(operand))
                       : nullptr;
    if (object != nullptr && (getObMode(object) == ObVar || getObMode(object) == ObFormPar) &&
        getStorage(object) == ST_REGISTER)
        notAvailable("the operator typing");
}

// Overloaded sets: taking the address of an overloaded function.

KV_STAND_IN FunSetEntry FindFunctionOfType(TypeElem *, Node *, bool) {
    notAvailable("the overloaded-set lookup of the typing pass");
}

// Constant evaluation.

namespace {

// What the stand-in evaluator can tell of an expression without typing it.
enum class Known { Constant, NotConstant, Unknown };

bool isIntegerLiteral(NodeTag tag) {
    return tag == N_INTEGER || tag == N_U_INTEGER || tag == N_L_INTEGER || tag == N_UL_INTEGER ||
           tag == N_LL_INTEGER || tag == N_ULL_INTEGER || tag == N_BOOL;
}

// An integer literal, possibly under casts, is a constant: its value is known when no cast can
// change it (a cast to bool, or a value from 0 to 127, which every integer type holds). A
// variable that is neither const nor constexpr is no constant. Anything else needs the
// evaluator.
Known knownValue(Node *node, int64_t &value) {
    if (node == nullptr)
        return Known::Unknown;
    if (Type(node) == N_TYPE_CONV) {
        auto *type = static_cast<TypeElem *>(Semantic(node));
        Node *operand = Right(node) != nullptr ? Down(Right(node)) : nullptr;
        if (type == nullptr || !(grpINTEGRAL(type) || grpBOOL(type)))
            return Known::Unknown;
        const Known inner = knownValue(operand, value);
        if (inner != Known::Constant)
            return inner;
        if (grpBOOL(type)) {
            value = value != 0;
            return Known::Constant;
        }
        return value >= 0 && value <= 127 ? Known::Constant : Known::Unknown;
    }
    if (Type(node) == N_DATA_REF) {
        auto *object = static_cast<SmallObject *>(Semantic(node));
        if (object != nullptr && getObMode(object) == ObVar && !getVarConstexpr(object) &&
            getVarType(object) != nullptr && !isConstEx(getVarType(object)))
            return Known::NotConstant;
        return Known::Unknown;
    }
    if (!isIntegerLiteral(Type(node)))
        return Known::Unknown;
    const char *text = static_cast<const char *>(Semantic(node));
    char *end = nullptr;
    const unsigned long long parsed = text != nullptr ? std::strtoull(text, &end, 0) : 0;
    if (text == nullptr || end == text)
        return Known::Unknown;
    value = int64_t(parsed);
    return Known::Constant;
}

} // namespace

// Replaced by the constant evaluator.
KV_STAND_IN int integralConstExpression(Node *node, int64_t *value, bool, TypeElem *target) {
    int64_t known = 0;
    switch (knownValue(node, known)) {
    case Known::NotConstant:
        return ICE_NOT_CONSTANT;
    case Known::Constant:
        if (target == nullptr || grpBOOL(target) || (known >= 0 && known <= 127)) {
            if (value != nullptr)
                *value = target != nullptr && grpBOOL(target) ? known != 0 : known;
            return ICE_CONSTANT;
        }
        break;
    case Known::Unknown:
        break;
    }
    notAvailable("constant evaluation");
}

// Replaced by the constant evaluator. An integer literal (under casts that keep its value) is an
// integral constant, a plain variable is not constant; any other expression needs the evaluator.
KV_STAND_IN general_type iCalculateTree(Node *node, bool, bool, general_type *, SmallObject *,
                                        bool) {
    int64_t value = 0;
    const Known known = knownValue(node, value);
    if (known == Known::Unknown)
        notAvailable("constant evaluation");
    general_type result;
    if (known == Known::NotConstant) {
        result.kind = CT_NONE;
        return result;
    }
    result.kind = CT_INTEGER;
    result.status = 0; // an integral constant
    result._82.value.integer = value;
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
