// Identifier classification: what a name denotes decides the parser token it becomes.
//
// The qualified-name classifier reads a nested-name specifier (N::C::) and the name after it; when
// there is no qualifier the simple-name classifier decides from the name alone, the parse context
// and the token after it. Both record the name being declared in the qualified-name record, and
// where a type name may start a declaration or an expression they let the ambiguity buffer choose.
#pragma once

#include "compiler/kvfront/lexparse/ParserEngine.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// Optional const and volatile tokens, in either order: 0 none, 1 const, 2 volatile, 3 both.
int32_t ParseCVQualifiers();
// The same as the specifier bits of a function's qualifiers (const 0x2000000, volatile
// 0x4000000).
int32_t CVQualifierBits();
// Reads a nested-name specifier (mode 1 from the current scope, 2 after a leading "::") and
// answers the innermost class or namespace, or none with the name current again.
Object ParseQualifier(int mode, bool typesOnly);
// The token of a qualified name, or 0 when the input is no qualified name; scope is one already
// read (after typename), or none.
int32_t QualifiedNameToken(int mode, bool declaring, Object scope);
int32_t SimpleNameToken(int mode, int classKeyPending);
// Checks the access to a used class member at once in an expression, else later.
void CheckUseAccess(Object object, int check);
// A typedef of a class named as a base class becomes the class with its class key.
void BaseClassFromTypedef(TokenValue *specifier);
// The data reference to the object under declaration when the name is its own (int x = x;).
Node *SelfReferenceNode(NameRecord *name);

// The conversion-function-id flag: while set, a class name followed by "(" is no constructor id.
void SetConversionFunctionId(int flag);
// Whether the last name after a class key was classified.
int ElaboratedName();

// Installs the classifiers into the extended lexer.
void InstallNameClassifier();

} // namespace kvfront
