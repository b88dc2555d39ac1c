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

// Types one built-in operator node for its operand types. In trial mode (trial true) it reports
// nothing, leaves the tree alone, answers null when the operator does not accept the operands
// and puts the built-in candidate's function type into *sig.
IRI::TypeElem *Check_Types(IRI::Node *node, IRI::TypeElem *t1, IRI::TypeElem *t2, IRI::Node *op1,
                           IRI::Node *op2, bool trial, IRI::TypeElem **sig);
// The same for a conditional operator; t1 and t2 hold the second and third operand types.
IRI::TypeElem *ProcessQuest(IRI::Node *node, IRI::TypeElem *condType, IRI::TypeElem **t1,
                            IRI::TypeElem **t2, IRI::Node *e1, IRI::Node *e2, bool trial,
                            IRI::TypeElem **sig, bool *flag);

} // namespace QOR::FEC
