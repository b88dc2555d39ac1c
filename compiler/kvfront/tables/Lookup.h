// Scopes and name lookup: finding the object a name denotes in a block, a class with its bases,
// the namespaces that using-directives nominate, and the scope display.
//
// Every lookup is made in one of seven modes that say, for each object found, whether it is
// taken, passed over or refused: 0 any name, 1 ordinary names, 2 class names, 3 class or
// enumeration names, 4 labels, 5 names before ::, 6 enumeration names.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

Object LookupInBlock(Block block, Object previous, NameRecord *name, int skipImplicit);
Object LookupInBlockSkip(Block block, NameRecord *name);
Object ResolveUsing(Object object);
Object LookupWithUsing(Block block, NameRecord *name, int mode);
Object LookupWithNamespaces(Block block, NameRecord *name, int mode, int32_t *status);
Object LookupInScopeOf(Object object, NameRecord *name, int mode);
Object LookupInClass(Block block, NameRecord *name, int mode, int32_t *status);
Object LookupMember(Object cls, NameRecord *name, int32_t *status);
Object LookupMemberOrError(Object cls, NameRecord *name, Node *node);
Object LookupClassName(Object cls, NameRecord *name);
Object LookupInDisplay(NameRecord *name, int mode, int32_t *status);
Object FindBaseEntry(Object cls, Object base);
void SetUsingFlag(int value);
void ReportAmbiguity(bool asWarning, Node *node);

using SpecialPredicate = bool (*)(Object memberFunction);
Object intFindSpecialFunction(Object cls, SpecialPredicate predicate);
Object FindDestructor(Object cls);
Object FindConstructor(Object cls);
Object FindConstructorOrDestructor(Object cls);
Object FindDefaultConstructor(Object cls);
Object FindAssignment(Object cls);
// The first object named like the class's constructors: the head of their overload chain.
Object FindConstructorObject(Object cls);
Object FindConversionFunction(Block block, TypeChain type, Object previous);
Object NextConversionCandidate(Block block, Object previous);

// The base-class array of the class being declared: one slot per base specifier, filled by the
// class declarations while its base list is read. Allocating releases an array still held.
extern Object *BaseClassArray;
extern int32_t BaseClassCount;
extern int32_t BaseClassSlots;
void AllocBaseArray(int32_t slots);
void ResetBaseArray();
void FreeBaseArray();
// The sum of the offsets of the entries in the array.
int32_t SumBaseOffsets();

// A block's using-directive list: the namespaces it nominates, in the order of the directives,
// numbered from 1 (kept in its cell 7). Setting number count + 1 appends; a number beyond that is
// fatal error 8. Giving a number beyond the count is internal error "wrong number"; without a list
// a block has none.
void AddUsingNamespace(Block block, Object nominated);
void SetUsingNamespace(Block block, int32_t number, Object nominated);
Object GiveNamespace(Block block, int32_t number);
int32_t CountUsingNamespaces(Block block);
void FreeUsingNamespaces(Block block);

// Effective access of a member found in a class (lower is more accessible); the access layer
// supplies it, the member's own access code stands in while it is unset.
extern int32_t (*EffectiveAccess)(Object member, Block cls);

} // namespace kvfront
