// Casts and conversions: typing of conversion nodes and of the four named casts, and the
// conversions that other typing steps ask for.
//
// A conversion node (kind 62) stands for a cast written in cast or functional notation and for
// every implicit conversion that typing inserts; the named casts are kinds 102 to 105. Each
// named cast applies its own rules first and what they accept as an ordinary conversion goes on
// as a conversion node.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

// The cast verdicts of the named casts' rules.
enum CastVerdict : int { CastRefused = 1, CastConverts = 2, CastHandled = 3 };

Node *MakeCastNode(Node *keyword, TypeChain target, Node *operand);
TypeChain ConversionNodeType(Node *node, TypeChain operand);
int ConstCastCheck(Node *node, TypeChain operand, TypeChain target);
int DynamicCastCheck(Node *node, TypeChain operand, TypeChain target);
int ReinterpretCastCheck(Node *node, TypeChain operand, TypeChain target);
int StaticCastCheck(Node *node, TypeChain operand, TypeChain target);
// The node becomes the list (T = source, &T) for the temporary T, the assignment an
// initialisation typed from the operand type; source stands in no tree. False when the typing
// fails.
bool BindThroughTemporary(Node *node, Node *source, TypeChain operand, Object temporary);
// A reference bound directly to an lvalue of the type: an object of other than class type is
// passed by its address, which replaces the value. False for a reference to a class, whose
// object stands for its address already.
// The initialisation of a reference from an rvalue, or from a value of another type, through a
// temporary of the referred type: the assignment node becomes the list (T = value,
// reference = &T). The type of the binding; no type when the typing fails. The temporary of a
// reference that is not automatic is static: its data definition takes it (none when there is
// none since the last one was taken) to define it before the reference.
TypeChain BindReferenceThroughTemporary(Node *node, TypeChain reference, TypeChain source);
Object TakePendingTemporary();
// The static temporary that the data definition of the reference typed last takes.
void KeepPendingTemporary(Object temporary);
bool AddressForReference(Node *value, TypeChain type, TypeChain reference);
TypeChain FinishConversion(Node *node, TypeChain target, TypeChain operand, int conversion);
void WarnStringLiteralConversion(Node *operand, TypeChain target);
// Inserts a conversion node to the target above the node and types it; the checked form refuses
// a conversion between classes to a base that is not accessible.
Node *ApplyConversion(Node *node, TypeChain target, TypeChain source, bool check);
Node *ApplyCheckedConversion(Node *node, TypeChain target, TypeChain source);
// The class of a class type (the flag set), of a pointer or reference to a class, or of a
// pointer to member; none for any other type.
Object ClassOfType(TypeChain type, bool *isClass);

} // namespace kvfront
