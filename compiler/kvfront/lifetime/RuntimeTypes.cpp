// Run-time type information: typeid and dynamic_cast.
//
// Both read the two words that a class's virtual table carries in front of its address point
// (under the rtti key): one word before it the offset of the sub-object from the start of the
// whole object, two words before it the address of the class's run-time type descriptor. The
// descriptors themselves are data written once per type and file; a typeid of a type known at
// compile time is the address of its descriptor. The trees built here carry their value codes,
// as the record writer reads them, and are not typed again.

#include "compiler/kvfront/lifetime/RuntimeTypes.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/descriptors/TypeDescriptors.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kvfront {

namespace {

// Value codes of the trees: an int word, a pointer to int, a pointer to pointer to int, the
// address of a class object, a void pointer, a pointer to char, the table pointer of a class
// object, a pointer to a function returning int and one returning a class object's address.
constexpr int32_t IntValue = 4, IntPointer = 20, IntPointerPointer = 84, ObjectAddress = 24,
                  VoidPointer = 16, CharPointer = 18, TablePointer = 88, IntFunction = 148,
                  AddressFunction = 408;

Block fileBlock() { return getBlock(DisplayScope(0)); }

ClassLayout *layoutOf(Object cls) {
    return cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
}

Node *valued(Node *node, int32_t valueCode, int32_t lvalue = 0) {
    node->valueCode = valueCode;
    node->lvalue = lvalue;
    return node;
}

Node *constant(int32_t value, int32_t valueCode) {
    return valued(MakeIntConstNode(value), valueCode);
}

Node *datum(Object object, int32_t valueCode, int32_t lvalue = 1) {
    return valued(CreateDataRefNode(object), valueCode, lvalue);
}

// Pointer arithmetic in words.
Node *offsetBy(int32_t kind, Node *pointer, Node *words, int32_t valueCode) {
    Node *node = MakeBinaryNode(NewNode(kind), pointer, words);
    node->scale = 1;
    return valued(node, valueCode);
}

Node *indirection(Node *pointer, int32_t valueCode, int32_t lvalue = 1) {
    return valued(MakeUnaryNode(NewNode(11), pointer), valueCode, lvalue);
}

Node *assignment(Node *target, Node *source, int32_t valueCode) {
    return valued(MakeBinaryNode(NewNode(44), target, source), valueCode);
}

// The address of a descriptor, a constant of its label.
Node *descriptor(const char *label) {
    Node *node = NewNode(43);
    node->object = const_cast<char *>(label != nullptr ? label : "");
    node->mode = 1;
    node->scale = 1;
    return valued(node, CharPointer);
}

// The word n + 1 words before the address point of the virtual table of the object that the
// temporary points to.
// The words are read as ints, or, for typeid, through the table pointer of a class object as
// addresses.
struct EntryValues {
    int32_t tableAddress, table, entry;
};
constexpr EntryValues IntEntry{IntPointerPointer, IntPointer, IntValue};
constexpr EntryValues AddressEntry{TablePointer, ObjectAddress, ObjectAddress};

Node *vtableEntry(int32_t n, const ClassLayout *layout, Object temporary, int32_t pointerValue,
                  const EntryValues &values = IntEntry) {
    int32_t words = getOffset(layout->vtablePointer) / 32;
    Node *table =
        offsetBy(9, datum(temporary, pointerValue), constant(words, IntValue), values.tableAddress);
    Node *entry =
        offsetBy(10, indirection(table, values.table), constant(n + 1, IntValue), values.table);
    return indirection(entry, values.entry);
}

Object runtimeRoutine(Pn name) {
    Object f = LookupInTree(fileBlock(), PredefinedName(name));
    if (f != nullptr && objKind(f) == 6)
        return getAfter(f);
    return DeclareRuntimeFunction(PredefinedName(name), SimpleType(tpInt));
}

Node *call(Object companion, Node *arguments, int32_t valueCode, int32_t calleeValue) {
    return valued(MakeBinaryNode(NewNode(59), datum(companion, calleeValue, 0), arguments),
                  valueCode);
}

// A comma list of the elements in order.
Node *commaOf(std::initializer_list<Node *> given) {
    std::vector<Node *> elements(given);
    size_t last = elements.size() - 1;
    Node *list = MakeBinaryNode(NewNode(58), elements[last - 1], elements[last]);
    for (size_t i = last - 1; i-- > 0;)
        list = InsertIntoList(list, elements[i]);
    return list;
}

// The operand taken out of the cast node, which gets the replacement's operands.
Node *takeOperand(Node *node) {
    Node *operand = Operand(node, 1);
    node->firstChild->next = nullptr;
    operand->previous = nullptr;
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    return operand;
}

// The node takes the contents of the replacement, which is freed.
void becomes(Node *node, Node *replacement, int32_t valueCode, int32_t lvalue) {
    TakeOverNode(node, replacement);
    valued(node, valueCode, lvalue);
}

Object classIn(TypeChain type) {
    TypeChain bare = BareType(type);
    return bare != nullptr && IsClassCode(bare[0]) ? reinterpret_cast<Object>(bare[1]) : nullptr;
}

bool complete(Object cls) { return cls != nullptr && getForward(cls) == 0 && layoutOf(cls); }

bool sameClass(Object a, Object b) { return layoutOf(a) == layoutOf(b); }

// The hint of _dynamic_cast: one more than the word offset of the operand's class inside the
// target class when it is a base that is not virtual, -1 for a virtual base, 0 when unrelated.
int32_t hintFor(Object target, Object source) {
    if (!IsSameOrBase(source, target))
        return 0;
    if (BaseCount(target, source, 0, 1) == 0)
        return -1;
    return BaseOffset(target, source) / 32 + 1;
}

// The down or cross cast through the run time: the descriptor of the operand's whole object and
// those of the two classes give the offset to add, -1 when the object holds no target.
int32_t castThroughRuntime(Node *node, Object sourceClass, Object targetClass, bool reference) {
    ClassLayout *layout = layoutOf(sourceClass);
    if (layout->vtablePointer == nullptr || (reference && Operand(node, 1)->lvalue == 0))
        return CastRefused;
    Object pointer = MakeTempObject(node, MakeChain({tpPointer, tpVoid}));
    Object offset = MakeTempObject(node, SimpleType(tpInt));
    if (pointer == nullptr || offset == nullptr)
        return CastRefused;
    Node *operand = takeOperand(node);
    Node *keep = assignment(datum(pointer, VoidPointer), operand, VoidPointer);
    Node *arguments =
        commaOf({vtableEntry(1, layout, pointer, VoidPointer),
                 descriptor(ClassDescriptor(sourceClass)), descriptor(ClassDescriptor(targetClass)),
                 constant(hintFor(targetClass, sourceClass), IntValue)});
    Node *asked = call(runtimeRoutine(Pn::DynamicCast), arguments, IntValue, IntFunction);
    // A null pointer has no table to read: it casts to the null pointer without the call.
    if (!reference) {
        Node *null = valued(
            MakeBinaryNode(NewNode(20), datum(pointer, VoidPointer, 0), constant(0, VoidPointer)),
            IntValue);
        asked = valued(MakeTernaryNode(NewNode(92), null, constant(-1, IntValue), asked), IntValue);
    }
    Node *found = assignment(datum(offset, IntValue), asked, IntValue);
    Node *failed = valued(
        MakeBinaryNode(NewNode(20), datum(offset, IntValue, 0), constant(-1, IntValue)), IntValue);
    Node *none = reference
                     ? call(runtimeRoutine(Pn::ThrowBadCast), nullptr, AddressFunction, IntFunction)
                     : constant(0, ObjectAddress);
    Node *adjusted =
        offsetBy(9, datum(pointer, VoidPointer, 0), datum(offset, IntValue, 0), ObjectAddress);
    Node *value = valued(MakeTernaryNode(NewNode(92), failed, none, adjusted), ObjectAddress);
    SetTreePosition(keep, node->line, node->file);
    SetTreePosition(found, node->line, node->file);
    SetTreePosition(value, node->line, node->file);
    becomes(node, commaOf({keep, found, value}), ObjectAddress, reference ? 1 : 0);
    return CastHandled;
}

// dynamic_cast<void *>: the address of the whole object, the sub-object's offset taken off.
int32_t castToWholeObject(Node *node, Object sourceClass) {
    ClassLayout *layout = layoutOf(sourceClass);
    if (layout->vtablePointer == nullptr)
        return CastRefused;
    Object pointer = MakeTempObject(node, MakeChain({tpPointer, tpVoid}));
    if (pointer == nullptr)
        return CastRefused;
    Node *operand = takeOperand(node);
    Node *keep = assignment(datum(pointer, VoidPointer), operand, VoidPointer);
    Node *whole = offsetBy(10, datum(pointer, VoidPointer, 0),
                           vtableEntry(0, layout, pointer, VoidPointer), VoidPointer);
    SetTreePosition(keep, node->line, node->file);
    SetTreePosition(whole, node->line, node->file);
    becomes(node, MakeBinaryNode(NewNode(58), keep, whole), VoidPointer, 0);
    return CastHandled;
}

// A run-time tree that the cast made stands typed as the target.
int32_t typedIfHandled(Node *node, int32_t verdict, TypeChain target) {
    if (verdict == CastHandled)
        MarkTypedTree(node, target);
    return verdict;
}

// A class of namespace std that the run-time support declares.
Object stdClass(Pn name) {
    Object space = LookupInTree(fileBlock(), PredefinedName(Pn::Std));
    return space != nullptr && getBlock(space) != nullptr
               ? LookupInTree(getBlock(space), PredefinedName(name))
               : nullptr;
}

TypeChain typeInfoType() {
    return MakeChain({tpStruct, reinterpret_cast<TpWord>(stdClass(Pn::TypeInfo))});
}

// The const and volatile that a reference or pointer to the type carries.
int32_t qualifiersOf(TypeChain type) {
    int32_t q = 0;
    for (; IsCVCode(type[0]); ++type)
        q |= (IsConstCode(type[0]) ? 1 : 0) | (type[0] == tpVolatile || type[0] == 17 ? 2 : 0);
    return q;
}

} // namespace

int32_t DynamicClassCast(Node *node, TypeChain operand, TypeChain target) {
    TypeChain to = BareType(target);
    bool reference = IsReferenceCode(to[0]);
    TypeChain from = operand;
    if (reference) {
        if (!IsReferenceCode(BareType(from)[0]))
            return CastRefused;
        // The const and volatile of the object stay: the target must carry them too.
        TypeChain referred = BareType(from) + 1;
        while (IsReferenceCode(referred[0]))
            referred = referred + 1;
        int32_t lost = qualifiersOf(referred) & ~qualifiersOf(to + 1);
        if (lost != 0)
            return CastRefused;
        from = referred;
    } else {
        if (IsNullPointerConstant(Operand(node, 1))) {
            FreeTree(node->firstChild, true);
            node->firstChild = nullptr;
            Node *zero = MakeIntConstNode(0);
            node->kind = 40;
            node->object = zero->object;
            FreeNode(zero);
            valued(node, CoffTypeWord(target));
            return CastHandled;
        }
        if (IsReferenceCode(BareType(from)[0]))
            from = PopUpRValue(Operand(node, 1), from);
        from = BareType(from);
        if (from[0] != tpPointer || QualificationError(from, to) != 0)
            return CastRefused;
        from = from + 1;
    }
    Object sourceClass = classIn(from);
    if (!complete(sourceClass))
        return CastRefused;
    Object targetClass = classIn(to + 1);
    if (targetClass == nullptr)
        return typedIfHandled(node, castToWholeObject(node, sourceClass), target);
    if (!complete(targetClass))
        return CastRefused;
    SourcePlace at = NodePlace(node);
    if (sameClass(sourceClass, targetClass)) {
        Warning(297, &at, "dynamic_cast", TypeText(target));
        node->kind = 62;
        return CastHandled;
    }
    if (IsSameOrBase(targetClass, sourceClass)) {
        int32_t access = BasePathAccess(sourceClass, targetClass);
        if (access == PublicAccess || access == NoAccess) {
            Warning(298, &at, TypeText(target));
            return CastConverts;
        }
        std::string first = ObjectText(targetClass);
        first.resize(std::min<size_t>(first.size(), 39));
        Error(314, &at, first.c_str(), ObjectText(sourceClass));
        return CastRefused;
    }
    return typedIfHandled(node, castThroughRuntime(node, sourceClass, targetClass, reference),
                          target);
}

Object TypeInfoObject(TypeChain type) {
    // A descriptor asked for while a function is typed goes ahead of its code as data. A class's
    // descriptor opens its data itself; any other is written once, under the data record.
    TypeChain bare = type;
    while (bare != nullptr && bare[0] == tpReference)
        ++bare;
    if (bare != nullptr && !IsClassCode(bare[0]) && !PlainDescriptorWritten(bare))
        PutDirective(3);
    const char *label = TypeDescriptor(type);
    if (label == nullptr)
        return nullptr;
    Object object = NewObject(fileBlock(), 1);
    setStorage(object, 3);
    setType(object, typeInfoType());
    setModName(object, label);
    return object;
}

namespace {

// typeid of a type known as it is written: the node becomes the type's information object.
TypeChain staticTypeid(Node *node, TypeChain type) {
    Object info = TypeInfoObject(type);
    return info != nullptr ? TypeInfoReference(node, info) : nullptr;
}

} // namespace

TypeChain PolymorphicTypeid(Node *node, TypeChain type) {
    Object cls = classIn(type);
    ClassLayout *layout = layoutOf(cls);
    // Only an object with a virtual table names its type there: a class with virtual bases alone
    // is not polymorphic, and its objects are of the type written.
    if (layout == nullptr || layout->vtablePointer == nullptr)
        return staticTypeid(node, type);
    ClassLayout *badLayout = layoutOf(stdClass(Pn::BadTypeid));
    Object constructor = badLayout != nullptr ? badLayout->defaultConstructor : nullptr;
    if (constructor == nullptr) {
        // Reported, the expression is written as the static type's so that its statement holds.
        SourcePlace at = NodePlace(node);
        Error(395, &at);
        return staticTypeid(node, type);
    }
    Object pointer = MakeTempObject(node, PointerToClassType(cls, 0));
    if (pointer == nullptr)
        return nullptr;
    Node *operand = takeOperand(node);
    // The object's type_info is the descriptor whose address the table holds two words before its
    // address point; a null object throws std::bad_typeid.
    Node *test =
        valued(MakeBinaryNode(NewNode(21),
                              assignment(datum(pointer, ObjectAddress), operand, ObjectAddress),
                              constant(0, ObjectAddress)),
               IntValue);
    Node *read = vtableEntry(1, layout, pointer, ObjectAddress, AddressEntry);
    Node *thrown = MakeUnaryNode(
        NewNode(7), MakeBinaryNode(NewNode(59), CreateDataRefNode(getAfter(constructor)), nullptr));
    SetTreePosition(test, node->line, node->file);
    SetTreePosition(thrown, node->line, node->file);
    SetTreePosition(read, node->line, node->file);
    becomes(node, MakeTernaryNode(NewNode(92), test, read, thrown), ObjectAddress, 1);
    // The throw is typed in its place, so that the temporaries it makes are declared for the
    // statement that holds it.
    TypeChain result = Tree_Type(thrown);
    if (result == nullptr)
        return nullptr;
    FreeType(result);
    result = PrefixType(tpReference, PrefixType(tpConst, typeInfoType()));
    MarkTypedTree(node, result);
    return result;
}

} // namespace kvfront
