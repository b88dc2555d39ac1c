// Run-time type descriptors: the data that typeid, dynamic casts and exception matching compare
// and walk at run time, one descriptor per type and file, known by its label.
//
// A descriptor is two words, the address of its type's name string and the address of the
// type_info virtual table; a class's descriptor is followed by the tables of its bases (the
// descriptor label and the offset in words of each base, public bases first, then all of them).
// The label of a class's descriptor, of the plain descriptor of a class type and of the
// descriptors of pointers to a class are kept in the class layout; the other types are found in a
// list by comparing their chains. Everything is written at once with the direct writers.
#pragma once

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

// The descriptor of a type: references at its front are skipped, a class type takes its class's
// descriptor, any other type a plain one.
const char *TypeDescriptor(TypeChain type);
// The descriptor of a type that is not taken as a class: its name and the two descriptor words.
const char *PlainTypeDescriptor(TypeChain type);
// Whether PlainTypeDescriptor has written the type's descriptor already (then it writes nothing).
bool PlainDescriptorWritten(TypeChain type);
// The descriptor of a class, written after the descriptors of its bases and followed by its base
// tables. A class without a layout is internal error 252 and has none.
const char *ClassDescriptor(Object cls);

// Which bases a base table lists: those reached through public bases only, or all of them.
enum class BaseTableMode { PublicBases = 1, AllBases = 2 };
// One entry per base of the list, offset by the given bits, each followed by the entries of its
// own direct bases that are not virtual (the class's list of virtual bases holds the others).
void BaseClassTable(const BaseListNode *list, int32_t offset, BaseTableMode mode);

// Forgets the descriptors of the types that are not classes (for a new file).
void ResetTypeDescriptors();

} // namespace kvfront
