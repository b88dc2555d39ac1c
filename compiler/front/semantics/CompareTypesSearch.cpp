// The user-defined conversion search: the conversion function of a class source or the
// converting constructor of a class target. When both are found, or either search is
// ambiguous, the conversion is ambiguous; an ambiguity of the first search is kept even when
// the second one finds nothing.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ClassConversion.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

SmallObject *FindConversion(TypeElem *T, TypeElem *S, Node *, Node *E, bool *ambiguous, int,
                            Conv *R, bool X) {
    *ambiguous = false;
    SmallObject *conversion = nullptr, *constructor = nullptr;
    if (S != nullptr && grpCLASS(Btype(skipRefs(S)))) {
        SmallObject *C = getClassReal(OBJ(Btype(skipRefs(S))));
        BestMatchCodes code = BM_NO_VIABLE;
        conversion = ConvBestmatching(S, T, &code, R, E, X);
        *ambiguous = code == BM_AMBIGUOUS;
        if (conversion != nullptr && C != nullptr) {
            SmallObject *owner = getMembOwner(conversion);
            if (owner != nullptr && !sameClass(owner, C) &&
                check_class_unambigous(C, owner, 0, 0) >= 2) {
                conversion = nullptr;
                *ambiguous = true;
            }
        }
    }
    if (T != nullptr && grpCLASS(Btype(T))) {
        BestMatchCodes code = BM_NO_VIABLE;
        constructor = ConstrBestmatching(S, T, E, false, X, &code, R);
        // Either search's ambiguity makes the conversion ambiguous.
        *ambiguous = *ambiguous || code == BM_AMBIGUOUS;
    }
    if (conversion != nullptr && constructor != nullptr) {
        *ambiguous = true;
        return nullptr;
    }
    return conversion != nullptr ? conversion : constructor;
}

TypeElem *getFunctionNodeType(SmallObject *f, Node *E) {
    TypeElem *t = getType(f);
    if (getObMode(f) != ObFun && getStorage(f) != ST_STATIC) {
        Node *operand = E != nullptr && Type(E) == N_UNARY_AND ? Down(E) : E;
        if (operand != nullptr && (int(Type(operand)) == 86 || int(Type(operand)) == 87))
            return addClos(t);
        return addPtrMemb(t, getMembOwner(f), nullptr);
    }
    return E != nullptr && Type(E) == N_UNARY_AND ? static_cast<TypeElem *>(addPtr(Btype(t))) : t;
}

Conv convertOverloadedSet(TypeElem *, Node *, Node *, bool) {
    // Choosing a function of an overloaded set by its type is the typing pass's service.
    throw SubsystemUnavailable("the overloaded-set lookup of the typing pass");
}

Conv FindConversionForGroup(SmallObject *cls, TypePredicate predicate, Node *E) {
    if (cls == nullptr || getClassLocals(cls) == nullptr)
        return Conv(CS_NONE, nullptr, nullptr, false);
    SmallObject *found = nullptr;
    for (SmallObject *f : collectClassConversions(cls)) {
        TypeElem *ret = getRetType(Btype(getType(f)));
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

Conv castToClass(TypeElem *, Node *, Node *) { throw SubsystemUnavailable("the cast checks"); }

Conv CheckExplicitConversion(TypeElem *, TypeElem *, Node *) {
    throw SubsystemUnavailable("the cast checks");
}

} // namespace QOR::FEC
