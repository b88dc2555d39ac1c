// The stack model of the body check: one entry per block-scope object and per open block, each
// knowing the innermost entry below it that a jump must not bypass (an initialisation, a
// variable-length array, a variably modified typedef) and the innermost whose object needs
// destruction. Closing a block retires its entries: labels defined in the scope of an
// initialised object remember it, labels and pending jumps move down, and jumps that leave a
// block with destructible objects get RELEASE nodes for the block's REGISTRY.

#include "compiler/front/semantics/GenBlock.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <new>

namespace QOR::FEC {

using namespace IRI;

StackObject *StackModelTop = nullptr;

void InitGenStackFrame() { StackModelTop = nullptr; }

namespace {

StackObject *push(StackObject entry) {
    entry.previous = StackModelTop;
    auto *e = new (Malloc(sizeof(StackObject))) StackObject(entry);
    StackModelTop = e;
    return e;
}

// Links node into the statement chain directly before x, also when x is the first statement
// of an operand slot.
void linkBefore(Node *x, Node *node) {
    if (Up(x) == nullptr && Left(x) != nullptr && Down(Left(x)) == x) {
        Node *holder = Left(x);
        Left(x) = nullptr;
        Down(holder) = node;
        Up(node) = holder;
        BindNodes(node, x, 0);
        return;
    }
    insert_before(x, node);
}

// Whether the run of RELEASE nodes directly before jump holds one for registry.
bool releasedFor(Node *jump, Node *registry) {
    for (Node *n = Up(jump); n != nullptr && Type(n) == N_RELEASE; n = Up(n))
        if (Semantic(n) == registry)
            return true;
    return false;
}

// The first of the RELEASE nodes directly before jump, or jump itself.
Node *releaseRun(Node *jump) {
    Node *first = jump;
    while (Up(first) != nullptr && Type(Up(first)) == N_RELEASE)
        first = Up(first);
    return first;
}

void process_destructable_object(Node *endBlock, StackObject *entry) {
    auto *start = static_cast<Node *>(Semantic(endBlock));
    if (start == nullptr)
        return;
    Node *registry = Down(start);
    if (registry == nullptr || Type(registry) != N_REGISTRY) {
        registry = CreateNode(N_REGISTRY);
        Pos(registry) = Pos(start);
        insert_after(start, registry);
        Node *release = CreateNode(N_RELEASE);
        Pos(release) = Pos(endBlock);
        Semantic(release) = registry;
        insert_before(endBlock, release);
    }
    for (LabelAimed *j = entry->jumps; j != nullptr; j = j->nextInFrame) {
        if (releasedFor(j->jump, registry))
            continue;
        Node *release = CreateNode(N_RELEASE);
        Pos(release) = Pos(j->jump);
        Semantic(release) = registry;
        linkBefore(releaseRun(j->jump), release);
    }
}

void process_initialized_object(StackObject *entry) {
    for (SymLabel *l = entry->labels; l != nullptr; l = l->next)
        l->bypassedObject = entry->object;
    entry->labels = nullptr;
}

void pass_labels(StackObject *entry) {
    StackObject *below = entry->previous;
    SymLabel *l = entry->labels;
    entry->labels = nullptr;
    while (l != nullptr) {
        SymLabel *next = l->next;
        l->next = nullptr;
        l->label->frame = below;
        for (LabelAimed *j = l->pending; j != nullptr; j = j->nextInLabel)
            j->frame = below;
        cg_add_label(below, l);
        l = next;
    }
}

void pass_jumps(StackObject *entry) {
    StackObject *below = entry->previous;
    LabelAimed *j = entry->jumps;
    entry->jumps = nullptr;
    LabelAimed **tail = &below->jumps;
    while (*tail != nullptr)
        tail = &(*tail)->nextInFrame;
    while (j != nullptr) {
        LabelAimed *next = j->nextInFrame;
        j->nextInFrame = nullptr;
        if (j->frame != nullptr) {
            j->frame = below;
            *tail = j;
            tail = &j->nextInFrame;
        }
        j = next;
    }
}

// The innermost element type of an array type, else the type.
TypeElem *elementType(TypeElem *type) {
    return type != nullptr && isArray(type) ? ArrayTermType(type) : type;
}

} // namespace

StackObject *cg_add_blockdelimeter() {
    StackObject *e = push({nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, BK_NONE});
    StackObject *below = e->previous;
    e->lastInitialized = below != nullptr ? below->lastInitialized : e;
    e->lastDestructable = below != nullptr ? below->lastDestructable : e;
    return e;
}

void cg_add_stackobject(SmallObject *object, BypassKind kind) {
    if (kind == BK_NONE) {
        if (IsInitialized(object))
            kind = BK_INITIALIZATION;
        else if (TypeElem *type = getType(object); type != nullptr && isVLADerived(type))
            kind = BK_VLA;
    }
    StackObject *e = push({object, 0, nullptr, nullptr, nullptr, nullptr, nullptr, kind});
    StackObject *below = e->previous;
    e->lastInitialized = kind != BK_NONE || below == nullptr ? e : below->lastInitialized;
    e->lastDestructable = IsDestructable(object) || below == nullptr ? e : below->lastDestructable;
}

void cg_unwind_block(Node *endBlock) {
    while (StackModelTop != nullptr && StackModelTop->kind != 1) {
        StackObject *e = StackModelTop;
        cg_del_object(endBlock, e);
        StackModelTop = e->previous;
        Free(e);
    }
    StackObject *delimiter = StackModelTop;
    if (delimiter == nullptr || delimiter->previous == nullptr)
        return;
    if (delimiter->labels == nullptr && delimiter->jumps == nullptr) {
        StackModelTop = delimiter->previous;
        Free(delimiter);
    } else {
        delimiter->kind = 2;
    }
}

void cg_del_object(Node *endBlock, StackObject *entry) {
    if (entry->lastDestructable == entry)
        process_destructable_object(endBlock, entry);
    if (entry->lastInitialized == entry)
        process_initialized_object(entry);
    if (entry->previous == nullptr)
        return;
    if (entry->labels != nullptr)
        pass_labels(entry);
    if (entry->jumps != nullptr)
        pass_jumps(entry);
}

void cg_del_jump(LabelAimed *jump) {
    StackObject *frame = jump->frame;
    if (frame == nullptr)
        return;
    for (LabelAimed **p = &frame->jumps; *p != nullptr; p = &(*p)->nextInFrame)
        if (*p == jump) {
            *p = jump->nextInFrame;
            break;
        }
    jump->nextInFrame = nullptr;
    jump->frame = nullptr;
}

void cg_add_label(StackObject *entry, SymLabel *label) {
    SymLabel **tail = &entry->labels;
    for (; *tail != nullptr; tail = &(*tail)->next)
        if (*tail == label)
            return;
    *tail = label;
    label->next = nullptr;
}

bool IsInitialized(SmallObject *object) {
    const ObModeE kind = getObMode(object);
    if (kind == ObCnst)
        return true;
    if (kind != ObVar)
        return false;
    if (getVarInitValue(object) != nullptr)
        return true;
    TypeElem *type = elementType(getVarType(object));
    if (type == nullptr || !grpCLASS(type))
        return false;
    SmallObject *cls = OBJ(type);
    if (cls == nullptr)
        return false;
    if (!getFeature(7))
        return !getClassPOD(cls);
    ClassRepresentation *repr = GiveRepr(cls);
    if (repr == nullptr)
        return false;
    SmallObject *ctor = getReprDefaultConstructor(repr);
    SmallObject *dtor = getReprDestructor(repr);
    return (ctor != nullptr && !isTrivial(ctor)) || (dtor != nullptr && !isTrivial(dtor));
}

} // namespace QOR::FEC
