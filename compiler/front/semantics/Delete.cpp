// Delete expressions: the operand is converted to a pointer (through a conversion function of a
// class operand) and loaded; the destructor of a pointed-to class and the deallocation function
// (the class's own for the plain forms, the global one for the "::" forms and for an incomplete
// class) are chosen and recorded. Deleting an incomplete class is a warning for a single object
// and an error for an array.

#include "compiler/front/semantics/Delete.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ExpressionTypingImpl.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

std::string typeText(TypeElem *t) { return VerbalizeType(t, false, false, false); }

// An operand that is no pointer: deleting a null pointer constant of integer or enumeration
// type only warns. Answers true when the operand is a pointer.
bool pointerOperand(Node *node, TypeElem *t) {
    if (t != nullptr && classPOINTER(Btype(t)))
        return true;
    Node *operand = operandOf(node, 0);
    const bool integral = t != nullptr && (classINTEGER(Btype(t)) || classENUM(Btype(t)));
    if (integral && operand != nullptr && CheckLiteralNode(operand) == ConvStatus(1))
        MakeWarning(warningDeleteZero, operand);
    else
        MakeError(errorDeleteNonPointer, node, t != nullptr ? typeText(t).c_str() : "");
    return false;
}

// The object type deleted: the pointee, an array's innermost element.
TypeElem *deletedType(Node *node, TypeElem *t) {
    L_Value(node) = false;
    TypeElem *p = UnaryMult(t);
    if (p != nullptr && isArray(Btype(p)))
        p = ArrayTermType(Btype(p));
    return p;
}

// The class a pointed-to type names, a class-template specialisation only declared instantiated
// first; null for other types.
SmallObject *deletedClass(TypeElem *p) {
    if (p == nullptr || !grpCLASS(Btype(p)))
        return nullptr;
    SmallObject *cls = OBJ(Btype(p));
    if (cls != nullptr && getForward(cls) && isClassByTemplate(cls))
        MakeClassInstantiation(cls, false);
    return cls;
}

// The checks of a destructor about to be called; null for a trivial one.
SmallObject *usedDestructor(SmallObject *destructor, Node *node) {
    if (destructor == nullptr)
        return nullptr;
    CheckDefaultCtor(node, destructor, false);
    makeFunMembInstantiationCtx(destructor, false);
    CheckAccessRights(destructor, node, nullptr, nullptr);
    checkDeleted(destructor, node);
    return isTrivial(destructor) ? nullptr : destructor;
}

// The deallocation function of a chain: the first taking exactly one parameter, else the first.
SmallObject *chosenDeallocation(SmallObject *chain, Node *node) {
    SmallObject *chosen = chain != nullptr ? PassAccmods(chain) : nullptr;
    for (SmallObject *f = chain; f != nullptr; f = getOverload(f)) {
        SmallObject *function = PassAccmods(f);
        if (getNumPars(Btype(getType(function))) == 1) {
            chosen = function;
            break;
        }
    }
    if (chosen != nullptr && getObMode(chosen) == ObFunMemb) {
        CheckAccessRights(chosen, node, nullptr, nullptr);
        checkDeleted(chosen, node);
    }
    return chosen;
}

void functionPointee(TypeElem *p, Node *node) {
    if (p != nullptr && grpFUNC(Btype(p)))
        MakeError(errorDeleteFunction, node);
}

} // namespace

TypeElem *CommonProcessDelete(Node *node) {
    if (PassNo == 1)
        return nullptr;
    Node *operand = operandOf(node, 0);
    if (operand == nullptr)
        typingFailure(TP_NONE);
    TypeElem *t = Tree_Type(operand, false);
    if (TypeDependent(operand)) {
        TypeDependent(node) = true;
        return nullptr;
    }
    ValueDependent(node) = ValueDependent(operand);
    if (t != nullptr && classCLASS(Btype(t))) {
        Conv conversion = FindConversionForGroup(OBJ(Btype(skipRefs(t))), classPOINTER, operand);
        if (conversion.status == ConvStatus(1)) {
            TypeElem *to = getRetType(Btype(getType(conversion.function)));
            BindNodes(Right(node), InsertConversion(operand, to, t, &conversion, true), 0);
            t = to;
        }
    }
    if (t != nullptr && grpREFERENCE(Btype(t)))
        t = PopUpRValue(&Down(Right(node)), t, false);
    if (Type(node) == N_DELETE || Type(node) == N_GLOBAL_DELETE)
        ProcessDelete(node, t);
    else
        ProcessDeleteArray(node, t);
    NType(node) = getFundamentalType(TP_VOID);
    TreeProcessed(node) = TreeProcessed(operandOf(node, 0));
    return NType(node);
}

void ProcessDelete(Node *node, TypeElem *t) {
    if (!pointerOperand(node, t))
        return;
    TypeElem *p = deletedType(node, t);
    SmallObject *destructor = nullptr;
    SmallObject *chain = nullptr;
    if (SmallObject *cls = deletedClass(p)) {
        if (getForward(cls)) {
            MakeWarning(errorDeleteIncomplete, node, typeText(p).c_str());
        } else {
            destructor = usedDestructor(FindDtorInClass(cls), node);
            if (Type(node) == N_DELETE)
                chain = FindClassDelete(cls, false);
        }
    }
    functionPointee(p, node);
    if (chain == nullptr)
        chain = FindGlobalDelete(false);
    Reserve(node) = chosenDeallocation(chain, node);
    Semantic(node) = destructor;
}

void ProcessDeleteArray(Node *node, TypeElem *t) {
    if (!pointerOperand(node, t))
        return;
    TypeElem *p = deletedType(node, t);
    SmallObject *destructor = nullptr;
    SmallObject *chain = nullptr;
    if (SmallObject *cls = deletedClass(p)) {
        if (getForward(cls)) {
            MakeError(errorDeleteIncomplete, node, typeText(p).c_str());
        } else {
            if (getClassAbstract(cls))
                MakeWarning(warningDeleteAbstract, node, typeText(p).c_str());
            destructor = FindDtorInClass(cls);
            if (isTrivial(destructor))
                destructor = nullptr;
            chain =
                Type(node) == N_DELETE_ARRAY ? FindClassDelete(cls, true) : FindGlobalDelete(true);
        }
    }
    functionPointee(p, node);
    if (chain == nullptr)
        chain = FindGlobalDelete(true);
    destructor = usedDestructor(destructor, node);
    Reserve(node) = chosenDeallocation(chain, node);
    Semantic(node) = destructor;
}

} // namespace QOR::FEC
