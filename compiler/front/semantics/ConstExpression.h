// What the type foundations use of the constant evaluator: the value of an expression held in a
// type (an array bound, a type given by an expression) and the equality of two values.

#pragma once

#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Node.h"

#include <cstdint>

namespace QOR::FEC {

// Types the tree and evaluates it; a value of kind 0 when it is not constant.
IRI::general_type iCalculateTree(IRI::Node *node, bool asLvalue, bool checkMode,
                                 IRI::general_type *target, IRI::SmallObject *member, bool ignored);
bool EQGeneralTypeValues(const IRI::general_type &a, const IRI::general_type &b);

// The answers of integralConstExpression.
enum IntegralConstAnswer : int {
    ICE_NOT_CONSTANT = 0,
    ICE_CONSTANT = 1,  // the value is stored
    ICE_DEPENDENT = 6, // type- or value-dependent
};
// Types and evaluates an integral constant expression (error 767 when it is none and report is
// set); target is the type the value is converted to, or null.
int integralConstExpression(IRI::Node *node, int64_t *value, bool report, IRI::TypeElem *target);
// The literal tag of a fundamental type's constants, 0 for a type without one.
IRI::NodeTag determineIntConstNodeType(IRI::TypeElem *type);

} // namespace QOR::FEC
