// Virtual tables: the slots of a class's table, decided while the class is laid out, and the
// data records of its virtual table and virtual-base table.
//
// A table element is two words, the function's address (0 for an empty slot) and the offset in
// words to add to the object's address to get the function's this. Under the option rtti every
// part of a table (the class's own and each base's part behind it) is preceded by the address of
// the class's run-time type descriptor and the offset of the part's sub-object in words.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/descriptors/TypeDescriptors.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <vector>

namespace kvfront {

namespace {

constexpr int PureByte = 21, SpecialByte = 22;
constexpr int32_t Word = 32;

bool isDestructor(Object f) { return objKind(f) == 7 && getObjByte(f, SpecialByte) == 2; }

VirtualSlot *newSlot(int32_t state, Object function, Object from, Object declared) {
    auto *slot = static_cast<VirtualSlot *>(MemAlloc(sizeof(VirtualSlot)));
    *slot = VirtualSlot{state, function, from, nullptr, declared};
    return slot;
}

// The function whose result the callers through the slot expect.
Object declaredOf(const VirtualSlot *slot) {
    return slot->declared != nullptr ? slot->declared : slot->function;
}

// Whether two functions return the same type; a covariant override, which returns a pointer or
// reference to another class, does not. Destructors all count as returning the same.
bool sameResult(Object f, Object g) {
    if (f == g || f == nullptr || g == nullptr)
        return true;
    TypeChain a = getType(f), b = getType(g);
    if (a == nullptr || b == nullptr || SameType(a, b) != 0)
        return true;
    bool destructors = isDestructor(f) && isDestructor(g);
    bool indirect =
        (a[0] == tpPointer && b[0] == tpPointer) || (a[0] == tpReference && b[0] == tpReference);
    return destructors || !indirect;
}

VirtualSlot **tailOf(VirtualSlot **list) {
    while (*list != nullptr)
        list = &(*list)->next;
    return list;
}

// The same function, or one of the same name (any two destructors) and signature.
bool matches(Object f, Object g) {
    if (f == nullptr || g == nullptr)
        return false;
    if (f == g)
        return true;
    bool sameName = getObjName(f) == getObjName(g) || (isDestructor(f) && isDestructor(g));
    return sameName && CompareOverride(f, g) != 0;
}

// Every slot of the base's table, as inherited from the base; the same function met twice
// makes both slots ambiguous, unless the two are the slots of a covariant override, which
// return different types.
void appendBaseTable(Object base, VirtualSlot **list) {
    ClassLayout *layout = LayoutOf(base);
    if (layout == nullptr)
        return;
    for (VirtualSlot *s = layout->slots; s != nullptr; s = s->next) {
        VirtualSlot *copy = newSlot(SlotInherited, s->function, base, declaredOf(s));
        for (VirtualSlot *other = *list; other != nullptr; other = other->next)
            if (other->state != SlotAmbiguous && matches(other->function, s->function) &&
                sameResult(declaredOf(other), declaredOf(copy))) {
                other->state = SlotAmbiguous;
                copy->state = SlotAmbiguous;
            }
        *tailOf(list) = copy;
    }
}

bool coveredBy(VirtualSlot *list, Object function) {
    for (; list != nullptr; list = list->next)
        if (matches(list->function, function))
            return true;
    return false;
}

void freeSlot(VirtualSlot *slot) { MemFree(slot, sizeof(VirtualSlot)); }

// The slots of a list that the own function takes over; the later duplicates of an ambiguous
// slot go. Retyped tells whether a slot taken over expects another return type.
bool applyOverrides(VirtualSlot **list, Object function, int32_t state, bool *retyped) {
    bool matched = false;
    for (VirtualSlot **link = list; *link != nullptr;) {
        VirtualSlot *slot = *link;
        if (!matches(slot->function, function) || slot->state == SlotOverridden ||
            slot->state == SlotVirtualOverride) {
            link = &slot->next;
            continue;
        }
        bool ambiguous = slot->state == SlotAmbiguous;
        if (!sameResult(declaredOf(slot), function))
            *retyped = true;
        slot->state = state;
        slot->function = function;
        matched = true;
        link = &slot->next;
        if (!ambiguous)
            continue;
        while (*link != nullptr) {
            VirtualSlot *later = *link;
            if (later->state == SlotAmbiguous && matches(later->function, function)) {
                *link = later->next;
                freeSlot(later);
            } else {
                link = &later->next;
            }
        }
    }
    return matched;
}

bool isPure(Object f) { return objKind(f) == 7 && getObjByte(f, PureByte) != 0; }

bool hasPure(VirtualSlot *list) {
    for (; list != nullptr; list = list->next)
        if (list->function != nullptr && objKind(list->function) == 7 &&
            getObjByte(list->function, PureByte) != 0)
            return true;
    return false;
}

int32_t offsetIn(ClassLayout *layout, Object base) {
    for (const BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (const BaseListNode *b = list; b != nullptr; b = b->next)
            if (getBlock(b->base) == getBlock(base))
                return b->offset;
    return 0;
}

// The function that the class calls for f and the offset of its this from the class's start:
// none for an empty slot; name and offset unchanged when no slot holds f.
struct Overrider {
    const char *name = nullptr;
    int32_t offset = 0;
    Object function = nullptr;
    bool found = false;
};

void finalOverrider(Object cls, Object function, Overrider &result) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return;
    for (VirtualSlot *list : {layout->slots, layout->vbaseSlots})
        for (VirtualSlot *slot = list; slot != nullptr; slot = slot->next) {
            if (!matches(slot->function, function))
                continue;
            result.found = true;
            switch (slot->state) {
            case SlotInherited:
                result.offset += offsetIn(layout, slot->from);
                finalOverrider(slot->from, slot->function, result);
                return;
            case SlotAmbiguous:
                result.name = nullptr;
                result.function = nullptr;
                return;
            default:
                result.function = slot->function;
                result.name = getObjByte(slot->function, PureByte) != 0
                                  ? PredefinedName(Pn::PureVirtual)->text
                                  : getModName(slot->function);
                return;
            }
        }
}

// A function that a table names needs its out-of-line copy when it is inline.
void markUsed(Object function) {
    if (int32_t flags = function != nullptr ? getInline(function) : 0; flags != 0)
        setInline(function, flags | InlineNeeded);
}

// The member of the overrider's class that calls the overrider and converts its result to the
// declared function's return type; none when no such member was made.
Object thunkFor(Object overrider, Object declared) {
    ClassLayout *layout = LayoutOf(getOwner(overrider));
    for (CovariantThunk *t = layout != nullptr ? layout->covariantThunks : nullptr; t != nullptr;
         t = t->next)
        if (t->overrider == overrider && sameResult(t->declared, declared))
            return t->thunk;
    return nullptr;
}

// A covariant overrider called through a slot that expects another return type is reached
// through the member that converts its result.
void retarget(Overrider &result, Object declared) {
    if (result.function == nullptr || sameResult(result.function, declared) ||
        isPure(result.function))
        return;
    if (Object thunk = thunkFor(result.function, declared)) {
        result.function = thunk;
        result.name = getModName(thunk);
    }
}

void putElement(const char *name, int32_t offset) {
    if (name != nullptr)
        PutDirectiveText(29, name);
    else
        PutDirectiveNumber(6, 0);
    PutDirectiveNumber(6, offset / Word);
}

// The slots a table of the class lists: its table and the inherited slots of its virtual bases.
template <class Visit> void forEachTableSlot(ClassLayout *layout, Visit visit) {
    for (VirtualSlot *s = layout->slots; s != nullptr; s = s->next)
        visit(s);
    for (VirtualSlot *s = layout->vbaseSlots; s != nullptr; s = s->next)
        if (s->state == SlotInherited)
            visit(s);
}

// A class whose part of the table is being written, with its offset in the whole object.
struct Enclosing {
    Object cls;
    int32_t offset;
};

// The element of a slot of a base's part: the final overrider in the class, else (no function
// there, an ambiguous slot among them) in the enclosing classes whose parts are being written,
// from the outermost.
void putSubTableElement(const std::vector<Enclosing> &enclosing, VirtualSlot *slot,
                        int32_t baseOffset) {
    for (const Enclosing &outer : enclosing) {
        Overrider result;
        finalOverrider(outer.cls, slot->function, result);
        if (result.name == nullptr)
            continue;
        retarget(result, declaredOf(slot));
        markUsed(result.function);
        putElement(result.name, outer.offset + result.offset - baseOffset);
        return;
    }
    PutDirectiveNumber(6, 0);
    PutDirectiveNumber(6, 0);
}

void emitBaseSubTable(const char *descriptor, std::vector<Enclosing> &enclosing, Object base,
                      int32_t offset) {
    ClassLayout *inner = LayoutOf(base);
    if (inner == nullptr)
        return;
    if (descriptor != nullptr) {
        PutDirectiveText(29, descriptor);
        PutDirectiveNumber(6, offset / Word);
    }
    enclosing.push_back({base, offset});
    forEachTableSlot(inner, [&](VirtualSlot *s) { putSubTableElement(enclosing, s, offset); });
    for (const BaseListNode *b = inner->directBases; b != nullptr; b = b->next)
        emitBaseSubTable(descriptor, enclosing, b->base, offset + b->offset);
    enclosing.pop_back();
}

} // namespace

int32_t CountTableSlots(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return 0;
    int32_t count = 0;
    forEachTableSlot(layout, [&](VirtualSlot *) { ++count; });
    for (const BaseListNode *b = layout->directBases; b != nullptr; b = b->next)
        count += (XRtti != 0 ? 1 : 0) + CountTableSlots(b->base);
    return count;
}

int32_t OwnTableSlots(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    int32_t count = 0;
    if (layout != nullptr)
        forEachTableSlot(layout, [&](VirtualSlot *) { ++count; });
    return count;
}

void RegisterVirtualDtor(Object cls, Object destructor) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return;
    // The destructor a base's slot names is overridden by this one: destroying through a
    // pointer to the base runs it.
    bool covered = false;
    for (VirtualSlot *list : {layout->slots, layout->vbaseSlots})
        for (VirtualSlot *s = list; s != nullptr; s = s->next)
            if (matches(s->function, destructor)) {
                s->state = SlotOverridden;
                s->function = destructor;
                covered = true;
            }
    if (!covered)
        *tailOf(&layout->slots) = newSlot(SlotNew, destructor, nullptr, destructor);
}

namespace {

// Notes each return type, other than its own, that callers through a slot the own function
// overrides expect: in the class's lists and in the tables of all its bases, as a virtual base's
// slots may have left the lists. The members that convert are made with the implicit members.
void noteCovariantOverride(ClassLayout *layout, Object function, VirtualSlot *inherited,
                           VirtualSlot *virtualList) {
    // A pure function's slots name the routine for pure calls; there is nothing to convert.
    if (isPure(function))
        return;
    auto note = [&](VirtualSlot *list) {
        for (VirtualSlot *t = list; t != nullptr; t = t->next) {
            Object declared = declaredOf(t);
            if (!matches(t->function, function) || sameResult(declared, function))
                continue;
            bool known = false;
            for (CovariantThunk *c = layout->covariantThunks; c != nullptr && !known; c = c->next)
                known = c->overrider == function && sameResult(c->declared, declared);
            if (known)
                continue;
            auto *c = static_cast<CovariantThunk *>(MemAlloc(sizeof(CovariantThunk)));
            *c = CovariantThunk{function, declared, nullptr, layout->covariantThunks};
            layout->covariantThunks = c;
        }
    };
    note(inherited);
    note(virtualList);
    for (const BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (const BaseListNode *b = list; b != nullptr; b = b->next)
            if (ClassLayout *base = LayoutOf(b->base)) {
                note(base->slots);
                note(base->vbaseSlots);
            }
}

} // namespace

int32_t BuildVirtualTable(ClassLayout *layout, Object lender) {
    VirtualSlot *inherited = nullptr;
    if (lender != nullptr)
        appendBaseTable(lender, &inherited);
    for (const BaseListNode *b = layout->directBases; b != nullptr; b = b->next)
        if (b->base != lender)
            appendBaseTable(b->base, &inherited);
    VirtualSlot *virtualList = nullptr;
    for (const BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next) {
        VirtualSlot *copies = nullptr;
        appendBaseTable(v->base, &copies);
        for (VirtualSlot **link = &copies; *link != nullptr;) {
            VirtualSlot *slot = *link;
            if (coveredBy(inherited, slot->function)) {
                *link = slot->next;
                freeSlot(slot);
            } else {
                link = &slot->next;
            }
        }
        *tailOf(&virtualList) = copies;
    }
    // A covariant override keeps a slot of its own, which returns its own type, beside the
    // inherited slots, whose callers expect the base function's.
    VirtualSlot *own = layout->slots;
    for (VirtualSlot *s = own; s != nullptr; s = s->next) {
        bool retyped = false;
        if (applyOverrides(&virtualList, s->function, SlotVirtualOverride, &retyped))
            s->state = SlotVirtualOverride;
        if (applyOverrides(&inherited, s->function, SlotOverridden, &retyped))
            s->state = SlotOverridden;
        if (retyped)
            s->state = SlotNew;
        // A virtual base's slot may expect another type even when the inherited slots do not.
        noteCovariantOverride(layout, s->function, inherited, virtualList);
    }
    VirtualSlot **tail = tailOf(&inherited);
    for (VirtualSlot *s = own; s != nullptr;) {
        VirtualSlot *next = s->next;
        s->next = nullptr;
        if (s->state == SlotOverridden) {
            freeSlot(s);
        } else {
            if (s->state == SlotVirtualOverride)
                s->state = SlotOverridden;
            *tail = s;
            tail = &s->next;
        }
        s = next;
    }
    layout->slots = inherited;
    for (VirtualSlot **link = &virtualList; *link != nullptr;) {
        VirtualSlot *slot = *link;
        if (coveredBy(layout->slots, slot->function)) {
            *link = slot->next;
            freeSlot(slot);
        } else {
            link = &slot->next;
        }
    }
    layout->vbaseSlots = virtualList;
    return hasPure(layout->slots) || hasPure(layout->vbaseSlots) ? 1 : 0;
}

int32_t VirtualSlotIndex(Object cls, Object function) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return -1;
    // Of the slots of a covariant override, the one that returns the function's own type.
    int32_t index = 0, found = -1, typed = -1;
    forEachTableSlot(layout, [&](VirtualSlot *s) {
        if (matches(s->function, function)) {
            if (found < 0)
                found = index;
            if (typed < 0 && sameResult(declaredOf(s), function))
                typed = index;
        }
        ++index;
    });
    return typed >= 0 ? typed : found;
}

int32_t NumberTableSlots(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return 0;
    int32_t count = 0;
    forEachTableSlot(layout, [&](VirtualSlot *) { ++count; });
    bool numbered = layout->slotsNumbered;
    layout->slotsNumbered = true;
    int32_t rtti = XRtti != 0 ? 1 : 0;
    for (BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (BaseListNode *b = list; b != nullptr; b = b->next) {
            count += rtti;
            if (!numbered && (b->offset != 0 || list == layout->virtualBases))
                b->vtableStart = count;
            count += CountTableSlots(b->base);
        }
    return count;
}

int32_t EmitVirtualTable(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr || layout->vtable == nullptr)
        return 0;
    layout->vtableWritten = true;
    const char *descriptor = XRtti != 0 ? ClassDescriptor(cls) : nullptr;
    PutDirective(2);
    PutDirective(3);
    if (descriptor != nullptr) {
        PutDirectiveNumber(1, 1);
        PutDirectiveText(29, descriptor);
        PutDirectiveNumber(6, 0);
    }
    PutLabelName(getModName(layout->vtable));
    int32_t count = 0;
    forEachTableSlot(layout, [&](VirtualSlot *s) {
        ++count;
        if (s->state == SlotAmbiguous) {
            PutDirectiveNumber(6, 0);
            PutDirectiveNumber(6, 0);
            return;
        }
        Overrider result;
        finalOverrider(cls, s->function, result);
        retarget(result, declaredOf(s));
        markUsed(result.function);
        putElement(result.name, result.offset);
    });
    std::vector<Enclosing> enclosing{{cls, 0}};
    for (const BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (const BaseListNode *b = list; b != nullptr; b = b->next)
            emitBaseSubTable(descriptor, enclosing, b->base, b->offset);
    return count;
}

void EnsureVirtualTable(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout != nullptr && layout->vtable != nullptr && !layout->vtableWritten)
        EmitVirtualTable(cls);
    // The stores of a constructor's virtual-base pointers point into the virtual-base table.
    EmitVbaseTable(cls);
}

namespace {

// For each virtual base of the base: its offset in the class from the base's start; then the
// base's own non-virtual bases likewise.
int32_t putVbaseSubTable(ClassLayout *outer, Object base, int32_t offset) {
    ClassLayout *inner = LayoutOf(base);
    if (inner == nullptr)
        return 0;
    int32_t words = 0;
    for (const BaseListNode *w = inner->virtualBases; w != nullptr; w = w->next, ++words)
        PutDirectiveNumber(6, (offsetIn(outer, w->base) - offset) / Word);
    for (const BaseListNode *b = inner->directBases; b != nullptr; b = b->next)
        words += putVbaseSubTable(outer, b->base, offset + b->offset);
    return words;
}

} // namespace

int32_t EmitVbaseTable(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr || layout->vbaseTable == nullptr || layout->vbaseTableWritten)
        return 0;
    layout->vbaseTableWritten = true;
    PutDirective(2);
    PutDirective(3);
    PutDirectiveNumber(1, 1);
    PutLabelName(getModName(layout->vbaseTable));
    int32_t words = 0;
    for (const BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next, ++words)
        PutDirectiveNumber(6, v->offset / Word);
    for (BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (BaseListNode *b = list; b != nullptr; b = b->next) {
            b->vbaseTableStart = words;
            words += putVbaseSubTable(layout, b->base, b->offset);
        }
    return words;
}

namespace {

BaseListNode *baseNode(ClassLayout *layout, Object base) {
    for (BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (BaseListNode *b = list; b != nullptr; b = b->next)
            if (getBlock(b->base) == getBlock(base))
                return b;
    return nullptr;
}

// The position of a virtual base in the class's list, counted from 1; 0 when it is none.
int32_t virtualBasePosition(ClassLayout *layout, Object base) {
    int32_t position = 1;
    for (const BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next, ++position)
        if (getBlock(v->base) == getBlock(base))
            return position;
    return 0;
}

// The label of an index table of the base in the class, written once: the label kept in the
// base's node, or a new table written by the writer given.
template <class Write>
const char *indexTable(Object base, Object cls, const char *BaseListNode::*kept, Write write) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return nullptr;
    BaseListNode *node = baseNode(layout, base);
    if (node != nullptr && node->*kept != nullptr)
        return node->*kept;
    PutDirective(3);
    PutDirectiveNumber(1, 1);
    const char *label = PutLabelName(nullptr);
    write(layout);
    if (node != nullptr)
        node->*kept = label;
    return label;
}

} // namespace

const char *EmitSlotIndexTable(Object base, Object cls) {
    return indexTable(base, cls, &BaseListNode::slotIndexLabel, [&](ClassLayout *) {
        ClassLayout *inner = LayoutOf(base);
        if (inner == nullptr)
            return;
        forEachTableSlot(inner, [&](VirtualSlot *s) {
            PutDirectiveNumber(6, 2 * VirtualSlotIndex(cls, s->function));
            PutDirectiveNumber(6, 0);
        });
    });
}

const char *EmitVbaseIndexTable(Object base, Object cls) {
    return indexTable(base, cls, &BaseListNode::vbaseIndexLabel, [&](ClassLayout *layout) {
        PutDirectiveNumber(6, virtualBasePosition(layout, base));
        ClassLayout *inner = LayoutOf(base);
        for (const BaseListNode *v = inner != nullptr ? inner->virtualBases : nullptr; v != nullptr;
             v = v->next)
            PutDirectiveNumber(6, virtualBasePosition(layout, v->base));
    });
}

} // namespace kvfront
