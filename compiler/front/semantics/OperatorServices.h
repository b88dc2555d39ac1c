// What the operator typing and member selection use of their neighbours: the services of the
// expression typing, conversion insertion and braced initialisation they call. Their numbered
// messages are rows of DiagnosticCodes.def.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// ---- Expression typing ----
// Marks a data reference to a constexpr object as a use of its value.
void constexprToRvalue(IRI::Node *e);
// Reports an overloaded function set at e that matches no function (of the target type).
void OverloadedSetError(IRI::Node *e, IRI::TypeElem *target);
// Marks a call processed when its callee, object expression and arguments are.
void setProcForCall(IRI::Node *call);
// The function type against which an overloaded function set met while typing is resolved.
extern IRI::TypeElem *FAddrContext;

// ---- Conversion insertion ----
// The conversion of E (of type S) to T as classified by c (may be null).
IRI::Node *InsertConversion(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, IRI::Conv *c,
                            bool inPlace);
IRI::Node *InsertConversion0(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, bool checkBases,
                             IRI::Conv *c, bool inPlace);
IRI::Node *InsertConversionEx(IRI::Node *E, IRI::TypeElem *T, IRI::Conv *c, bool move,
                              bool inPlace);
// The standard part of the conversion at node n from S to T.
IRI::TypeElem *ResolveTrivialConversion(IRI::Node *n, IRI::TypeElem *S, IRI::TypeElem *T,
                                        IRI::Conv *c, IRI::Node *operand, bool initialise,
                                        bool move);

// ---- Braced initialisers ----
// Types a braced initialiser of a scalar target; the node that stands for it.
IRI::Node *scalarBracedProcessing(IRI::TypeElem *target, IRI::Node *list);

} // namespace QOR::FEC
