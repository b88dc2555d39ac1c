// The two tree rewrites that bring in compiler temporaries: a subexpression evaluated once into a
// temporary, and a temporary declared for the statement that holds a node.
#pragma once

#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

// Rewrites the expression so that the subexpression (one of its operands, at any depth) is
// computed once into a temporary of the type before the expression reads it: the expression
// becomes the list (__tmp = subexpression, expression).
void EvaluateOnce(Node *subexpression, TypeChain type, Node *expression);
// A temporary of the type (kind 1 in the current function, any other in the scope one out) with
// its declaration node: in the first pass among the support declarations, later in front of the
// statement that holds the node (once it is placed, for a tree that no statement holds yet), with a
// destructor registration around that statement when the type's class has a destructor (a return
// statement holds its first registration and releases it itself; an operand of an if, a switch or a
// loop gets one registration that waits in front of the statement for its generator, which releases
// the operand's temporaries once its value is taken).
Object DeclareTemporary(int32_t kind, Node *node, TypeChain type);
// A tree typed before a statement held it (the initialiser of a static object) has been placed
// as the statement: the temporaries made for it are declared for that statement.
void PlaceWaitingTemporaries(Node *statement);
// The waiting temporary is declared by its caller instead; false when it is not waiting.
bool TakeWaitingTemporary(Object temporary);
// The registered class temporary that the statement holding the node builds is bound to an
// automatic reference: it lives to the end of its block, which destroys it with its objects,
// instead of being released after the statement. True when the statement registers other
// temporaries: their release unwinds the chain past everything the statement linked, so the kept
// one must be built unregistered and linked after that release (RegisterAfterStatement).
bool KeepTemporaryForBlock(Object temporary, Node *node);
// The registration, a typed expression, placed after the releases that follow the statement that
// holds the node.
void RegisterAfterStatement(Node *node, Node *registration);
// Whether the temporary lives to the end of its block.
bool LivesWithBlock(Object temporary);
// A run starts with no temporaries waiting.
void ForgetWaitingTemporaries();
// The statement of a statement list that holds the node; none for a tree outside any list (the
// initialiser of a static object before its code is placed).
Node *ContainingStatement(Node *node);

} // namespace kvfront
