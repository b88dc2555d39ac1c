// Operator type checking: the type of one operator node whose operands are typed, with the
// conversions its operands get inserted into the tree as conversion nodes, its value code, its
// lvalue flag and, for pointer arithmetic, its scale.
//
// Some operators are rewritten into simpler trees on the way: p += n becomes p = p + n, a
// compound assignment to a narrow operand becomes a = (T)(a op b), ++ of a pointer becomes += 1,
// &*p collapses and an lvalue ?: becomes *(c ? &a : &b). A left operand that such a rewrite
// names twice is first made addressable once, through a temporary holding its address.
// Every refusal reports one message and answers no type.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

// The operator node's type from its operand types (the right one typed here when not given).
TypeChain CheckExprTypes(Node *node, TypeChain left, TypeChain right);
// The rvalue type of an operand: references read through dereference nodes, top-level const and
// volatile dropped, an unsigned narrow bit-field read as int.
TypeChain PopUpRValue(Node *operand, TypeChain type);
// The usual arithmetic conversions of the node's two operands (of the two operands after the
// cell when the node is an operand cell).
TypeChain UsualArithConversions(Node *node, TypeChain left, TypeChain right);
TypeChain PromoteIntegral(Node *operand, TypeChain type);
TypeChain CompositePointerType(Node *node, TypeChain left, TypeChain right);
// Replaces the operand by operand != 0; the comparison's type.
TypeChain CompareWithZero(TypeChain type, Node *operand);
// Makes the node's left operand addressable once; the left type without references.
TypeChain StabiliseLvalue(Node *node, TypeChain type, Node *left);
// A second tree for the object that a stabilised left operand denotes.
Node *CopyLvalueRef(Node *left);
TypeChain CheckConditionalExpr(Node *node, TypeChain condition);

// Tree surgery shared by the typing modules: the replacement takes the node's place among its
// siblings or in its operand cell; a node inserted above another takes its position.
void ReplaceNode(Node *node, Node *replacement);
Node *InsertAbove(Node *node, int32_t kind);
// A type's rvalue form: top-level const and volatile skipped (no copy).
TypeChain BareType(TypeChain type);
// The type behind one top-level reference, const and volatile skipped (no copy).
TypeChain ReferredType(TypeChain type);
bool IsNullPointerConstant(Node *operand);
bool IsBitFieldSelection(const Node *operand);

} // namespace kvfront
