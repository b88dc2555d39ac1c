// The user-defined conversion search: the conversion function of a class source or the
// converting constructor of a class target. When both are found, or either search is
// ambiguous, the conversion is ambiguous; an ambiguity of the first search is kept even when
// the second one finds nothing.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/ClassConversion.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The real class of a class type, an incomplete class-template instance instantiated first;
// null while the class stays incomplete.
SmallObject *completeClass(TypeElem *t) {
    SmallObject *c = getClassReal(OBJ(Btype(skipRefs(t))));
    // Only a class still marked forward is instantiated, so a completed one costs nothing here.
    // The instantiation works on the same object, which is why the return below asks getForward
    // again: the class may still be incomplete afterwards.
    if (c != nullptr && getForward(c) && templateOfClass(c) != nullptr)
        MakeClassInstantiation(c, true);
    return c != nullptr && !getForward(c) ? c : nullptr;
}

} // namespace

// Runs up to two searches and merges their answers: conversion functions of S first, then
// constructors of T. A null S skips the first search. A non-null result can still come with
// *ambiguous set, for instance when an inherited conversion function is dropped and a constructor
// is then found, so a caller has to look at the flag as well as the pointer.
SmallObject *FindConversion(TypeElem *T, TypeElem *S, Node *, Node *E, bool *ambiguous, int,
                            Conv *R, bool X) {
    *ambiguous = false;
    SmallObject *conversion = nullptr, *constructor = nullptr;
    SmallObject *C = S != nullptr && grpCLASS(Btype(skipRefs(S))) ? completeClass(S) : nullptr;
    if (C != nullptr) {
        BestMatchCodes code = BM_NO_VIABLE;
        conversion = ConvBestmatching(S, T, &code, R, E, X);
        *ambiguous = code == BM_AMBIGUOUS;
        if (conversion != nullptr) {
            // The best match may be inherited. If its owner is a base of C that
            // check_class_unambigous answers with 2 or more, the function is dropped and the
            // conversion counts as ambiguous, although the search itself picked one winner.
            SmallObject *owner = getMembOwner(conversion);
            if (owner != nullptr && !sameClass(owner, C) &&
                check_class_unambigous(C, owner, 0, 0) >= 2) {
                conversion = nullptr;
                *ambiguous = true;
            }
        }
    }
    if (T != nullptr && grpCLASS(Btype(T)) && completeClass(T) != nullptr) {
        BestMatchCodes code = BM_NO_VIABLE;
        constructor = ConstrBestmatching(S, T, E, false, X, &code, R);
        // Either search's ambiguity makes the conversion ambiguous.
        *ambiguous = *ambiguous || code == BM_AMBIGUOUS;
    }
    // One candidate from each side is a tie even if each search was clear by itself; nothing here
    // ranks a conversion function against a constructor.
    if (conversion != nullptr && constructor != nullptr) {
        *ambiguous = true;
        return nullptr;
    }
    return conversion != nullptr ? conversion : constructor;
}

// Gives the type that the expression E has once it names f. A member function that is not static
// becomes a closure type when selected through an object, with or without a leading address
// operator, and a pointer to member otherwise. Any other function gives a plain pointer under the
// address operator and its own type without it.
TypeElem *getFunctionNodeType(SmallObject *f, Node *E) {
    TypeElem *t = getType(f);
    if (getObMode(f) != ObFun && getStorage(f) != ST_STATIC) {
        Node *operand = E != nullptr && Type(E) == N_UNARY_AND ? Down(E) : E;
        if (operand != nullptr && (Type(operand) == N_DIR_PTR || Type(operand) == N_INDR_PTR))
            return addClos(t);
        return addPtrMemb(t, getMembOwner(f), nullptr);
    }
    return E != nullptr && Type(E) == N_UNARY_AND ? static_cast<TypeElem *>(addPtr(Btype(t))) : t;
}

Conv convertOverloadedSet(TypeElem *T, Node *targetNode, Node *E, bool U) {
    // An exact pick from the set by the target type comes first. The chosen function is recorded
    // in the Conv, because the comparison sees only its type and the caller would otherwise not
    // know which overload was meant.
    FunSetEntry entry = FindFunctionOfType(T, E, false);
    if (entry.function != nullptr) {
        Conv c = CompareTypes(T, getFunctionNodeType(entry.function, E), targetNode, nullptr,
                              nullptr, false, false, false);
        c.overloadChoice = entry.function;
        c.overloadChoiceInfo = entry.info;
        return c;
    }
    if (T == nullptr || !grpCLASS(Btype(skipRefs(T))) || !U)
        return Conv(CS_NONE, nullptr, nullptr, false);
    bool ambiguous = false;
    Conv R;
    // With no single function matching T, a class target may still have a constructor that takes
    // the set. The source type is passed as null since an unresolved set has none, so only the
    // constructor half of the search runs.
    if (SmallObject *f = FindConversion(T, nullptr, targetNode, E, &ambiguous, 1, &R, false)) {
        R.status = CS_CONVERTIBLE;
        R.function = f;
    }
    return R;
}

// Finds the one conversion function whose result satisfies the predicate, for contexts that accept
// a group of types and not one target type. There is no ranking: with a predicate for integral
// types, a class converting to both int and long gets the ambiguity error and CS_NONE.
Conv FindConversionForGroup(SmallObject *cls, TypePredicate predicate, Node *E) {
    if (cls == nullptr || getClassLocals(cls) == nullptr)
        return Conv(CS_NONE, nullptr, nullptr, false);
    SmallObject *found = nullptr;
    // The array ends with a null entry, and the pointer itself may be null for a class without
    // conversions.
    for (SmallObject **p = get_class_conversions(cls); p != nullptr && *p != nullptr; ++p) {
        SmallObject *f = *p;
        TypeElem *ret = getRetType(Btype(getType(PassAccmods(f))));
        if (grpCLASS(Btype(skipRefs(ret))) || !predicate(Btype(ret)))
            continue;
        if (found != nullptr) {
            ObjectError(errorAmbiguity, true, E, found, f);
            return Conv(CS_NONE, nullptr, nullptr, false);
        }
        found = f;
    }
    return found != nullptr ? Conv(CS_CONVERTIBLE, found, nullptr, false)
                            : Conv(CS_NONE, nullptr, nullptr, false);
}

Conv castToClass(TypeElem *T, Node *castNode, Node *operand) {
    if (CheckForwardAndAbstract(T, 4, castNode) != 0)
        return Conv(CS_NONE, nullptr, nullptr, false);
    if (operand != nullptr && Type(operand) == N_AGGREGATE)
        return Conv(); // a braced list to a class: list-initialisation classifies nothing yet
    SmallObject *cls = OBJ(Btype(skipRefs(T)));
    // Overload resolution reports failure by throwing as well as by returning null; both end in
    // CS_NONE, so callers of this function need no handler for a Btype.
    try {
        // The cast's operand holder is the call's argument holder.
        SmallObject *f =
            BestMatching(FindCtorInClass(cls), castNode != nullptr ? Right(castNode) : nullptr,
                         addPtr(Btype(T)), false, false, false);
        if (f != nullptr)
            return Conv(CS_CONVERTIBLE, f, nullptr, false);
    } catch (const Btype &) {
        // No constructor takes the operands; the messages have been given.
    }
    return Conv(CS_NONE, nullptr, nullptr, false);
}

Conv CheckExplicitConversion(TypeElem *T, TypeElem *S, Node *E) {
    Conv R;
    // An answer of 1 from either check means that cast does not apply; any other answer is
    // accepted. The static cast is tried first, and reinterpret_cast is a fallback that class
    // targets never reach.
    if (check_static_cast(E, S, T, &R, true) == 1) {
        if (T != nullptr && grpCLASS(Btype(T)))
            return Conv(CS_NONE, nullptr, nullptr, false);
        if (check_reinterpret_cast(E, S, T, &R, true) == 1)
            return Conv(CS_NONE, nullptr, nullptr, false);
    }
    // A check may accept the cast without classifying it in R. The untouched status is turned into
    // CS_CONVERTIBLE so that callers do not mistake an accepted cast for an undecided one.
    if (R.status == CS_UNKNOWN)
        return Conv(CS_CONVERTIBLE, nullptr, nullptr, false);
    return R;
}

} // namespace QOR::FEC
