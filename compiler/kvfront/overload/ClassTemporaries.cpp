// The registration of a class temporary whose destructor does something.
//
// A temporary lives to the end of the statement that holds it. Its declaration brackets that
// statement with marks of the destructor chain: the chain is saved before the statement and
// unwound to the saved place after it. The expression that builds the object links it into the
// chain with _RegistryObject once it is built, so the unwinding after the statement destroys it,
// once. A class lvalue whose value an expression yields as a temporary (a conditional's branch
// beside a class rvalue) is copied into a temporary of its own, registered the same way.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <vector>

namespace kvfront {

namespace {

// Value codes: the address of a class object, and a routine that returns one.
constexpr int32_t objectAddress = 24, objectAddressRoutine = 408;

// The first operand of a call (its first argument) or of an assignment, through addresses,
// dereferences, conversions and operand cells.
Node *firstOperand(Node *node) {
    Node *first = Operand(node, node->kind == 59 ? 2 : 1);
    if (first != nullptr && first->kind == 58)
        first = Operand(first, 1);
    while (first != nullptr &&
           (first->kind == 24 || first->kind == 11 || first->kind == 62 || first->kind == 2))
        first = Operand(first, 1);
    return first;
}

// The registration of the object that the node builds or names (its address), with its value
// codes: _RegistryObject(node, destructor).
Node *registrationOf(Node *built, TypeChain classType) {
    built->valueCode = objectAddress;
    Node *registration = RegisteredConstruction(ClassOfType(classType), built);
    registration->valueCode = objectAddress;
    Operand(registration, 1)->valueCode = objectAddressRoutine;
    Node *destructor = Operand(Operand(registration, 2), 2);
    destructor->valueCode = CoffTypeWord(static_cast<TypeChain>(destructor->object));
    return registration;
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

// The temporary that the call a class rvalue makes builds (through its registration), that call
// and the temporary's datum in it; no temporary for any other rvalue.
Object builtTemporary(Node *rvalue, Node **built, Node **datum) {
    TypeChain registered = RegisteredTemporaryType(rvalue);
    *built = registered != nullptr ? firstOperand(rvalue) : rvalue;
    FreeType(registered);
    // A call builds into its first argument, a copy (an initialisation) into its left operand; a
    // temporary that no constructor builds is registered itself.
    bool building = *built != nullptr && ((*built)->kind == 59 || (*built)->kind == 44);
    *datum = building ? firstOperand(*built) : *built;
    auto *temporary =
        *datum != nullptr && (*datum)->kind == 57 ? static_cast<Object>((*datum)->object) : nullptr;
    // A temporary that holds an address (a stabilised target's) builds no class object.
    TypeChain type = temporary != nullptr ? getType(temporary) : nullptr;
    bool classTemporary = type != nullptr && IsClassCode(SkipCV(&type));
    return classTemporary && IsTemporaryName(getName(temporary)) ? temporary : nullptr;
}

// The last element of a comma list.
Node *lastElement(Node *list) {
    Node *cell = list->firstChild;
    while (cell != nullptr && cell->firstChild != nullptr)
        cell = cell->firstChild;
    return cell != nullptr ? cell->next : nullptr;
}

// One call that builds (part of) a class rvalue into its temporary.
struct Building {
    Node *rvalue; // the call, or its registration
    Node *built;  // the call
    Node *datum;  // the temporary in it
    Object temporary;
};

// The calls that build the class rvalue into their temporaries: the rvalue itself, the last
// element of a comma list, or each branch of a conditional; false when some way of computing the
// rvalue builds no temporary of a call.
bool buildingCalls(Node *rvalue, std::vector<Building> *calls) {
    while (rvalue != nullptr && (rvalue->kind == 58 || rvalue->kind == 2))
        rvalue = rvalue->kind == 58 ? lastElement(rvalue) : Operand(rvalue, 1);
    if (rvalue == nullptr)
        return false;
    if (rvalue->kind == 92)
        return buildingCalls(Operand(rvalue, 2), calls) && buildingCalls(Operand(rvalue, 3), calls);
    Building b{rvalue, nullptr, nullptr, nullptr};
    b.temporary = builtTemporary(rvalue, &b.built, &b.datum);
    calls->push_back(b);
    return b.temporary != nullptr;
}

// The branches of a conditional build the one object it yields into the first branch's
// temporary; that temporary.
Object shareTemporary(const std::vector<Building> &calls) {
    Object shared = calls.front().temporary;
    for (const Building &b : calls)
        b.datum->object = shared;
    return shared;
}

// The call builds its object without registering it.
void unregister(const Building &b) {
    if (b.built != b.rvalue)
        BecomeNode(b.rvalue, MoveIntoNewNode(b.built));
}

} // namespace

void KeepBoundTemporary(Node *rvalue, Node *binding) {
    std::vector<Building> calls;
    if (!buildingCalls(rvalue, &calls))
        return;
    for (const Building &b : calls)
        if (b.built == b.rvalue)
            return;
    Object temporary = shareTemporary(calls);
    // The temporaries of the other branches are never built; their registrations stay, so the
    // kept one is linked after the statement as beside any other temporary.
    if (!KeepTemporaryForBlock(temporary, binding))
        return;
    // The statement's other temporaries are destroyed at its end, with all that it linked into
    // the chain: the kept one is built unregistered and linked once they are gone.
    for (const Building &b : calls)
        unregister(b);
    Node *datum = CreateDataRefNode(temporary);
    SetTreePosition(datum, binding->line, binding->file);
    Node *registration = registrationOf(datum, getType(temporary));
    SetTreePosition(registration, binding->line, binding->file);
    RegisterAfterStatement(binding, registration);
}

Object StaticClassTemporary(Node *rvalue) {
    std::vector<Building> calls;
    if (!buildingCalls(rvalue, &calls))
        return nullptr;
    for (const Building &b : calls)
        if (!TakeWaitingTemporary(b.temporary))
            return nullptr;
    Object temporary = shareTemporary(calls);
    // A static object is destroyed at the end of the program, not by the destructor chain.
    for (const Building &b : calls)
        unregister(b);
    setStorage(temporary, 3);
    return temporary;
}

bool CopyIntoTemporary(Node *lvalue, TypeChain type) {
    TypeChain classType = DupType(ReferredType(type));
    Object temporary = DeclareTemporary(1, lvalue, classType);
    if (temporary == nullptr)
        return false;
    // The node becomes the initialisation of the temporary from what it held.
    Node *source = MoveIntoNewNode(lvalue);
    lvalue->kind = 44;
    lvalue->object = nullptr;
    lvalue->lvalue = 0;
    lvalue->valueCode = 0;
    lvalue->scale = 1;
    MakeBinaryNode(lvalue, CreateDataRefNode(temporary), source);
    TypeChain left = Tree_Type(Operand(lvalue, 1));
    if (left == nullptr || OperatorNodeType(lvalue, left, type) == nullptr)
        return false;
    RegisterTemporary(lvalue, classType);
    lvalue->lvalue = 0;
    // The tree that holds the copy may be typed again: a cell that knows its type keeps the copy
    // from being made twice.
    Node *cell = InsertAbove(lvalue, 2);
    cell->valueCode = lvalue->valueCode;
    MarkTypedTree(cell, PrefixType(tpReference, classType));
    return true;
}

bool RegisterTemporary(Node *node, TypeChain classType) {
    if (TrivialDestructor(classType))
        return false;
    // What the node built moves to a node of its own, the first argument of the registration
    // that the node becomes.
    Node *registration = registrationOf(MoveIntoNewNode(node), classType);
    node->kind = registration->kind;
    node->object = nullptr;
    node->scale = 0;
    node->lvalue = 0;
    node->valueCode = objectAddress;
    node->firstChild = registration->firstChild;
    node->firstChild->parent = node;
    registration->firstChild = nullptr;
    FreeNode(registration);
    return true;
}

} // namespace kvfront
