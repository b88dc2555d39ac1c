// What the type foundations use of conversion insertion.

#pragma once

#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// Wraps an expression in a conversion to the type; answers the node that stands for it.
IRI::Node *InsertSoftConversion(IRI::Node *node, IRI::TypeElem *type, bool soft);

} // namespace QOR::FEC
