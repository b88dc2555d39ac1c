// What the declarator types and the tree builders ask of the declarations and classes, the
// qualified-name context and the conversions, which are built later: entering an anonymous
// union's members, friends, queued access checks, captures, object initialisation and the checks
// of the constructors and destructors a throw or a handler calls.
#pragma once

#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::IRI {
struct Conv;
}

namespace QOR::FEC {

// Declarations and classes.
// Enters the members of an anonymous union into the enclosing scope; a node to link, or null.
IRI::Node *NewAnonymousUnion(IRI::SmallObject *object);
// Declares a friend class or type of the class being defined (mode 3 for a friend class).
void CheckFriend(IRI::SmallObject *cls, IRI::XSYM *name, int32_t mode, IRI::TypeElem *type);
// Runs and frees the access checks queued for a class (or for none).
void free_nested_access_list(IRI::SmallObject *cls);
// Captures a variable for an unevaluated use inside a lambda; the capture's type, or null.
IRI::TypeElem *addCaptureUneval(IRI::SmallObject *var, IRI::Node *at, int a, int b);
// Captures a variable (or, when var is null, the object that thisNode names) in the innermost
// lambda's closure class; the closure member that holds it, or null when none is needed.
IRI::SmallObject *addCapture(IRI::SmallObject *var, IRI::Node *thisNode, int mode, bool explicitly,
                             int a, int b);
// Processes an object's initialiser (kind 0 "=", 1 parenthesised, 2 braced); the node to append
// to the declaration, or null.
IRI::Node *ObjectInitialization(IRI::SmallObject *object, uint64_t specifiers, IRI::Node *init,
                                int32_t kind);
// Makes a variable or data member a named constant of the integral value written as decimal text
// (signed, or unsigned for unsigned types), keeping its storage (an extern becomes a
// definition), type, use, offset and owner; a variable keeps its linkage, a member its access.
void ReconstructVariable(IRI::SmallObject *v, const char *text);
// A variable or static data member of const, non-volatile integral type whose placed
// initialiser (on its DATUM node) is an integer constant becomes a named constant of that value.
void makeNamedConstant(IRI::SmallObject *v, IRI::Node *datum);
// The initialiser engine's placement of a declared object's initialisation (its DATUM node),
// called by the second pass.
void Data_Manufacture(IRI::Node *datum, IRI::Node *function, IRI::Node *extra);
// Declares a data member of the class being defined; the member, or null when rejected.
IRI::SmallObject *MemberDeclaration(IRI::SmallObject *object, bool isStatic, IRI::TypeElem *type,
                                    IRI::Node *init, int32_t initKind, bool autoType,
                                    bool property);
// Checks (defined if implicit, not deleted, accessible) and marks used the destructor that will be
// called for a class; the destructor, or null when the class has none.
IRI::SmallObject *checkDtor(IRI::SmallObject *cls, IRI::Node *at);

// Braced lists: an AGGREGATE node whose right chain holds one cell per element, the element
// below the cell.
// The number of elements of a braced list; 1 for a plain expression.
int HowManyInits(IRI::Node *init);
// The type of the innermost first element of a braced list around a scalar, stored in innermost;
// the target without references for an empty list; null for a node that is no braced list.
IRI::TypeElem *getScalarBracedType(IRI::TypeElem *target, IRI::Node *list, IRI::Node **innermost);
// Whether a type is a specialisation of std::initializer_list.
bool isInitListSpec(IRI::TypeElem *type);
// The class template std::initializer_list when the unit declares one, else null.
IRI::SmallObject *getInitListClass();
// Whether a class (or class template) is std::initializer_list or an instance of it.
bool isInitializerListProper(IRI::SmallObject *cls);
// A braced list cannot initialise a std::initializer_list object (no list constructor exists):
// for such a type reports 846 at the node and answers true.
bool refuseInitListObject(IRI::TypeElem *type, IRI::Node *where);

// The attributes a declaration's entity may carry, as the mask of lookAttributes: objects and
// data members allow alignas, functions noreturn and carries_dependency, parameters
// carries_dependency, everything else none.
constexpr uint64_t kAllowAlignas = 1, kAllowNoReturn = 2, kAllowCarriesDependency = 4;
// Applies a declaration's attribute list (null for none) to the declared entity (null for
// none): an allowed attribute marks it, any other standard one is an error (887 for alignas,
// 891 naming the attribute); unknown attributes are ignored.
void lookAttributes(IRI::Node *attributes, IRI::SmallObject *object, uint64_t allowed);
// A redeclaration of a function may not add [[noreturn]] or [[carries_dependency]] to the
// earlier declaration: 893 for each attribute the new one f has and the earlier e lacks.
void checkFirstDeclarationAttributes(IRI::SmallObject *f, IRI::SmallObject *e);
// A placeholder object (kind 17) for a name that lookup did not find.
IRI::SmallObject *NewUndefName(int mode, IRI::XSYM *name);
// Declares a function implicitly for a C call of an undeclared name.
IRI::SmallObject *CreateUnknownFunction(IRI::XSYM *name);
// The access check of a member reached through an object of the naming class.
int CheckAccessRightsForObject(IRI::SmallObject *member, IRI::Node *at, IRI::SmallObject *naming,
                               IRI::SmallObject *object);

// The complete initialisation list of the constructor being defined, in construction order: the
// user's mem-initializers matched to the virtual bases, direct bases and data members they name,
// every other one initialised by default; a delegating constructor's one entry.
IRI::Node *MakeCtorInitList(IRI::Node *initializers);
// Types the entries of the list attached to the definition of f (a constructor, a destructor or
// an assignment operator): chooses the constructors and assignments the entries call and converts
// the initialisers of scalar members.
void ProcessCtorInitializers(IRI::Node *list, IRI::SmallObject *f);
// Attaches a parsed member-function body (and constructor initialisers) to the current function:
// with attach 0 the body (carrying the list), with attach 1 the function's definition, which
// receives both; null when the function is in a template or has no definition.
IRI::Node *MakeMemberBody(int attach, IRI::Node *initList, IRI::Node *body);

// Checks a return statement against the function it lies in (no value from a constructor or
// destructor); the node that stands for it.
IRI::Node *ProcessReturn(IRI::Node *statement);
// The missing-return check of the current function at the end of its body check: noWarning when
// its last statement path ends in a return, relaxed when it holds a return at all.
void CheckNoReturn(IRI::Node *position, bool noWarning, int relaxed);

// The qualified-name context: enters the scopes enclosing a class defined outside its owner.
IRI::SmallObject *MakeClassContext(IRI::SmallObject *cls, bool report, bool keep, bool *entered);

// Conversions: the copy or move constructor that copies an object of a class, checked.
IRI::SmallObject *check_copy_ctor_invocation(IRI::SmallObject *cls, IRI::TypeElem *type,
                                             IRI::Node *from, IRI::Node *at, bool movable);
// Non-zero when base is accessible as a base of derived from the current point.
int check_class_accessible(IRI::SmallObject *derived, IRI::SmallObject *base);
// Error 829 when the function is deleted.
void checkDeleted(IRI::SmallObject *function, IRI::Node *at);
// True for an aggregate type (an array or an aggregate class).
bool isAggregate(IRI::TypeElem *type);
// Types a braced initialiser of a scalar and answers the node that stands for it.
IRI::Node *scalarBracedProcessing(IRI::TypeElem *target, IRI::Node *list);
// The initializer-list constructor conversion of a braced list; null when none is made.
IRI::Node *resolveInitListConv(IRI::TypeElem *target, IRI::Conv *c, IRI::Node *list, IRI::Node *at,
                               IRI::SmallObject *ctor);

} // namespace QOR::FEC
