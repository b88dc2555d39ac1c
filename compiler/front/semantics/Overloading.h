// Overloaded operators: the operator nodes the parser builds with the operator functions visible
// for them, the resolution of an operator with class or enumeration operands into a call of an
// operator function or a built-in operation, the chain of operator ->, the conditional operator
// with class operands, and the lookups of allocation and deallocation functions.

#pragma once

#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// The most operator -> functions one member access is followed through.
constexpr int maxArrowChain = 64;

// Tree builders: the operator node over its operands, with the non-member operator functions
// found by unqualified lookup in its semantic word (a list head's in its reserve word).
IRI::Node *CreateOpBinTree(IRI::Node *op, IRI::Node *left, IRI::Node *right);
IRI::Node *CreateOpUnTree(IRI::Node *op, IRI::Node *operand);
IRI::Node *CreateOpInitList(int32_t tag);
void findOperators(IRI::Node *node, IRI::Node *tree, bool intoSemantic);

// The operator name of a node tag; null for a tag without one.
IRI::XSYM *OperatorName(int tag);
// Whether the last OverloadedOperator met an object of incomplete class type.
bool OverloadedOperatorError();

// The type of the operator expression at node when an operand has class or enumeration type;
// null when it is to be typed as a built-in operator (*builtin set where that is certain).
IRI::TypeElem *OverloadedOperator(int tag, IRI::TypeElem *first, IRI::TypeElem *second,
                                  IRI::Node *node, bool *builtin);
IRI::SmallObject *OverloadedBinaryOrUnaryOperator(int tag, IRI::TypeElem *first,
                                                  IRI::TypeElem *second, IRI::Node *node,
                                                  IRI::TypeElem **builtinType);
IRI::SmallObject *OverloadedAssignOperator(IRI::XSYM *name, IRI::TypeElem *left,
                                           IRI::TypeElem *right, IRI::Node *node, bool *builtin);
IRI::SmallObject *OverloadedCallOperator(IRI::XSYM *name, IRI::TypeElem *object, IRI::Node *call);
IRI::SmallObject *OverloadedSelectOperator(IRI::XSYM *name, IRI::TypeElem *object, IRI::Node *node);
IRI::TypeElem *OverloadedQuestOperator(IRI::Node *node);
// Rewrites an operator node into a call of the chosen function.
IRI::Node *TransformOperatorCall(IRI::Node *node, IRI::SmallObject *function);

// The first function of the name: a member of cls, or without a class one of the global scope.
IRI::SmallObject *FindOperator(IRI::XSYM *name, IRI::SmallObject *cls);
IRI::SmallObject *FindGlobalNew(bool array);
IRI::SmallObject *FindGlobalDelete(bool array);
IRI::SmallObject *FindClassNew(IRI::SmallObject *cls, bool array);
IRI::SmallObject *FindClassDelete(IRI::SmallObject *cls, bool array);

} // namespace QOR::FEC
