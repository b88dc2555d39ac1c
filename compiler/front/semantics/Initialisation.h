// The initialisation of declared entities: the initialiser engine's entry points (declared
// objects, aggregate elements, constant evaluation of aggregates, compound literals), string
// initialisers, default arguments, static_assert and the constexpr mark, and the braced-list
// services (narrowing, braced scalars, raw typing of braced lists).

#pragma once

#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::FEC {

class CalculateTree;

// ---- Declared entities ----

// The initialiser of a member declared in a class body (kind as for ObjectInitialization): an
// in-class initialiser of a static member is placed at once, and an integral constant makes the
// member a named constant; a function's initialiser is its pure specifier.
void MemberInitialization(IRI::SmallObject *member, uint64_t specifiers, IRI::Node *init,
                          int32_t kind);
// The pure specifier "= 0" of a member function.
void FunctionInitialization(IRI::SmallObject *function, IRI::Node *init, uint64_t specifiers);
// Where a function's body is: the position of its body node when it is defined, else null.
FTB::SourcePos *getFunBodyCoordinates(IRI::SmallObject *function);
// The type of an auto variable or static member deduced from its initialiser, which it takes;
// the declared type while that cannot be decided yet; null after an error.
IRI::TypeElem *objectAutoDeduction(IRI::SmallObject *variable, IRI::Node *init);

// ---- The initialiser engine ----

// Places the initialisation of a declared object (DATUM) or a temporary (TEMPORARY INIT): 1 when
// done, 0 after an error.
int dataManufacture(IRI::Node *declNode, IRI::Node *contextNode, IRI::SmallObject *contextObject);
// Initialises an aggregate or class element of a larger construct; with a Conv in trial mode the
// Conv's preset rank receives the worst rank met.
bool generalAggregateInitialization(IRI::TypeElem *type, IRI::SmallObject *object, IRI::Node *init,
                                    bool trialMode, bool directInit, IRI::Node *contextNode,
                                    bool noDestructorCheck, IRI::Conv *conv);
// A class aggregate copy-initialised from a braced list (an argument, a returned value) takes the
// fully bracketed list, whose cells of the members left out hold the default constructors that
// build them; after an error (reported) the list stays as it was.
void bracketAggregateList(IRI::TypeElem *type, IRI::Node *list);
// Constant evaluation of an aggregate: 8 when the value was built, else the value kind that made
// it non-constant (0 when it failed otherwise).
int calculateAggregate(IRI::TypeElem *type, IRI::Node *init, IRI::general_type *value,
                       CalculateTree *evaluator);
// Function, class, array and pointer-to-member types.
bool this_is_complex_type(IRI::TypeElem *type);
// 1 when nothing is to be reported for an uninitialised constant, else error 78 and 0.
bool checkConstNotInit(IRI::SmallObject *object, IRI::TypeElem *type, IRI::Node *node);

// ---- Temporaries of constexpr references ----

// Gives a constexpr reference's initialiser (a conversion node) the temporary its value lives in:
// the bound expression becomes a comma expression that defines the temporary and names it.
// Answers the initialiser to use.
IRI::Node *insertRefTemporary(IRI::Node *init, IRI::SmallObject *reference, bool isConstexpr);
// Starts the running number of the temporaries again (a new compilation).
void resetRefTemporaries();

// ---- Strings and compound literals ----

// The element-type and length checks of an array initialised by a narrow, wide or char16/char32
// string literal; a too long literal may be cut (dialect). 0 after an error.
bool checkArrayStringInitialization(IRI::TypeElem *element, long length, IRI::Node *string,
                                    IRI::SmallObject *object);
bool checkArrayWStringInitialization(IRI::TypeElem *element, long length, IRI::Node *string,
                                     IRI::SmallObject *object);
bool checkArrayUStringInitialization(IRI::TypeElem *element, long length, IRI::Node *string,
                                     IRI::SmallObject *object);
// Turns a string literal into a braced list of its characters, one per code unit; answers the
// number of characters.
int changeStringForMemberwise(IRI::Node *string, int dimension);
// The number of code units of a string literal, its terminator included; -1 for no literal.
int stringUnits(IRI::Node *string);
// The COMP.LITERAL node of "( type ) {", with its hidden object.
IRI::Node *createCompoundLiteral(IRI::TypeElem *type);
// Types a compound literal: its (completed) type.
IRI::TypeElem *ProcessCompoundLiteral(IRI::Node *literal);

// ---- The function-name variable ----

// (createFuncName, which the parser calls, is declared with the declarations' services.)
// Completes a function's __func__ variable at the end of the function: its DATUM node when the
// body used it, else null (the variable stays a declaration).
IRI::Node *createFuncNameNode(IRI::SmallObject *function);
// Forgets the identifier kept for the variable's name (a new compilation).
void resetFuncName();

// ---- Default arguments ----

// The converted default argument of a parameter; unchanged when dependent; null after an error.
IRI::Node *ProcessParamThunk(IRI::SmallObject *parameter, IRI::Node *defaultTree);
// Error 371 for every local variable or parameter a default argument names.
void check_param_thunk(IRI::Node *defaultTree);
// Prepares a copied default argument (or member initialiser) for its use: this becomes
// thisObject, the objects named are marked used and temporaries become variables of block when
// the copy is evaluated, or take new numbers when it is not.
void postCopyDefaultProcessing(IRI::Node *copy, IRI::SmallObject *thisObject,
                               IRI::BlockTables *block, bool evaluated);
// The step of that walk on one node; null stops the walk below it.
IRI::Node *changeThis(IRI::Node *node);

// ---- static_assert and constexpr ----

// Checks a static_assert; the STATIC_ASSERT node when it depends on template parameters outside
// class bodies, else null.
IRI::Node *processStaticAssert(IRI::Node *condition, IRI::Node *message);
// Marks an object (and a function's parameters) constexpr; a destructor is error 833.
void checkConstexprSpecifier(IRI::SmallObject *object, bool onlyIfMarked, bool definition);

// ---- Braced lists ----

// Whether a braced list is empty, or its first elements end in an empty list.
bool isEmptyAggregate(IRI::Node *list);
// Error 848 when a braced initialiser narrows to the target; 0 then, 1 when it passes.
bool checkNarrowing(IRI::TypeElem *target, IRI::Node *init);
// A braced list initialising a scalar: the expression that stands for it, or null (error 849).
IRI::Node *scalarBracedProcessing(IRI::TypeElem *target, IRI::Node *list);
// Types a braced list element by element without a target.
void rawProcessing(IRI::Node *node);
// Arrays, and classes whose layout is an aggregate.
bool isAggregate(IRI::TypeElem *type);

} // namespace QOR::FEC
