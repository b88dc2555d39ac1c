// Builders of throw lists for the tests: a throw list of types and an evaluated
// noexcept.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

#include <initializer_list>

namespace QOR::FEC::testing {

// A LIST node of the types, each the semantic word of its element's down node.
inline IRI::Node *throwList(std::initializer_list<IRI::TypeElem *> types) {
    IRI::Node *list = IRI::CreateInitList(IRI::N_LIST);
    for (IRI::TypeElem *t : types) {
        IRI::Node *e = IRI::CreateNode(IRI::N_EMPTY);
        IRI::Semantic(e) = t;
        IRI::AddListNode(list, e, false);
    }
    return list;
}

// An evaluated noexcept of value v (1 noexcept(true), 0 noexcept(false)).
inline IRI::Node *noexceptSpec(int v) {
    IRI::Node *n = IRI::CreateNode(IRI::N_NOEXCEPT2);
    IRI::ReserveOffset(n) = v;
    return n;
}

} // namespace QOR::FEC::testing
