// The class layout record that a class's block holds once its layout is computed.
//
// Only the words that the layers built so far read are declared here: the special members
// recorded for the class, its base lists and the labels of its run-time type descriptors. The
// layout computation adds the rest of the record.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

// One base of a class in one of its base lists.
struct BaseListNode {
    Object base;    // the base entry of the class block (a copy of the base class's record)
    int32_t offset; // in bits from the start of the class, once placed
    bool isPublic;  // some path from the class to the base is public
    BaseListNode *next;
};

// The descriptor labels of pointer to the class by the class's qualifiers.
enum PointerDescriptor { PlainPointer, ConstPointer, VolatilePointer, ConstVolatilePointer };

struct ClassLayout {
    // The special members, none while the class has no such member.
    Object copyConstructor;
    Object defaultConstructor;
    Object assignment;
    Object destructor;
    // The virtual bases of the class, direct and inherited; none without virtual bases.
    BaseListNode *virtualBases;
    // The direct bases that are not virtual, in declaration order.
    BaseListNode *directBases;
    // The labels of the class's run-time type descriptor, of the plain descriptor of the class
    // type and of the descriptors of pointers to the class; none until written.
    const char *classDescriptor;
    const char *typeDescriptor;
    const char *pointerDescriptors[4];
    // The virtual-base pointer member (_vbase), none without virtual bases.
    Object virtualBasePointer;
};

} // namespace kvfront
