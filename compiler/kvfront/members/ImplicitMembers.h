// The special members a class gets at the end of its definition: destructor, default
// constructor, copy constructor and copy assignment.
//
// Each is the user's own when the class declares one, else an implicit member declared here. An
// implicit member is trivial (inline, implicit, with a definition node that has no body) unless a
// base, a member or a property of the class makes it do something; such a member gets a body
// that copies, builds or destroys the bases and members.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

enum SpecialMemberKind : int32_t {
    DefaultConstructorMember = 1,
    CopyConstructorMember = 2,
    DestructorMember = 3,
    CopyAssignmentMember = 4,
};

// The user's copy constructor (second parameter a reference to the class, and no further
// parameter without a default) or copy assignment (an ordinary operator = whose second parameter
// is a reference to the class), or none.
Object FindCopyCtor(Object cls);
Object FindCopyAssignment(Object cls);

// Declares the implicit member of that kind in the class block, with its parameters and its
// FICT companion.
Object DeclareSpecialMember(Object cls, SpecialMemberKind kind);

// Opens the parameter block of a member function made here, with its `this` parameter (a const
// pointer to the class) first.
Block OpenMemberBlock(Object cls, Object f);

// Gives a member function made here, once mangled, the FICT companion a member's table entries
// and calls go through.
void AddMemberCompanion(Object cls, Object f);

// The definitions of the members through which the class's covariant overrides fill the slots
// that expect another return type, made with the implicit members; none when there are none.
Node *MakeCovariantThunks(Object cls);

// Whether a member is trivial: implicit, inline and without a body; a missing one is.
bool IsTrivialMember(Object member);

// Whether a member of a class is a static data member; a bit-field never is.
bool IsStaticDataMember(Object member);

} // namespace kvfront
