// The dependent names and packs as the tests below the templates see them: what the tree alone
// decides is answered (a tree or qualification is the same as itself, a type that is no
// qualified type has no head and names no template through one); anything that needs the
// templates' own code (comparing two different dependent trees, the head of a qualification,
// building a qualification, expanding a pack, substituting a type) fails as not available, as a
// build without the templates does.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

namespace {

bool isQualified(IRI::TypeElem *type) {
    return type != nullptr && IRI::NUM(IRI::Btype(type), true) == IRI::TT_QUAL;
}

} // namespace

bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("dependent names");
    return true;
}

bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("dependent names");
    return true;
}

IRI::TypeElem *getQualHeadType(IRI::TypeElem *type) {
    if (isQualified(type))
        notAvailable("dependent names");
    return nullptr;
}

bool isTemplateQual(IRI::TypeElem *type) {
    if (isQualified(type))
        notAvailable("dependent names");
    return false;
}

void setIncomplete(IRI::Node *node) {
    if (node != nullptr)
        notAvailable("dependent names");
}

IRI::Node *AddTypeToQual(IRI::Node *, IRI::TypeElem *, bool) { notAvailable("dependent names"); }

bool checkPackExpansion(IRI::TypeElem *) { notAvailable("parameter packs"); }

IRI::TypeElem *InstantiateType(IRI::TypeElem *, IRI::SmallObject *, IRI::Node *, InstTypeMode,
                               bool) {
    notAvailable("template instantiation");
}

} // namespace QOR::FEC
