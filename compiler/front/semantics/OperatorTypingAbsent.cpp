// Stand-in for the operator typing, not built yet: the built-in operator candidates of an
// operator with class or enumeration operands are asked of it, and it fails as not available.

#include "compiler/front/semantics/CheckTypes.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

IRI::TypeElem *Check_Types(IRI::Node *, IRI::TypeElem *, IRI::TypeElem *, IRI::Node *, IRI::Node *,
                           bool, IRI::TypeElem **) {
    throw SubsystemUnavailable("the operator typing");
}

IRI::TypeElem *ProcessQuest(IRI::Node *, IRI::TypeElem *, IRI::TypeElem **, IRI::TypeElem **,
                            IRI::Node *, IRI::Node *, bool, IRI::TypeElem **, bool *) {
    throw SubsystemUnavailable("the operator typing");
}

} // namespace QOR::FEC
