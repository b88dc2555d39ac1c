// Handlers and throw lists matched by type. They sit with the implicit conversions
// because a thrown pointer is caught by every handler pointer it converts to.

#include "compiler/front/semantics/ExceptionHandlers.h"

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

TypeElem *unqualified(TypeElem *t) { return delQuals(skipRefs(t)); }

bool isClass(TypeElem *t) { return t != nullptr && grpCLASS(Btype(t)); }

// The type listed by an element of a LIST node.
TypeElem *listedType(Node *cell) {
    return Down(cell) != nullptr ? static_cast<TypeElem *>(Semantic(Down(cell))) : nullptr;
}

} // namespace

bool handlerMatch(TypeElem *handler, TypeElem *thrown) {
    if (handler == nullptr || thrown == nullptr)
        return false;
    TypeElem *h = unqualified(handler), *t = unqualified(thrown);
    if (EQTypes(h, t))
        return true;
    if (isClass(h) && isClass(t))
        return public_unambigous_base(OBJ(Btype(t)), OBJ(Btype(h)));
    if (grpPOINTER(Btype(h)) && grpPOINTER(Btype(t))) {
        if (CompareTypes(h, t, nullptr, nullptr, nullptr, true, false, false).status == CS_NONE)
            return false;
        TypeElem *ph = unqualified(NextCode(Btype(h), true, true));
        TypeElem *pt = unqualified(NextCode(Btype(t), true, true));
        if (isClass(ph) && isClass(pt))
            return public_unambigous_base(OBJ(Btype(pt)), OBJ(Btype(ph)));
        return true;
    }
    return (grpPOINTER(Btype(h)) || grpPTRMEMB(Btype(h))) && grpNULLPTR(Btype(t));
}

bool exceptionSpecsNotMoreRestrictive(Node *a, Node *b) {
    if (a == nullptr || allThrowingSpec(a))
        return true;
    if (nonThrowingSpec(b))
        return nonThrowingSpec(a);
    if (b == nullptr || nonThrowingSpec(a) || allThrowingSpec(b))
        return false;
    // A noexcept whose operand is not evaluated yet has no list to compare.
    if (Type(a) != N_LIST || Type(b) != N_LIST)
        return false;
    for (Node *eb = Right(b); eb != nullptr; eb = Right(eb)) {
        bool caught = false;
        for (Node *ea = Right(a); ea != nullptr && !caught; ea = Right(ea))
            caught = handlerMatch(listedType(ea), listedType(eb));
        if (!caught)
            return false;
    }
    return true;
}

} // namespace QOR::FEC
