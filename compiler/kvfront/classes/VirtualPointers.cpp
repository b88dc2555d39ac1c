// The code that uses the virtual tables: the stores of the virtual-table pointers that
// constructors and destructors make, the call of a virtual function through the table, and the
// way a pointer to a member function reaches its function.
//
// An object's pointer holds the address of element 0 of its class's table; every base part that
// keeps a pointer of its own (a base at a nonzero offset from its enclosing part) points at the
// start of that base's part of the class's table. A call through the table takes the function
// and the adjustment of this from the slot of the function.

#include "compiler/kvfront/classes/Classes.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// The store of the address of the table's element into the pointer member (which of the layout's
// two pointers) of the part of class cls that lies offset bits into the object that __this
// points to.
Node *tableStore(Object function, Object cls, int32_t offset, Object table, int32_t element,
                 Object ClassLayout::*member) {
    ClassLayout *layout = LayoutOf(cls);
    Node *part = offset == 0 && getBlock(cls) == getBlock(getOwner(function))
                     ? ThisReference(function)
                     : PointerAt(ThisReference(function), offset, cls);
    Node *address = CreateDataRefNode(table);
    if (element != 0)
        address = MakeBinaryNode(NewNode(9), address, MakeIntConstNode(element));
    return MakeBinaryNode(NewNode(44), MemberRefNode(part, layout->*member), address);
}

// The member of the table element's structure.
Object elementMember(Object pointer, Pn name) {
    TypeChain type = getType(pointer);
    auto *element = reinterpret_cast<Object>(type[2]);
    return LookupInBlock(getBlock(element), nullptr, PredefinedName(name), 0);
}

// The number of virtual bases of the class.
int32_t virtualBaseCount(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    int32_t count = 0;
    for (const BaseListNode *v = layout != nullptr ? layout->virtualBases : nullptr; v != nullptr;
         v = v->next)
        ++count;
    return count;
}

// The shape of one of the two tables: the pointer member its parts keep, the words a class's
// part starts with before its bases' parts, the words before each base's part, and the words of
// a base's whole part.
struct TableShape {
    Object ClassLayout::*pointer;
    int32_t (*ownWords)(Object cls);
    int32_t (*baseHeader)();
    int32_t (*partWords)(Object cls);
};

// The words of the base's part of a virtual-base table: one per virtual base of the base, then
// the parts of its own non-virtual bases.
int32_t vbaseWords(Object base) {
    ClassLayout *layout = LayoutOf(base);
    if (layout == nullptr)
        return 0;
    int32_t words = virtualBaseCount(base);
    for (const BaseListNode *b = layout->directBases; b != nullptr; b = b->next)
        words += vbaseWords(b->base);
    return words;
}

// A virtual table's base part starts with the type descriptor's word when descriptors are on.
int32_t rttiHeader() { return XRtti != 0 ? 1 : 0; }
int32_t noHeader() { return 0; }

const TableShape VirtualTable{&ClassLayout::vtablePointer, OwnTableSlots, rttiHeader,
                              CountTableSlots};
const TableShape VbaseTable{&ClassLayout::vbasePointer, virtualBaseCount, noHeader, vbaseWords};

// The pointers of the non-virtual base parts of the part of class cls at offset, whose part of
// the table starts at word start.
void storeBaseParts(const TableShape &shape, Node *list, Object function, Object table, Object cls,
                    int32_t offset, int32_t start) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return;
    int32_t position = start + shape.ownWords(cls);
    for (const BaseListNode *b = layout->directBases; b != nullptr; b = b->next) {
        position += shape.baseHeader();
        ClassLayout *inner = LayoutOf(b->base);
        if (b->offset != 0 && inner != nullptr && inner->*shape.pointer != nullptr)
            AppendStatement(list, tableStore(function, b->base, offset + b->offset, table, position,
                                             shape.pointer));
        storeBaseParts(shape, list, function, table, b->base, offset + b->offset, position);
        position += shape.partWords(b->base);
    }
}

// A part of the object with its bases' parts: the part's own pointer when it keeps one, then
// those of its bases.
void storePart(const TableShape &shape, Node *list, Object function, Object table, Object cls,
               int32_t offset, int32_t start) {
    ClassLayout *inner = LayoutOf(cls);
    if (inner != nullptr && inner->*shape.pointer != nullptr)
        AppendStatement(list, tableStore(function, cls, offset, table, start, shape.pointer));
    storeBaseParts(shape, list, function, table, cls, offset, start);
}

} // namespace

Node *InitVbasePointers(Object function) {
    Object cls = getOwner(function);
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr || layout->vbasePointer == nullptr)
        return nullptr;
    Node *list = NewListNode();
    storePart(VbaseTable, list, function, layout->vbaseTable, cls, 0, 0);
    // The virtual bases' parts follow the non-virtual ones.
    int32_t position = vbaseWords(cls);
    for (const BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next) {
        storePart(VbaseTable, list, function, layout->vbaseTable, v->base, v->offset, position);
        position += vbaseWords(v->base);
    }
    return list;
}

Node *InitVtablePointers(Object function, int32_t withVirtualBases) {
    Object cls = getOwner(function);
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr || layout->vtablePointer == nullptr)
        return nullptr;
    NumberTableSlots(cls);
    Node *list = NewListNode();
    storePart(VirtualTable, list, function, layout->vtable, cls, 0, 0);
    if (withVirtualBases != 0)
        for (const BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next)
            storePart(VirtualTable, list, function, layout->vtable, v->base, v->offset,
                      v->vtableStart);
    return list;
}

namespace {

// Whether the datum is a class object or a reference to one.
bool namesClassObject(const Node *datum) {
    TypeChain type = getType(static_cast<Object>(datum->object));
    if (type == nullptr)
        return false;
    TpWord code = SkipCV(&type);
    if (IsReferenceCode(code)) {
        ++type;
        code = SkipCV(&type);
    }
    return IsClassCode(code);
}

} // namespace

void MakeVirtualCall(Node *call, Object function) {
    Object cls = getOwner(function);
    ClassLayout *layout = LayoutOf(cls);
    int32_t slot = VirtualSlotIndex(cls, function);
    Node *cell = call->firstChild->firstChild;
    Node *list = cell->next;
    Node *object = list != nullptr && list->kind == 58 ? Operand(list, 1) : list;
    if (layout == nullptr || layout->vtablePointer == nullptr || slot < 0 || object == nullptr)
        return;
    Node *objectCell = object->previous;
    objectCell->next = nullptr;
    object->previous = nullptr;
    // The address of a reference's object stands as an operand cell over the reference, which
    // only its first typing makes a pointer, and the object of an operator function is the
    // class object or reference itself: the table is reached through the datum itself, and this
    // is taken from a new address of it. A cell over a pointer (an indirection) is the pointer.
    Node *reference = object->kind == 2 ? Operand(object, 1) : object;
    if (reference != nullptr && (reference->kind != 57 || !namesClassObject(reference)))
        reference = nullptr;
    auto fresh = [&] {
        Node *named = CreateDataRefNode(static_cast<Object>(reference->object));
        named->file = reference->file;
        named->line = reference->line;
        return named;
    };
    // The slot: the object's pointer indexed by the slot number; the function is its func
    // member, and this the object moved by its offset member.
    auto slotOf = [&] {
        Node *pointer =
            reference != nullptr
                ? MakeBinaryNode(NewNode(86), fresh(), CreateDataRefNode(layout->vtablePointer))
                : MemberRefNode(CopyTree(object), layout->vtablePointer);
        return slot != 0 ? MakeBinaryNode(NewNode(9), pointer, MakeIntConstNode(slot)) : pointer;
    };
    Node *entry = MemberRefNode(slotOf(), elementMember(layout->vtablePointer, Pn::Func));
    Node *callee = MakeConvNode(PointerToFunctionType(function), entry);
    Node *adjustment = MemberRefNode(slotOf(), elementMember(layout->vtablePointer, Pn::Offset));
    Node *address = reference != nullptr ? MakeUnaryNode(NewNode(24), fresh()) : object;
    if (address != object)
        FreeTree(object, true);
    Node *self = MakeConvNode(FunctionParamType(function, 1),
                              MakeBinaryNode(NewNode(9), CharPointer(address), adjustment));
    objectCell->next = self;
    self->previous = objectCell;
    FreeType(Tree_Type(self));
    Node *calleeCell = call->firstChild;
    Node *old = calleeCell->next;
    old->previous = nullptr;
    calleeCell->next = callee;
    callee->previous = calleeCell;
    FreeTree(old, true);
    FreeType(Tree_Type(callee));
}

MemberFunctionRecord MemberFunctionPath(Object cls, Object function) {
    MemberFunctionRecord record{0, 0, -1, nullptr, -1, -1};
    Object owner = function != nullptr ? MemberClass(function) : nullptr;
    if (cls == nullptr || owner == nullptr)
        return record;
    int32_t path[3];
    cg_get_class_access(path, cls, owner, 1);
    bool throughVirtual = path[1] >= 0;
    record.vbasePointerOffset = path[0];
    record.vbaseIndex = path[1];
    record.thisOffset = path[2];
    if (getStorage(function) == 7) {
        record.form = throughVirtual ? 2 : 4;
        record.slot = VirtualSlotIndex(cls, function);
    } else {
        record.form = throughVirtual ? 1 : 3;
        record.name = getModName(function);
    }
    return record;
}

} // namespace kvfront
