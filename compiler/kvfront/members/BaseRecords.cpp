// The base-class records: one per pair of a class and one of its bases, kept in 301 buckets of
// unbalanced binary trees ordered by a key made from the two blocks' addresses.
//
// Records are told apart by their blocks, never by the key alone, so the order of addresses
// decides only where a record hangs, not what any lookup answers. The class layout fills a
// class's records once its bases are placed: the offsets and paths first, then the counts and
// the access, each from the records its bases already have.

#include "compiler/kvfront/members/Access.h"

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"

#include <array>

namespace kvfront {

namespace {

constexpr int32_t Buckets = 301;
std::array<BaseRecord *, Buckets> buckets{};

// The sum of the two block addresses shifted right by 8, folded to a signed 32-bit number.
int32_t recordKey(Block base, Block derived) {
    uint64_t sum = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(base)) +
                    static_cast<uint64_t>(reinterpret_cast<uintptr_t>(derived))) >>
                   8;
    return static_cast<int32_t>(static_cast<uint32_t>(sum) ^ static_cast<uint32_t>(sum >> 32));
}

// A negative key still lands inside the table.
BaseRecord **bucketOf(int32_t key) {
    int32_t remainder = key % Buckets;
    return &buckets[static_cast<size_t>(remainder < 0 ? remainder + Buckets : remainder)];
}

// The link where the walk for the pair ends: the record of the pair, or the empty link where it
// would hang.
BaseRecord **walkTo(Block base, Block derived, int32_t key) {
    BaseRecord **link = bucketOf(key);
    while (*link != nullptr) {
        BaseRecord *r = *link;
        if (r->key < key)
            link = &r->greater;
        else if (r->key == key && r->base == base && r->derived == derived)
            return link;
        else
            link = &r->lesser;
    }
    return link;
}

BaseRecord *findRecord(Block base, Block derived) {
    if (base == nullptr || derived == nullptr)
        return nullptr;
    return *walkTo(base, derived, recordKey(base, derived));
}

void insertRecord(Block base, Block derived) {
    int32_t key = recordKey(base, derived);
    BaseRecord **link = walkTo(base, derived, key);
    if (*link != nullptr)
        return;
    auto *r = static_cast<BaseRecord *>(TableAlloc(sizeof(BaseRecord)));
    r->base = base;
    r->derived = derived;
    r->key = key;
    r->offset = -1;
    r->path[0] = r->path[1] = r->path[2] = -1;
    r->access = Unreachable;
    *link = r;
}

int32_t baseEntries(Object cls) { return cls != nullptr ? getObjByte(cls, 36) : 0; }

// The class base entry i of cls, or none for a dependent base.
Object classBaseEntry(Object cls, int32_t i) {
    Object entry = GiveObject(i, getBlock(cls));
    return entry != nullptr && objKind(entry) == 9 ? entry : nullptr;
}

void addBasesOf(Object from, Block derived) {
    for (int32_t i = 0; i < baseEntries(from); ++i) {
        Object entry = classBaseEntry(from, i);
        if (entry == nullptr || getBlock(entry) == nullptr)
            continue;
        insertRecord(getBlock(entry), derived);
        addBasesOf(entry, derived);
    }
}

ClassLayout *layoutOf(Object cls) {
    return cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
}

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

BaseListNode *findInList(BaseListNode *list, Object base, int32_t *index) {
    int32_t i = 0;
    for (BaseListNode *n = list; n != nullptr; n = n->next, ++i)
        if (sameClass(n->base, base)) {
            if (index != nullptr)
                *index = i;
            return n;
        }
    return nullptr;
}

int32_t virtualBasePointerOffset(const ClassLayout *layout) {
    return layout->vbasePointer != nullptr ? getOffset(layout->vbasePointer) : -1;
}

void setPath(BaseRecord *r, int32_t offset, int32_t pointer, int32_t index, int32_t further) {
    r->offset = offset;
    r->path[0] = pointer;
    r->path[1] = index;
    r->path[2] = further;
}

// Offset and path of one base inside cls, from cls's base lists and its bases' own records.
void fillOffset(BaseRecord *r, Object base, const ClassLayout *layout) {
    int32_t pointer = virtualBasePointerOffset(layout);
    if (BaseListNode *direct = findInList(layout->directBases, base, nullptr)) {
        setPath(r, direct->offset, -1, -1, direct->offset);
        return;
    }
    int32_t index = 0;
    if (BaseListNode *v = findInList(layout->virtualBases, base, &index)) {
        setPath(r, v->offset, pointer, index, 0);
        return;
    }
    index = 0;
    for (BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next, ++index)
        if (BaseRecord *inner = findRecord(getBlock(base), getBlock(v->base));
            inner != nullptr && inner->offset >= 0) {
            setPath(r, v->offset + inner->offset, pointer, index, inner->offset);
            return;
        }
    for (BaseListNode *n = layout->directBases; n != nullptr; n = n->next)
        if (BaseRecord *inner = findRecord(getBlock(base), getBlock(n->base));
            inner != nullptr && inner->offset >= 0) {
            int32_t offset = n->offset + inner->offset;
            setPath(r, offset, -1, -1, offset);
            return;
        }
}

// The count of base in one of cls's base lists' classes at the non-virtual position, the stored
// 3 read as -1, 0 without a record.
int32_t countIn(Object base, Object entry, bool publicOnly) {
    BaseRecord *r = findRecord(getBlock(base), getBlock(entry));
    if (r == nullptr)
        return 0;
    int position = 2 * (publicOnly ? 1 : 0) + 1;
    int32_t count = static_cast<int32_t>((r->counts >> (2 * position)) & 3);
    return count == 3 ? -1 : count;
}

int32_t CountBase(Object base, bool publicOnly, bool nonVirtualOnly, const ClassLayout *layout) {
    bool foundVirtual = false;
    int nonzero = 0;
    if (!nonVirtualOnly) {
        for (BaseListNode *v = layout->virtualBases; v != nullptr; v = v->next) {
            if (sameClass(v->base, base)) {
                if (!publicOnly || v->isPublic)
                    foundVirtual = true;
                continue;
            }
            int32_t count = countIn(base, v->base, publicOnly);
            if (count > 1 || (count != 0 && nonzero != 0))
                return 2;
            if (count != 0)
                ++nonzero;
        }
        if (foundVirtual && nonzero != 0)
            return 2;
    }
    int32_t total = foundVirtual || nonzero == 1 ? 1 : 0;
    for (BaseListNode *n = layout->directBases; n != nullptr; n = n->next) {
        if (publicOnly && !n->isPublic)
            continue;
        if (sameClass(n->base, base))
            ++total;
        total += countIn(base, n->base, publicOnly);
    }
    if (total > 1)
        return 2;
    if (total == 1)
        return foundVirtual ? 3 : 1;
    return 0;
}

// Walks the records of cls over its bases and theirs, each record once per base entry met.
template <class Step> void forEachRecord(Object cls, Object from, Step step) {
    for (int32_t i = 0; i < baseEntries(from); ++i) {
        Object entry = classBaseEntry(from, i);
        if (entry == nullptr)
            continue;
        if (BaseRecord *r = findRecord(getBlock(entry), getBlock(cls)))
            step(r, entry);
        forEachRecord(cls, entry, step);
    }
}

// A base joins a list once; a public flag once set stays set.
void joinList(BaseListNode **list, Object base, bool isPublic) {
    if (BaseListNode *known = findInList(*list, base, nullptr)) {
        known->isPublic = known->isPublic || isPublic;
        return;
    }
    while (*list != nullptr)
        list = &(*list)->next;
    *list = static_cast<BaseListNode *>(MemAlloc(sizeof(BaseListNode)));
    **list = BaseListNode{base, 0, isPublic, nullptr};
}

} // namespace

bool IsVirtualBaseEntry(Object entry) {
    if (entry == nullptr)
        return false;
    if (objKind(entry) == 25)
        return getObjByte(entry, DependentBaseVirtualByte) != 0;
    return objKind(entry) == 9 && getObjByte(entry, BaseEntryVirtualByte) != 0;
}

void ResetBaseRecords() { buckets.fill(nullptr); }

BaseRecord *FindAccessRecord(Object base, Object derived) {
    if (base == nullptr || derived == nullptr)
        return nullptr;
    return findRecord(getBlock(base), getBlock(derived));
}

bool HasAccessRecord(Object base, Object derived) {
    return FindAccessRecord(base, derived) != nullptr;
}

void AddAccessPair(Object cls) {
    if (cls != nullptr && getBlock(cls) != nullptr)
        addBasesOf(cls, getBlock(cls));
}

int32_t BaseOffset(Object derived, Object base) {
    if (sameClass(derived, base))
        return 0;
    BaseRecord *r = FindAccessRecord(base, derived);
    return r != nullptr ? r->offset : -1;
}

void cg_get_class_access(int32_t triple[3], Object derived, Object base, int pathFlag) {
    triple[0] = triple[1] = -1;
    if (sameClass(derived, base)) {
        triple[2] = 0;
        return;
    }
    BaseRecord *r = FindAccessRecord(base, derived);
    if (pathFlag == 0) {
        triple[2] = r != nullptr ? r->offset : -1;
        return;
    }
    if (r == nullptr) {
        InternalErrorIn(nullptr, "NULL class find ", "cg_get_class_access");
        triple[2] = -1;
        return;
    }
    for (int i = 0; i < 3; ++i)
        triple[i] = r->path[i];
}

void MemberAccessPath(int32_t triple[3], Object cls, Object member) {
    cg_get_class_access(triple, cls, MemberClass(member), 1);
    triple[2] += getOffset(member);
}

int32_t ThroughBase(int32_t baseAccess, int32_t inner) {
    if (inner >= PrivateAccess)
        return Unreachable;
    switch (baseAccess) {
    case PublicAccess:
        return inner;
    case ProtectedAccess:
    case PrivateAccess:
        return baseAccess;
    default:
        return Unreachable;
    }
}

int32_t BaseCount(Object derived, Object base, int publicOnly, int nonVirtualOnly) {
    if (nonVirtualOnly == 0 && sameClass(derived, base))
        return 1;
    BaseRecord *r = FindAccessRecord(base, derived);
    if (r == nullptr)
        return 0;
    int position = 2 * (publicOnly != 0 ? 1 : 0) + (nonVirtualOnly != 0 ? 1 : 0);
    int32_t count = static_cast<int32_t>((r->counts >> (2 * position)) & 3);
    return count == 3 ? -1 : count;
}

int32_t BasePathAccess(Object derived, Object base) {
    if (sameClass(derived, base))
        return PublicAccess;
    BaseRecord *r = FindAccessRecord(base, derived);
    return r != nullptr ? r->access : Unreachable;
}

void AddBaseToLayout(ClassLayout *layout, Object entry) {
    bool publicBase = getAccess(entry) <= PublicAccess;
    // The base's set-up is the class's too; its virtual bases come along, public when public in
    // the base and the base is.
    if (ClassLayout *inner = layoutOf(entry)) {
        layout->setsVirtualTable = layout->setsVirtualTable || inner->setsVirtualTable;
        layout->setsVirtualBases = layout->setsVirtualBases || inner->setsVirtualBases;
    }
    if (ClassLayout *inner = layoutOf(entry))
        for (BaseListNode *v = inner->virtualBases; v != nullptr; v = v->next)
            joinList(&layout->virtualBases, v->base, v->isPublic && publicBase);
    joinList(IsVirtualBaseEntry(entry) ? &layout->virtualBases : &layout->directBases, entry,
             publicBase);
}

void FillBaseOffsets(Object cls) {
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr)
        return;
    forEachRecord(cls, cls, [&](BaseRecord *r, Object base) { fillOffset(r, base, layout); });
}

void FillBaseAccess(Object cls) {
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr)
        return;
    forEachRecord(cls, cls, [&](BaseRecord *r, Object base) {
        uint32_t counts = 0;
        for (int position = 0; position < 4; ++position) {
            int32_t count = CountBase(base, position >= 2, position % 2 != 0, layout);
            counts |= static_cast<uint32_t>(count & 3) << (2 * position);
        }
        r->counts = counts;
        r->access = Unreachable;
        for (int32_t i = 0; i < baseEntries(cls); ++i) {
            Object entry = classBaseEntry(cls, i);
            if (entry == nullptr)
                continue;
            int32_t through = sameClass(entry, base) ? PublicAccess : BasePathAccess(entry, base);
            int32_t combined = ThroughBase(getAccess(entry), through);
            if (combined != Unreachable) {
                r->access = combined;
                break;
            }
        }
    });
}

} // namespace kvfront
