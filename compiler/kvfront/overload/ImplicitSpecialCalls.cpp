// Calls of implicitly declared special members that have no body, which no function stands
// for: the call node takes the place of their effect. A default constructor builds nothing, so
// the call is its object; a destructor destroys nothing, so the call is the deallocation
// function that destructors answer; a copy constructor or copy assignment copies the object bit
// by bit, as a class assignment of the argument to the object.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

// The copy constructor and the copy assignment both copy.
enum class Special { DefaultConstructor, Destructor, Copy, Assignment };

// The variants of constructors and destructors are named _2nd and _3rd and have special code 0.
Special specialOf(Object function) {
    int32_t code = getKind7Byte22(function);
    NameRecord *name = getObjName(function);
    if (name == PredefinedName(Pn::Second))
        code = 1;
    else if (name == PredefinedName(Pn::Third))
        code = 2;
    if (code == 2)
        return Special::Destructor;
    if (code == 1)
        return getNumPars(function) == 1 ? Special::DefaultConstructor : Special::Copy;
    return code == 0 ? Special::Assignment : Special::Copy;
}

// The object expression that a member call carries, taken from it.
Node *takeObject(Node *call) {
    auto *object = static_cast<Node *>(call->object);
    call->object = nullptr;
    if (object != nullptr && object->valueCode == 0)
        FreeType(Tree_Type(object));
    return object;
}

// Whether evaluating the expression does anything beyond naming an object.
bool hasEffect(Node *expression) {
    while (expression != nullptr &&
           (expression->kind == 24 || expression->kind == 62 || expression->kind == 2))
        expression = Operand(expression, 1);
    return expression == nullptr || expression->kind != 57;
}

// The global operator delete; its companion.
Object globalDeallocation() {
    Object found = LookupInTree(getBlock(DisplayScope(0)), PredefinedName(Pn::OpDelete));
    return found != nullptr ? getAfter(found) : nullptr;
}

// operator delete for the class: its own or a base's, else the global one; its companion.
Object deallocationFor(Object cls) {
    int32_t status = 0;
    Object found =
        cls != nullptr ? LookupMember(cls, PredefinedName(Pn::OpDelete), &status) : nullptr;
    if (found == nullptr || (objKind(found) != 6 && objKind(found) != 7))
        return globalDeallocation();
    return getAfter(found);
}

// The argument's node, taken from the call with the callee, whose cells are freed.
Node *takeArgument(Node *call) {
    Node *argument = Operand(call, 2);
    if (argument != nullptr)
        argument->previous = argument->parent = nullptr;
    if (call->firstChild != nullptr && call->firstChild->firstChild != nullptr)
        call->firstChild->firstChild->next = nullptr;
    FreeTree(call->firstChild, true);
    call->firstChild = nullptr;
    return argument;
}

// A copy by the implicit copy constructor or copy assignment: the call becomes the bitwise class
// assignment of the argument to the object.
void copyBitwise(Node *call, Object function, TypeChain classType, Node *object, bool assignment) {
    SourcePlace place = NodePlace(call);
    Object cls = ClassOfType(classType);
    ClassLayout *layout = LayoutOfClass(cls);
    if (assignment && (layout == nullptr || layout->assignment == nullptr)) {
        std::string text = ObjectText(cls);
        Error(109, &place, text.c_str(), text.c_str());
    }
    int32_t descriptor = 0, size = 0, alignment = 0;
    TypeLayout(classType, &descriptor, &size, &alignment);
    Node *argument = takeArgument(call);
    Node *target = MakeUnaryNode(NewNode(11), object);
    target->valueCode = descriptor;
    target->lvalue = 1;
    SetTreePosition(target, call->line, call->file);
    call->kind = 44;
    call->scale = CopyScaleWord(classType);
    call->valueCode = 24;
    MakeBinaryNode(call, target, argument);
    // The argument list's elements were typed as the call's arguments were passed; typing a call
    // among them again would pass its arguments a second time.
    Node *last = argument;
    if (argument != nullptr && argument->kind == 58)
        for (Node *cell = argument->firstChild; cell != nullptr; cell = cell->firstChild)
            last = cell->next;
    if (argument != nullptr && argument->valueCode == 0 && last != argument && last != nullptr &&
        last->valueCode != 0) {
        argument->valueCode = last->valueCode;
        argument->lvalue = last->lvalue;
    }
    if (argument != nullptr && argument->valueCode == 0)
        FreeType(Tree_Type(argument));
    if (assignment && getObjNode(function) == nullptr)
        Error(403, &place, ObjectText(function));
}

} // namespace

void ExpandImplicitSpecialCall(Node *call, Object function) {
    TypeChain classType = BareType(BareType(FunctionParamType(function, 1)) + 1);
    Object cls = ClassOfType(classType);
    Node *object = takeObject(call);
    if (object == nullptr)
        return;
    switch (specialOf(function)) {
    case Special::DefaultConstructor:
        BecomeNode(call, object);
        if (call->valueCode == 0)
            FreeType(Tree_Type(call));
        return;
    case Special::Destructor: {
        Object deallocation = deallocationFor(cls), global = globalDeallocation();
        if (deallocation == nullptr || global == nullptr) {
            FreeTree(object, true);
            return;
        }
        Node *reference = CreateDataRefNode(deallocation);
        SetTreePosition(reference, call->line, call->file);
        FunctionAddressContext = getType(global);
        FreeType(Tree_Type(reference));
        FunctionAddressContext = nullptr;
        // The object expression is still evaluated for what it does.
        Node *replacement = reference;
        if (hasEffect(object)) {
            replacement = InsertIntoList(reference, object);
            FreeType(Tree_Type(replacement));
        } else {
            FreeTree(object, true);
        }
        BecomeNode(call, replacement);
        return;
    }
    case Special::Copy:
    case Special::Assignment:
        copyBitwise(call, function, classType, object, specialOf(function) == Special::Assignment);
        return;
    }
}

} // namespace kvfront
