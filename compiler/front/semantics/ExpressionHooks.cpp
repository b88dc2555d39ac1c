// The hooks through which the layers below the expression typing and the conversion insertion
// reach them, and the test of which nodes the typing takes. The typing installs itself at each
// compilation's module reset; until then, and in programs built without it, a call through an empty
// hook fails as not available.

#include "compiler/front/semantics/ExpressionTyping.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

ExpressionHooks expressionHooks;

bool TreeTypableNode(int32_t tag) {
    switch (tag) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 80:
    case 89:
        return false;
    default:
        return tag < 27 || tag > 39;
    }
}

TypeElem *hookedTreeType(Node *expr, bool memberOk) {
    if (expressionHooks.treeType == nullptr)
        notAvailable("expression typing");
    return expressionHooks.treeType(expr, memberOk);
}

TypeElem *hookedTreeTypeExEx(Node *expr, bool memberOk) {
    try {
        return hookedTreeType(expr, memberOk);
    } catch (const Btype &) {
        return nullptr;
    }
}

Node *hookedInsertSoftConversion(Node *expr, TypeElem *type, bool inPlace) {
    if (expressionHooks.insertSoftConversion == nullptr)
        notAvailable("conversion insertion");
    return expressionHooks.insertSoftConversion(expr, type, inPlace);
}

TypeElem *hookedPopUpRValue(Node **slot, TypeElem *t, bool keepTree) {
    if (expressionHooks.popUpRValue == nullptr)
        notAvailable("expression typing");
    return expressionHooks.popUpRValue(slot, t, keepTree);
}

Conv hookedCompareTypes(TypeElem *T, TypeElem *S, Node *E) {
    if (expressionHooks.compareTypes == nullptr)
        notAvailable("implicit conversions");
    return expressionHooks.compareTypes(T, S, E);
}

Node *hookedInsertConversion(Node *E, TypeElem *T, TypeElem *S, Conv *c) {
    if (expressionHooks.insertConversion == nullptr)
        notAvailable("conversion insertion");
    return expressionHooks.insertConversion(E, T, S, c);
}

Conv hookedConversionForGroup(SmallObject *cls, bool (*predicate)(Btype), Node *E) {
    if (expressionHooks.conversionForGroup == nullptr)
        notAvailable("implicit conversions");
    return expressionHooks.conversionForGroup(cls, predicate, E);
}

} // namespace QOR::FEC
