// kvfront's templates: parameter lists, template-ids, instances made by copying, and the
// deduction of a function template's arguments from a call.
//
// A template keeps its declaration as written, with its parameters as objects of their own: a
// type parameter is a typedef (kind 11) whose type cell holds the bound type (none while it
// stands for itself) and whose cell 6 holds its default; a constant parameter is a named constant
// (kind 2) whose value cell holds the bound integer record; a pointer or function parameter is a
// const variable (kind 1). An instance is a new class or function whose members and body are
// copies in which every template-side object is translated through the instance's MATCHES table.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// Cells the template layer keeps in the records of its parameters and instances.
// A type parameter (kind 11): its default type, and whether it was given explicitly.
constexpr int TypeParamDefaultCell = 6, TypeParamExplicitCell = 10;
// A constant parameter (kind 2): its default value tree, whether it was given explicitly.
constexpr int ConstParamDefaultCell = 8, ConstParamExplicitCell = 9;
// A pointer or function parameter (kind 1): its default tree and its bound argument tree.
constexpr int VarParamDefaultCell = 9, VarParamBoundCell = 10;
// The instantiation record (kind 26): parameter count, arguments, template, MATCHES table, and
// for a function instance how many instances' bodies led to it.
constexpr int InstanceCountCell = 5, InstanceMatchesCell = 8, InstanceDepthCell = 9;
constexpr int MaxMatches = 512;
// Instances that need instances stop at this depth.
constexpr size_t MaxInstantiationDepth = 64;

// Sets the lexer's template services and the completion hook of class instances, and forgets
// the state of an earlier run.
void InstallTemplates();

// Queries.
bool IsTemplate(Object o);
bool IsTemplateParameter(Object o);
int32_t GetTemplateParameters(Object tmpl);
Object GetTemplateParameter(Object tmpl, int32_t n);
// The block that holds the template (and its instances).
Block TemplateHome(Object tmpl);

// Bindings: each parameter of the template takes the argument of its position (a type node of
// kind 83 or an integer literal), or goes back to standing for itself.
void BindTemplateParams(Object tmpl, Node *arguments);
void UnbindTemplateParams(Object tmpl);
// The current bindings of the template as an argument list; none when one is missing.
Node *BoundArguments(Object tmpl);

// A parameter of an out-of-class member definition's header stands for the parameter of the
// class template in the same position; Aliased gives what it stands for (itself when nothing).
void AliasTemplateParameter(Object parameter, Object standsFor);
Object Aliased(Object parameter);

// The names made for dependent template-ids and qualified names are the template's own: an
// instance copies none of them.
void NoteDependentAlias(Object alias);
bool IsDependentAlias(Object o);

// Whether the object stands for a function template-id with dependent arguments: the template and
// the arguments as written.
bool DependentFunctionId(Object alias, Object *tmpl, Node **arguments);

// Reads the names after T:: (T a type parameter or a dependent template-id) and names a typedef
// of their chain (code 63), or a constant whose value tree they are, as the next token.
void ReadDependentName(Object qualifier);
// What a dependent qualified name denotes for the current bindings: the type (class, typedef or
// enumeration), or the member object; none after an error.
TypeChain ResolveDependentType(Node *tree);
Object ResolveDependentObject(Node *tree);

// Names and texts.
const char *InstanceName(Object tmpl, Node *arguments);
// The "**** " line of a template-id type made into its instance's class.
void PrintTemplateIdLine(TypeChain id);
// The template-id of a class instance (its template and arguments), its line printed.
TypeChain InstanceTemplateId(Object instance);
const char *TemplateText(Object tmpl);

// Instances. An explicitly specialised class instance is never made from its template.
void NoteExplicitSpecialization(Object instance);
Object NewClassInstance(Object tmpl, const char *name, Node *arguments);
void InstantiateClass(Object instance);
// The function instance of the template for the current bindings; whether it was made now.
Object InstantiateFunction(Object tmpl, bool *created);
// Gives the function instance, or a member function of a class instance, its body, once.
void InstantiateFunctionBody(Object instance);
// The same for the function that an expression names (itself or its companion).
void NamedFunction(Object object);
TypeChain SubstituteType(TypeChain chain);
// A copy of an expression of a template with its parameters' bindings and dependent names put in.
Node *InstantiatedTree(Node *tree);
// The default of the template's n-th parameter for the arguments given before it, or none.
Node *DefaultArgument(Object tmpl, int32_t n, Node *arguments);
void AddMatch(Object instance, Object from, Object to);
Object FindMatch(Object instance, Object from);

// A definition made from a template joins the program: at its end in the second pass, else
// once the parse is over (FlushInstanceDefinitions, before the second pass).
void AddProgramDefinition(Node *definition);
void FlushInstanceDefinitions();
// Defines the static data members of class instances made before their template's definition of
// them, once the parse is over and before the symbol records are written.
void DefineInstanceStatics();

// Called with each function instance defined from its template; the driver writes its symbol
// record when the symbol table is already out.
extern void (*InstanceDefined)(Object function);

// Deduction of the template's parameters from the argument types of a call: 1 success, 0 not.
int32_t Deduction(Object tmpl, TypeChain *arguments, int32_t count);
int32_t CompareQualified(TypeChain parameter, TypeChain argument);
// The type of a constant argument's expression (none for a dependent qualified name), and the
// n-th actual of a template-id chain (none for a bad n).
TypeChain MakeExprType(Node *tree);
TypeChain getTmplArgType(int32_t n, TypeChain id);
// The instance of a function template whose type is the function's (its address taken for a
// pointer of that type), with its body; none when the arguments do not deduce or the types differ.
Object InstanceOfType(Object tmpl, Object function);

} // namespace kvfront
