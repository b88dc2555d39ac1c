// Tree typing: the type, value code and lvalue flag of every node of an expression, bottom-up,
// and the walk over a function body that types every expression and condition in it.
//
// Tree_Type is the one entry through which every semantic routine learns an expression's type;
// the chain it returns belongs to the caller. Operator overloading has the first chance at every
// operator node, and the operator checker decides otherwise.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

TypeChain Tree_Type(Node *node);
TypeChain OperatorOperandsType(Node *node);
TypeChain OperatorNodeType(Node *node, TypeChain left, TypeChain right);
TypeChain CommaListType(Node *node);
TypeChain DatumType(Node *node);
// The node (a typeid) becomes the address of the type-information object, an lvalue; its type is
// reference to const of the object's type.
TypeChain TypeInfoReference(Node *node, Object info);
// A tree built with its value codes already in place (the run-time trees of typeid and
// dynamic_cast, whose temporaries and word offsets would not type again as written): typing it
// once more answers a copy of the type it was given and leaves the tree as it stands.
void MarkTypedTree(Node *node, TypeChain type);
// The function of an overloaded set that the context type asks for, or none.
Object SelectFunctionByContext(Object set, TypeChain context, Node *node);
Object FindFunctionOfType(Object chain, Object function, Node *node);
// The instance of a function template whose type is the function's, its arguments deduced from
// the function's parameter types; none for any other object or when they do not deduce. The
// template layer supplies it.
extern Object (*FunctionTemplateOfType)(Object tmpl, Object function);
// Called with each object that an expression names once it is typed, and with each function
// marked used: a member function of a class instance gets its body when it is named (called, its
// address taken, or used for an object's construction, copy or destruction). The template layer
// supplies it.
extern void (*FunctionNamed)(Object object);

// The type an expression naming an overloaded function set is expected to have: none, a type
// chain, or the call marker (the name is being called). Setters save and restore it around the
// typing of one operand.
extern TypeChain FunctionAddressContext;
TypeChain CallMarker();

// Conditions: a parsed condition gets its conversion to bool; the check types and folds it (0
// when acceptable, 1 otherwise).
Node *MakeCondition(Node *tree);
int CheckCondition(const char *statement, Node *condition);
void TypeStatements(Node *list);
// A conversion node to the type above the node, in the node's place.
Node *InsertConvNode(Node *node, TypeChain type);

} // namespace kvfront
