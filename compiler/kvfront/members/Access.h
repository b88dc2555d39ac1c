// Access control and base-class records.
//
// For every pair of a class D and one of its direct or indirect bases B there is one base-class
// record: where B lies inside D, the path the code generator follows to reach it, how many B
// subobjects D holds (on all paths or public ones, with or without the paths through virtual
// bases) and with what access B is reached from D. The records are made at the end of a class
// body and filled by the class layout; lookups, conversions, member selection and the code
// generator read them. On top of them sit the access checks of members named in expressions and
// declarations.
//
// Access codes: 0 none given (read as public), 1 public, 2 protected, 3 private; path
// computations answer 4 for a class that is not a base or a member that cannot be reached.
#pragma once

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

constexpr int32_t NoAccess = 0, PublicAccess = 1, ProtectedAccess = 2, PrivateAccess = 3,
                  Unreachable = 4;

// A base entry of a class block (kind 9 or 25) marked as a virtual base.
constexpr int BaseEntryVirtualByte = 27, DependentBaseVirtualByte = 22;
bool IsVirtualBaseEntry(Object entry);

// The count of B subobjects in D at the position that the two flags select, as stored: 0 none,
// 1 one, 2 more than one, 3 one reached through a virtual base.
struct BaseRecord {
    Block base;
    Block derived;
    int32_t key;
    BaseRecord *greater;
    BaseRecord *lesser;
    int32_t offset; // of B inside D in bits, -1 while unknown
    // The path to B: D's virtual-base pointer member offset (or -1), the index of the virtual
    // base in D's virtual-base list (or -1), and the further offset from there.
    int32_t path[3];
    uint32_t counts;
    int32_t access;
};

// Forgets every record: a new run starts.
void ResetBaseRecords();
BaseRecord *FindAccessRecord(Object base, Object derived);
bool HasAccessRecord(Object base, Object derived);
// Makes the records of every base of the class, and of every base of those bases, once each.
void AddAccessPair(Object cls);

int32_t BaseOffset(Object derived, Object base);
void cg_get_class_access(int32_t triple[3], Object derived, Object base, int pathFlag);
// The path triple of the member's class inside cls, with the member's own offset added last.
void MemberAccessPath(int32_t triple[3], Object cls, Object member);
// What an access inner, met inside a base that the derived class names with baseAccess, becomes
// from the derived class: Unreachable when the path gives no access.
int32_t ThroughBase(int32_t baseAccess, int32_t inner);
int32_t BaseCount(Object derived, Object base, int publicOnly, int nonVirtualOnly);
int32_t BasePathAccess(Object derived, Object base);

// The class layout's steps: one direct base joins the layout's base lists (nodes from the memory
// pools); the records of the
// class get their offsets and paths, then their counts and access, once its bases are placed.
void AddBaseToLayout(ClassLayout *layout, Object entry);
void FillBaseOffsets(Object cls);
void FillBaseAccess(Object cls);

// Whether the function being compiled may use base, a base of derived, in an object of
// derived: reached on a public path, or seen by the function as a member or friend.
bool FriendSees(Object derived, Object base);
// The class that declares a member (through the member's block for member functions), or none.
Object MemberClass(Object member);
// Whether base is cls or one of its bases.
bool IsSameOrBase(Object base, Object cls);

int32_t MemberAccessIn(Object cls, Object member);
int32_t ProtectedAllowed(Object memberClass, Object objectClass, Object currentClass);
bool AccessAllowed(Object member, Object objectClass);
void CheckAccess(Object member, Node *node, Object objectClass);
// The access check of a name used in an expression or a declarator, once the declared function
// is known.
void CheckDeferredAccess(Object declared);

// Installs the access layer's answer to the lookup's question of a member's effective access,
// and forgets the records and deferred checks of an earlier run.
void InstallAccessControl();

} // namespace kvfront
