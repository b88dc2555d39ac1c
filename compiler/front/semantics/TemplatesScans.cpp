// Scans that answer one question over a whole type: where is its auto placeholder, and the
// type with the placeholder replaced by the type deduced for it.

#include "compiler/front/semantics/Templates.h"

#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

TypeElem *checkAuto0(TypeElem *type) {
    for (int depth = 0; type != nullptr && depth < 4096; ++depth) {
        Btype b(type);
        switch (NUM(b, true)) {
        case TT_AUTO:
            return type;
        case TT_POINTER:
        case TT_REFERENCE:
        case TT_RREFERENCE:
        case TT_ARRAY:
        case TT_PTRMEMB:
        case TT_ARRAY_NEW:
        case TT_ARRAY_PRE:
            type = NextCode(b, false, true);
            break;
        case TT_FUNC:
            type = getRetType(b);
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

namespace {

// The type with the placeholder on its declarator path replaced by deduced: every layer from
// the placeholder outwards is built again around the replacement, keeping its qualifiers,
// bounds and parameters.
TypeElem *replacePlaceholder(TypeElem *type, TypeElem *deduced) {
    const unsigned quals = getQuals(type);
    Btype b(type);
    TypeElem *e = skipMemSpec(b);
    TypeElem *rebuilt = nullptr;
    switch (e->tag) {
    case TT_AUTO:
        return addQuals(deduced, quals);
    case TT_POINTER:
        rebuilt = addPtr(replacePlaceholder(static_cast<PointerType *>(e)->base, deduced));
        break;
    case TT_REFERENCE:
        rebuilt = addRef(replacePlaceholder(static_cast<ReferenceType *>(e)->base, deduced));
        break;
    case TT_RREFERENCE:
        rebuilt = addRRef(replacePlaceholder(static_cast<RReferenceType *>(e)->base, deduced));
        break;
    case TT_ARRAY: {
        auto *a = static_cast<ArrayType *>(e);
        TypeElem *elem = replacePlaceholder(a->base, deduced);
        rebuilt = (a->flags & 1) != 0 ? addArray(elem, a->dim) : addArray(elem, int(a->count));
        break;
    }
    case TT_PTRMEMB: {
        auto *m = static_cast<PtrMembType *>(e);
        bool created = false;
        rebuilt = addPtrMemb(replacePlaceholder(m->base, deduced), m->cls, &created);
        break;
    }
    case TT_ARRAY_NEW: {
        auto *a = static_cast<ArrayNewType *>(e);
        rebuilt = addArrayNewType(replacePlaceholder(a->base, deduced), a->dim);
        break;
    }
    case TT_ARRAY_PRE: {
        auto *a = static_cast<ArrayPreType *>(e);
        rebuilt = addArrayPreType(replacePlaceholder(a->base, deduced), a->bound, a->calculated);
        break;
    }
    case TT_FUNC: {
        auto *f = static_cast<FuncType *>(e);
        rebuilt = addFunType(f->numPars, replacePlaceholder(f->ret, deduced), f->pars, f->defaults,
                             f->ellipsis, f->isConst, f->isVolatile, Linkage(f->linkage),
                             f->modifiers, f->refQual, f->exceptions);
        break;
    }
    default:
        return type;
    }
    if (grpMEMSPEC(b))
        rebuilt = getMemSpecType(rebuilt, getMemSpec(b));
    return quals != 0 ? addQuals(rebuilt, quals) : rebuilt;
}

} // namespace

TypeElem *checkAuto(TypeElem *type, TypeElem *deduced) {
    if (checkAuto0(type) == nullptr)
        return nullptr;
    if (deduced == nullptr)
        return type;
    return replacePlaceholder(type, deduced);
}

} // namespace QOR::FEC
