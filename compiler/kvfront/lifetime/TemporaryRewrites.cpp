// The temporary rewrites.
//
// A node's machine mode is its value code, the operand type code of its type; a temporary's
// declaration node carries the negated code of the temporary's type.

#include "compiler/kvfront/lifetime/TemporaryRewrites.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t assignmentKind = 44, commaListKind = 58, declarationKind = 56,
                  registrationKind = 108, releaseKind = 109, compoundKind = 28, returnKind = 32,
                  switchKind = 36;

bool isListHead(const Node *node) { return node->kind == 5 || node->kind == 88; }

Node *declarationOf(Object temporary, TypeChain type) {
    Node *declaration = NewNode(declarationKind);
    SetNodeObject(declaration, temporary, true);
    declaration->valueCode = -CoffTypeWord(type);
    return declaration;
}

// A trivial destructor (implicit, inline and without a body) destroys nothing.
bool needsDestructorCall(TypeChain type) {
    TypeChain t = type;
    SkipCV(&t);
    if (t == nullptr || !IsClassCode(t[0]))
        return false;
    auto cls = reinterpret_cast<Object>(t[1]);
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    return FindDestructor(cls) != nullptr && (layout == nullptr || !HasNoBody(layout->destructor));
}

// if, while, do, for and switch.
bool isControl(const Node *statement) {
    return statement->kind == 27 || (statement->kind >= 33 && statement->kind <= 36);
}

// A pointer of the destructor chain, declared after the node.
void chainPointerAfter(Node *node) {
    TpWord words[] = {tpPointer, tpVoid};
    if (Object pointer = MakeTemporary(1, words))
        InsertAfter(node, declarationOf(pointer, words));
}

// Whether the node lies in the tree of the root, going up through operand cells and parents.
bool within(const Node *node, const Node *root) {
    for (; node != nullptr; node = node->previous != nullptr ? node->previous : node->parent)
        if (node == root)
            return true;
    return false;
}

// The operand of the control statement that holds the node and is evaluated as an expression
// (a condition, a switch value, the first or third part of a for); 0 for a body.
int controlOperand(Node *statement, const Node *node) {
    int last = statement->kind == 27 || statement->kind == 33 || statement->kind == 36 ? 1
               : statement->kind == 34                                                 ? 2
                                                                                       : 3;
    for (int i = statement->kind == 34 ? 2 : 1; i <= last; ++i)
        if (Node *operand = Operand(statement, i); operand != nullptr && within(node, operand))
            return i;
    return 0;
}

// The statement of a body of the control statement (a run of statements hung on its operand)
// that holds the node; none when no body holds it.
Node *bodyStatement(Node *statement, const Node *node) {
    int first = statement->kind == 34 ? 1 : statement->kind == 35 ? 4 : 2;
    int last = statement->kind == 27 ? 3 : first;
    for (int i = first; i <= last; ++i) {
        // Going up from a node passes the statements before its own in the run.
        Node *holder = nullptr;
        for (Node *member = Operand(statement, i); member != nullptr; member = member->next)
            if (within(node, member))
                holder = member;
        if (holder != nullptr)
            return holder;
    }
    return nullptr;
}

// A temporary with a destructor in an operand of a control statement: the statement generator
// registers the operand's temporaries before each of its evaluations and releases them once its
// value is taken. The operand's one registration waits in front of the statement, its mode
// naming the operand.
void registerForOperand(Node *statement, int operand, Object temporary, Node *declaration) {
    InsertBefore(statement, declaration);
    chainPointerAfter(declaration);
    for (Node *n = statement->previous;
         n != nullptr && (n->kind == declarationKind || n->kind == registrationKind);
         n = n->previous)
        if (n->kind == registrationKind && n->mode == operand)
            return;
    // The switch dispatches on its value once the temporaries are gone: an int temporary keeps it.
    if (statement->kind == switchKind && statement->object == nullptr) {
        TpWord words[] = {tpInt};
        statement->object = DeclareTemporary(1, statement, words);
    }
    Node *registration = NewNode(registrationKind);
    registration->object = temporary;
    registration->mode = operand;
    SetTreePosition(registration, statement->line, statement->file);
    InsertBefore(statement, registration);
    chainPointerAfter(registration);
}

} // namespace

// The statement that holds the node: the member of the innermost statement list on the way up,
// or the first child of a block reached first.
Node *ContainingStatement(Node *node) {
    for (Node *n = node; n != nullptr;) {
        Node *first = n;
        for (; first->previous != nullptr; first = first->previous)
            if (isListHead(first->previous))
                return n;
        if (first->parent == nullptr)
            return nullptr;
        if (first->parent->kind == compoundKind)
            return first->parent->firstChild;
        n = first->parent;
    }
    return nullptr;
}

namespace {

// Temporaries of the second pass for a tree that no statement holds yet (the initialiser of a
// static object, typed before its code is placed): their declarations, waiting for the tree's
// statement.
std::vector<Node *> waiting;

// The temporaries bound to automatic references, which live as long as their blocks.
std::vector<Object> blockTemporaries;

// A mark or declaration beside a statement taken out of its list and freed.
void dropBeside(Node *node) {
    node->previous->next = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->previous = node->next = nullptr;
    FreeTree(node, true);
}

// The registration of the temporary among the declarations in front of the statement, and
// whether another temporary of the statement is registered too.
Node *registrationBefore(Node *statement, Object temporary, bool *others) {
    Node *found = nullptr;
    *others = false;
    for (Node *n = statement->previous;
         n != nullptr && (n->kind == declarationKind || n->kind == registrationKind);
         n = n->previous) {
        if (n->kind != registrationKind)
            continue;
        if (n->object == temporary)
            found = n;
        else
            *others = true;
    }
    return found;
}

// The temporary's declaration put in front of the statement that holds the node, with a
// destructor registration around that statement when the type's class has a destructor.
void placeTemporary(Object temporary, TypeChain type, Node *declaration, Node *statement,
                    Node *node) {
    if (needsDestructorCall(type)) {
        // A loop's condition or step builds its temporaries again each round, and a jump out of
        // a branch of an if or a switch would pass a release after the statement. A node that
        // neither a body nor an operand holds is evaluated once, around the whole statement.
        if (isControl(statement)) {
            if (Node *body = bodyStatement(statement, node)) {
                placeTemporary(temporary, type, declaration, body, node);
                return;
            }
            if (int operand = controlOperand(statement, node); operand != 0) {
                registerForOperand(statement, operand, temporary, declaration);
                return;
            }
        }
        Node *registration = NewNode(registrationKind);
        registration->object = temporary;
        Node *release = NewNode(releaseKind);
        release->object = registration;
        SetTreePosition(registration, statement->line, statement->file);
        SetTreePosition(release, statement->line, statement->file);
        InsertBefore(statement, declaration);
        InsertBefore(statement, registration);
        chainPointerAfter(declaration);
        // A return leaves through the function's exit, which nothing after it reaches: the
        // return releases its temporaries itself, from the first registration, once its value
        // is kept.
        if (statement->kind == returnKind) {
            FreeNode(release);
            if (statement->object == nullptr)
                statement->object = registration;
            chainPointerAfter(registration);
            return;
        }
        InsertAfter(statement, release);
        chainPointerAfter(release);
        return;
    }
    Node *before = statement;
    if (before->previous != nullptr && before->previous->kind == registrationKind)
        before = before->previous;
    InsertBefore(before, declaration);
}

} // namespace

Object DeclareTemporary(int32_t kind, Node *node, TypeChain type) {
    Object temporary = MakeTemporary(kind == 1 ? 1 : 2, type);
    if (temporary == nullptr)
        return nullptr;
    Node *declaration = declarationOf(temporary, type);
    if (CompilerPass == 1) {
        AddSupportDeclaration(declaration);
        return temporary;
    }
    Node *statement = ContainingStatement(node);
    if (statement == nullptr)
        waiting.push_back(declaration);
    else
        placeTemporary(temporary, type, declaration, statement, node);
    return temporary;
}

void PlaceWaitingTemporaries(Node *statement) {
    std::vector<Node *> declarations = std::exchange(waiting, {});
    for (Node *declaration : declarations) {
        auto *temporary = static_cast<Object>(declaration->object);
        placeTemporary(temporary, getType(temporary), declaration, statement, statement);
    }
}

bool TakeWaitingTemporary(Object temporary) {
    auto found = std::find_if(waiting.begin(), waiting.end(), [temporary](const Node *declaration) {
        return declaration->object == temporary;
    });
    if (found == waiting.end())
        return false;
    FreeNode(*found);
    waiting.erase(found);
    return true;
}

bool KeepTemporaryForBlock(Object temporary, Node *node) {
    Node *statement = ContainingStatement(node);
    bool others = false;
    Node *registration =
        statement != nullptr ? registrationBefore(statement, temporary, &others) : nullptr;
    if (registration == nullptr)
        return false;
    // The releases after the statement, each with the chain pointer declared after it.
    Node *release = nullptr;
    for (Node *n = statement->next; n != nullptr && n->kind == releaseKind; n = n->next) {
        if (n->object == registration)
            release = n;
        if (n->next != nullptr && n->next->kind == declarationKind)
            n = n->next;
    }
    // Only the operand of a control statement has its registration without a release after it,
    // and a reference that a condition declares is bound in a declaration statement of its own:
    // no binding meets such a registration.
    if (release == nullptr)
        Unavailable("class temporaries bound to references declared in conditions");
    if (Node *pointer = release->next; pointer != nullptr && pointer->kind == declarationKind)
        dropBeside(pointer);
    dropBeside(release);
    dropBeside(registration);
    blockTemporaries.push_back(temporary);
    return others;
}

void RegisterAfterStatement(Node *node, Node *registration) {
    Node *after = ContainingStatement(node);
    while (after->next != nullptr && after->next->kind == releaseKind) {
        after = after->next;
        if (after->next != nullptr && after->next->kind == declarationKind)
            after = after->next;
    }
    InsertAfter(after, registration);
}

bool LivesWithBlock(Object temporary) {
    return std::find(blockTemporaries.begin(), blockTemporaries.end(), temporary) !=
           blockTemporaries.end();
}

void ForgetWaitingTemporaries() {
    waiting.clear();
    blockTemporaries.clear();
}

Object MakeTempObject(Node *node, TypeChain type) { return DeclareTemporary(1, node, type); }

void EvaluateOnce(Node *subexpression, TypeChain type, Node *expression) {
    Node *cell = subexpression != nullptr ? subexpression->previous : nullptr;
    if (cell == nullptr || cell->kind != 2 || expression == nullptr) {
        InternalErrorIn(nullptr, "no operand", "EvaluateOnce");
        return;
    }
    Object temporary = DeclareTemporary(1, expression, type);
    if (temporary == nullptr)
        return;
    int32_t mode = CoffTypeWord(type);
    // In the parent, the subexpression gives way to a reading of the temporary.
    Node *reading = CreateDataRefNode(temporary);
    reading->valueCode = mode;
    cell->next = reading;
    reading->previous = cell;
    subexpression->previous = subexpression->next = subexpression->parent = nullptr;
    Node *target = CreateDataRefNode(temporary);
    target->valueCode = mode;
    target->lvalue = 1;
    Node *assignment = MakeBinaryNode(NewNode(assignmentKind), target, subexpression);
    assignment->valueCode = mode;
    assignment->file = subexpression->file;
    assignment->line = subexpression->line;
    // The expression's copy takes its fields and operands; the expression becomes the list.
    Node *copy = NewNode(expression->kind);
    *copy = *expression;
    copy->next = copy->previous = copy->parent = nullptr;
    if (copy->firstChild != nullptr)
        copy->firstChild->parent = copy;
    expression->kind = commaListKind;
    expression->object = nullptr;
    expression->scale = 0;
    MakeBinaryNode(expression, assignment, copy);
}

} // namespace kvfront
