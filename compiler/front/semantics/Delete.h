// Delete expressions: the typing of the four forms, which checks the operand, chooses the
// destructor and the deallocation function and records them in the node for code generation
// (the destructor in the semantic word, the deallocation function in the reserve word).

#pragma once

#include "compiler/tree/TreeForward.h"

namespace QOR::FEC {

// Types a delete node of tag 65 to 68: answers void, or null during the parse and while the
// operand depends on template parameters.
IRI::TypeElem *CommonProcessDelete(IRI::Node *node);
// The scalar forms (tags 65 and 66) and the array forms (67 and 68) over the operand's type.
void ProcessDelete(IRI::Node *node, IRI::TypeElem *operandType);
void ProcessDeleteArray(IRI::Node *node, IRI::TypeElem *operandType);

} // namespace QOR::FEC
