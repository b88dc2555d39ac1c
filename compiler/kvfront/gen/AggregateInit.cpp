// Arrays, structures and unions initialised from brace lists and char arrays from string
// literals: the object's type and the list of items are walked together, element by element and
// member by member, with brace elision; each scalar sub-object of a static object becomes a data
// item at its place (the gaps zero fill), each of an automatic object an assignment after the
// declaration. An array element of a class that needs construction takes one item, or is built
// by its default constructor when the items have run out.
//
// The items still to be consumed are a chain of list cells: a cell's operand is the item, its
// first child the next cell.

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>
#include <vector>

namespace kvfront {

namespace {

// The cell of the item that stands next.
Node *cursor = nullptr;

Node *item() { return cursor != nullptr ? cursor->next : nullptr; }

// The item taken out of its cell, which the list keeps.
Node *takeItem() {
    Node *taken = cursor->next;
    cursor->next = nullptr;
    taken->previous = nullptr;
    cursor = cursor->firstChild;
    return taken;
}

bool isBraceList(const Node *node) { return node != nullptr && node->kind == 91; }

// An aggregate's items read from its own braces when the next item is a brace list, and the
// cell to go on from after them.
struct Braces {
    bool opened = false;
    Node *after = nullptr;
};

Braces openBraces() {
    Braces braces;
    if (isBraceList(item())) {
        braces.after = cursor->firstChild;
        cursor = item()->firstChild;
        braces.opened = true;
    }
    return braces;
}

// Past the aggregate: a top-level one ends the items, one in braces goes on after them.
void closeBraces(const Braces &braces, bool top) {
    cursor = top ? nullptr : braces.opened ? braces.after : cursor;
}

bool isString(const Node *node) {
    return node != nullptr && (node->kind == 43 || node->kind == 97);
}

int32_t stringLength(const Node *string) {
    const auto *counted = static_cast<const Cell *>(string->object);
    return static_cast<int32_t>(counted != nullptr ? counted[0] : 1);
}

// Size in bits of an element, without the overhead the layout gives arrays.
int32_t elementSize(TypeChain type) {
    int32_t descriptor = 0, size = 0, alignment = 0;
    TypeLayout(type, &descriptor, &size, &alignment);
    TypeChain bare = type;
    return SkipCV(&bare) == tpArray ? size - 64 : size;
}

// The class of a class type, laid out.
Object laidOutClass(TypeChain type) {
    Object cls = ClassOfType(type);
    if (cls != nullptr && GetClassLayout(cls) == nullptr && ComputeClassLayout != nullptr)
        ComputeClassLayout(cls);
    return cls;
}

// The members that a brace list initialises, in declaration order: the data members that are
// not static and the named bit-fields (not the data entries that stand for member functions);
// of a union only the first.
std::vector<Object> initialisedMembers(Object cls) {
    std::vector<Object> members;
    Block block = getBlock(cls);
    auto count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i) {
        Object member = GiveObject(i, block);
        bool data =
            objKind(member) == 3 && getStorage(member) != 3 && getObjName(member) != FictName();
        bool field = objKind(member) == 4 && getObjName(member) != nullptr;
        if (!data && !field)
            continue;
        members.push_back(member);
        if (getStorage(cls) == tpUnion)
            break;
    }
    return members;
}

// The number of scalar items an element takes by brace elision.
int32_t scalarCount(TypeChain type) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    if (code == tpArray)
        return static_cast<int32_t>(bare[1]) * scalarCount(bare + 2);
    if (IsClassCode(code) && ClassHasConstructorBody(bare))
        return 1;
    if (IsClassCode(code)) {
        int32_t count = 0;
        for (Object member : initialisedMembers(laidOutClass(bare)))
            count += scalarCount(getType(member));
        return count;
    }
    return 1;
}

TpWord dataCode(TypeChain type) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    return code == tpEnum ? TpWord{tpInt} : code;
}

// A string as the items of a char array: its characters, the terminator included.
Node *characterItems(Node *string) {
    const auto *counted = static_cast<const Cell *>(string->object);
    const char *bytes = counted != nullptr ? reinterpret_cast<const char *>(counted + 1) : "";
    Node *list = NewSelfNode(91);
    for (int32_t i = 0; i < stringLength(string); ++i) {
        Node *character = MakeIntConstNode(static_cast<signed char>(bytes[i]));
        character->file = string->file;
        character->line = string->line;
        AppendToList(list, character);
    }
    return list;
}

std::string elementText(int32_t index) {
    const char *name = getName(DataContext.object);
    return std::string(name != nullptr ? name : "") + "[" + std::to_string(index) + "]";
}

// The data of the object has begun (its head written once) and reaches the current place.
void dataUpToHere() {
    if (!Progress.dataWritten) {
        int32_t descriptor = 0, whole = 0, alignment = 0;
        TypeLayout(DataContext.type, &descriptor, &whole, &alignment);
        PutDataHead(false, alignment);
    }
    FlushAggregatePad();
}

// A scalar sub-object of a static object: a constant is its data item at its place (the words of
// a constant pointer to member too), anything else zero data and an assignment in the
// static-initialisation function.
void staticInitValue(Node *assignment, TypeChain type, int32_t size) {
    ConstValue value{};
    bool typed = Tree_Type(assignment) != nullptr;
    if (typed)
        FoldExpression(&value, Operand(assignment, 2));
    if (value.kind == IntegerConstant || value.kind == FloatingConstant ||
        value.kind == AddressConstant) {
        dataUpToHere();
        PutConstantData(type, value, Operand(assignment, 2));
        FreeTree(assignment, true);
        return;
    }
    Node *source = Operand(assignment, 2);
    if (typed && IsMemberPointerCode(dataCode(type)) && assignment->kind == 44 &&
        assignment->previous == nullptr && source->kind == 98 && source->mode == 1) {
        dataUpToHere();
        if (MemberPointers().constantWords(source)) {
            FreeTree(assignment, true);
            return;
        }
    }
    Progress.pendingFill += size;
    AppendStaticInit(assignment);
}

// The initialisation of a sub-object from its item, positioned at the place.
Node *initialisation(Node *target, Node *source, const Node *place) {
    Node *assignment = MakeBinaryNode(NewNode(44), target, source);
    assignment->scale = 1;
    assignment->file = target->file = place->file;
    assignment->line = target->line = place->line;
    return assignment;
}

// One scalar sub-object from the next item, 0 when none is left; false when the aggregate ends
// (error 145 for an item in braces, which the option old lets pass with one item). A constant of
// a static object is its data item, a bit-field of one is set by the static-initialisation
// code, and an automatic object is assigned after its declaration.
bool scalarItem(Node *target, TypeChain type, int32_t size, const std::string &name,
                bool bitField) {
    Node *source = item();
    bool left = source != nullptr;
    if (isBraceList(source)) {
        Node *first = source->firstChild;
        SourcePlace at = NodePlace(source);
        bool single = first != nullptr && first->firstChild == nullptr && !isBraceList(first->next);
        if (XOld == 0 || !single) {
            Error(145, &at, name.c_str());
            FreeTree(target, true);
            return false;
        }
        Warning(145, &at, name.c_str());
        Node *list = takeItem();
        Node *only = first->next;
        first->next = nullptr;
        only->previous = nullptr;
        FreeTree(list, true);
        source = only;
    } else {
        source = left ? takeItem() : MakeIntConstNode(0);
    }
    Node *assignment = initialisation(target, source, left ? source : Progress.declaration);
    // The zero of a missing item is converted to the type: an enum takes no int implicitly.
    if (!left) {
        TypeChain bare = type;
        if (SkipCV(&bare) == tpEnum)
            InsertConvNode(source, bare);
    }
    if (AutomaticMode(DataContext.storageMode)) {
        AppendInitCode(assignment);
    } else if (!left) {
        Progress.pendingFill += size;
        FreeTree(assignment, true);
    } else if (bitField) {
        if (Tree_Type(assignment) != nullptr)
            PrepareExpression(Operand(assignment, 2));
        AppendStaticInit(assignment);
    } else {
        staticInitValue(assignment, type, size);
    }
    return true;
}

// The sub-object of an aggregate: the routine of its array or class type, which takes its
// items from a brace list of its own or by brace elision; false when the aggregate ends.
bool aggregateElement(Node *target, TypeChain type) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    bool more = true;
    if (code == tpArray)
        InitArrayAggregate(target, bare);
    else
        more = InitClassAggregate(target, bare) == 0;
    FreeTree(target, true);
    return more;
}

// An element of a class that needs construction: assigned from the next item as a scalar, or
// built by its default constructor when no item is left (message 201 when the class has
// constructors but none without arguments).
bool constructedElement(Node *target, TypeChain type, int32_t size, const std::string &name) {
    bool automatic = AutomaticMode(DataContext.storageMode);
    if (item() != nullptr && (automatic || isBraceList(item())))
        return scalarItem(target, type, size, name, false);
    Node *statement = nullptr;
    if (item() != nullptr) {
        Node *source = takeItem();
        statement = initialisation(target, source, source);
    } else {
        Object cls = ClassOfType(type);
        Object constructor = static_cast<ClassLayout *>(GetClassLayout(cls))->defaultConstructor;
        if (constructor == nullptr) {
            SourcePlace at = NodePlace(Progress.declaration);
            Error(201, &at, getName(cls));
            FreeTree(target, true);
            return false;
        }
        statement = MemberCall(constructor, MakeUnaryNode(NewNode(24), target), nullptr);
        SetTreePosition(statement, Progress.declaration->line, Progress.declaration->file);
    }
    if (automatic) {
        AppendInitCode(statement);
        return true;
    }
    // Typed where it stands, so that the temporaries it needs are declared in front of it.
    Progress.pendingFill += size;
    AppendStaticInit(statement);
    if (TypeChain typed = Tree_Type(statement)) {
        FreeType(typed);
        return true;
    }
    statement->previous->next = statement->next;
    statement->next->previous = statement->previous;
    statement->next = statement->previous = nullptr;
    FreeTree(statement, true);
    return true;
}

bool isAggregateType(TypeChain type) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    return code == tpArray || IsClassCode(code);
}

// One member of a class object: the gap before it is zero fill; a static object's members
// past the last item are left to the fill.
bool initMember(Node *target, Object member, int32_t *position) {
    bool bitField = objKind(member) == 4;
    TypeChain type = getType(member);
    int32_t size = elementSize(type);
    if (!bitField) {
        Progress.pendingFill += getOffset(member) - *position;
        *position = getOffset(member);
    }
    if (item() == nullptr && !AutomaticMode(DataContext.storageMode))
        return true;
    Node *selection = MakeBinaryNode(NewNode(86), CopyTree(target), CreateDataRefNode(member));
    selection->file = target->file;
    selection->line = target->line;
    bool more = isAggregateType(type)
                    ? aggregateElement(selection, type)
                    : scalarItem(selection, type, size, getName(member), bitField);
    if (!bitField)
        *position += size;
    return more;
}

} // namespace

int InitClassAggregate(Node *target, TypeChain type) {
    Object cls = laidOutClass(type);
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    if (layout == nullptr || !layout->aggregate || ClassHasConstructorBody(type))
        return 1;
    bool top = target->kind == 56;
    if (top)
        cursor = target->firstChild;
    const Braces braces = openBraces();
    Node *base = top ? CreateDataRefNode(DataContext.object) : target;
    int32_t position = 0;
    bool more = true;
    for (Object member : initialisedMembers(cls)) {
        more = initMember(base, member, &position);
        if (!more)
            break;
    }
    if (top)
        FreeTree(base, true);
    int result = more ? 0 : 2;
    if (more) {
        int32_t descriptor = 0, size = 0, alignment = 0;
        TypeLayout(type, &descriptor, &size, &alignment);
        Progress.pendingFill += size - position;
        if (braces.opened && cursor != nullptr) {
            SourcePlace at = NodePlace(Progress.declaration);
            if (getStorage(cls) == tpUnion)
                Error(207, &at);
            else
                Error(208, &at, ObjectText(DataContext.object));
            result = 2;
        }
    }
    closeBraces(braces, top);
    return result;
}

int32_t CountArrayInitializers(Node *initializer, TypeChain array) {
    if (isString(initializer))
        return stringLength(initializer);
    if (!isBraceList(initializer))
        return 0;
    TypeChain element = array + 2;
    TypeChain bare = element;
    TpWord code = SkipCV(&bare);
    Node *first = initializer->firstChild;
    // A string in braces is the characters of the array.
    if (first != nullptr && first->firstChild == nullptr &&
        ((code == tpChar && first->next->kind == 43) ||
         (code == tpWChar && first->next->kind == 97)))
        return stringLength(first->next);
    bool aggregate = code == tpArray || IsClassCode(code);
    int32_t count = 0;
    for (Node *cell = initializer->firstChild; cell != nullptr; cell = cell->firstChild) {
        ++count;
        if (aggregate && !isBraceList(cell->next))
            for (int32_t skip = scalarCount(element) - 1; skip > 0 && cell->firstChild != nullptr;
                 --skip)
                cell = cell->firstChild;
    }
    return count;
}

void InitArrayAggregate(Node *target, TypeChain array) {
    bool top = target->kind == 56;
    if (top)
        cursor = target->firstChild;
    TypeChain element = array + 2;
    auto bound = static_cast<int32_t>(array[1]);
    if (top && bound == 0) {
        bound = CountArrayInitializers(item(), array);
        if (bound == 0) {
            SourcePlace at = NodePlace(target);
            Error(329, &at);
            cursor = nullptr;
            return;
        }
    }
    const Braces braces = openBraces();
    TpWord code = dataCode(element);
    Node *characters = nullptr, *rest = nullptr;
    if ((code == tpChar && item() != nullptr && item()->kind == 43) ||
        (code == tpWChar && item() != nullptr && item()->kind == 97)) {
        characters = characterItems(item());
        rest = cursor->firstChild;
        cursor = characters->firstChild;
    }
    Node *base = top ? CreateDataRefNode(DataContext.object) : target;
    int32_t size = elementSize(element);
    TypeChain bareElement = element;
    bool constructed = IsClassCode(SkipCV(&bareElement)) && laidOutClass(element) != nullptr &&
                       ClassHasConstructorBody(element);
    bool failed = false;
    for (int32_t i = 0; i < bound && !failed; ++i) {
        Node *elementTarget = MakeBinaryNode(NewNode(82), CopyTree(base), MakeIntConstNode(i));
        elementTarget->file = base->file;
        elementTarget->line = base->line;
        if (constructed)
            failed = !constructedElement(elementTarget, element, size, elementText(i));
        else if (isAggregateType(element))
            failed = !aggregateElement(elementTarget, element);
        else
            failed = !scalarItem(elementTarget, element, size, elementText(i), false);
    }
    if (top) {
        if (array[1] == 0)
            array[1] = bound;
        FreeTree(base, true);
    }
    if (characters != nullptr) {
        FreeTree(characters, true);
        cursor = rest;
    }
    if (braces.opened && cursor != nullptr && !failed) {
        SourcePlace at = NodePlace(Progress.declaration);
        Error(208, &at, ObjectText(DataContext.object));
    }
    closeBraces(braces, top);
}

} // namespace kvfront
