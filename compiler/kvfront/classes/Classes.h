// kvfront's classes and enumerations: the objects made for class heads, base lists, friend
// classes and enum bodies, the layout of finished classes with the overriding checks, and their
// virtual tables and virtual-base tables.
//
// The grammar reaches the class and enumeration steps through GrammarSteps.h and the extended
// lexer through its services; InstallClasses sets those services and the tables' layout hooks.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;
struct TokenValue;
struct ClassLayout;

// Sets the extended lexer's enumeration services and the tables' class-layout hooks.
void InstallClasses();
void InstallEnumerations();

// Enumerations.
int32_t EnumHead(TokenValue *value);
Object DeclareEnumerator(NameRecord *name);

// Class heads.
Object DeclareClassHead(NameRecord *name, intptr_t key, Object existing, bool forwardOnly);
Block ScopeForClassForward();
Object DeclareForwardClass(NameRecord *name);
Object DeclareFriendClass(Object cls, NameRecord *name);
// The number of class heads read so far in the run.
int32_t ClassCount();
// A base entry of a class block: the access of its specifier.
int32_t BaseEntryAccess(Object entry);

// Layout: the class size in bits, -1 for a class template.
int32_t do_class_offsets(Object cls);
// Offsets in words of the class's pointers, -1 when it has none.
int32_t VtablePointerOffset(Object cls);
int32_t VbasePointerOffset(Object cls);
// The class's layout record, computed on first use; none for an object that is no class.
ClassLayout *LayoutOf(Object cls);
void InstallClassLayout();

// Overriding: the checks of a class against the virtual functions of one of its bases.
void CheckOverrides(Object base, Object cls);

// Virtual tables.
int32_t CompareOverride(Object function, Object baseFunction);
int32_t BuildVirtualTable(ClassLayout *layout, Object lender);
int32_t VirtualSlotIndex(Object cls, Object function);
int32_t NumberTableSlots(Object cls);
// The slots of the class's own part of its table, and of its part with its bases' parts.
int32_t OwnTableSlots(Object cls);
int32_t CountTableSlots(Object cls);
void EnsureVirtualTable(Object cls);
int32_t EmitVirtualTable(Object cls);
int32_t EmitVbaseTable(Object cls);
void RegisterVirtualDtor(Object cls, Object destructor);
// The stores of the virtual-table pointers of the object that the constructor's or destructor's
// __this points to (those of virtual bases only with the flag); none without such pointers.
Node *InitVtablePointers(Object function, int32_t withVirtualBases);
// The stores of the virtual-base pointers of that object and of its base parts that keep their
// own; none without such a pointer.
Node *InitVbasePointers(Object function);
// A call of a virtual function through a pointer made a call through the object's virtual table.
void MakeVirtualCall(Node *call, Object function);

// How a pointer to a member function of a class reaches the function: form 1 through a virtual
// base or 3 directly, by the external name, for a function that is not virtual; 2 or 4 by its
// slot in the class's table for a virtual one; 0 for none. The object moves by the offset in bits
// (after the virtual base, whose index and pointer offset are given, -1 without).
struct MemberFunctionRecord {
    int32_t form;
    int32_t thisOffset;
    int32_t vbaseIndex;
    const char *name;
    int32_t slot;
    int32_t vbasePointerOffset;
};
MemberFunctionRecord MemberFunctionPath(Object cls, Object function);
// The labels of the index tables that pointer-to-member conversions from the base to the class
// use, each written once per base and class.
const char *EmitSlotIndexTable(Object base, Object cls);
const char *EmitVbaseIndexTable(Object base, Object cls);

} // namespace kvfront
