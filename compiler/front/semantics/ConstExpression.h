// What the type foundations use of the constant evaluator: the value of an expression held in a
// type (an array bound, a type given by an expression) and the equality of two values.

#pragma once

#include "compiler/tree/ConstValues.h"

namespace QOR::FEC {

// Types the tree and evaluates it; a value of kind 0 when it is not constant.
IRI::general_type iCalculateTree(IRI::Node *node, bool asLvalue, bool checkMode,
                                 IRI::general_type *target, IRI::SmallObject *member, bool ignored);
bool EQGeneralTypeValues(const IRI::general_type &a, const IRI::general_type &b);

} // namespace QOR::FEC
