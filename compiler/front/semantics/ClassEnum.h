// Classes and enumerations as the grammar actions meet them: class heads and the scope a class
// lives in, base-specifiers, data members and bit-fields, the close of a class body, anonymous
// unions, friend classes, and enumeration heads with their enumerators and underlying types.

#pragma once

#include "compiler/front/semantics/Specifiers.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::FEC {

struct QualIdent;
union TCCODE;

// ---- Class heads and scopes ----

// The class a class key and name stand for. name is the name as written (null when the
// parser's lookup found it: found), definition receives the class-definition node of a head
// that opens a body, scope an explicit scope of the name.
IRI::SmallObject *ClassName(Specs &specs, QualIdent *name, IRI::SmallObject *found,
                            IRI::Node **definition, IRI::SmallObject *scope);
// A new class in the current scope; with a specialisation (the template-id of a partial
// specialisation's head) a partial specialisation of that id's template.
IRI::SmallObject *CreateNewClass(Specs &specs, IRI::XSYM *ident, IRI::SmallObject *prior,
                                 IRI::Node **definition, bool elaboratedOnly,
                                 IRI::TypeElem *specialisation = nullptr);
// A forward class defined now: its scope is opened for the body.
IRI::SmallObject *defineForwardClass(IRI::SmallObject *cls, Specs &specs);
// The class mode a class key gives.
IRI::ClassMode classKeyMode(uint64_t specs);
// The class a class head or elaborated specifier names by a template-id (its type): a partial
// or explicit specialisation of a class template, or null for a use that declares nothing.
IRI::SmallObject *templateIdClassName(Specs &specs, IRI::TypeElem *type, IRI::Node **definition,
                                      bool decl, bool friendDecl);
// A class head naming an instance of a class template under a header: a partial
// specialisation whose arguments name no parameter (the class then made), or an explicit
// specialisation, which the instance becomes (null).
IRI::SmallObject *instanceClassName(Specs &specs, IRI::SmallObject *instance,
                                    IRI::Node **definition);
IRI::BlockTables *ScopeForClassForward();
IRI::SmallObject *newClass(IRI::BlockTables *block, IRI::XSYM *ident, IRI::ClassMode mode);
IRI::SmallObject *NewClassInUpperScope(IRI::XSYM *ident, IRI::ClassMode mode);
// Error 200 when the key does not fit the class (class and struct are interchangeable).
void CheckClassKeys(uint64_t specs, IRI::ClassMode mode, IRI::SmallObject *cls);
IRI::SmallObject *tryClassSelfTypedef(IRI::SmallObject *typedefObject);
// The nearest enclosing object that is not a class; the global scope when none.
IRI::SmallObject *getCScope(IRI::SmallObject *object);
// The specifier bit of a class's key; 0 for no class.
uint64_t classSpecifiers(IRI::SmallObject *cls);
// One base-specifier of the class being defined.
void AddClassScope(IRI::SmallObject *cls, IRI::Access access, uint64_t specs,
                   IRI::SmallObject *base, bool packExpansion);
// After the base clause: enters the base/derived relations and checks repeated bases.
void CheckInheritance(IRI::SmallObject *cls);
// At the closing brace of a class body (CtorsDtors.cpp): the class is laid out, gets its
// implicit special members and is classified.
void ClassPostProcessing(IRI::SmallObject *cls, int mode);
// Once the outermost enclosing class is complete: its nested classes, then its literal flag.
IRI::Node *ClassPostProcessing2(IRI::SmallObject *cls);
void ClassPostProcessing3(IRI::SmallObject *cls);
// The standard-layout and POD flags, and the literal flag, of a class being completed.
void DeterminePOD(IRI::SmallObject *cls);
void determineLiteral(IRI::SmallObject *cls);
// The access written by an access specifier in a class body; and, after a member declaration,
// the access given to the members just declared that carry none yet.
void NewAccess(IRI::Access access);
void SetAccess(IRI::Access access);
IRI::Access accessInForce();
// Error 526 for a type defined inside the type of a new-expression.
void CheckClassInNew();
// Set by the grammar before a class head is looked up: the next token is ";".
extern bool ClassHeadDeclares;
int classesCreated();
// Clears the class heads' state at the start of a compilation.
void resetClassHeads();
// A class head with a base clause opens the class's scope before its body: the head is noted
// with the display level it began at, and its body's brace ends the note. A declaration that
// error recovery abandons takes the scope of every head it discarded off the display, so that
// what follows is not declared in an incomplete class.
void headWithBasesOpened(IRI::SmallObject *cls, int levelBefore);
void headWithBasesClosed(IRI::SmallObject *cls);
void abandonHeadsWithBases();

// ---- Member functions ----

// Declares a member function or conversion function of the class being defined, or a friend
// declaration of another class's member; the member that now stands for the declaration (an
// earlier one it merged into, or f rejected).
IRI::SmallObject *FunctionMemberDeclaration(IRI::SmallObject *f, IRI::Node *templateArguments,
                                            uint64_t mask, TCCODE *code, IRI::TypeElem *type,
                                            IRI::BlockTables *parameters, IRI::Node *exceptions,
                                            uint64_t modifiers, int lexem);
// Gives a non-static member function its block, when it has none, and its "this" parameter:
// a const pointer to the class at the top of the display, with the function's qualifiers.
void FormThis(IRI::SmallObject *f, bool isConst, bool isVolatile);
// Makes slot (a new parameter of the block when null) the "this" parameter of the type.
IRI::SmallObject *FormThisLow(IRI::SmallObject *slot, IRI::BlockTables *block, IRI::TypeElem *type);
// The attributes a declaration's modifier word carries, added to the function's.
void setFunctionAttributes(IRI::SmallObject *f, uint64_t modifiers);
void setFunctionMemberAttributes(IRI::SmallObject *f, uint64_t modifiers);
// The search for the earlier member function f repeats, in block (null: f's class): the member
// f merged into, or f itself as a new or rejected one. With template arguments f specialises an
// instance of a member template.
IRI::SmallObject *FindSameMember(int kind, uint64_t mask, IRI::SmallObject *f,
                                 IRI::BlockTables *block, IRI::Linkage linkage,
                                 bool qualifiedFriend, IRI::Node *templateArguments);

// ---- Friend classes ----

IRI::SmallObject *CheckFriendClass(IRI::SmallObject *cls, IRI::XSYM *name, IRI::ClassMode mode,
                                   IRI::TypeElem *specialisation);
void CheckFriendInFull(IRI::XSYM *name);
// Enters an access entry for a friend (null: a nameless one) into a class's friend block.
IRI::SmallObject *placeIntoFriendBlock(IRI::BlockTables *friendBlock, IRI::SmallObject *function,
                                       IRI::SmallObject *befriending);

// ---- Friend functions and moves between blocks ----

// Records that befriending declared function a friend; with followMoved, a function moved to
// another block has the record made on the object it moved to.
void FormFriendEx(IRI::SmallObject *function, IRI::SmallObject *befriending,
                  IRI::SmallObject *extra, bool followMoved);
// Copies function into target: its parameter block and the template parameter list it owns now
// belong to the copy. The copy is not hashed.
IRI::SmallObject *moveFunctionToBlock(IRI::BlockTables *target, IRI::SmallObject *function);
// Moves a friend into a class's friend block only: the copy's owner is the owner of home (when
// given), its back reference the template arguments it was written with, and an unqualified
// friend's copy is its own origin.
IRI::SmallObject *placeIntoFriendBlockSpecial(IRI::BlockTables *friendBlock, IRI::BlockTables *home,
                                              IRI::SmallObject *function,
                                              IRI::Node *templateArguments,
                                              IRI::SmallObject *befriending, bool qualified);
// The first member owner outwards from scope that is not a class; the global scope when none.
IRI::SmallObject *nearestEnclosingNonclass(IRI::SmallObject *scope);
// The untyped function that owned a declarator's parameter block, other than keep, becomes a
// placeholder.
void KillUnnecessaryFunction(IRI::BlockTables *block, IRI::SmallObject *keep);
// Gives function the default arguments of from's parameters and from's friend records.
void adjustBlockByMoved(IRI::SmallObject *function, IRI::SmallObject *from);

// ---- Enumerations ----

IRI::SmallObject *enumDeclaration(uint64_t specs, IRI::XSYM *name, Specs &declSpecs,
                                  IRI::TypeElem *underlying, bool opaque, IRI::Node *attributes);
void ProcessEnumerator(IRI::SmallObject *enumerator, IRI::Node *init, IRI::SmallObject *enumeration,
                       bool instantiating);
void CompleteEnumerator(long long *previous, IRI::Node *previousExpr, IRI::SmallObject *enumerator,
                        IRI::SmallObject *enumeration, IRI::SmallObject *previousEnumerator);
void determine_enum_size(IRI::SmallObject *enumeration);
void finishEnumParsing(IRI::SmallObject *enumeration);
IRI::TypeElem *chooseEnumConstType(int bits, bool negative, IRI::SmallObject *enumeration);
IRI::TypeElem *chooseEnumConstType(long long *value, IRI::TypeElem *type,
                                   IRI::SmallObject *enumeration);
void setTypeForAllEnumerators(IRI::SmallObject *enumeration, IRI::TypeElem *type);
IRI::SmallObject *tryEnumSelfTypedef(IRI::SmallObject *typedefObject);
long long *getX64Undef();
void InitEnumerations();
// The enumeration being defined.
IRI::SmallObject *currentEnumeration();

} // namespace QOR::FEC
