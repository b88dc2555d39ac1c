// The typing of qualified names (a member named with or without its class, through the implicit
// object or none), of this, of typeid and of multi-character literals, and the rewrite of a
// variable or of this used inside a lambda body into a member access through the closure.
//
// A member named without an object must be reachable from the function being defined: error 157
// when there is no object, error 25 when the class names an ambiguous base. A non-static member
// function named bare as an operand of an operator other than a call is taken as its address
// (error 688 unless the dialect allows the short form).

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ExpressionTypingImpl.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

SmallObject *objectOf(Node *n) {
    return n != nullptr ? static_cast<SmallObject *>(Semantic(n)) : nullptr;
}

bool isStatic(SmallObject *o) { return getStorage(o) == ST_STATIC; }

// A non-static data member, a bit-field or an anonymous-union member: it needs an object.
bool needsObject(SmallObject *o) {
    const ObModeE kind = o != nullptr ? getObMode(o) : ObNone;
    return (kind == ObVarMemb && !isStatic(o)) || kind == ObBitField || kind == ObMou;
}

// The class's type depends on a template parameter.
bool inTemplate(SmallObject *cls) {
    return cls != nullptr && getObMode(cls) == ObClass &&
           CheckTypeForTemplate(static_cast<TypeElem *>(getClassType(cls)), false) != 0;
}

// The name is the operand of an address-of, written without an object.
bool addressForm(Node *e) {
    Node *cell = Up(e);
    Node *before = cell != nullptr ? Left(cell) : nullptr;
    if (before == nullptr || Type(before) != N_UNARY_AND)
        return false;
    Node *first = Right(e);
    return first == nullptr || Down(first) == nullptr || Semantic(Down(first)) == nullptr;
}

// The checks of a member named without an object, inside the function being defined.
void checkMemberWithoutObject(Node *e, Node *member, SmallObject *mm, bool hasObject) {
    SmallObject *context = GetContext();
    const ObModeE contextKind = context != nullptr ? getObMode(context) : ObNone;
    const bool memberFunction =
        (contextKind == ObFunMemb && !isStatic(context)) || contextKind == ObFunConv;
    if (!hasObject && !memberFunction) {
        MakeError(errorMemberWithoutObject, member, getObIdent(mm));
        typingFailure(TP_NONE);
    }
    auto *contextClass = static_cast<SmallObject *>(Reserve(e));
    SmallObject *qualifier = objectOf(operandOf(e, 1));
    if (contextClass == nullptr || qualifier == nullptr || getObMode(qualifier) != ObClass ||
        inTemplate(contextClass))
        return;
    if (!hasObject && !sameClass(qualifier, contextClass) &&
        !is_base_derived(qualifier, contextClass)) {
        MakeError(errorMemberWithoutObject, member, getObIdent(mm));
        typingFailure(TP_NONE);
    }
    if (!sameClass(qualifier, contextClass) &&
        check_class_unambigous(contextClass, qualifier, 0, 0) != 1 &&
        !isSubVirtualBase(qualifier, contextClass)) {
        MakeError(errorAmbiguousMember, member, getObIdent(mm));
        typingFailure(TP_NONE);
    }
}

// An anonymous-union member reached through an object: the access spelled out as the chain of
// member accesses through the unnamed unions, typed again.
TypeElem *spellOutUnionMember(Node *e, Node *object, Node *member, SmallObject *m) {
    Type(e) = N_INDR_PTR;
    Semantic(e) = nullptr;
    TypeElem *objectType = NType(object) != nullptr ? skipRefs(NType(object)) : nullptr;
    if (objectType != nullptr && grpPOINTER(Btype(objectType)))
        objectType = NextCode(Btype(objectType), true, true);
    SmallObject *objectClass =
        objectType != nullptr && classCLASS(Btype(objectType)) ? OBJ(Btype(objectType)) : nullptr;
    CheckAccessRights(m, member, objectClass, objectClass);
    Semantic(member) = getMouObject(m);
    NType(member) = nullptr;
    TreeProcessed(member) = false;
    Visited(member) = false;
    Visited(e) = false;
    GrowUnnamedTree(e, m);
    if (wereErrors(false)) {
        NType(e) = getType(m);
        return NType(e);
    }
    return Tree_Type(e, false);
}

// A bare non-static member function as the operand of an operator other than a call: its
// address, typed as the address-of operator types it.
TypeElem *takeMemberAddress(Node *e, Node *member, TypeElem *type) {
    if (!getFeature(110))
        MakeError(errorMemberAddressForm, member, getPureIdent(objectOf(member)));
    Node *copy = CreateNode(N_QUAL_NAME);
    *copy = *e;
    Up(copy) = Left(copy) = Down(copy) = nullptr;
    Right(copy) = Right(e);
    if (Right(copy) != nullptr)
        Left(Right(copy)) = copy;
    Right(e) = nullptr;
    Type(e) = N_UNARY_AND;
    Semantic(e) = nullptr;
    Reserve(e) = nullptr;
    NType(e) = nullptr;
    CreateUnTree(e, copy);
    NType(copy) = type;
    Visited(e) = false;
    return Tree_Type(e, false);
}

} // namespace

Node *GetOperNode(Node *n) {
    if (n == nullptr || Up(n) == nullptr)
        return nullptr;
    Node *p = Up(n);
    while (Left(p) != nullptr)
        p = Left(p);
    return p;
}

Node *CheckCall(Node *n) {
    for (;;) {
        Node *cell = n != nullptr ? Up(n) : nullptr;
        if (cell == nullptr || Type(cell) != N_EMPTY)
            return nullptr;
        int steps = 0;
        Node *op = cell;
        while (Left(op) != nullptr) {
            op = Left(op);
            ++steps;
        }
        if (Type(op) == N_FUN_CALL)
            return op;
        const bool selection =
            Type(op) == N_DIR_PTR || Type(op) == N_INDR_PTR || Type(op) == N_QUAL_NAME;
        if (!selection || steps != 3)
            return nullptr;
        n = op;
    }
}

// The implicit object of a qualified data member (`this` in `Base::member`) converted to the
// member's class through the class the qualifier names, so that the member is read in the base
// part the qualifier chose, also a base that does not start the object.
void convertImplicitObject(Node *object, Node *qualifier, SmallObject *m) {
    SmallObject *owner = getMembOwner(m);
    TypeElem *t = NType(object) != nullptr ? skipRefs(NType(object)) : nullptr;
    if (owner == nullptr || t == nullptr || !grpPOINTER(Btype(t)))
        return;
    t = NextCode(Btype(t), true, true);
    SmallObject *cls = t != nullptr && grpCLASS(Btype(t)) ? OBJ(Btype(t)) : nullptr;
    if (cls == nullptr || sameClass(owner, cls))
        return;
    SmallObject *named = qualifier != nullptr ? dataRefObject(qualifier) : nullptr;
    if (named != nullptr && getObMode(named) != ObClass)
        named = nullptr;
    if (check_class_unambigous(named != nullptr ? named : cls, owner, 0, 0) > 1) {
        MakeError(errorAmbiguousMember, object, getObIdent(m));
        return;
    }
    if (named != nullptr && !sameClass(named, cls) && !sameClass(named, owner))
        hookedInsertSoftConversion(object, addPtr(getClassType(named)), true);
    hookedInsertSoftConversion(object, addPtr(getClassType(owner)), true);
}

TypeElem *qualifiedNameRule(Node *e, bool memberOk) {
    Node *object = operandOf(e, 0);
    Node *qualifier = operandOf(e, 1);
    Node *member = operandOf(e, 2);
    if (member == nullptr)
        typingFailure(TP_NONE);
    SmallObject *m = Type(member) == N_DATA_REF ? objectOf(member) : nullptr;
    SmallObject *mm = m != nullptr && getObMode(m) == ObAcc ? PassAccmods(m) : m;
    if (object != nullptr && !Visited(object) && !TreeProcessed(object))
        Tree_Type(object, false);
    const bool objectDependent = object != nullptr && TypeDependent(object);
    const bool contextInTemplate = inTemplate(static_cast<SmallObject *>(Reserve(e)));
    const bool address = addressForm(e);

    TypeElem *type = Tree_Type(member, true);
    if (qualifier != nullptr)
        Tree_Type(qualifier, true);
    L_Value(e) = L_Value(member);
    X_Value(e) = X_Value(member);

    if (!memberOk && !address && needsObject(mm))
        checkMemberWithoutObject(e, member, mm, object != nullptr);

    const ObModeE kind = mm != nullptr ? getObMode(mm) : ObNone;
    if ((kind == ObVarMemb && isStatic(mm)) || kind == ObEnumConst || kind == ObCnst) {
        if (object != nullptr)
            Down(Right(e)) = nullptr;
        TypeDependent(e) = TypeDependent(member);
        ValueDependent(e) = ValueDependent(member);
        TreeProcessed(e) = TreeProcessed(member);
        NType(e) = NType(member);
        return NType(e);
    }
    if (kind == ObFunConv)
        type = getType(mm);
    if (kind == ObMou && object != nullptr && !objectDependent && !address)
        return spellOutUnionMember(e, object, member, m);

    if (object == nullptr && Type(member) == N_DATA_REF &&
        (kind == ObFunMemb || kind == ObFunConv) && !isStatic(mm)) {
        Node *op = GetOperNode(e);
        if (op != nullptr && Type(op) != N_UNARY_AND && Type(op) != N_DIR_PTR &&
            Type(op) != N_INDR_PTR && Type(op) != N_FUN_CALL && CheckCall(op) == nullptr) {
            return takeMemberAddress(e, member, type);
        }
    }

    if ((kind == ObVarMemb || kind == ObBitField) && object != nullptr && !objectDependent &&
        !address)
        convertImplicitObject(object, qualifier, mm);

    TreeProcessed(e) =
        !contextInTemplate && (object == nullptr || TreeProcessed(object)) && TreeProcessed(member);
    TypeDependent(e) = TypeDependent(member) && (object == nullptr || TypeDependent(object));
    ValueDependent(e) = ValueDependent(member) && (object == nullptr || ValueDependent(object));
    NType(e) = type;
    return type;
}

TypeElem *typeidRule(Node *e) {
    SmallObject *typeInfo = requireTypeInfoClass(e);
    Node *operand = operandOf(e, 0);
    TypeElem *t = nullptr;
    {
        GlobVarSentinel<uneval, &unevaluatedContext> level(4);
        t = Tree_Type(operand, true);
    }
    const bool processed = operand != nullptr && TreeProcessed(operand);
    TypeElem *result = addRef(addConst(static_cast<TypeElem *>(getClassType(typeInfo))));
    NType(e) = result;
    if (t == nullptr)
        return nullptr;
    if (Type(operand) == N_DATA_REF && objectOf(operand) != nullptr) {
        TypeElem *declared = getType(objectOf(operand));
        if (declared != nullptr && grpFUNC(Btype(declared)))
            t = declared;
    }
    intptr_t layers = 0;
    while (t != nullptr && grpREFERENCE(Btype(t))) {
        t = NextCode(Btype(t), true, true);
        ++layers;
    }
    Semantic(e) = t;
    Reserve(e) = reinterpret_cast<void *>(layers);
    if (CheckObjectTypeForTemplate(t))
        TypeError(errorTemplateWithoutInstantiating, true, e, t, nullptr);
    if (t != nullptr && classCLASS(Btype(t))) {
        SmallObject *cls = OBJ(Btype(t));
        if (cls != nullptr && isClassByTemplate(cls) && getClassForward(cls) &&
            MakeClassInstantiation(cls, false) == 0)
            typingFailure(TP_NONE);
        if (cls != nullptr && isPolymorphicClass(cls) && BadTypeIdClass != nullptr &&
            getClassForward(BadTypeIdClass))
            MakeError(errorTypeidWithoutBadTypeid, e);
    }
    L_Value(e) = true;
    if (getClassForward(typeInfo)) {
        MakeError(errorTypeidWithoutTypeInfo, e);
        typingFailure(TP_NONE);
    }
    TreeProcessed(e) = processed;
    return result;
}

TypeElem *thisRule(Node *e) {
    auto *cls = static_cast<SmallObject *>(Semantic(e));
    if (cls == nullptr)
        typingFailure(TP_NONE);
    auto *classType = static_cast<TypeElem *>(getClassType(cls));
    TypeDependent(e) = CheckTypeForTemplate(classType, false) != 0;
    NType(e) = addConst(addPtr(classType));
    if (!TypeDependent(e)) {
        if (lambdaContext()) {
            lambdaChange(e, nullptr);
            if (Type(e) != N_THIS)
                return NType(e);
        }
        TreeProcessed(e) = true;
    }
    return NType(e);
}

void lambdaChange(Node *e, SmallObject *var) {
    SmallObject *member = addCapture(var, var == nullptr ? e : nullptr, 0, false, 0, 0);
    if (member == nullptr)
        return;
    SmallObject *closure = FirstParameter(true);
    if (closure == nullptr)
        return;
    Type(e) = N_INDR_PTR;
    Semantic(e) = nullptr;
    Reserve(e) = nullptr;
    Right(e) = nullptr;
    CreateTripletTree(e, CreateDataRefNode(closure), nullptr, CreateDataRefNode(member));
    Visited(e) = false;
    TreeProcessed(e) = false;
    NType(e) = nullptr;
    Tree_Type(e, false);
}

void transformCharNode(Node *e) {
    NType(e) = getFundamentalType(TP_INT);
    char text[30] = {};
    sCalculateTree(text, e, false);
    Node *constant = CreateIntConstNode(text, getFundamentalType(TP_INT), nullptr, false);
    Type(e) = Type(constant);
    Semantic(e) = Semantic(constant);
}

} // namespace QOR::FEC
