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

namespace {

// kvcpp installs every hook at its module reset: only the lower layers' own programs, which
// link no typing, meet an empty one.
template <class Hook> Hook installed(Hook hook, const char *layer) {
    if (hook == nullptr)
        notAvailable(layer);
    return hook;
}

} // namespace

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
    return installed(expressionHooks.treeType, "expression typing")(expr, memberOk);
}

TypeElem *hookedTreeTypeExEx(Node *expr, bool memberOk) {
    try {
        return hookedTreeType(expr, memberOk);
    } catch (const Btype &) {
        return nullptr;
    }
}

Node *hookedInsertSoftConversion(Node *expr, TypeElem *type, bool inPlace) {
    return installed(expressionHooks.insertSoftConversion, "conversion insertion")(expr, type,
                                                                                   inPlace);
}

TypeElem *hookedPopUpRValue(Node **slot, TypeElem *t, bool keepTree) {
    return installed(expressionHooks.popUpRValue, "expression typing")(slot, t, keepTree);
}

Conv hookedCompareTypes(TypeElem *T, TypeElem *S, Node *E) {
    return installed(expressionHooks.compareTypes, "implicit conversions")(T, S, E);
}

Node *hookedInsertConversion(Node *E, TypeElem *T, TypeElem *S, Conv *c) {
    return installed(expressionHooks.insertConversion, "conversion insertion")(E, T, S, c);
}

Conv hookedConversionForGroup(SmallObject *cls, bool (*predicate)(Btype), Node *E) {
    return installed(expressionHooks.conversionForGroup, "implicit conversions")(cls, predicate, E);
}

} // namespace QOR::FEC
