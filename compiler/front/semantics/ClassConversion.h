// The conversion functions a class offers, its own and those inherited from bases it does not
// hide, and the built-in operator candidates offered to an operator's overload resolution.

#pragma once

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/tree/NodeOps.h"

#include <vector>

namespace QOR::FEC {

// The conversion functions of the class in declaration order, then those of each direct base.
std::vector<IRI::SmallObject *> collectClassConversions(IRI::SmallObject *cls);
// 1 when f was appended, 0 when it was dropped or replaced an entry.
int add2table(std::vector<IRI::SmallObject *> &table, IRI::SmallObject *f, IRI::SmallObject *cls);
bool isConvertibleToBool(IRI::TypeElem *t);
bool isAssignOperator(IRI::NodeTag tag);

} // namespace QOR::FEC
