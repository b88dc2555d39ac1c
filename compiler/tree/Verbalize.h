// Names and types as text: a type chain spelled as a declaration around a declarator, a declared
// object as its qualified name and declaration, template instances and headers, and block scopes.
//
// The notation is C++-like with the qualifiers after what they qualify and the declarator inside
// (a pointer to const int reads "int const *", a pointer to an array of ten int "int (*)[10]").
// Three flags travel through the functions in this order: short form (no class key, no
// "typedef "), name only / no return type, and full scope (qualify through functions and blocks,
// spell a block "?bl" and its number). The object hash spells objects with all three set.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <string>

namespace QOR::IRI {

struct BlockTables;

std::string MakeCharString(const char *text);

// C++-like spelling (on at start): the class key of a struct, the "::" of an object without owner
// and the "extern C " of a C function.
void setCPPLikeVerbalization(bool on);
bool getCPPLikeVerbalization();
// When on, a renamed class is spelled as if it had no name.
void setVerbalizeShowRenamedNames(bool on);
bool getVerbalizeShowRenamedNames();
// The object from whose point of view names are spelled; its enclosing scopes are left out.
SmallObject *GetVerbalizeContext();
SmallObject *SetVerbalizeContext(SmallObject *context); // answers the previous context

std::string getSpecLiteral(MemSpec m);
bool IsVerbalize(SmallObject *scope);

std::string unnamedClassName(SmallObject *cls);
void EnumerateBlocks(BlockTables *scope);
std::string MakeBlockId(SmallObject *block);
std::string MakeTemplateClass(SmallObject *object, bool, bool fullScope);
std::string MakeNestedClass(SmallObject *object, bool shortForm, bool fullScope);
std::string MakeClassType(SmallObject *object, bool shortForm, bool fullScope);
std::string MakeNestedClassGlob(SmallObject *owner, bool shortForm, bool fullScope);

std::string MakeType(const std::string &declarator, TypeElem *type, bool parenthesize,
                     bool shortForm, bool noReturnType, bool fullScope);
std::string MakeType(std::string declarator, TypeElem *type);
// Appends the array layers to the declarator and answers their element type.
TypeElem *MakeArrayType(std::string &declarator, bool parenthesize, TypeElem *type, bool);
std::string MakeFunctionType(std::string declarator, TypeElem *type, bool parenthesize,
                             bool shortForm, bool noReturnType, bool fullScope);
void MakePtrMembType(std::string &declarator, TypeElem *type, bool shortForm, bool fullScope);
std::string MakeSimpleType(std::string declarator, TPCODE code);

std::string VerbalizeType(TypeElem *type, bool shortForm, bool noReturnType, bool fullScope);
// The text stays valid until the next call; it grows with the spelling, however long.
const char *VerbalizeObject(SmallObject *object, bool shortForm, bool nameOnly, bool fullScope);
std::string VerbalizeName(SmallObject *object);
std::string VerbalizeObjectName(SmallObject *object, bool shortForm, bool fullScope);
std::string VerbalizeIncompleteTemplFun(SmallObject *origin, Node *arguments, bool shortForm,
                                        bool fullScope);
std::string verbalizeTemplateSpecialization(SmallObject *object, Node *arguments, bool fullScope);
std::string VerbalizeTemplate(SmallObject *templ);

} // namespace QOR::IRI
