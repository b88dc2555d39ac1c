// The dependent names and packs as the tests below the templates see them: what the tree alone
// decides is answered (a tree or qualification is the same as itself, a type that is no
// qualified type has no head and names no template through one); anything that needs the
// templates' own code (comparing two different dependent trees, the head of a qualification,
// building a qualification, expanding a pack, substituting a type) fails as not available, as a
// build without the templates does. The definitions are weak: a test that also takes the
// templates' units gets those.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

namespace {

bool isQualified(IRI::TypeElem *type) {
    return type != nullptr && IRI::NUM(IRI::Btype(type), true) == IRI::TT_QUAL;
}

} // namespace

KV_STAND_IN bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("dependent names");
    return true;
}

KV_STAND_IN bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("dependent names");
    return true;
}

KV_STAND_IN IRI::TypeElem *getQualHeadType(IRI::TypeElem *type) {
    if (isQualified(type))
        notAvailable("dependent names");
    return nullptr;
}

KV_STAND_IN bool isTemplateQual(IRI::TypeElem *type) {
    if (isQualified(type))
        notAvailable("dependent names");
    return false;
}

KV_STAND_IN void setIncomplete(IRI::Node *node) {
    if (node != nullptr)
        notAvailable("dependent names");
}

KV_STAND_IN IRI::Node *AddTypeToQual(IRI::Node *, IRI::TypeElem *, bool) {
    notAvailable("dependent names");
}

KV_STAND_IN bool checkPackExpansion(IRI::TypeElem *) { notAvailable("parameter packs"); }

KV_STAND_IN IRI::TypeElem *InstantiateType(IRI::TypeElem *, IRI::SmallObject *, IRI::Node *,
                                           InstTypeMode, bool) {
    notAvailable("template instantiation");
}

} // namespace QOR::FEC
