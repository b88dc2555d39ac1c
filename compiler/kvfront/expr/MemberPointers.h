// Pointers to members: the typing of &C::m, of .* and ->* (a call through a pointer to member
// function becomes an ordinary call), of their conversions from a base class to a derived one
// and of their comparisons, installed as the member-pointer steps of expression typing
// (TypingSteps.h); and the data of their constants.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

TypeChain MemberPointerOperatorType(Node *node, TypeChain left, TypeChain right);
TypeChain MemberPointerComparison(Node *node, TypeChain left, TypeChain right);
// A conversion node to a pointer-to-member type, or a conditional whose operands are pointers to
// members.
TypeChain MemberPointerConversion(Node *node, TypeChain target, TypeChain source);
TypeChain MemberPointerConditional(Node *node, TypeChain second, TypeChain third);
// &C::m for the & node and its qualified name; a constant that it became (mode 1) answers its
// type again.
TypeChain MemberAddressType(Node *node, Node *qualified);

// The chain of pointer to member of the class, of the member type.
TypeChain MemberPointerTypeOf(Object cls, TypeChain member);
// The data of a constant pointer to the member as one of the class (a data label, its words),
// and of the null pointer of the type; the label.
const char *EmitMemberPointerConstant(Object cls, Object member);
const char *EmitNullMemberPointer(TypeChain type);
// The words of the constant that &C::m or a null pointer became, written again at the current
// place of the data of a static object (the line buffer); false when the node is no such
// constant.
bool PutMemberPointerWords(const Node *constant);
// A run starts with no constant written: the labels of an earlier run's are gone with its pools.
void ForgetMemberPointerConstants();

} // namespace kvfront
