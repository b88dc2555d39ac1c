// Blocks and their scope entries: creating and destroying block records, reserving objects in
// the extenders, the per-identifier search trees of (block, first object) entries, namespace
// lists, object copies and the class representation attached to a class's block.

#include "compiler/tree/BlockTables.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <cassert>
#include <cstring>
#include <new>

namespace QOR::IRI {

namespace {

int32_t blockCounter = 0;

// Zero-filled tree memory; exhaustion becomes Fatal 8 naming the table.
void *tableMemory(std::size_t n, const char *table) {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "blocks live in the current tree");
    try {
        void *memory = tree->Alloc(unsigned(n));
        std::memset(memory, 0, n);
        return memory;
    } catch (const std::bad_alloc &) {
        throw Fatal(8, table);
    }
}

SmallObject *newObject() {
    auto *o = static_cast<SmallObject *>(place_forever(sizeof(SmallObject)));
    o->number = TTT::get_ttt()->nextObjectNumber();
    return o;
}

// The entry of block in the name's search tree, or null; *last gets the last entry visited.
ScopeEntry *findEntry(XSYM *name, BlockTables *block, ScopeEntry **last) {
    int16_t key = HashPointer(block);
    ScopeEntry *e = name->entries;
    *last = nullptr;
    while (e != nullptr && e->block != block) {
        *last = e;
        e = HashPointer(e->block) < key ? e->left : e->right;
    }
    return e;
}

} // namespace

BlockTables *CreateBlockTables(SmallObject *owner, bool empty) {
    auto *block = static_cast<BlockTables *>(tableMemory(sizeof(BlockTables), "compiler tables"));
    block->extenders[0] = &block->inlineExtender;
    if (!empty) {
        block->unique = ++blockCounter;
        block->owner = owner;
    }
    return block;
}

void del_class_repr(ClassRepresentation *repr) {
    if (repr == nullptr)
        return;
    for (BaseClassEntry *list : {repr->virtualBases, repr->directBases})
        while (list != nullptr) {
            BaseClassEntry *next = list->next;
            Free(list);
            list = next;
        }
    Free(repr->virtualTable);
    Free(repr);
}

void DestroyBlockTables(BlockTables *block, bool release) {
    del_class_repr(block->repr);
    block->repr = nullptr;
    DestroyNamespaces(block);
    for (int k = block->size / EXTENDER_SLOTS; k >= 1; --k)
        if (ObjectExtender *e = getExtenderByNo(block, k))
            Dealloc(e);
    if (release)
        Dealloc(block);
}

void DestroyTable(BlockTables *block, bool release) {
    if (block != nullptr)
        DestroyBlockTables(block, release);
}

void DestroyAllTables() {}

void InitBlocks() { blockCounter = 0; }

int GiveUnique(BlockTables *block) { return block->unique; }
void SetUnique(BlockTables *block, int unique) { block->unique = unique; }
int GiveDepth(BlockTables *block) { return block->depth; }
void SetDepth(BlockTables *block, int depth) { block->depth = depth; }
void StoreOwner(BlockTables *block, SmallObject *owner) { block->owner = owner; }
SmallObject *GetTrueOwner(BlockTables *block) { return block->owner; }

SmallObject *GetOwner(BlockTables *block) {
    SmallObject *owner = block->owner;
    if (owner == nullptr)
        return nullptr;
    if (owner->kind == ObFunMemb)
        return getFunMembOwner(owner);
    if (owner->kind == ObFunConv)
        return getFunConvOwner(owner);
    return owner;
}

int GiveBlockSize(BlockTables *block) { return block->size; }
void decBlockSize(BlockTables *block) { --block->size; }

ObjectExtender *getExtenderByNo(BlockTables *block, int k) {
    if (k < EXTENDER_TABLE_SIZE)
        return block->extenders[k];
    ObjectExtender *e = block->extenders[EXTENDER_TABLE_SIZE - 1];
    for (int i = EXTENDER_TABLE_SIZE - 1; i < k && e != nullptr; ++i)
        e = e->link;
    return e;
}

SmallObject **intExtendObjectTable(BlockTables *block) {
    int n = block->size;
    int k = n / EXTENDER_SLOTS;
    ObjectExtender *current = getExtenderByNo(block, k);
    if (current == nullptr)
        throw Fatal(420, nullptr);
    if ((n + 1) % EXTENDER_SLOTS == 0 && getExtenderByNo(block, k + 1) == nullptr) {
        // The next extender is made when the last slot of this one is taken.
        auto *next = static_cast<ObjectExtender *>(
            tableMemory(sizeof(ObjectExtender), "extended Object Table"));
        if (k + 1 < EXTENDER_TABLE_SIZE)
            block->extenders[k + 1] = next;
        else
            current->link = next;
    }
    block->size = n + 1;
    return &current->slots[n % EXTENDER_SLOTS];
}

SmallObject *ExtendObjectTable(BlockTables *block) {
    SmallObject **slot = intExtendObjectTable(block);
    *slot = newObject();
    return *slot;
}

SmallObject *ReserveObject(BlockTables *block, ObModeE kind) {
    if (block == nullptr)
        return nullptr;
    SmallObject *o = ExtendObjectTable(block);
    o->kind = kind;
    return o;
}

SmallObject **GiveObjectPointerByNum(int n, BlockTables *block) {
    if (block->size == 0)
        return nullptr;
    ObjectExtender *e = getExtenderByNo(block, n / EXTENDER_SLOTS);
    return e != nullptr ? &e->slots[n % EXTENDER_SLOTS] : nullptr;
}

SmallObject *GiveObjectByNum(int n, BlockTables *block) {
    SmallObject **slot = GiveObjectPointerByNum(n, block);
    return slot != nullptr ? *slot : nullptr;
}

void SetObjectByNum(int n, BlockTables *block, SmallObject *object) {
    while (n >= block->size)
        ExtendObjectTable(block);
    *GiveObjectPointerByNum(n, block) = object;
}

SmallObject *CurrentObjectInBlock(BlockTables *block) {
    return block->size == 0 ? nullptr : GiveObjectByNum(block->size - 1, block);
}

void moveSemword(int from, int to, BlockTables *block) {
    SmallObject *moved = GiveObjectByNum(from, block);
    for (int i = from; i > to; --i)
        *GiveObjectPointerByNum(i, block) = GiveObjectByNum(i - 1, block);
    *GiveObjectPointerByNum(to, block) = moved;
}

SmallObject **ReservePlaceForFriend(BlockTables *block, int k) {
    intExtendObjectTable(block);
    int last = block->size - 1;
    for (int i = last; i > last - k; --i)
        *GiveObjectPointerByNum(i, block) = GiveObjectByNum(i - 1, block);
    SmallObject **slot = GiveObjectPointerByNum(last - k, block);
    *slot = newObject();
    return slot;
}

int16_t HashPointer(void *p) {
    auto a = reinterpret_cast<uintptr_t>(p);
    uint32_t folded = uint32_t(a) ^ uint32_t(uint64_t(a) >> 32);
    return static_cast<int16_t>(uint16_t(folded * 65521u));
}

void IncludeInHashChain(BlockTables *block, SmallObject *object) {
    XSYM *name = object->ident;
    if (name == nullptr)
        return;
    ScopeEntry *last;
    if (ScopeEntry *e = findEntry(name, block, &last)) {
        object->hashChain = e->first;
        e->first = object;
        return;
    }
    auto *entry = static_cast<ScopeEntry *>(place_forever(sizeof(ScopeEntry)));
    entry->block = block;
    entry->first = object;
    if (last == nullptr)
        name->entries = entry;
    else if (HashPointer(last->block) < HashPointer(block))
        last->left = entry;
    else
        last->right = entry;
}

void DelFromHash(SmallObject *object, BlockTables *block) {
    if (object->ident == nullptr)
        return;
    ScopeEntry *last;
    ScopeEntry *e = findEntry(object->ident, block, &last);
    if (e == nullptr)
        return;
    if (e->first == object) {
        e->first = object->hashChain;
    } else {
        SmallObject *p = e->first;
        while (p != nullptr && p->hashChain != object)
            p = p->hashChain;
        if (p == nullptr)
            return;
        p->hashChain = object->hashChain;
    }
    object->hashChain = nullptr;
}

SmallObject *search_in_scope(BlockTables *block, XSYM *name) {
    if (name == nullptr)
        return nullptr;
    ScopeEntry *last;
    ScopeEntry *e = findEntry(name, block, &last);
    return e != nullptr ? e->first : nullptr;
}

SmallObject *PreSearch(XSYM *name, SmallObject *previous, BlockTables *block) {
    return previous == nullptr ? search_in_scope(block, name) : getObNextChain(previous);
}

SmallObject *PreSearch(char *name, SmallObject *previous, BlockTables *block) {
    if (previous != nullptr)
        return getObNextChain(previous);
    if (name == nullptr || *name == '\0')
        return nullptr;
    return search_in_scope(block, find_in_hash(name, true));
}

SmallObject *getObNextChain(SmallObject *object) { return object->hashChain; }

void HashAllObjects(BlockTables *block) {
    if (block == nullptr)
        block = TTT::get_ttt()->getRootBlock();
    for (int i = 0; i < block->size; ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == nullptr)
            continue;
        IncludeInHashChain(block, o);
        switch (o->kind) {
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
        case ObClass:
        case ObCmpd:
        case ObNamsp:
        case ObRejectedFun:
        case ObRejectedFunMemb:
        case ObRejectedFunConv:
            if (BlockTables *inner = getBlock(o))
                HashAllObjects(inner);
            break;
        default:
            break;
        }
    }
}

NamespaceList **GiveNamespaces(BlockTables *block) { return &block->namespaces; }

void AddNamespace(BlockTables *block, SmallObject *ns, bool flag) {
    if (block == nullptr)
        return;
    NamespaceList *list = block->namespaces;
    if (list == nullptr) {
        list =
            static_cast<NamespaceList *>(tableMemory(sizeof(NamespaceList), "namespace structure"));
        list->room = NAMESPACE_LIST_ROOM;
        list->entries = static_cast<NamespaceEntry *>(
            tableMemory(sizeof(NamespaceEntry) * NAMESPACE_LIST_ROOM, "namespace structure"));
        block->namespaces = list;
    }
    for (int i = 0; i < list->count; ++i)
        if (list->entries[i].ns == ns)
            return;
    if (list->count == list->room) {
        // A full list grows; the old entries stay in tree memory until the tree goes.
        int room = list->room * 2;
        auto *entries = static_cast<NamespaceEntry *>(
            tableMemory(sizeof(NamespaceEntry) * std::size_t(room), "namespace structure"));
        std::memcpy(entries, list->entries, sizeof(NamespaceEntry) * std::size_t(list->count));
        Dealloc(list->entries);
        list->entries = entries;
        list->room = room;
    }
    list->entries[list->count++] = NamespaceEntry{ns, flag};
}

int GiveNamespaceNum(BlockTables *block) {
    return block == nullptr || block->namespaces == nullptr ? 0 : block->namespaces->count;
}

SmallObject *GiveNamespace(BlockTables *block, int n, bool *flag) {
    if (block == nullptr || block->namespaces == nullptr)
        return nullptr;
    NamespaceList *list = block->namespaces;
    if (n < 1 || n > list->count)
        return nullptr;
    if (flag != nullptr)
        *flag = list->entries[n - 1].flag;
    return list->entries[n - 1].ns;
}

void SetNamespace(BlockTables *block, int n, SmallObject *ns) {
    NamespaceList *list = block != nullptr ? block->namespaces : nullptr;
    if (list == nullptr || n < 1 || n > list->count)
        throw Fatal(8, "namespace structure");
    list->entries[n - 1].ns = ns;
}

void DestroyNamespaces(BlockTables *block) {
    if (block == nullptr || block->namespaces == nullptr)
        return;
    Dealloc(block->namespaces->entries);
    Dealloc(block->namespaces);
    block->namespaces = nullptr;
}

// The copy keeps its own creation number.
void CopyObject(SmallObject *to, SmallObject *from) {
    const int32_t number = to->number;
    std::memcpy(static_cast<void *>(to), static_cast<const void *>(from), sizeof(SmallObject));
    to->number = number;
    to->ext = nullptr;
    ALLOCE(to, from->kind);
    if (from->kind == ObFun && from->ext != nullptr)
        std::memcpy(to->ext, from->ext, sizeof(AttrWord) * EXTENSION_WORDS);
}

SmallObject *DuplicateObjectToBlock(BlockTables *block, SmallObject *from) {
    SmallObject *to = ReserveObject(block, from->kind);
    if (to != nullptr)
        CopyObject(to, from);
    return to;
}

void CopyObAttributes(SmallObject *to, SmallObject *from) {
    XSYM *ident = to->ident;
    SmallObject *chain = to->hashChain;
    CopyObject(to, from);
    to->ident = ident;
    if (from->hidden != nullptr)
        to->hidden = to;
    to->hashChain = chain;
    if (to->kind == ObCnst && getCnstValueInt(from) != nullptr)
        setCnstValueInt(to, PlaceForeverX64(getCnstValueInt(from)));
    if (to->kind == ObEnumConst && getEnumConstValue(from) != nullptr)
        setEnumConstValue(to, PlaceForeverX64(getEnumConstValue(from)));
}

void CopyObject1(SmallObject *to, SmallObject *from) {
    SmallObject *chain = to->hashChain;
    CopyObject(to, from);
    to->hashChain = chain;
}

SmallObject *getClassReal(SmallObject *cls) {
    BlockTables *block = getClassLocals(cls);
    return block != nullptr ? block->owner : cls;
}

SmallObject *getClassRealInScope(SmallObject *cls) {
    SmallObject *real = getClassReal(cls);
    if (real != nullptr && getMembOwner(real) == getMembOwner(cls))
        return real;
    return cls;
}

void SetRepr(SmallObject *cls, ClassRepresentation *repr) { getClassLocals(cls)->repr = repr; }

ClassRepresentation *GiveRepr(SmallObject *cls, int (*make)(SmallObject *)) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return nullptr;
    if (block->repr == nullptr && make != nullptr)
        make(cls);
    return block->repr;
}

SmallObject *getPrvalueCopyCtor(SmallObject *cls) {
    ClassRepresentation *repr = GiveRepr(cls, nullptr);
    return repr != nullptr ? repr->prvalueCopyCtor : nullptr;
}

} // namespace QOR::IRI
