// The checks of constexpr declarations: a constexpr variable has a literal type; a constexpr
// function's body holds a single return of a potential constant expression, and its return and
// parameter types are literal types; a constexpr constructor has an empty body and member
// initialisers that may be constant. Potential constants are decided by the evaluator in check
// mode, where parameters read as indeterminate values. A declaration that fails loses its
// constexpr mark and goes on as an ordinary one.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

BeingChecked::BeingChecked(SmallObject *constructor) : constructor_(constructor) {
    if (constructor_ != nullptr)
        setFunMembConstexprBeingChecked(constructor_, true);
}

BeingChecked::~BeingChecked() {
    if (constructor_ != nullptr)
        setFunMembConstexprBeingChecked(constructor_, false);
}

namespace {

// A literal type, or one that names template parameters: only the instance can tell.
bool literalType(TypeElem *type) {
    if (type == nullptr)
        return false;
    TypeElem *plain = grpREFERENCE(type) ? NextCode(type, true, true) : type;
    return (plain != nullptr && grpLITERAL(plain)) || CheckTypeForTemplate(type, false) != 0 ||
           CheckObjectTypeForTemplate(type);
}

std::string objectText(SmallObject *object) {
    const char *name = getObIdent(object);
    return name != nullptr ? name : "";
}

// The first statement of a definition's body, through the blocks that open it.
Node *bodyStart(Node *definition) {
    Node *n = definition != nullptr ? Operand(definition, 1) : nullptr;
    for (int depth = 0; n != nullptr && depth < 64; ++depth) {
        if (Type(n) == N_COMPOUND)
            n = Right(n) != nullptr ? Down(Right(n)) : nullptr;
        else if (Type(n) == N_START_BLCK || Type(n) == N_DECL_BLOCK)
            n = Down(n);
        else
            break;
    }
    return n;
}

// The user parameters of a function: the object parameter of a member comes first and is not
// among them.
std::vector<SmallObject *> userParameters(SmallObject *function) {
    std::vector<SmallObject *> parameters;
    TypeElem *type = getType(function);
    const int n = type != nullptr ? getNumPars(Btype(type)) : 0;
    const int first = getObMode(function) == ObFun ? 1 : 2;
    for (int i = first; i < first + n; ++i)
        if (SmallObject *p = FunctionParam(function, i))
            parameters.push_back(p);
    return parameters;
}

bool parametersLiteral(SmallObject *function, Node *at, bool report) {
    for (SmallObject *p : userParameters(function))
        if (!literalType(getType(p))) {
            if (report)
                MakeError(errorConstexprParameterNotLiteral, at, objectText(function).c_str());
            return false;
        }
    return true;
}

bool checkConstexprFun(SmallObject *function, bool report) {
    Node *definition = getObBackRef(function);
    if (definition == nullptr || Type(definition) != N_FUN_BODY)
        return true; // only declared: the definition is checked when it comes
    TypeElem *type = getType(function);
    TypeElem *returnType = type != nullptr ? getRetType(Btype(type)) : nullptr;
    bool returned = false;
    for (Node *n = bodyStart(definition); n != nullptr && Type(n) != N_END_BLOCK; n = Down(n)) {
        const NodeTag tag = Type(n);
        auto *object = static_cast<SmallObject *>(Semantic(n));
        if (tag == N_DATUM && object != nullptr && getGenerated(object))
            continue;
        if ((tag == N_TYPEDEB && object != nullptr && getObMode(object) == ObTypedef) ||
            tag == N_STATIC_ASSERT)
            continue;
        if (tag == N_RETURN && !returned) {
            returned = true;
            Node *expression = Operand(n, 0);
            const bool byReference = returnType != nullptr && grpREFERENCE(returnType);
            general_type value;
            if (expression != nullptr)
                value = iCalculateTree(expression, byReference, true, nullptr, nullptr, true);
            if (value.kind == CT_NONE) {
                if (report)
                    MakeError(errorConstexprReturnNotConstant, n, objectText(function).c_str());
                return false;
            }
            continue;
        }
        if (report)
            MakeError(errorConstexprBodyNotReturn, n, objectText(function).c_str());
        return false;
    }
    if (returnType != nullptr && !literalType(returnType)) {
        if (report)
            MakeError(errorConstexprReturnNotLiteral, definition, objectText(function).c_str());
        return false;
    }
    if (!parametersLiteral(function, definition, report))
        return false;
    if (getObMode(function) != ObFun && getStorage(function) != ST_STATIC) {
        SmallObject *cls = getMembOwner(function);
        if (cls != nullptr && !literalType(getType(cls))) {
            if (report)
                MakeError(errorConstexprParameterNotLiteral, definition,
                          objectText(function).c_str());
            return false;
        }
    }
    return true;
}

bool checkConstexprCtor(SmallObject *constructor, bool report, bool declarationOnly) {
    if (getFunMembConstexprChecked(constructor))
        return true;
    Node *definition = getObBackRef(constructor);
    if (definition == nullptr)
        return true;
    // A forwarding constructor passes when the call its body returns is constant.
    if (isForwardingCtor(constructor) && Operand(definition, 0) == nullptr) {
        Node *call = forwardedConstruction(definition);
        if (call == nullptr || !parametersLiteral(constructor, definition, report))
            return false;
        BeingChecked examined(constructor);
        CalculateTree evaluator(true);
        return evaluator.calculateClassInit(call, nullptr, report, false).kind != CT_NONE;
    }
    // A body with statements fails a delegating constructor too.
    Node *first = bodyStart(definition);
    if (first != nullptr && Type(first) != N_END_BLOCK) {
        // Reported whatever report says.
        MakeError(errorConstexprCtorBodyNotEmpty, first, objectText(constructor).c_str());
        return false;
    }
    if (!parametersLiteral(constructor, definition, report))
        return false;
    if (isForwardingCtor(constructor)) {
        Node *delegation = forwardedConstruction(definition);
        if (delegation == nullptr)
            return false;
        BeingChecked examined(constructor);
        CalculateTree evaluator(true);
        return evaluator.calculateClassInit(delegation, nullptr, report, false).kind != CT_NONE;
    }
    if (declarationOnly)
        return true;
    // Every member initialiser is evaluated over indeterminate parameters.
    CalculateTree evaluator(true);
    return evaluator.calculateClassInit(definition, nullptr, report, false).kind != CT_NONE;
}

} // namespace

bool checkConstexpr0(SmallObject *object, bool report, bool declarationOnly) {
    if (object == nullptr || !getConstexpr(object))
        return true;
    switch (getObMode(object)) {
    case ObVar: {
        TypeElem *type = getType(object);
        // A type naming template parameters is checked in each instance.
        if (type != nullptr && (grpLITERAL(type) || CheckTypeForTemplate(type, false) != 0))
            return true;
        if (report)
            MakeError(errorConstexprVariableNotLiteral, nullptr, objectText(object).c_str(),
                      type != nullptr ? VerbalizeType(type, false, false, false).c_str() : "");
        return false;
    }
    case ObFun:
    case ObFunConv:
        return checkConstexprFun(object, report);
    case ObFunMemb:
        return getCtorDtor(object) == 1 ? checkConstexprCtor(object, report, declarationOnly)
                                        : checkConstexprFun(object, report);
    default:
        return false;
    }
}

bool checkConstexpr(SmallObject *object, bool report, bool declarationOnly) {
    if (checkConstexpr0(object, report, declarationOnly))
        return true;
    setConstexpr(object, false);
    return false;
}

bool checkConstexpr(Node *node, bool report, bool declarationOnly) {
    if (node == nullptr || Type(node) == N_DESTRUCTOR)
        return true;
    return checkConstexpr(static_cast<SmallObject *>(Semantic(node)), report, declarationOnly);
}

} // namespace QOR::FEC
