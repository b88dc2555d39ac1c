// Calls of implicitly declared special members that have no body, which no function stands
// for: the call node takes the place of their effect. A default constructor builds nothing, so
// the call is its object; a destructor destroys nothing, so the call is the deallocation
// function that destructors answer; a copy constructor or copy assignment copies the object bit
// by bit, which is not available yet.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// The copy constructor and the copy assignment both copy.
enum class Special { DefaultConstructor, Destructor, Copy };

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
    return Special::Copy;
}

// The node takes over the contents of the replacement, which is freed; what the node held
// before is freed too.
void becomes(Node *node, Node *replacement) {
    Node *operands = node->firstChild;
    Node *next = node->next, *previous = node->previous, *parent = node->parent;
    *node = *replacement;
    node->next = next;
    node->previous = previous;
    node->parent = parent;
    if (node->firstChild != nullptr)
        node->firstChild->parent = node;
    replacement->firstChild = nullptr;
    FreeNode(replacement);
    FreeTree(operands, true);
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

} // namespace

void ExpandImplicitSpecialCall(Node *call, Object function) {
    Object cls = ClassOfType(BareType(BareType(FunctionParamType(function, 1)) + 1));
    Node *object = takeObject(call);
    if (object == nullptr)
        return;
    switch (specialOf(function)) {
    case Special::DefaultConstructor:
        becomes(call, object);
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
        becomes(call, replacement);
        return;
    }
    case Special::Copy:
        // Their source reaches them as a reference argument, which calls cannot pass yet.
        FreeTree(object, true);
        Unavailable("calls of trivial copy constructors and assignments");
    }
}

} // namespace kvfront
