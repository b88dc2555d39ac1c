// throw lists and handlers compared by the types they name: whether a handler
// catches a thrown type, and whether one list lets through everything another does.
#pragma once

#include "compiler/tree/TreeForward.h"

namespace QOR::FEC {

// Whether a handler of type handler catches an exception of type thrown: the same type, a
// public unambiguous base class, a pointer the thrown pointer converts to (to a public
// unambiguous base class where both point to classes), or a pointer or member pointer for
// std::nullptr_t.
bool handlerMatch(IRI::TypeElem *handler, IRI::TypeElem *thrown);

// Whether list a allows every exception that b allows: every type of b's list is caught
// by a handler type of a's list. No list allows everything.
bool exceptionSpecsNotMoreRestrictive(IRI::Node *a, IRI::Node *b);

} // namespace QOR::FEC
