// The typing of a return statement's value: the value converted to the result type of the
// function being compiled, folded, and a warning when it is the address of a local object; and
// the store of a class value into the object that the caller gave for the result.
//
// A class result is copied bit by bit, or by the class's copy constructor when that does
// something; a reference result is the address of the object that the value designates; a
// pointer to member converts as a class value does and is handed back as its words, or copied
// into the return-value object.

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// Warning 275 when the folded value is the address of a named automatic object.
void warnLocalAddress(Node *statement, TypeChain result, Node *value) {
    TypeChain bare = BareType(result);
    bool toObject = IsReferenceCode(bare[0]) && !IsClassCode(ReferredType(bare)[0]);
    if (!IsPointerCode(bare[0]) && !IsArrayCode(bare[0]) && !toObject)
        return;
    ConstValue folded{};
    FoldExpression(&folded, value);
    Object object = folded.object;
    if (folded.kind != AddressConstant || object == nullptr || getObjName(object) == nullptr ||
        getObjName(object) == FictName() || (objKind(object) != 1 && objKind(object) != 5))
        return;
    int32_t storage = getStorage(object);
    if (storage != 1 && storage != 2)
        return;
    SourcePlace place = NodePlace(statement);
    Warning(275, &place, getObjName(object)->text);
}

// The copy constructor that copies a class result, none when the copy is bitwise.
Object resultCopyConstructor(TypeChain result) {
    ClassLayout *layout = LayoutOfClassType(result);
    return layout != nullptr && !HasNoBody(layout->copyConstructor) ? layout->copyConstructor
                                                                    : nullptr;
}

// A class value: an object of the result's class as it stands, of another class converted. The
// copy constructor that copies it into the result must take it.
int32_t checkClassReturn(Node *statement, TypeChain result, TypeChain type) {
    Node *value = Operand(statement, 1);
    TypeChain source = IsReferenceCode(BareType(type)[0]) ? ReferredType(type) : BareType(type);
    int rank = CompareTypeChains(result, source, 0, value);
    if (rank == 3) {
        TypeMismatchError(107, statement, source, result);
        return 0;
    }
    Object copyConstructor = resultCopyConstructor(result);
    if (copyConstructor != nullptr)
        CheckCopySource(copyConstructor, rank == 1 ? type : result, statement, value);
    if (rank != 1)
        ApplyCheckedConversion(value, result, type);
    return 1;
}

// A reference result: an lvalue binds to it directly, by its address or as the class object
// that stands for its address, converted to a base class; any other value is converted.
int32_t checkReferenceReturn(Node *statement, TypeChain result, TypeChain type) {
    Node *value = Operand(statement, 1);
    TypeChain bare = BareType(type);
    if (IsReferenceCode(bare[0]) && IsReferenceCode(BareType(bare + 1)[0])) {
        Node *node = InsertAbove(value, 11);
        node->lvalue = value->lvalue;
        node->valueCode = CoffTypeWord(result);
        value = node;
        bare = BareType(bare + 1);
    }
    int rank = CompareTypeChains(result, bare, 0, value);
    if (rank == 3) {
        TypeMismatchError(107, statement, bare, result);
        return 0;
    }
    bool lvalue = value->lvalue != 0 || IsReferenceCode(bare[0]);
    if (!lvalue || (!AddressForReference(value, bare, result) && rank != 1))
        ApplyCheckedConversion(value, result, bare);
    warnLocalAddress(statement, result, Operand(statement, 1));
    return 1;
}

// The copy constructor's call that copies the value into the object that the return object
// addresses: the assignment's operands become its arguments.
void copyIntoSlot(Node *assignment, Object copyConstructor) {
    Node *cell = assignment->firstChild, *second = cell->firstChild;
    Node *target = cell->next, *value = second->next;
    FreeNode(second);
    FreeNode(cell);
    target->previous = target->parent = value->previous = value->parent = nullptr;
    target->valueCode = 24;
    Node *callee = CreateDataRefNode(getAfter(copyConstructor));
    SetTreePosition(callee, assignment->line, assignment->file);
    assignment->kind = 59;
    assignment->object = nullptr;
    assignment->firstChild = nullptr;
    MakeBinaryNode(assignment, callee, MakeBinaryNode(NewNode(58), target, value));
    MarkUsed(copyConstructor);
    FunctionAddressContext = getType(static_cast<Object>(callee->object));
    FreeType(Tree_Type(callee));
    FunctionAddressContext = nullptr;
    assignment->valueCode = 24;
}

} // namespace

void ReturnIntoSlot(Node *assignment) {
    TypeChain result = BareType(getType(CurrentFunction()));
    // A member pointer is copied word by word into the return object itself.
    if (IsMemberPointerCode(result[0])) {
        Operand(assignment, 1)->valueCode = 24;
        assignment->scale = CopyScaleWord(result);
        assignment->valueCode = 24;
        return;
    }
    if (!IsClassCode(result[0]))
        return;
    if (Object copyConstructor = resultCopyConstructor(result)) {
        copyIntoSlot(assignment, copyConstructor);
        return;
    }
    // A bitwise copy into the object that the return object addresses.
    Node *target = Operand(assignment, 1);
    target->valueCode = 24;
    Node *object = InsertAbove(target, 11);
    object->valueCode = 8;
    object->lvalue = 1;
    assignment->object = nullptr;
    assignment->scale = CopyScaleWord(result);
    assignment->valueCode = 24;
}

int32_t CheckReturn(Node *statement) {
    Object function = CurrentFunction();
    Node *value = Operand(statement, 1);
    if (value == nullptr || function == nullptr)
        return 1;
    TypeChain result = getType(function);
    TpWord code = BareType(result)[0];
    if (code == tpVoid)
        return 1;
    TypeChain type = Tree_Type(value);
    if (type == nullptr)
        return 0;
    value = Operand(statement, 1);
    if (IsReferenceCode(code))
        return checkReferenceReturn(statement, BareType(result), type);
    // A member pointer converts as a class value does: it stands for the address of its words.
    if (IsClassCode(code) || IsMemberPointerCode(code))
        return checkClassReturn(statement, BareType(result), type);
    // An object of class type converts through its class, which reads it where it is.
    TypeChain bare = BareType(type);
    bool classObject = IsReferenceCode(bare[0]) && IsClassCode(BareType(bare + 1)[0]);
    TypeChain rvalue = classObject ? bare : BareType(PopUpRValue(value, type));
    value = Operand(statement, 1);
    TypeChain target = BareType(result);
    int rank = CompareTypeChains(target, rvalue, 0, value);
    if (rank == 3) {
        TypeMismatchError(107, statement, rvalue, target);
        return 0;
    }
    if (rank == 2 || value->valueCode != CoffTypeWord(target))
        ApplyCheckedConversion(value, target, rvalue);
    warnLocalAddress(statement, result, Operand(statement, 1));
    return 1;
}

} // namespace kvfront
