// Conversion insertion and the typing of conversion nodes: an accepted conversion becomes a
// TYPE CONV node over the expression, carrying the target type and its Conv record.

#pragma once

#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// Wraps an expression in a conversion to the type; answers the node that stands for it.
IRI::Node *InsertSoftConversion(IRI::Node *node, IRI::TypeElem *type, bool soft);
// Converts E to T as classified by c (move: an lvalue operand may be moved from); the node that
// now stands for E.
IRI::Node *InsertConversionEx(IRI::Node *E, IRI::TypeElem *T, IRI::Conv *c, bool move,
                              bool inPlace);
// Wraps E (of type S) in a conversion node to T and types it; the node.
IRI::Node *InsertConversion(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, IRI::Conv *c,
                            bool inPlace);
// The standard part of a conversion node's conversion; the converted type.
IRI::TypeElem *ResolveTrivialConversion(IRI::Node *n, IRI::TypeElem *S, IRI::TypeElem *T,
                                        IRI::Conv *c, IRI::Node *operand, bool initialise,
                                        bool move);
// Checks and records the conversion function or constructor of a user-defined conversion.
void checkUserConv(IRI::Conv *c, IRI::Node *E, bool noTemporary, bool forceAccess);

// Types a conversion node (an implicit conversion with its record c, a conversion written in the
// source without one, or a named cast) whose operand has type S; the node's type, or null for a
// type-dependent node.
IRI::TypeElem *ResolveTypeConversion(IRI::Node *node, IRI::TypeElem *S, IRI::Conv *c);
// A bit-field operand bound to a reference of type T: error 147 unless T refers to a const,
// non-volatile type, for which c names the temporary's type.
void checkBitfield(IRI::TypeElem *T, IRI::Node *operand, IRI::Conv *c);

} // namespace QOR::FEC
