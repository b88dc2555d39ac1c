// The scope records of statement generation: one for the function, one for each block and one
// for each local object that matters to jumps.
//
// A record knows the nearest initialised object and the nearest object with a destructor, itself
// or further out, so that a jump can tell what it leaves or bypasses. A block whose labels or
// pending jumps are still needed stays on the stack until its enclosing block ends. At the end of
// a block whose objects need destruction the record places one registration node after the
// block's start and the release nodes before its end and before every jump out of it. A jump
// whose target is known leaves the blocks between with a node that names their objects; a jump
// back over objects of the target's own block leaves them the same way, unwinding to the
// block's start, or to a registration at the target when objects with destructors of the block
// come before it.

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <vector>

namespace kvfront {

ScopeRecord *TopScope = nullptr;

namespace {

int32_t serialCounter = 0;

ScopeRecord *newRecord(int32_t kind, Object object) {
    auto *record = static_cast<ScopeRecord *>(MemAlloc(sizeof(ScopeRecord)));
    *record = ScopeRecord{object,  kind,    nullptr, nullptr,        TopScope,
                          nullptr, nullptr, nullptr, ++serialCounter};
    TopScope = record;
    return record;
}

// A class object, or an array of them, whose class has a destructor with a body.
bool destructible(Object object) {
    TypeChain type = getType(object);
    if (type == nullptr)
        return false;
    TpWord code = SkipCV(&type);
    if (!IsClassCode(code) && !IsArrayCode(code))
        return false;
    return ClassSpecialHasBody(type);
}

// The registration after the block's start, made when the block has none yet.
Node *blockRegistration(Node *start) {
    Node *registration = start->next;
    if (registration == nullptr || registration->kind != 108) {
        registration = NewNode(108);
        registration->file = start->file;
        registration->line = start->line;
        InsertAfter(start, registration);
    }
    return registration;
}

void insertCleanupMarks(Node *end, ScopeRecord *record) {
    auto *start = static_cast<Node *>(end->object);
    Node *registration = blockRegistration(start);
    if (end->previous == nullptr || end->previous->kind != 109 ||
        end->previous->object != registration)
        InsertBefore(end, ReleaseNode(registration, end));
    // A jump resolved inside the block does not leave it; a jump that a release of this block
    // already precedes (the block has several such objects) needs no second one. The releases
    // of the blocks a jump leaves run innermost first, as the blocks end: each unwinds the chain
    // below the one before, and one of an outer block first would leave an inner one's
    // registration above the chain, which the inner release would then take back.
    for (PendingJump *jump = record->pending; jump != nullptr; jump = jump->next) {
        if (jump->scope == nullptr)
            continue;
        bool released = false;
        for (Node *before = jump->jump->previous; before != nullptr && before->kind == 109;
             before = before->previous)
            released = released || before->object == registration;
        if (!released)
            InsertBefore(jump->jump, ReleaseNode(registration, jump->jump));
    }
}

// The node in front of a jump that destroys the objects of one block it leaves: its object is
// the latest of them, its operands refer to each of them, the latest first. It unwinds the
// destructor chain to the registration, which its scale word holds.
Node *leaveNode(const std::vector<Object> &objects, const Node *jump, Node *registration) {
    Node *first = nullptr, *last = nullptr;
    for (Object object : objects) {
        Node *reference = CreateDataRefNode(object);
        reference->file = jump->file;
        reference->line = jump->line;
        if (last != nullptr)
            LinkNodes(last, reference, false);
        else
            first = reference;
        last = reference;
    }
    Node *leave = MakeUnaryNode(NewNode(90), first);
    leave->object = objects.front();
    leave->scale = reinterpret_cast<intptr_t>(registration);
    leave->file = jump->file;
    leave->line = jump->line;
    return leave;
}

Node *registrationOf(const ScopeRecord *block) {
    return block != nullptr && block->start != nullptr ? blockRegistration(block->start) : nullptr;
}

bool destroysOwn(const ScopeRecord *record) {
    return record->kind == 0 && record->destructible == record && record->object != nullptr;
}

// The registration right before the target's place, which saves the destructor chain as it
// stands there; a second jump back to the same place shares it.
Node *registrationAt(Node *place) {
    if (place->previous != nullptr && place->previous->kind == 108)
        return place->previous;
    Node *registration = NewNode(108);
    registration->file = place->file;
    registration->line = place->line;
    InsertBefore(place, registration);
    return registration;
}

// What a jump back to a place of its own block unwinds the chain to: the block's registration,
// unless objects of the block before the place have destructors; they stay alive, so the chain
// is unwound only to where it stood at the place.
Node *unwindPoint(ScopeRecord *record, Node *place, const Node *jump) {
    bool kept = false;
    for (; record != nullptr && record->kind != 1; record = record->parent)
        kept = kept || destroysOwn(record);
    if (kept && place != nullptr)
        return registrationAt(place);
    if (kept) {
        SourcePlace at = NodePlace(jump);
        InternalErrorIn(&at, "jump back without its target", "LeaveBlocks");
    }
    return registrationOf(record);
}

void moveLabelsOut(ScopeRecord *record) {
    ScopeRecord *parent = record->parent;
    if (parent == nullptr || record->labels == nullptr)
        return;
    ScopeLabel *last = record->labels;
    for (ScopeLabel *label = record->labels; label != nullptr; label = label->next) {
        label->scope = parent;
        last = label;
    }
    last->next = parent->labels;
    parent->labels = record->labels;
    record->labels = nullptr;
}

void moveJumpsOut(ScopeRecord *record) {
    ScopeRecord *parent = record->parent;
    PendingJump *jump = record->pending;
    record->pending = nullptr;
    while (jump != nullptr) {
        PendingJump *next = jump->next;
        if (jump->scope == nullptr || parent == nullptr) {
            MemFree(jump, sizeof(PendingJump));
        } else {
            jump->scope = parent;
            jump->next = parent->pending;
            parent->pending = jump;
        }
        jump = next;
    }
}

} // namespace

Node *ReleaseNode(Node *registration, const Node *place) {
    Node *release = NewNode(109);
    release->object = registration;
    release->file = place->file;
    release->line = place->line;
    return release;
}

int32_t NextScopeSerial() { return serialCounter + 1; }

int32_t TopScopeSerial() { return TopScope != nullptr ? TopScope->serial : 0; }

ScopeRecord *PushBlockScope(Node *start) {
    ScopeRecord *parent = TopScope;
    ScopeRecord *record = newRecord(1, nullptr);
    record->start = start;
    record->initialised = parent != nullptr ? parent->initialised : record;
    record->destructible = parent != nullptr ? parent->destructible : record;
    return record;
}

ScopeRecord *PushObjectScope(Object object) {
    ScopeRecord *parent = TopScope;
    ScopeRecord *record = newRecord(0, object);
    record->initialised =
        HasInitialisation(object) || parent == nullptr ? record : parent->initialised;
    record->destructible =
        destructible(object) || parent == nullptr ? record : parent->destructible;
    return record;
}

void PopBlockScopes(Node *end) {
    while (ScopeRecord *record = TopScope) {
        if (record->kind == 1) {
            if (record->labels == nullptr && record->pending == nullptr) {
                TopScope = record->parent;
                FreeScopeRecord(record);
            } else {
                record->kind = 2;
            }
            return;
        }
        if (record->destructible == record && record->object != nullptr && end != nullptr)
            insertCleanupMarks(end, record);
        if (record->initialised == record && record->object != nullptr) {
            for (ScopeLabel *label = record->labels; label != nullptr; label = label->next) {
                label->bypassed = record->object;
                label->scope = nullptr;
            }
            record->labels = nullptr;
        }
        moveLabelsOut(record);
        moveJumpsOut(record);
        TopScope = record->parent;
        FreeScopeRecord(record);
        if (TopScope == nullptr)
            return;
    }
}

void LeaveBlocks(ScopeRecord *from, int32_t target, Node *jump, Node *place) {
    // A record still on the stack that was pushed before the target's place encloses it, so the
    // jump leaves exactly the records pushed after that place.
    std::vector<Object> objects;
    ScopeRecord *record = from;
    for (; record != nullptr && record->serial > target; record = record->parent) {
        if (destroysOwn(record))
            objects.push_back(record->object);
        // A kept block record is no block of the jump's: it only holds labels.
        if (record->kind == 1 && !objects.empty()) {
            InsertBefore(jump, leaveNode(objects, jump, registrationOf(record)));
            objects.clear();
        }
    }
    // Objects left are those of the target's own block that follow the target: a jump back over
    // them destroys them and keeps what the block built before the target.
    if (!objects.empty())
        InsertBefore(jump, leaveNode(objects, jump, unwindPoint(record, place, jump)));
}

void AddScopeLabel(ScopeRecord *record, ScopeLabel *label) {
    label->scope = record;
    label->next = record->labels;
    record->labels = label;
}

void AddPendingJump(ScopeRecord *record, PendingJump *jump) {
    jump->scope = record;
    jump->next = record->pending;
    record->pending = jump;
}

void RemovePendingJump(PendingJump *jump) { jump->scope = nullptr; }

void FreeScopeLabels(ScopeRecord *record) {
    for (ScopeLabel *label = record->labels; label != nullptr; label = label->next)
        label->scope = nullptr;
    record->labels = nullptr;
}

void FreeScopeRecord(ScopeRecord *record) {
    FreeScopeLabels(record);
    moveJumpsOut(record);
    MemFree(record, sizeof(ScopeRecord));
}

} // namespace kvfront
