// Operator functions: the names read after the keyword "operator", the checks of every
// declaration of an operator function against what its operator allows, and the resolution of
// operators on class operands into calls of operator functions.
#pragma once

#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The name record ("operator " and the symbol) of the operator read last.
extern NameRecord *ParsedOperatorName;

// Reads an operator symbol at the current token into ParsedOperatorName: 1, or 0 when none
// starts there (nothing is read).
int ParseOperatorName();

// After "operator" (the qualifier q, or none): the token for the parser, with its value.
int32_t OperatorFunctionNameToken(Object q, TokenValue *value);

// The type after a leading reference and top-level const and volatile; none for none.
TypeChain StripReferenceAndCV(TypeChain type);

// The operand-type table of an operator call's resolution: while it is set (operator mode) the
// resolution takes its argument types from it, a class operand as a reference to its class; in
// a quiet resolution, which the built-in rules follow when it fails, no-match messages are left
// out. Entry n (0 or 1) of the table.
void InstallOperandTypes(TypeChain left, TypeChain right);
void ClearOperandTypes();
bool InOperatorMode();
bool QuietOperatorResolution();
TypeChain GetGlobType(int32_t n);

// The first global function of the name with that many parameters whose first one is, through
// references and const and volatile, the class; none.
Object FindGlobalOperator(NameRecord *name, int32_t count, Object cls);

// The operator node becomes a call of the function: a member function is called for the left
// operand with the right one as its argument, a non-member with both operands as arguments.
void RewriteAsOperatorCall(Object function, Node *node);
// Types the call an operator node became, with the operand types installed for its resolution
// (those of an outer resolution are kept aside meanwhile); none when it fails.
TypeChain TypeOperatorCall(Node *call, TypeChain left, TypeChain right, bool quiet);

// A conversion node (its target and source types) made a call of the conversion function or
// the converting constructor that converts the source; none when nothing converts it.
TypeChain OverloadConversion(TypeChain target, TypeChain source, Node *node);

// Installs the operator-name reader of the extended lexer.
void InstallOperatorNames();

} // namespace kvfront
