// The literal node tags of the fundamental types: the tag a constant of the type is written
// with when the tree holds it as a literal.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

NodeTag determineIntConstNodeType(TypeElem *type) {
    if (type == nullptr || NUM(Btype(type), true) != TT_FUND)
        return NodeTag(0);
    switch (FND(Btype(type))) {
    case TP_CHAR:
        return N_CHARACTER;
    case TP_INT:
        return N_INTEGER;
    case TP_UINT:
        return N_U_INTEGER;
    case TP_LONG:
        return N_L_INTEGER;
    case TP_ULONG:
        return N_UL_INTEGER;
    case TP_LLONG:
        return N_LL_INTEGER;
    case TP_ULLONG:
        return N_ULL_INTEGER;
    case TP_BOOL:
        return N_BOOL;
    case TP_WCHAR:
        return N_WCHAR;
    case TP_CHAR16:
        return N_CHAR16;
    case TP_CHAR32:
        return N_CHAR32;
    case TP_FLOAT:
        return N_FLOAT;
    case TP_DOUBLE:
        return N_DOUBLE;
    case TP_LDOUBLE:
        return N_LONG;
    case TP_NULLPTR:
        return N_NULLPTR;
    default:
        return NodeTag(0);
    }
}

} // namespace QOR::FEC
