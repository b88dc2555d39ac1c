// The dependent names and packs as the tests below the templates see them: a dependent tree or
// qualification is the same only as itself, no qualification is pending or built, a qualified
// type has no head, and no pack can be expanded. The definitions are weak, so that a test which
// also takes the templates' own units gets those.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Templates.h"

namespace QOR::FEC {

KV_STAND_IN bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *) {
    return a == b;
}

KV_STAND_IN bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *) { return a == b; }

KV_STAND_IN IRI::TypeElem *getQualHeadType(IRI::TypeElem *) { return nullptr; }

KV_STAND_IN bool isTemplateQual(IRI::TypeElem *) { return false; }

KV_STAND_IN void setIncomplete(IRI::Node *) {}

KV_STAND_IN IRI::Node *AddTypeToQual(IRI::Node *qual, IRI::TypeElem *, bool) { return qual; }

KV_STAND_IN bool checkPackExpansion(IRI::TypeElem *) { notAvailable("parameter packs"); }

} // namespace QOR::FEC
