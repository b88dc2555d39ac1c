// The objects that generated code needs besides what a program declares: the structure types of
// virtual tables and pointers to members, std::type_info and std::bad_typeid, the global
// allocation functions, external run-time routines and variables, per-class table objects, the
// second variants of members of classes with virtual bases, the static-initialisation functions
// and the compiler's temporaries.
//
// They are ordinary object records in ordinary blocks, seen by lookup like declared ones, but
// named with the private records of PredefinedNames.h where no source may reach them.
#pragma once

#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>
#include <initializer_list>

namespace kvfront {

// A member function's second variant: the variant in both (cell 19), the mark of a variant
// (byte 25). The implicit flag of a member function is byte 24.
constexpr int VariantCell = 19, VariantByte = 25, MemberImplicitByte = 24;

// The selectors of DeclareVirtualObject.
enum VirtualObject : int32_t {
    VirtualTableObject = 1,
    VirtualBaseTableObject = 2,
    VirtualTablePointer = 3,
    VirtualBasePointer = 4,
};

// The start of a run: the run-time structure types, std with type_info and bad_typeid, the
// global allocation functions and the array iterators; the list of support declarations starts
// empty.
void DeclareSupportObjects();
void DeclareRuntimeTypes();
// operator new and operator new [], operator delete [] and operator delete; the result object
// of the last one made.
Object DeclareGlobalNew();
Object DeclareGlobalDelete();
// An external function of the file scope without declared parameters (an ellipsis), named
// name->text for the run time.
Object DeclareRuntimeFunction(NameRecord *name, TypeChain result);
// An external function of the file scope with parameters of the given types, named name->text
// for the run time; the chains become the function's. Its companion.
Object DeclareRuntimeRoutine(NameRecord *name, TypeChain result,
                             std::initializer_list<TypeChain> parameters);
// An external variable under its plain name: declared in the current block (declared set) or made
// there without entering the name.
Object DeclareRuntimeVariable(NameRecord *name, TypeChain type, bool declared);
// A static function returning void, with the given external name and parameter types (the
// chains become its).
Object DeclareInitFunction(NameRecord *name, const char *externalName,
                           std::initializer_list<TypeChain> parameters = {});
// Pointer to a function of no name with parameters of the given types (the chains become its).
TypeChain FunctionPointerType(TypeChain result, std::initializer_list<TypeChain> parameters);
// Pointer to function (void *) returning void: the result type of every destructor.
TypeChain DestructorResultType();
// The second variant of a member function, made once.
Object RuntimeObject(Object function);
Object DeclareVirtualObject(Object cls, int32_t selector);
// A public data member of the class being set up (the innermost class scope).
Object AddRuntimeMember(NameRecord *name, TypeChain type);

// Temporaries "__tmp<n>", counted over the whole run: placement 1 in the current function's
// block, 2 in the block one scope out (none at the outer level).
Object MakeTemporary(int32_t placement, TypeChain type);
bool IsTemporaryName(const char *text);
// A temporary for the statement that holds the node, its declaration placed before it.
Object MakeTempObject(Node *node, TypeChain type);
Object MakeReturnObject(Object function);
// The static object of the class's type at file scope that nothing writes, made once a run: its
// data is zero, the value of T() for a class that only trivial implicit constructors build.
Object ZeroObject(Object cls, TypeChain type);
bool IsZeroObject(Object object);
// Whether a new support object can still join the program: not once the first pass has placed
// their declarations and the symbol records are out (a class instance's member made later).
bool SupportObjectsOpen();
Object MakeHiddenObject(Object scope, TypeChain type);
// A hidden local of the current block under a predefined name, not entered under that name, and
// its declaration node.
Node *DeclareHiddenLocal(Pn name, TypeChain type, Object *local);
// Starts the temporary count again (a new run).
void ResetTemporaries();

// The declaration nodes of support objects made during the first pass, in their order, and
// their move in front of the first item of the program.
void AddSupportDeclaration(Node *declaration);
void PlaceSupportDeclarations();

} // namespace kvfront
