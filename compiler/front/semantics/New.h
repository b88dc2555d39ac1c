// New expressions: the node the parser builds for one, and its typing, which chooses the
// allocation function, the deallocation function called when the initialisation fails, the
// constructor and destructor, and computes the element count of an array new.
//
// The typed node keeps its choices for code generation: the allocation function in the reserve
// word, the constructor in the semantic word, and on its first holder (whose Down is the
// allocation function's argument list, size first) the destructor and deallocation function.

#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/TreeForward.h"

namespace QOR::FEC {

// The new node of tag 63, 64 (or their array forms, which an array type turns them into) over
// the placement arguments and the initialiser, with the allocated type in its semantic word; the
// literal 0 when there is no type or the class cannot be created.
IRI::Node *ProcessNewExpression(IRI::NodeTag tag, IRI::Node *placement, IRI::TypeElem *type,
                                IRI::Node *initialiser);
// Types a new node: answers its pointer type, or null while it depends on template parameters.
// Throws the error-type exception when the expression is abandoned.
IRI::TypeElem *ProcessNewExpression(IRI::Node *node);

// The forms of a new expression; each answers the node.
IRI::Node *OrdinaryNew(IRI::Node *node, IRI::TypeElem *type, IRI::Node *initialiser, bool);
IRI::Node *ClassNew(IRI::Node *node, IRI::TypeElem *type, IRI::Node *placement);
IRI::Node *ArrayNew(IRI::Node *node, IRI::TypeElem *type);

// Makes the size expression and the placement arguments the argument list of the node's first
// holder and answers the allocation function chosen from the chain for them.
IRI::SmallObject *CreateCallToNew(IRI::Node *node, IRI::SmallObject *chain, IRI::Node *size);
// The deallocation function of the chain that matches the allocation function: the usual one
// for a usual allocation function, the one with the same further parameters for a placement
// form; null when there is none. With either missing the chain is answered unchanged.
IRI::SmallObject *SelectDeallocator(IRI::SmallObject *allocation, IRI::SmallObject *chain, bool);
// A parenthesised initialiser of one value becomes that value; of two or more, error 209.
void restructureInit(IRI::Node *&initialiser, IRI::TypeElem *type);

} // namespace QOR::FEC
