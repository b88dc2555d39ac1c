// The cast checks: whether a static or reinterpret cast from S to T is allowed and how it is
// done. The answer is 1 for a refusal; the conversion record says how the cast is carried out.

#pragma once

#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

int check_static_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T, IRI::Conv *conversion,
                      bool explicitCast);
int check_reinterpret_cast(IRI::Node *node, IRI::TypeElem *S, IRI::TypeElem *T,
                           IRI::Conv *conversion, bool explicitCast);

} // namespace QOR::FEC
