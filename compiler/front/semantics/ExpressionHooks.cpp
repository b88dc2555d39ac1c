// The hooks through which the layers below the expression typing and the conversion insertion
// reach them. The typing installs itself at each compilation's module reset; until then, and in
// programs built without it, a call through an empty hook fails as not available.

#include "compiler/front/semantics/ExpressionTyping.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

ExpressionHooks expressionHooks;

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

} // namespace QOR::FEC
