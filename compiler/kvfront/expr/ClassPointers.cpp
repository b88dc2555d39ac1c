// Pointers and references between a derived class and its base: the conversion node becomes
// the operand moved by the base's offset (negated from base to derived), or, for a virtual base,
// by the offset the object's virtual-base table holds. A pointer is tested first, so that a
// null pointer stays null; an operand read more than once is evaluated once, into a temporary.

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

namespace {

constexpr int32_t PointerToStruct = 24, IntWord = 4, BitsPerWord = 32;

Node *typed(Node *node) {
    FreeType(Tree_Type(node));
    return node;
}

Node *withCode(Node *node, int32_t valueCode) {
    node->valueCode = valueCode;
    return node;
}

Node *addressOfObject(Node *object) {
    return withCode(MakeUnaryNode(NewNode(24), object), PointerToStruct);
}

// The address the conversion moves, named as often as the adjustment needs it: the operand
// itself once, then a temporary or the datum it names.
struct Address {
    Node *first;      // the operand's address, for the first use
    Object named;     // the datum or temporary that holds it afterwards
    bool addressOf;   // the datum names the object, not a pointer to it
    Node *assignment; // the store into the temporary, evaluated first; none without one

    Node *use() {
        if (first != nullptr) {
            Node *node = first;
            first = nullptr;
            return node;
        }
        Node *datum = typed(CreateDataRefNode(named));
        return addressOf ? addressOfObject(datum) : datum;
    }
};

Address reachAddress(Node *node, Node *operand, Object derived, bool pointer, bool reused) {
    // An object of class type is reached through its address. A datum of class or reference type
    // is written as its address already, but each further use is typed, so takes its address.
    bool object = !pointer && operand->valueCode != PointerToStruct;
    Address address{nullptr, nullptr, !pointer, nullptr};
    Node *value = object ? addressOfObject(operand) : operand;
    if (!reused || operand->kind == 57) {
        address.first = value;
        address.named = operand->kind == 57 ? static_cast<Object>(operand->object) : nullptr;
        return address;
    }
    Object temporary = MakeTempObject(node, PointerToClassType(derived, 0));
    address.assignment = withCode(
        MakeBinaryNode(NewNode(44), typed(CreateDataRefNode(temporary)), value), PointerToStruct);
    address.named = temporary;
    address.addressOf = false;
    return address;
}

Node *addWords(Node *address, Node *words) {
    Node *sum = withCode(MakeBinaryNode(NewNode(9), address, words), PointerToStruct);
    sum->scale = 1;
    return sum;
}

// The address moved by the offset of the virtual base inside the object it points to, read
// from the object's virtual-base table: moved + address->_vbase[index].offset.
Node *addVirtualBaseOffset(Node *moved, Node *address, Object derived, int32_t index) {
    ClassLayout *layout = LayoutOfClass(derived);
    Object pointer = layout != nullptr ? layout->vbasePointer : nullptr;
    if (pointer == nullptr) {
        SourcePlace place = NodePlace(address);
        InternalErrorIn(&place, "no virtual-base pointer", "AdjustClassPointer");
        FreeTree(address, true);
        return moved;
    }
    auto *element = reinterpret_cast<Object>(getType(pointer)[2]);
    Object offset = LookupInBlock(getBlock(element), nullptr, PredefinedName(Pn::Offset), 0);
    Node *entry =
        MakeBinaryNode(NewNode(9), MemberRefNode(address, pointer), MakeIntConstNode(index));
    Node *read = MemberRefNode(entry, offset);
    Node *sum = addWords(moved, read);
    TypeChain type = Tree_Type(read);
    PopUpRValue(read, type);
    FreeType(type);
    return sum;
}

Node *wordConstant(int32_t words) { return withCode(MakeIntConstNode(words), IntWord); }

// The node takes the place and the contents of the tree built for it.
void becomeTree(Node *node, Node *tree) {
    node->kind = tree->kind;
    node->object = tree->object;
    node->scale = tree->scale;
    node->valueCode = tree->valueCode;
    node->lvalue = 0;
    node->firstChild = tree->firstChild;
    if (node->firstChild != nullptr)
        node->firstChild->parent = node;
    tree->firstChild = nullptr;
    FreeNode(tree);
}

// The operand of the conversion node, taken out of it.
Node *takeOperand(Node *node) {
    Node *cell = node->firstChild;
    Node *operand = cell->next;
    operand->previous = nullptr;
    operand->parent = nullptr;
    node->firstChild = nullptr;
    FreeNode(cell);
    return operand;
}

} // namespace

TypeChain AdjustClassPointer(Node *node, Object target, Object source, TypeChain type,
                             int32_t nullCheck) {
    BaseRecord *record = FindAccessRecord(target, source);
    bool toBase = record != nullptr;
    if (!toBase)
        record = FindAccessRecord(source, target);
    if (record == nullptr)
        return DupType(type);
    Object base = toBase ? target : source, derived = toBase ? source : target;
    if (node->scale == 0 && BaseCount(derived, base, 0, 0) > 1) {
        TypeError(313, node, base, derived);
        return nullptr;
    }
    bool throughVirtual = record->path[1] >= 0;
    if (throughVirtual && !toBase) {
        TypeError(205, node, source, target);
        return nullptr;
    }
    // Through a virtual base the further offset is that of the base inside the virtual base.
    int32_t bits = throughVirtual ? record->path[2] : record->offset;
    if (!throughVirtual && bits == 0)
        return DupType(type);
    bool pointer = nullCheck != 0;
    Address address =
        reachAddress(node, takeOperand(node), derived, pointer, pointer || throughVirtual);
    Node *test =
        pointer ? typed(MakeBinaryNode(NewNode(21), address.use(), MakeIntConstNode(0))) : nullptr;
    int32_t words = (toBase ? bits : -bits) / BitsPerWord;
    Node *moved = address.use();
    if (throughVirtual)
        moved = addVirtualBaseOffset(moved, address.use(), derived, record->path[1]);
    if (words != 0)
        moved = addWords(moved, wordConstant(words));
    Node *tree = moved;
    if (test != nullptr)
        tree = withCode(MakeTernaryNode(NewNode(92), test, moved,
                                        withCode(MakeIntConstNode(0), PointerToStruct)),
                        PointerToStruct);
    if (address.assignment != nullptr)
        tree = withCode(MakeBinaryNode(NewNode(58), address.assignment, tree), PointerToStruct);
    becomeTree(node, tree);
    // A reference still names an object: the base part that the moved address points to.
    node->lvalue = IsReferenceCode(BareType(type)[0]) ? 1 : 0;
    return DupType(type);
}

} // namespace kvfront
