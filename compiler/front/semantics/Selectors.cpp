// The typing of a member access: the member found in the class of the object expression (or the
// qualifying class), its access check, the conversion of the object to the member's class, the
// lvalue and xvalue flags and the cv-qualification of the result, and a called member function
// rewritten into the call convention of the tree (the object expression in the call's semantic
// word).
//
// Template-ids after the selector carry their arguments to the function; building those
// arguments, and instantiating static members of class templates, wait for the templates.

#include "compiler/front/semantics/Selectors.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

bool isFunctionKind(ObModeE k) { return k == ObFun || k == ObFunMemb || k == ObFunConv; }

bool processed(Node *n) { return n == nullptr || TreeProcessed(n); }

// The class a qualifier node names, or null.
SmallObject *qualifierClass(Node *q) {
    if (q == nullptr)
        return nullptr;
    if (Type(q) == N_DATA_REF) {
        auto *o = static_cast<SmallObject *>(Semantic(q));
        if (o != nullptr && getObMode(o) == ObClass)
            return getClassReal(o) != nullptr ? getClassReal(o) : o;
        if (o != nullptr && getObMode(o) == ObTypedef && getType(o) != nullptr &&
            grpCLASS(getType(o)))
            return RealOBJ(getType(o));
    }
    if (Type(q) == N_TYPEID) {
        auto *t = static_cast<TypeElem *>(Semantic(q));
        if (t != nullptr && grpCLASS(t))
            return RealOBJ(t);
    }
    return nullptr;
}

// The type a pseudo-destructor's qualifier names.
TypeElem *qualifierType(Node *q, TypeElem *objectType) {
    if (Type(q) == N_TYPEID)
        return static_cast<TypeElem *>(Semantic(q));
    if (Type(q) == N_DATA_REF) {
        auto *o = static_cast<SmallObject *>(Semantic(q));
        if (o != nullptr && getObMode(o) == ObTypedef)
            return getType(o) != nullptr ? getType(o) : objectType;
        if (o != nullptr && getObMode(o) == ObEnum)
            return getType(o);
    }
    return nullptr;
}

// The member name a template-id's type holds.
XSYM *templateIdName(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    if (XSYM *id = XID(type))
        return id;
    SmallObject *o = OBJ(type);
    return o != nullptr ? o->ident : nullptr;
}

struct Selection {
    Node *selector = nullptr;
    NodeTag tag = N_DIR_PTR;
    Node *object = nullptr;
    Node *qualifier = nullptr;
    Node *member = nullptr;
    TypeElem *objectType = nullptr;
    SmallObject *cls = nullptr;
    SmallObject *qualCls = nullptr;
    int flags = 0;
    bool lvalue = false;
    bool xvalue = false;
    TypeElem *result = nullptr;
    bool rewritten = false;
};

// Converts the object to the member's class when the member lies in a base. A qualifier picks
// the path: the object goes to the qualifying class first, and from there to the member's class.
// A called member function takes the object as its implicit argument later, so for it only the
// step to the qualifying class is made here.
void convertObject(Selection &s, SmallObject *m) {
    SmallObject *owner = getMembOwner(m);
    if (owner == nullptr || s.cls == nullptr || sameClass(owner, s.cls))
        return;
    const ObModeE kind = getObMode(m);
    const bool data = kind == ObVarMemb || kind == ObBitField;
    if (!data && !isNonStaticFunction(m))
        return;
    SmallObject *in = s.qualCls != nullptr ? s.qualCls : s.cls;
    if (data && check_class_unambigous(in, owner, 0, 0) > 1) {
        MakeError(errorAmbiguousMember, s.member, getObIdent(m));
        abandon();
    }
    auto target = [&](SmallObject *c) -> TypeElem * {
        TypeElem *t = getClassType(c);
        // The object keeps its qualifiers: they choose among a called member's overloads.
        if (!data && (s.flags & 2))
            t = addConst(t);
        if (!data && (s.flags & 1))
            t = addVolat(t);
        return s.tag == N_INDR_PTR ? static_cast<TypeElem *>(addPtr(t)) : addRef(t);
    };
    if (s.qualCls != nullptr && !sameClass(s.qualCls, s.cls)) {
        Conv c(CS_CONVERTIBLE, nullptr, nullptr, false);
        InsertConversion(s.object, target(s.qualCls), NType(s.object), &c, true);
    }
    if (data)
        InsertSoftConversion(s.object, target(owner), true);
}

// The operator node the selector is an operand of, or null; first tells whether it is the first
// operand.
Node *parentOf(Node *selector, bool *first) {
    *first = false;
    Node *cell = Up(selector);
    if (cell == nullptr || Type(cell) != N_EMPTY || Left(cell) == nullptr)
        return nullptr;
    Node *parent = cell;
    int steps = 0;
    while (Left(parent) != nullptr) {
        parent = Left(parent);
        ++steps;
    }
    *first = steps == 1;
    return parent;
}

// What names the member function m's overloaded set: the using-declaration the member was found
// through when its chain holds more functions of the name (the class's own ones as well), else m
// itself.
SmallObject *chainOf(const Selection &s, SmallObject *m) {
    if (m == nullptr || Type(s.member) != N_DATA_REF)
        return m;
    auto *named = static_cast<SmallObject *>(Semantic(s.member));
    return named != nullptr && getObMode(named) == ObAcc && PassAccmods(named) == m &&
                   getOverload(named) != nullptr
               ? named
               : m;
}

// The selector rewritten into the name of the function it selects: with a qualifier the qualified
// name of the function (or of its template-id), without one the data reference of the function;
// a conversion-function name or a template-id is taken over whole (its tag, words and operands).
// Answers the object expression, now detached.
Node *rewriteToName(Selection &s, SmallObject *m) {
    Node *object = s.object;
    Up(object) = nullptr;
    if (Node *objectCell = Right(s.selector))
        Down(objectCell) = nullptr;
    Pos(s.selector) = Pos(s.member);
    L_Value(s.selector) = false;
    const bool templateId = Type(s.member) == N_INCOMPLFUN;
    if (m != nullptr && s.qualCls != nullptr) {
        Node *named = s.member;
        if (templateId) {
            if (Node *cell = Up(named))
                Down(cell) = nullptr;
            Up(named) = nullptr;
        } else {
            named = CreateDataRefNode(m);
        }
        Right(s.selector) = nullptr;
        CreateTripletTree(s.selector, nullptr, CreateDataRefNode(s.qualCls), named);
        Type(s.selector) = N_QUAL_NAME;
        Semantic(s.selector) = nullptr;
        Reserve(s.selector) = CurrentClass();
        NType(s.selector) = templateId ? nullptr : getType(m);
    } else if (m == nullptr || templateId) {
        Node *named = s.member;
        Type(s.selector) = Type(named);
        Reserve(s.selector) = Reserve(named);
        State(s.selector) = State(named);
        Semantic(s.selector) = Semantic(named);
        Right(s.selector) = Right(named);
        if (Right(named) != nullptr)
            Left(Right(named)) = s.selector;
        Right(named) = nullptr;
        NType(s.selector) = nullptr;
    } else {
        Type(s.selector) = N_DATA_REF;
        Semantic(s.selector) = chainOf(s, m);
        State(s.selector) = NS_PTR_TO_TABLE;
        Right(s.selector) = nullptr;
        NType(s.selector) = getType(m);
        TreeProcessed(s.selector) = true;
    }
    s.rewritten = true;
    return object;
}

// A member function found by name gets the data reference of the function as its member node, so
// that the selector names its overloaded set.
void memberAsSet(Selection &s, SmallObject *m) {
    if (m == nullptr || Type(s.member) != N_MEMBER)
        return;
    Type(s.member) = N_DATA_REF;
    Semantic(s.member) = m;
    State(s.member) = NS_PTR_TO_TABLE;
}

// object.f used as a value under the dialect that takes it for its address: the selector's node
// becomes the address-of node over a copy of the selector, typed as &object.f.
TypeElem *takeAddress(Selection &s) {
    Node *copy = CreateNode(Type(s.selector));
    Pos(copy) = Pos(s.selector);
    Right(copy) = Right(s.selector);
    if (Right(copy) != nullptr)
        Left(Right(copy)) = copy;
    Right(s.selector) = nullptr;
    Type(s.selector) = N_UNARY_AND;
    Semantic(s.selector) = nullptr;
    Reserve(s.selector) = nullptr;
    NType(s.selector) = nullptr;
    L_Value(s.selector) = X_Value(s.selector) = false;
    TreeProcessed(s.selector) = Visited(s.selector) = false;
    CreateUnTree(s.selector, copy);
    s.rewritten = true;
    return Tree_Type(s.selector, false);
}

// A member function named after the selector. Called, the selector becomes the callee and the
// object expression goes into the call's semantic word; under &, the selector becomes the name of
// the function and the address is taken as of that name (&f, or &B::f with a qualifier).
TypeElem *memberFunction(Selection &s, SmallObject *m) {
    bool first = false;
    Node *parent = parentOf(s.selector, &first);
    const bool called = parent != nullptr && Type(parent) == N_FUN_CALL && first;
    NType(s.member) = m != nullptr ? getType(m) : nullptr;
    const bool closures = getFeature(165);
    if (called || (parent != nullptr && Type(parent) == N_UNARY_AND && !closures)) {
        Node *object = rewriteToName(s, m);
        if (called) {
            Semantic(parent) = object;
            State(parent) = NS_PTR_TO_TREE;
            // An overloaded member is a set, and a member template one whose instance its
            // arguments deduce: the call chooses by the arguments, so the name takes no
            // function's type here.
            if (m != nullptr && (getOverload(chainOf(s, m)) != nullptr || isFunctionTemplate(m)) &&
                Type(s.selector) != N_INCOMPLFUN) {
                NType(s.selector) = nullptr;
                TreeProcessed(s.selector) = false;
                return nullptr;
            }
            return NType(s.selector);
        }
        ProcessOverloadedSet(parent, nullptr);
        return NType(s.selector);
    }
    if (closures) {
        // The dialect of bound member functions: object.f names a closure.
        memberAsSet(s, m);
        s.rewritten = true;
        Node *at = parent != nullptr && Type(parent) == N_UNARY_AND ? parent : s.selector;
        ProcessOverloadedSet(at, nullptr);
        return NType(s.selector);
    }
    if (parent != nullptr) {
        if (getFeature(110))
            return takeAddress(s);
        memberAsSet(s, m);
        Type(s.selector) = N_QUAL_NAME;
        s.rewritten = true;
        SmallObject *qualifier = nullptr;
        Node *incomplete = nullptr;
        if (isOverloadedSet(s.selector, &qualifier, &incomplete) != nullptr)
            return ProcessOverloadedSet(s.selector, nullptr);
        return NType(s.selector);
    }
    if (unevaluatedContext == 3)
        return NType(s.member);
    MakeError(errorMemberMustBeCalled, s.selector);
    return nullptr;
}

// A member of an anonymous union, named through its alias in the enclosing class: access is
// checked for the alias, a qualifier is dropped, and the selector is spelled out as the
// selection of the member from the selection of the union's object (one level per nested
// anonymous union), then typed again.
TypeElem *anonymousMember(Selection &s, SmallObject *alias) {
    SmallObject *unionObject = getMouObject(alias);
    if (unionObject == nullptr) {
        InternalErrorIn(s.selector, "anonymous union member without its union", "ProcessSelector");
        abandon();
    }
    CheckAccessRights(alias, s.member, s.qualCls, s.cls);
    if (s.qualifier != nullptr) {
        if (Node *cell = Up(s.qualifier))
            Down(cell) = nullptr;
        Up(s.qualifier) = nullptr;
    }
    Type(s.member) = N_DATA_REF;
    Semantic(s.member) = unionObject;
    State(s.member) = NS_PTR_TO_TABLE;
    NType(s.member) = nullptr;
    TreeProcessed(s.member) = false;
    GrowUnnamedTree(s.selector, alias);
    if (Operand(s.selector, 0) == s.object) {
        InternalErrorIn(s.selector, "no path to the anonymous union member", "ProcessSelector");
        abandon();
    }
    // The member references made along the path stand where the member was written.
    for (Node *n = s.selector; n != nullptr && n != s.object; n = Operand(n, 0))
        if (Node *named = Operand(n, 2); named != nullptr && named != s.member)
            Pos(named) = Pos(s.member);
    s.rewritten = true;
    return ProcessSelector(s.selector, nullptr);
}

// The type of the member (an access declaration taken for what it names, no member object for a
// conversion function), with the object's qualifiers unless the member is a reference.
TypeElem *memberType(Selection &s, SmallObject *m) {
    m = PassAccmods(m);
    if (m == nullptr || isFunctionKind(getObMode(m)))
        return memberFunction(s, m);
    const ObModeE kind = getObMode(m);
    TypeElem *type = getType(m);
    if (kind == ObVarMemb || kind == ObBitField) {
        Type(s.member) = N_DATA_REF;
        Semantic(s.member) = m;
        State(s.member) = NS_PTR_TO_TABLE;
        NType(s.member) = type;
        TreeProcessed(s.member) = true;
        setLocalUsed(m, true);
        if (kind == ObVarMemb && getVarMembMutable(m))
            s.flags &= ~2;
    } else {
        Tree_Type(s.member, true);
    }
    if (type != nullptr && !grpREFERENCE(type)) {
        if (s.flags & 2)
            type = addConst(type);
        if (s.flags & 1)
            type = addVolat(type);
    } else if (type != nullptr) {
        type = skipRefs(type);
    }
    return type;
}

// The member known: the selector's lvalue and xvalue flags, a member of an anonymous union spelled
// out through its union, and the object converted to the member's class; then its type.
TypeElem *memberStep(Selection &s, SmallObject *m) {
    m = PassAccmods(m);
    if (Semantic(s.member) == nullptr)
        Semantic(s.member) = m;
    const ObModeE kind = getObMode(m);
    if (isFunctionKind(kind)) {
        L_Value(s.selector) = false;
    } else {
        L_Value(s.selector) = s.lvalue;
        X_Value(s.selector) = s.xvalue;
    }
    if (kind == ObMou)
        return anonymousMember(s, m);
    if (kind == ObVarMemb || kind == ObBitField || isFunctionKind(kind))
        convertObject(s, m);
    return memberType(s, m);
}

// The object typed when the caller gave no type; answers false when the selection has no type
// yet (a dependent or untyped object).
bool typeObject(Selection &s, TypeElem *objectType) {
    if (objectType == nullptr)
        objectType = Tree_Type(s.object, false);
    if (ValueDependent(s.object))
        ValueDependent(s.selector) = true;
    if (TypeDependent(s.object)) {
        TypeDependent(s.selector) = true;
        return false;
    }
    if (objectType == nullptr)
        return false;
    s.objectType = objectType;
    s.lvalue = L_Value(s.object) || s.tag == N_INDR_PTR;
    s.xvalue = X_Value(s.object) && s.tag == N_DIR_PTR;
    return true;
}

// The selector is processed when its parts are, unless it was rewritten into something else.
TypeElem *finish(Selection &s, TypeElem *type) {
    if (s.rewritten)
        return type;
    NType(s.selector) = type;
    TreeProcessed(s.selector) =
        type != nullptr && processed(s.object) && processed(s.qualifier) && processed(s.member);
    return type;
}

// A selector whose member is already resolved to its object. With a reserve word on the member
// node the object needs nothing more, and only the member's type is taken; without one the
// object is typed, its class found and the member taken as a known member.
TypeElem *resolvedSelection(Selection &s, TypeElem *objectType) {
    if (s.object == nullptr || s.member == nullptr || Type(s.member) != N_DATA_REF) {
        InternalErrorIn(s.selector, "wrong structure of selector's tree", "ProcessSelector");
        return nullptr;
    }
    auto *m = static_cast<SmallObject *>(Semantic(s.member));
    if (Reserve(s.member) != nullptr)
        return finish(s, memberType(s, m));
    if (!typeObject(s, objectType))
        return nullptr;
    s.cls = GetClassFromLeftType(short(s.tag), s.objectType, &s.flags, s.selector);
    if (s.cls == nullptr || m == nullptr)
        return finish(s, nullptr);
    s.qualCls = qualifierClass(s.qualifier);
    return finish(s, memberStep(s, m));
}

// The access declaration through which the member found came into the class, or null when the
// member was found as itself.
SmallObject *accessDeclarationOf(SmallObject *found) {
    SmallObject *origin = getOriginAccmod();
    if (origin == nullptr || getObMode(origin) != ObAcc)
        return nullptr;
    return PassAccmods(origin) == PassAccmods(found) ? origin : nullptr;
}

} // namespace

TypeElem *ProcessSelector(Node *selector, TypeElem *objectType) {
    Selection s;
    s.selector = selector;
    s.tag = Type(selector);
    Node *objectCell = Right(selector);
    Node *second = objectCell != nullptr ? Right(objectCell) : nullptr;
    Node *third = second != nullptr ? Right(second) : nullptr;
    s.object = objectCell != nullptr ? Down(objectCell) : nullptr;
    // The resolved form: the object and the member only, or the member node itself standing in
    // the place of the third cell.
    if (second != nullptr && third == nullptr) {
        s.member = Down(second);
        return resolvedSelection(s, objectType);
    }
    if (third != nullptr && Type(third) == N_DATA_REF) {
        s.qualifier = Down(second);
        s.member = third;
        return resolvedSelection(s, objectType);
    }
    s.qualifier = second != nullptr ? Down(second) : nullptr;
    s.member = third != nullptr ? Down(third) : nullptr;
    if (s.object == nullptr || s.member == nullptr)
        return nullptr;
    if (!typeObject(s, objectType))
        return nullptr;
    objectType = s.objectType;

    if (Type(s.member) == N_MEMBER && Semantic(s.member) == getPseudoDtor()) {
        Node *cell = Up(selector);
        Node *parent = cell != nullptr ? Left(cell) : nullptr;
        TypeElem *t = skipRefs(objectType);
        bool correct = parent != nullptr && Type(parent) == N_FUN_CALL;
        if (s.tag == N_INDR_PTR)
            correct = correct && grpPOINTER(t);
        if (s.tag == N_INDR_PTR && grpPOINTER(t))
            t = NextCode(t, false, false);
        if (correct && s.qualifier != nullptr) {
            TypeElem *named = qualifierType(s.qualifier, t);
            correct = named != nullptr && EQTypes(delQuals(named), delQuals(t));
        }
        if (!correct) {
            MakeError(errorPseudoDestructorType, selector);
            abandon();
        }
        NType(selector) = CreateType(TP_VOID);
        TreeProcessed(selector) = processed(s.object);
        return NType(selector);
    }
    s.cls = GetClassFromLeftType(short(s.tag), objectType, &s.flags, selector);
    if (s.cls == nullptr)
        return nullptr;
    if (isClassByTemplate(s.cls) && getForward(s.cls))
        MakeClassInstantiation(s.cls, false);
    s.qualCls = qualifierClass(s.qualifier);

    SmallObject *m = nullptr;
    switch (Type(s.member)) {
    case N_DATA_REF:
        m = PassAccmods(static_cast<SmallObject *>(Semantic(s.member)));
        if (m != nullptr && getObMode(m) == ObFunMemb && getCtorDtor(m) == 2) {
            // Another class's destructor: only a base's, named through a qualifier.
            SmallObject *owner = getMembOwner(m);
            if (owner != nullptr && !sameClass(owner, s.cls)) {
                if (s.qualCls == nullptr || !is_base_derived(owner, s.cls)) {
                    MakeError(errorDestructorNameMismatch, selector);
                    abandon();
                }
                MakeWarning(warningBaseDestructorCall, s.member,
                            VerbalizeObject(m, false, false, false));
            }
        }
        if (s.qualCls != nullptr && !sameClass(s.qualCls, s.cls) &&
            !is_base_derived(s.qualCls, s.cls)) {
            ObjectError(errorNotABase, true, selector, s.qualCls, s.cls);
            return nullptr;
        }
        break;
    case N_MEMBER:
    case N_INCOMPLETE: {
        const bool templateId = Type(s.member) == N_INCOMPLETE;
        auto *name = templateId ? templateIdName(static_cast<TypeElem *>(Semantic(s.member)))
                                : static_cast<XSYM *>(Semantic(s.member));
        if (name == nullptr)
            return nullptr;
        if (!templateId && name->text[0] == '~') {
            if (s.qualCls != nullptr &&
                std::string(getObIdent(s.qualCls) != nullptr ? getObIdent(s.qualCls) : "") !=
                    std::string(name->text + 1)) {
                MakeError(errorDestructorNameMismatch, selector);
                abandon();
            }
            m = getReprDestructor(GiveRepr(s.cls));
            // Unreachable: completion declares every class's destructor, and an incomplete
            // class was refused (281) when its destructor's name was read.
            if (m == nullptr)
                notAvailable("implicit destructors named in a member access");
            break;
        }
        SmallObject *lookIn = s.cls;
        if (s.qualCls != nullptr) {
            if (!sameClass(s.qualCls, s.cls) && !is_base_derived(s.qualCls, s.cls)) {
                ObjectError(errorNotABase, true, selector, s.qualCls, s.cls);
                abandon();
            }
            // Typed, the qualifier counts as processed, and so can the selector.
            Tree_Type(s.qualifier, false);
            lookIn = s.qualCls;
        }
        m = FindMember(lookIn, name, s.member, false, true, SK_ANY);
        if (m == nullptr)
            abandon();
        // A member brought into the class by an access declaration is checked for access as the
        // declaration grants it; everything else is done with the member it names.
        SmallObject *declared = accessDeclarationOf(m);
        m = PassAccmods(m);
        const ObModeE kind = getObMode(m);
        if (kind == ObFunMemb && getFunMembCtorDtor(m) == 1) {
            MakeError(errorConstructorInSelector, s.member,
                      VerbalizeObject(m, false, false, false));
            abandon();
        }
        if (isFunctionKind(kind)) {
            if (templateId) {
                // A member function template named with its arguments: they go with the function
                // as its explicit template arguments.
                Node *arguments = CreateActuals(static_cast<TypeElem *>(Semantic(s.member)));
                Type(s.member) = N_INCOMPLFUN;
                Reserve(s.member) = arguments;
                Semantic(s.member) = m;
                CreateUnTree(s.member, CreateDataRefNode(m));
            }
            break;
        }
        if (kind == ObMou)
            return anonymousMember(s, m);
        if (kind == ObClass || kind == ObTypedef || kind == ObEnum) {
            MakeError(errorNotAMember, s.member, name->text,
                      VerbalizeObject(s.cls, false, false, false));
            abandon();
        }
        SmallObject *owner = getMembOwner(m);
        CheckAccessRights(declared != nullptr ? declared : m, s.member, s.qualCls, s.cls);
        Type(s.member) = N_DATA_REF;
        Semantic(s.member) = m;
        State(s.member) = NS_PTR_TO_TABLE;
        if ((kind == ObVar || kind == ObVarMemb) && getStorage(m) == ST_STATIC) {
            SmallObject *home = owner != nullptr ? owner : s.cls;
            if (isClassByTemplate(home) && getObBackRef(m) == nullptr)
                InstantiateStaticVarMemb(m);
            NType(selector) = NType(s.member) = getType(m);
            L_Value(selector) = true;
            TreeProcessed(s.member) = true;
            TreeProcessed(selector) = processed(s.object);
            return NType(selector);
        }
        if (kind == ObEnumConst) {
            NType(selector) = NType(s.member) = getType(m);
            TreeProcessed(s.member) = true;
            L_Value(selector) = X_Value(selector) = false;
            TreeProcessed(selector) = processed(s.object);
            return NType(selector);
        }
        break;
    }
    case N_MEMBER_CONV:
        // A conversion function, chosen among the class's with the call: the class goes with
        // the name.
        Reserve(s.member) = s.cls;
        return memberFunction(s, nullptr);
    case N_INCOMPLFUN: {
        // A member function named with explicit template arguments: the function is its operand.
        Node *named = Operand(s.member, 0);
        m = named != nullptr && Type(named) == N_DATA_REF
                ? PassAccmods(static_cast<SmallObject *>(Semantic(named)))
                : nullptr;
        if (m == nullptr) {
            InternalErrorIn(selector, "template-id without its function", "ProcessSelector");
            return nullptr;
        }
        break;
    }
    default:
        InternalErrorIn(selector, "illegal node type for member in selector", "ProcessSelector");
        return nullptr;
    }
    if (m == nullptr)
        return nullptr;
    return finish(s, memberStep(s, m));
}

} // namespace QOR::FEC
