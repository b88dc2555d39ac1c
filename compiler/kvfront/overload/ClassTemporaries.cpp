// The registration of a class temporary whose destructor does something.
//
// A temporary lives to the end of the statement that holds it. Its declaration brackets that
// statement with marks of the destructor chain: the chain is saved before the statement and
// unwound to the saved place after it. The expression that builds the object links it into the
// chain with _RegistryObject once it is built, so the unwinding after the statement destroys it,
// once.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// Value codes: the address of a class object, and a routine that returns one.
constexpr int32_t objectAddress = 24, objectAddressRoutine = 408;

// The first operand of a call (its first argument) or of an assignment, through addresses,
// conversions and operand cells.
Node *firstOperand(Node *node) {
    Node *first = Operand(node, node->kind == 59 ? 2 : 1);
    if (first != nullptr && first->kind == 58)
        first = Operand(first, 1);
    while (first != nullptr && (first->kind == 24 || first->kind == 62 || first->kind == 2))
        first = Operand(first, 1);
    return first;
}

} // namespace

TypeChain RegisteredTemporaryType(Node *node) {
    Node *callee = node->kind == 59 ? Operand(node, 1) : nullptr;
    if (callee == nullptr || node->valueCode != objectAddress || callee->kind != 57 ||
        callee->valueCode != objectAddressRoutine)
        return nullptr;
    Object routine = CompanionFunction(static_cast<Object>(callee->object));
    if (routine == nullptr || getObjName(routine) != PredefinedName(Pn::RegistryObject))
        return nullptr;
    // What was built is the constructor's call on the temporary, or the temporary itself when
    // its default constructor does nothing.
    Node *built = firstOperand(node);
    Node *temporary = built != nullptr && built->kind != 57 ? firstOperand(built) : built;
    if (temporary == nullptr || temporary->kind != 57)
        return nullptr;
    TypeChain type = getType(static_cast<Object>(temporary->object));
    return type != nullptr && IsClassCode(type[0]) ? PrefixType(tpReference, type) : nullptr;
}

namespace {

// The temporary that the call a class rvalue makes builds (through its registration), and that
// call; no temporary for any other rvalue.
Object builtTemporary(Node *rvalue, Node **built) {
    TypeChain registered = RegisteredTemporaryType(rvalue);
    *built = registered != nullptr ? firstOperand(rvalue) : rvalue;
    FreeType(registered);
    Node *datum = *built != nullptr && (*built)->kind == 59 ? firstOperand(*built) : *built;
    auto *temporary =
        datum != nullptr && datum->kind == 57 ? static_cast<Object>(datum->object) : nullptr;
    return temporary != nullptr && IsTemporaryName(getName(temporary)) ? temporary : nullptr;
}

} // namespace

void KeepBoundTemporary(Node *rvalue, Node *binding) {
    Node *built = nullptr;
    if (Object temporary = builtTemporary(rvalue, &built); temporary != nullptr && built != rvalue)
        KeepTemporaryForBlock(temporary, binding);
}

Object StaticClassTemporary(Node *rvalue) {
    Node *built = nullptr;
    Object temporary = builtTemporary(rvalue, &built);
    if (temporary == nullptr || !TakeWaitingTemporary(temporary))
        return nullptr;
    // A static object is destroyed at the end of the program, not by the destructor chain.
    if (built != rvalue)
        BecomeNode(rvalue, MoveIntoNewNode(built));
    setStorage(temporary, 3);
    return temporary;
}

bool RegisterTemporary(Node *node, TypeChain classType) {
    if (TrivialDestructor(classType))
        return false;
    // What the node built moves to a node of its own, the first argument of the registration
    // that the node becomes.
    Node *built = MoveIntoNewNode(node);
    built->valueCode = objectAddress;
    Node *registration = RegisteredConstruction(ClassOfType(classType), built);
    node->kind = registration->kind;
    node->object = nullptr;
    node->scale = 0;
    node->lvalue = 0;
    node->valueCode = objectAddress;
    node->firstChild = registration->firstChild;
    node->firstChild->parent = node;
    registration->firstChild = nullptr;
    FreeNode(registration);
    Operand(node, 1)->valueCode = objectAddressRoutine;
    Node *destructor = Operand(Operand(node, 2), 2);
    destructor->valueCode = CoffTypeWord(static_cast<TypeChain>(destructor->object));
    return true;
}

} // namespace kvfront
