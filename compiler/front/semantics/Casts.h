// The casts: the nodes of const_cast, dynamic_cast, reinterpret_cast and static_cast, and the
// checks whether a cast from S to T is allowed and how it is done. A check answers 1 for a
// refusal, 2 for a conversion (left in the conversion record) and 3 when nothing is converted.
// The explicit-cast flag is set when a C-style or functional cast asks.

#pragma once

#include "compiler/tree/ObjectRelations.h"

#include <cstdint>

namespace QOR::FEC {

// The cast node of kind 1 const_cast, 2 dynamic_cast, 3 reinterpret_cast, 4 static_cast over the
// operand, its semantic word the target type (int when none is given).
IRI::Node *ProcessCast(uint64_t kind, IRI::TypeElem *type, IRI::Node *operand);

int check_const_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T, IRI::Conv *conversion);
int check_dynamic_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T, IRI::Conv *conversion);
int check_static_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T, IRI::Conv *conversion,
                      bool explicitCast);
int check_static_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T, IRI::Conv *conversion);
int check_reinterpret_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T,
                           IRI::Conv *conversion, bool explicitCast);
int check_reinterpret_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T,
                           IRI::Conv *conversion);

} // namespace QOR::FEC
