// Member selection: the classification of the member name after . and -> while parsing, the
// assembly of the selector node, and the typing of a member access (data members, static
// members, enumerators, member and conversion functions, destructors and pseudo-destructors,
// members of anonymous unions and qualified members).
//
// A selector node (DIR-PTR . or INDR-PTR->) holds three operand cells: the object expression,
// the qualifying class node or an empty cell, and the member node.

#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// Where the token layer holds the left operand of the member access being parsed.
void setSelectionLeftOperand(IRI::Node **slot);
// The grammar token of the member name that follows . (arrow false) or ->; the left operand is
// the one the token layer holds, which it takes and clears.
int MemberSelectorNew(bool arrow);
// For a member access through -> whose left operand (already the selector's object) has the
// class type: the class the chain of operator -> functions leads to, the chain resolved into the
// selector's object; null when it leads to no class.
IRI::SmallObject *ArrowChainClass(IRI::Node *left, IRI::TypeElem *type);
// The selector with the member attached after the object expression.
IRI::Node *MakeMemberSelectorNew(IRI::Node *selector, IRI::Node *member);
// Splits a qualified name into its qualifier (answered, null when none) and its last component
// (into *slot).
IRI::Node *SplitQual(IRI::Node **slot);
// The object whose presence in a member node's semantic word marks a pseudo-destructor.
IRI::SmallObject *getPseudoDtor();
// The class of the left operand of a selector with the tag; *flags gets 2 for const and 1 for
// volatile. Abandons the expression when there is none.
IRI::SmallObject *GetClassFromLeftType(short tag, IRI::TypeElem *type, int *flags, IRI::Node *node);
// The type of a member access; null when it has none yet.
IRI::TypeElem *ProcessSelector(IRI::Node *selector, IRI::TypeElem *objectType);

} // namespace QOR::FEC
