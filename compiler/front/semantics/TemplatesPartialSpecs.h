// The checks of a partial specialisation of a class template that the class head runs when the
// specialisation is declared. The choice of a specialisation for a template-id is
// DetermineSpecialization (TemplatesInstances.h).

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// Reports the parameters of spec that its argument list specs does not use (825), a pack
// expansion that is not the last argument (824) and non-type arguments that involve spec's
// parameters other than as the argument itself (822, 823).
void checkPartialSpec(IRI::TypeElem *specs, IRI::SmallObject *spec);
// Whether every parameter of spec can be deduced from specs; error 826 for one that cannot.
bool checkPartialSpecDeducibility(IRI::TypeElem *specs, IRI::SmallObject *spec);
// For the copy cls of a member partial specialisation in the class instance inst: whether its
// argument list instantiates in inst. A failure has been reported.
bool checkPartialSpecInst(IRI::SmallObject *cls, IRI::SmallObject *inst);

} // namespace QOR::FEC
