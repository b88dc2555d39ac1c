// Conversion insertion: the type-conversion nodes (TYPE CONV) that make an accepted implicit
// conversion visible in the tree, the checks of the standard part of a conversion (binding a
// reference to a non-lvalue, conversions between classes through ambiguous, inaccessible or
// virtual bases, constructors and copy constructors of class targets, string literals to
// pointers to non-const characters) and the checks of the function of a user-defined
// conversion.
//
// Every node carries its target type in the semantic word and a Conv record, allocated from the
// tree, in the reserve word; the record's kind (1 implicit, 2 forced explicit) decides whether
// ambiguity and access are checked.

#include "compiler/front/semantics/Conv.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

[[noreturn]] void abandon() { throw Btype(getFundamentalType(TP_NONE)); }

Node *operandOf(Node *n) { return n != nullptr && Right(n) != nullptr ? Down(Right(n)) : nullptr; }

bool isClassType(TypeElem *t) { return t != nullptr && classCLASS(Btype(t)); }
bool isReference(TypeElem *t) { return t != nullptr && grpREFERENCE(Btype(t)); }
bool isPointer(TypeElem *t) { return t != nullptr && grpPOINTER(Btype(t)); }
bool isMemberPointer(TypeElem *t) { return t != nullptr && grpPTRMEMB(Btype(t)); }

SmallObject *classOf(TypeElem *t) { return isClassType(t) ? OBJ(Btype(t)) : nullptr; }

// The type a pointer or reference points to, qualifiers kept.
TypeElem *pointee(TypeElem *t) { return NextCode(Btype(t), true, true); }

// The class of a member pointer: the class whose member it points to.
SmallObject *memberPointerClass(TypeElem *t) {
    Btype owner = getPtrMembObjectType(Btype(t));
    return classOf(owner);
}

std::string typeText(TypeElem *t) {
    return t != nullptr ? VerbalizeType(t, false, false, false) : std::string();
}
std::string classText(SmallObject *cls) {
    return cls != nullptr ? std::string(VerbalizeObject(cls, false, false, false)) : std::string();
}
std::string cut39(std::string text) {
    if (text.size() > 39)
        text.resize(39);
    return text;
}

// The parent of a conversion node when it is the operand holder an initialiser leaves the chosen
// constructor in.
Node *emptyParent(Node *n) {
    Node *parent = Up(n);
    return parent != nullptr && Type(parent) == N_EMPTY ? parent : nullptr;
}

void recordConstructor(Node *n, SmallObject *ctor) {
    if (ctor == nullptr)
        return;
    if (Node *parent = emptyParent(n)) {
        Reserve(parent) = ctor;
        CheckDefaultCtor(parent, ctor, false);
    }
}

// The classes a conversion relates: of the referred types, of the pointees, or of two member
// pointers.
struct ClassPair {
    SmallObject *source = nullptr;
    SmallObject *target = nullptr;
    bool memberPointers = false;
    bool pointers = false;
};

ClassPair relatedClasses(TypeElem *S, TypeElem *T) {
    ClassPair pair;
    if (S == nullptr || T == nullptr)
        return pair;
    if (isReference(T) && isClassType(skipRefs(S)) && isClassType(skipRefs(T))) {
        pair.source = classOf(skipRefs(S));
        pair.target = classOf(skipRefs(T));
    } else if (isPointer(S) && isPointer(T) && isClassType(pointee(S)) && isClassType(pointee(T))) {
        pair.source = classOf(pointee(S));
        pair.target = classOf(pointee(T));
        pair.pointers = true;
    } else if (isMemberPointer(S) && isMemberPointer(T)) {
        pair.source = memberPointerClass(S);
        pair.target = memberPointerClass(T);
        pair.memberPointers = true;
    }
    return pair;
}

// The checks of a conversion between related classes: ambiguity (not for a forced conversion),
// access, and virtual bases where the conversion would have to go down through one.
void checkClassRelation(Node *n, const Conv &c, const ClassPair &pair) {
    if (pair.source == nullptr || pair.target == nullptr || sameClass(pair.source, pair.target))
        return;
    const bool downward = is_base_derived(pair.source, pair.target);
    const bool upward = !downward && is_base_derived(pair.target, pair.source);
    if (!downward && !upward)
        return;
    SmallObject *derived = downward ? pair.target : pair.source;
    SmallObject *base = downward ? pair.source : pair.target;
    if (check_class_unambigous(derived, base, 0, 0) > 1 && c.kind != 2) {
        ObjectError(errorAmbiguousBaseClass, true, n, base, derived);
        abandon();
    }
    const bool implicitNode = Type(n) == N_TYPE_CONV && c.kind == 1;
    if ((Type(n) == N_STATC_CAST || implicitNode) && !check_class_accessible(derived, base))
        ObjectError(errorNotPublicBase, true, n, base, derived);
    bool virtualCheck = false;
    if (pair.memberPointers)
        virtualCheck = upward || !getFeature(128);
    else
        virtualCheck = downward && pair.pointers;
    if (!virtualCheck || check_class_unambigous(derived, base, 0, 1) != 0)
        return;
    if (pair.memberPointers && downward)
        ObjectError(errorPtrMembFromVirtualBase, true, n, base, derived);
    else if (pair.memberPointers)
        ObjectError(errorPtrMembToVirtualBase, true, n, derived, base);
    else
        ObjectError(errorPtrFromVirtualBase, true, n, base, derived);
    abandon();
}

// The checks of a conversion classified as convertible. Answers false when the conversion ends
// with them (a conversion to bool); source becomes what the standard steps start from.
bool convertibleChecks(Node *n, TypeElem *S, TypeElem *T, Conv &c, Node *operand, bool initialise,
                       bool move, TypeElem *&source) {
    const bool memberPointerReference = isReference(T) && isMemberPointer(skipRefs(T));
    if (!memberPointerReference) {
        Btype t(T);
        if (grpLREF(t) && !isConstEx(pointee(T)) && operand != nullptr && !L_Value(operand) &&
            !grpARRAY(Btype(pointee(T))) && !isReference(S)) {
            TypeError(errorNonLvalueToReference, true, n, T, nullptr);
            abandon();
        }
        if (grpCLASS(t) && !isClassType(skipRefs(S))) {
            TypeError(errorCannotConvert, true, n, S, T);
            abandon();
        }
        if (classBOOL(t)) {
            NType(n) = getFundamentalType(TP_BOOL);
            return false;
        }
        const ClassPair pair = relatedClasses(S, T);
        const bool related = pair.source != nullptr && pair.target != nullptr &&
                             !sameClass(pair.source, pair.target) &&
                             (is_base_derived(pair.source, pair.target) ||
                              is_base_derived(pair.target, pair.source));
        if (related)
            checkClassRelation(n, c, pair);
        else if (!optOldStyle() && optWarnOldStatics())
            check_deprecated_conversion(T, operand);
        source = isClassType(T) || isMemberPointer(T) ? addRef(Btype(T)) : T;
    }
    // A class without constructors (a C structure) is copied as it is; a reference to a class
    // binds without a construction of its own.
    if (initialise && isClassType(T) && !isReference(T) && operand != nullptr &&
        !isAggregateNode(operand) && FindCtorInClass(classOf(T)) != nullptr) {
        // The operand's holder is the argument part of the constructor call.
        SmallObject *ctor =
            BestMatching(FindCtorInClass(classOf(T)), Up(operand), addPtr(T), false, false, false);
        recordConstructor(n, ctor);
    }
    if (c.type != nullptr) {
        if (isClassType(c.type)) {
            // A whole derived object bound to a reference to its base is copied from the
            // operand's own type.
            const bool whole = S != nullptr && !sameClass(classOf(c.type), classOf(skipRefs(T)));
            check_copy_ctor_invocation(classOf(c.type), whole ? S : T, n, n, move);
        } else if (operand != nullptr && NType(operand) != c.type) {
            Node *inner = InsertSoftConversion(operand, c.type, true);
            State(inner) = 2;
        }
    }
    return true;
}

// The steps of an identity or standard conversion: the copy constructor of a class target. A
// reference to a class binds to its source without one, unless it binds a temporary. The
// constructor is chosen for the operand as it is (an lvalue is copied, an rvalue moved), not for
// the conversion node, which is never an lvalue.
void standardSteps(Node *n, TypeElem *T, const Conv &c, TypeElem *source, Node *operand,
                   bool initialise, bool move) {
    const bool classTarget = isClassType(T) && !isReference(T) && initialise;
    const bool classReference = isReference(T) && isClassType(skipRefs(T)) && c.type != nullptr;
    if (!classTarget && !classReference)
        return;
    SmallObject *ctor = check_copy_ctor_invocation(classOf(skipRefs(T)), source,
                                                   operand != nullptr ? operand : n, n, move);
    if (ctor != nullptr && !isReference(T))
        recordConstructor(n, ctor);
}

// Whether a Microsoft-mode conversion of an lvalue keeps the operand an lvalue.
bool keepsLvalue(TypeElem *converted, TypeElem *T) {
    if (isClassType(skipRefs(converted)) || isClassType(T))
        return false;
    if (isPointer(converted) && isPointer(T) && isClassType(pointee(converted)))
        return false;
    return !(isMemberPointer(converted) && isMemberPointer(T));
}

Node *installedSoftConversion(Node *expr, TypeElem *type, bool inPlace) {
    return InsertSoftConversion(expr, type, inPlace);
}

Conv installedCompareTypes(TypeElem *T, TypeElem *S, Node *E) {
    return CompareTypes(T, S, nullptr, E, nullptr, true, false, false);
}

Node *installedConversion(Node *E, TypeElem *T, TypeElem *S, Conv *c) {
    return InsertConversion(E, T, S, c, false);
}

} // namespace

void InitConversions() {
    expressionHooks.insertSoftConversion = installedSoftConversion;
    expressionHooks.compareTypes = installedCompareTypes;
    expressionHooks.insertConversion = installedConversion;
    expressionHooks.conversionForGroup = FindConversionForGroup;
}

Node *InsertSoftConversion(Node *E, TypeElem *T, bool inPlace) {
    Node *parent = inPlace ? nullptr : Up(E);
    Node *next = inPlace ? nullptr : Down(E);
    const bool operandProcessed = E != nullptr && TreeProcessed(E);
    Node *n = CreateTypeConversion(T, E, false, inPlace);
    Btype t(T);
    L_Value(n) = grpLREF(t) || grpFUNC(t);
    X_Value(n) = grpRREF(t) && !L_Value(n);
    NType(n) = T;
    TypeDependent(n) = CheckTypeForTemplate(T, false) != 0;
    TreeProcessed(n) = !TypeDependent(n) && operandProcessed;
    auto *record = new (AllocTTT) Conv(CS_CONVERTIBLE, nullptr, nullptr, false);
    record->kind = 1;
    Reserve(n) = record;
    if (!inPlace && E != nullptr) {
        Pos(n) = Pos(E);
        CorrectInitialization(E, parent, n);
        Down(E) = nullptr;
        InsertBetween(parent, next, n, 0);
    }
    return n;
}

Node *InsertConversionEx(Node *E, TypeElem *T, Conv *c, bool move, bool inPlace) {
    if (c != nullptr && c->overloadChoice != nullptr && isOverloadedSetReady(E))
        ResolveOverloadedSet(
            E, FuncInfo(c->overloadChoice, static_cast<SmallObject *>(c->overloadChoiceInfo)));
    if (isAggregateNode(E) && isAggregate(T)) {
        bracketAggregateList(T, E);
        return resolveInitListConv(T, c, E, nullptr, nullptr);
    }
    if (c != nullptr && c->status == CS_IDENTITY) {
        TypeElem *S = NType(E);
        if (S != nullptr && delQuals(Btype(S)) == delQuals(Btype(T))) {
            constexprToRvalue(E);
            if (!(isReference(T) && c->type == nullptr && isBitfield(E, nullptr))) {
                ResolveTrivialConversion(E, T, T, c, E, true, move);
                return E;
            }
        } else if (isAggregateNode(E) && grpSCALAR(Btype(T))) {
            return scalarBracedProcessing(T, E);
        }
    }
    return InsertConversion(E, T, NType(E), c, inPlace);
}

Node *InsertConversion(Node *E, TypeElem *T, TypeElem *S, Conv *c, bool inPlace) {
    return InsertConversion0(E, T, S, true, c, inPlace);
}

Node *InsertInitialiserConversion(Node *slot, Node *init, TypeElem *T, TypeElem *S, const Conv &c) {
    Conv chosen = c;
    Node *converted = c.function != nullptr && !grpREFERENCE(Btype(T))
                          ? InsertConversion(init, T, S, &chosen, false)
                          : InsertSoftConversion(init, T, false);
    if (converted != nullptr && grpREFERENCE(Btype(T)) && Reserve(converted) != nullptr) {
        auto *record = static_cast<Conv *>(Reserve(converted));
        record->function = c.function;
        record->type = c.type;
        // The function is checked and instantiated as in any user-defined conversion, and the
        // operand converted to what the function takes.
        checkUserConv(record, converted, false, false);
        SmallObject *f = record->function;
        Node *operand = operandOf(converted);
        if (f != nullptr && operand != nullptr && S != nullptr) {
            TypeElem *P = UserConversionOperandType(f, S, operand);
            if (P != nullptr && !EQTypes(P, S))
                ConvertToFunctionParameter(operand, S, P);
        }
    }
    if (converted != nullptr && Down(slot) != converted) {
        Up(converted) = nullptr;
        BindNodes(slot, converted, 0);
    }
    return converted;
}

TypeElem *UserConversionOperandType(SmallObject *f, TypeElem *S, Node *operand) {
    if (getObMode(f) == ObFunConv) {
        // The object binds as the function's implicit object parameter: a reference to its
        // class with the function's cv-qualifiers, which takes a temporary as well.
        TypeElem *classType = getClassType(getMembOwner(f));
        TypeElem *plain = S != nullptr ? delQuals(skipRefs(S)) : nullptr;
        if (plain != nullptr && EQTypes(classType, plain))
            return S;
        Btype fun(getType(f));
        TypeElem *objectType = classType;
        if (getFunC(fun))
            objectType = addConst(objectType);
        if (getFunV(fun))
            objectType = addVolat(objectType);
        const bool temporary = !L_Value(operand) && (S == nullptr || !grpREFERENCE(Btype(S)));
        return temporary || getFunRef(fun) == RQ_RVALUE ? addRRef(objectType) : addRef(objectType);
    }
    if (getNumPars(Btype(getType(f))) > 0)
        return IRI::getParamType(Btype(getType(f)), 0);
    return EllipsisArgumentConversion(S, operand);
}

void ConvertToFunctionParameter(Node *E, TypeElem *S, TypeElem *P) {
    Conv bound(CS_CONVERTIBLE, nullptr, nullptr, false);
    // A reference to a scalar: the binding as classified, with the temporary that a value of
    // another type needs.
    if (grpREFERENCE(Btype(P)) && !isClassType(skipRefs(P))) {
        bound = CompareTypes(P, S, nullptr, E, nullptr, false, false, false);
        bound.function = nullptr;
    }
    Node *wrapper = InsertSoftConversion(E, P, true);
    auto *record = static_cast<Conv *>(Reserve(wrapper));
    record->status = bound.status;
    record->type = bound.type;
    ResolveTrivialConversion(wrapper, S, P, record, nullptr, false, false);
}

Node *InsertConversion0(Node *E, TypeElem *T, TypeElem *S, bool checkBases, Conv *c, bool inPlace) {
    if (c != nullptr)
        c->kind = 1;
    Node *n = InsertSoftConversion(E, T, inPlace);
    if (checkBases && S != nullptr) {
        SmallObject *a = get_class_from_type(T);
        SmallObject *b = get_class_from_type(S);
        if (isMemberPointer(T))
            std::swap(a, b);
        if (a != nullptr && b != nullptr && !check_class_accessible(b, a)) {
            Node *at = E; // in place, E's node is the conversion node
            MakeError(errorCannotConvert, at, cut39(typeText(S)).c_str(), typeText(T).c_str());
            MakeError(errorNotPublicBase, at, cut39(classText(a)).c_str(), classText(b).c_str());
        }
    }
    ResolveTypeConversion(n, S, c);
    return n;
}

TypeElem *ResolveTrivialConversion(Node *n, TypeElem *S, TypeElem *T, Conv *c, Node *operand,
                                   bool initialise, bool move) {
    if (operand == nullptr)
        operand = operandOf(n);
    if (isAggregateNode(operand)) {
        NType(n) = T;
        return T;
    }
    if (isClassType(T) || isMemberPointer(T))
        NType(n) = T;
    // A class parameter must be complete; a reference to a class binds without its layout.
    if (isClassType(T) && !isReference(T)) {
        SmallObject *real = getClassReal(classOf(T));
        if (real == nullptr || getClassForward(real)) {
            TypeError(errorIncompleteParameter, true, n, T, nullptr);
            abandon();
        }
    }
    if (T != nullptr && grpSCALAR(Btype(T)))
        constexprToRvalue(operand);
    Conv none(CS_IDENTITY, nullptr, nullptr, false);
    Conv &conv = c != nullptr ? *c : none;
    TypeElem *converted = S;
    TypeElem *source = S;
    switch (conv.status) {
    case CS_NONE:
        TypeError(errorCannotConvert, true, n, S != nullptr ? skipRefs(S) : nullptr, T);
        abandon();
    case CS_CONVERTIBLE:
        if (!convertibleChecks(n, S, T, conv, operand, initialise, move, source))
            return getFundamentalType(TP_BOOL);
        [[fallthrough]];
    case CS_IDENTITY:
        standardSteps(n, T, conv, source, operand, initialise, move);
        converted = T;
        break;
    case CS_UNKNOWN:
        break;
    }
    if (T != nullptr && NType(n) == nullptr)
        NType(n) = T;
    if (getFeature(60) && conv.function == nullptr && !L_Value(n) && operand != nullptr &&
        L_Value(operand) && keepsLvalue(converted, T))
        L_Value(n) = true;
    return converted;
}

void checkUserConv(Conv *c, Node *E, bool noTemporary, bool forceAccess) {
    if (c == nullptr || c->function == nullptr)
        return;
    SmallObject *f = PassAccmods(c->function);
    const bool conversionFunction = getObMode(f) == ObFunConv;
    SmallObject *owner = getMembOwner(conversionFunction ? c->function : f);
    if (c->kind != 0 || getObMode(f) != ObFunMemb || forceAccess)
        CheckAccessRights(c->function, E, owner, nullptr);
    checkDeleted(f, E);
    if (getObMode(f) == ObFunMemb && getCtorDtor(f) != 0)
        CheckDefaultCtor(E, f, false);
    c->function = f;
    // A member of a class instance, or an instance of a member template (a conversion function
    // template deduced from the type it converts to), gets its body once a conversion uses it.
    if (unevaluatedContext == 0)
        makeFunMembInstantiationCtx(f, false);
    if (noTemporary || conversionFunction || owner == nullptr)
        return;
    // A constructor made a temporary of the owner, which its destructor ends.
    checkTemporaryDestruction(owner, E);
}

void checkTemporaryDestruction(SmallObject *cls, Node *E) {
    if (SmallObject *dtor = FindDtorInClass(cls)) {
        if (unevaluatedContext == 0)
            makeFunMembInstantiationCtx(dtor, false);
        CheckAccessRights(dtor, E, cls, nullptr);
        checkDeleted(dtor, E);
    }
    CheckDefaultCtor(cls, E, 3, false, nullptr);
}

SmallObject *get_class_from_type(TypeElem *t, bool *isClass) {
    if (isClass != nullptr)
        *isClass = false;
    if (t == nullptr)
        return nullptr;
    TypeElem *u = skipRefs(t);
    if (isClassType(u)) {
        if (isClass != nullptr)
            *isClass = true;
        return classOf(u);
    }
    if (isPointer(u) && isClassType(pointee(u)))
        return classOf(pointee(u));
    if (isMemberPointer(u))
        return memberPointerClass(u);
    return nullptr;
}

void check_deprecated_conversion(TypeElem *T, Node *operand) {
    if (operand == nullptr || (Type(operand) != N_STRING && Type(operand) != N_WSTRING))
        return;
    TypeElem *p = T != nullptr ? skipRefs(T) : nullptr;
    if (!isPointer(p) || isConstEx(pointee(p)))
        return;
    Btype element(pointee(p));
    if (!grpBASIC(element))
        return;
    const TPCODE wanted = Type(operand) == N_STRING ? TP_CHAR : TP_WCHAR;
    if (FND(element) == wanted)
        MakeWarning(warningStringLiteralConst, operand);
}

} // namespace QOR::FEC
