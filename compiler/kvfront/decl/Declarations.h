// The declaration layer: what one declarator becomes in the object tables (variables, named
// constants, typedef names, functions with their parameters and their FICT companions), with the
// storage classes, linkage and redeclaration rules of the front end.
//
// The grammar reaches it through its actions (GrammarSteps.h); the routines here are the ones
// that the function, class and later layers share with it, and the steps of later layers that it
// calls, which each layer supplies as it arrives (until then a stand-in ends the run as not
// available where a declaration needs one).
#pragma once

#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

// Bits of the specifier word that declarations read.
constexpr intptr_t SpInline = 0x1, SpVirtual = 0x2, SpConst = 0x4, SpVolatile = 0x8, SpAuto = 0x10,
                   SpRegister = 0x20, SpStatic = 0x40, SpExtern = 0x80, SpBasic = 0x3ff0c,
                   SpBool = 0x2000000, SpMutable = 0x4000000, SpFriend = 0x8000000,
                   SpTypedef = 0x10000000, SpDefines = 0x20000000;

// The function-flag word that a function declaration carries to the function routines.
constexpr uint32_t FfInline = 0x1, FfVirtual = 0x2, FfStaticMember = 0x40, FfExternal = 0x80,
                   FfEllipsis = 0x1000000, FfConst = 0x2000000, FfVolatile = 0x4000000,
                   FfFriend = 0x8000000, FfConstructor = 0x40000000, FfDestructor = 0x80000000;

// Fields that the declaration layer keeps in the cells its kinds leave free.
// A function (kind 6): its extern "C" mark and its already-used mark (set by expression typing
// when the function is called or its address taken) share cell 20.
constexpr int FunctionCLinkageByte = 80, FunctionUsedByte = 81;
// A parameter (kind 5): set on the implicit parameters __this and __hidden.
constexpr int ParameterImplicitCell = 9;
// A parameter's default argument (its tree), or none.
constexpr int ParameterDefaultCell = 7;
// A variable (kind 1): its initializer tree (a set cell also counts as assigned).
constexpr int VariableInitializerCell = 7;
// A class (kind 9) that has virtual functions, and one that a typedef named (typedef struct
// { ... } S;).
constexpr int ClassVirtualByte = 22, ClassNamedByTypedefByte = 23;
// A class with a constructor or a destructor that the user declared.
constexpr int ClassUserConstructorByte = 25, ClassUserDestructorByte = 26;
// A member function (kind 7) that is an explicit constructor.
constexpr int ConstructorExplicitByte = 23;
// A data member (kind 3): its initializer tree (a static member's) and its mutable mark.
constexpr int MemberInitializerCell = 7, MemberMutableCell = 9;

// The common path of every declarator: the base type of the specifiers is appended, and the
// declarator's object becomes what the declaration says. The object declared (the earlier one
// for a redeclaration that adds nothing, an erroneous kind 19 for a rejected function), or none.
Object Declare(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator, Node *initializer,
               intptr_t initializerForm);

// The checks of a complete type for a purpose (1 and 3 define, 2 create, 4 operate with, 5
// apply sizeof to); true when something was reported.
bool CheckCompleteType(TypeChain type, int purpose, Node *node);

// Non-member functions and their redeclarations.
Object DeclareFunction(Object function, Object companion, uint32_t flags, TypeChain chain);
Object ResolveFunctionDecl(int32_t kind, uint32_t flags, Object function, Object companion);
// Puts a copy of the friend object into the function's block, after its parameters, and counts
// it among the function's friends.
void AddFriendToFunction(Object function, Object afriend);
// The object becomes the implicit parameter __this of the block, with a copy of the type.
void MakeThisParamIn(Object object, Block block, TypeChain type);
// A parameter of the parameter scope being read.
bool DeclareParameter(Object parameter, bool isRegister, TypeChain type, Node *defaultArgument);

// The steps of later layers that declarations call.
// The external name of a variable or function, and that of a static data member of cls.
void MangleObject(Object object);
void NameWithClass(Object cls, Object object);
// The destructor-chain registration of a block-scope object of a class type whose destructor
// has a body.
Node *RegisterLocalObject(Object object, TypeChain type, int flag);
// The checks of an operator function; 1 for an allocation or deallocation function.
int CheckOperatorFunction(Object function);
// Members of the innermost class scope.
Object DeclareMemberFunction(uint32_t flags, TypeChain chain, Object member, Object companion);
Object DeclareDataMember(Node *initializer, bool isStatic, TypeChain type, intptr_t form,
                         Object member);
// Slot 1 of a member function's block becomes its __this, of type const pointer to the class.
void MakeThisParameter(Object function, bool isConst, bool isVolatile);

// Template argument deduction's results: 1 match, 2 not decided yet (a parameter still unbound),
// 3 conflict, 4 no match, 5 not deducible.
// The deduction comparer of a parameter type with an argument type (the template layer).
int32_t CompareForDeduction(TypeChain parameter, TypeChain argument);
// Deduction over two function types (code 38 and the function): the parameter counts must agree,
// the parameters pair by pair (3 to 5 end the comparison, 2 is remembered), then the results.
int32_t MatchFunctionTypes(TypeChain parameter, TypeChain argument);
// The callback of a walk over a class and its bases (ProcessClass, mode 4) that counts the
// entries standing for the target class of CountBaseOccurrences.
int CountBaseOccurrence(Object entry);
// How often base occurs among the bases of derived, directly or further down.
int32_t CountBaseOccurrences(Object derived, Object base);

} // namespace kvfront
