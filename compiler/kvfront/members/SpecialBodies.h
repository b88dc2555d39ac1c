// The bodies of constructors and destructors, as syntax trees.
//
// A constructor's body starts with the initialisation of its bases and members (what the user's
// ctor-initialiser names, else their default constructors), then sets the object's virtual-table
// pointers and returns its object. A destructor destroys its members and then its bases, and
// returns the deallocation function that a delete expression is to call. The trees are ordinary
// statements that the generators turn into code later.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The initialisation of the bases and members of the constructor's class: the user's
// ctor-initialiser list (data references to a base or member with their arguments as operand)
// or none; the implicit flag suppresses the message for const and reference members.
Node *BuildCtorInitializers(Object constructor, Node *userList, bool implicitConstructor);

// Completes a constructor's body: registration, virtual bases and virtual-table pointers before
// the statements given, and every return returning this.
void CompleteConstructor(Object constructor, Node *body, Node *first, Node *rest);
// Appends the destruction of the members and bases of the destructor's class to the body.
void MakeDestructorBody(Object destructor, Node *body);
// Completes a destructor's body: the virtual-table pointers first, and every return returning the
// deallocation function.
void CompleteDestructor(Object destructor, Node *body);

// Completes a constructor or destructor of a class instance, whose body is a copy of its class
// template's: the constructor's initialisers are built from the list written in the template.
void CompleteInstanceMember(Node *definition, Object function);

// The definition of the second variant of a constructor or destructor of a class with virtual
// bases: a copy of the definition's body without what concerns the virtual bases; none for a
// class without them.
Node *MakeCtorVariantBody(Node *definition);

// The class layer's steps, installed with it; none while it is not: the stores of the
// virtual-table pointers (and virtual-base pointers) of the object that a constructor's or
// destructor's __this points to,
// and a class's implicit virtual destructor made the final overrider of its base's.
extern Node *(*VtablePointerStores)(Object function, int32_t withVirtualBases);
extern Node *(*VbasePointerStores)(Object function);
extern void (*RegisterVirtualDestructor)(Object cls, Object destructor);

// The constructor call of a base or member of class cls, linked into the destructor chain when
// the class's destructor does something.
Node *RegisteredConstruction(Object cls, Node *call);

// The first constructor of the class's overload chain, for a call that typing resolves among
// them; none when the class has none.
Object FirstConstructor(Object cls);
// A class that the user gave no constructor and whose implicit default and copy constructors do
// nothing: T() and a member's m() are its zero value, a copy of an object that holds zeros.
bool ZeroValuedClass(Object cls);

// Tree pieces shared by the special members' bodies: the function's __this, the object that a
// pointer points to converted to one of its bases, a member of the object that __this points to,
// and the call of a member function on an object pointer.
Node *ThisReference(Object function);
Node *BasePointer(Node *object, Object cls, Object base);
// The pointer converted to a character pointer, and to a pointer to cls at offset bits from it.
Node *CharPointer(Node *object);
Node *PointerAt(Node *object, int32_t offset, Object cls);
Node *MemberOfThis(Object function, Object member);
Node *MemberCall(Object function, Node *object, Node *arguments);
// A statement list's first statement, the end of the list when it has none.
Node *FirstStatement(Node *list);
// Links the statement (a statement list runs whole) before the node of a list.
void InsertStatementBefore(Node *place, Node *statement);

} // namespace kvfront
