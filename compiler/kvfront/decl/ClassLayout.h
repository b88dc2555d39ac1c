// The class layout record that a class's block holds once its layout is computed.
//
// The record is made by the layout computation, which fills the pointer members and table
// objects of virtual functions and virtual bases, the sizes, the aggregate flag and the base
// lists; the constructor layer fills the special members, the descriptor writer the labels, and
// the virtual-table writer its slot lists and written flags.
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
    // The starts of the base's part of the class's virtual-base table and virtual table, and
    // the labels of its two index tables (none until written).
    int32_t vbaseTableStart = 0;
    int32_t vtableStart = 0;
    const char *slotIndexLabel = nullptr;
    const char *vbaseIndexLabel = nullptr;
};

// The states of a virtual-table slot.
enum SlotState : int32_t {
    SlotInherited = 0,      // inherited unchanged from the class it was copied from
    SlotOverridden = 1,     // taken over by a function of this class
    SlotNew = 2,            // a new virtual function of this class
    SlotAmbiguous = 3,      // the same function reached through two bases, not overridden
    SlotVirtualOverride = 4 // while building: an own function that overrides a virtual base's slot
};

// One slot of a virtual table (or of the list of a class's own virtual functions).
struct VirtualSlot {
    int32_t state;
    Object function;
    Object from; // the class the slot was copied from; none for the class's own
    VirtualSlot *next;
    // The function whose return type the callers through the slot expect; it differs from the
    // slot's function for a covariant override.
    Object declared = nullptr;
};

// A member that calls a covariant override and converts its result to the return type of a
// function it overrides, for the slots that expect that type.
struct CovariantThunk {
    Object overrider;
    Object declared;
    Object thunk;
    CovariantThunk *next;
};

// The descriptor labels of pointer to the class by the class's qualifiers.
enum PointerDescriptor { PlainPointer, ConstPointer, VolatilePointer, ConstVolatilePointer };

struct ClassLayout {
    // The virtual-base pointer member and the class's virtual-base table object, the
    // virtual-table pointer member and the class's virtual-table object; none when absent.
    Object vbasePointer;
    Object vbaseTable;
    Object vtablePointer;
    Object vtable;
    bool vtableWritten;
    bool vbaseTableWritten;
    // The size without the virtual bases, rounded up to the alignment, in bits.
    int32_t sizeWithoutVirtualBases;
    // The labels of the class's run-time type descriptor, of the plain descriptor of the class
    // type and of the descriptors of pointers to the class; none until written.
    const char *classDescriptor;
    const char *typeDescriptor;
    const char *pointerDescriptors[4];
    // The class's conversion functions, once computed.
    void *conversions;
    bool aggregate;
    // The special members, none while the class has no such member.
    Object copyConstructor;
    Object defaultConstructor;
    Object assignment;
    Object destructor;
    int32_t alignment; // in bits
    // The virtual bases of the class, direct and inherited; none without virtual bases.
    BaseListNode *virtualBases;
    // The direct bases that are not virtual, in declaration order.
    BaseListNode *directBases;
    // The class's virtual table (its own virtual functions until the table is built) and the
    // slots of its virtual bases that the table does not hold.
    VirtualSlot *slots;
    VirtualSlot *vbaseSlots;
    bool slotsNumbered;
    // The members that adapt the class's covariant overrides to the base slots.
    CovariantThunk *covariantThunks;
    // The flags that force run-time set-up of an object, passed on from bases to derived
    // classes: some part of it has a virtual-table pointer, or a virtual-base pointer, for its
    // constructors to set.
    bool setsVirtualTable;
    bool setsVirtualBases;
};

} // namespace kvfront
