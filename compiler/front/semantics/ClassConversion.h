// The conversion functions a class offers, its own and those inherited from bases it does not
// hide, and the built-in operator candidates offered to an operator's overload resolution.

#pragma once

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

// The class's table (get_class_conversions) is declared with the scopes' neighbours, which use
// it too. add2table answers 1 when f was appended, 0 when it was dropped or replaced an entry.
int add2table(IRI::SmallObject ***table, int *room, int *count, IRI::SmallObject *f,
              IRI::SmallObject *cls);
// Offers the built-in candidates of operator op for its operand types (t2 null for a unary
// operator) to bm; 0 when it declines, for an assignment to a class object.
int FindConversionForOper(IRI::TypeElem *t1, IRI::TypeElem *t2, IRI::Node *op, Bestmatcher *bm);
// The function type of the built-in operator op for the operand types, or null.
IRI::TypeElem *check_default(IRI::Node *op, IRI::TypeElem *t1, IRI::TypeElem *t2, IRI::Node *e1,
                             IRI::Node *e2);
bool isConvertibleToBool(IRI::TypeElem *t);
bool isAssignOperator(IRI::NodeTag tag);

} // namespace QOR::FEC
