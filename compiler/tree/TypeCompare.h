// Type comparison where shared elements are not enough: arrays of unknown bound against
// pointers, variable-length arrays, classes reached through different class objects, function
// types that differ only in linkage or default arguments, and rebuilt chains. The comparisons
// walk both chains in step and allocate nothing.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {

// 1 equal, 0 different.
int EQTypesTTT(TypeElem *a, TypeElem *b);
// 0 the same parameter lists, 2 different; the explicit form ignores const and volatile.
int CompareExplicitParameterTypesTTT(Btype f, Btype g);
int CompareParameterTypesTTT(Btype f, Btype g);
// Parameters and return types; linkage, modifiers, ref-qualifier, default arguments and
// exception list are not compared.
bool CompareFunctionsTTT(Btype f, Btype g);
bool CompareFunTypesTTT(Btype f, Btype g);
// 1 when two function declarations match.
int CompareFunWordsTTT(SmallObject *f, SmallObject *g, int explicitParameters, int wholeTypes);
// f of a derived class against g of a base: 1 f overrides g, 0 it does not, -1 it matches g's
// signature with a return type that is not acceptable.
int vFunCompareTTT(SmallObject *f, SmallObject *g);

} // namespace QOR::IRI
