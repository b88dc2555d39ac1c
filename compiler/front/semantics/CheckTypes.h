// Operator typing: the integral and default argument promotions and the usual arithmetic
// conversions, which decide the types in which arithmetic is done on the target.

#pragma once

#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// The promoted type of T; unless noInsert, a conversion to it is put on node when it differs.
IRI::TypeElem *IntegralPromotion(IRI::Btype T, IRI::Node *node, bool noInsert);
// The promotion of an argument matched by an ellipsis.
IRI::TypeElem *Promotion(IRI::Btype T, IRI::Node *node, bool noInsert);
// The common type of two arithmetic operands; node is not used.
IRI::TypeElem *TypeArithmConversion(IRI::Node *node, IRI::Btype A, IRI::Btype B);
IRI::TypeElem *getComplexOver(IRI::TypeElem *T);
IRI::TypeElem *getComplexUnder(IRI::TypeElem *T);

} // namespace QOR::FEC
