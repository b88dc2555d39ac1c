// The base/derived table: records ordered by hash in the binary trees of the 701 heads, equal
// hashes going to the lower link.

#include "compiler/tree/BaseDerived.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::IRI {

namespace {

uint32_t folded(const void *p) {
    auto a = reinterpret_cast<uintptr_t>(p);
    return uint32_t(a) ^ uint32_t(uint64_t(a) >> 32);
}

BDHashElem *&head(int hash) {
    return TTT::get_ttt()->getBaseDerivedBuckets()[unsigned(hash) % BASE_DERIVED_BUCKETS];
}

// The record of the pair, or null with *link the null link where it belongs.
BDHashElem *search(BlockTables *base, BlockTables *derived, int hash, BDHashElem ***link) {
    BDHashElem **at = &head(hash);
    while (*at != nullptr) {
        BDHashElem *e = *at;
        if (e->hash < hash)
            at = &e->higher;
        else if (e->hash > hash || e->base != base || e->derived != derived)
            at = &e->lower;
        else
            return e;
    }
    if (link != nullptr)
        *link = at;
    return nullptr;
}

BDHashElem *find(SmallObject *base, SmallObject *derived) {
    if (base == nullptr || derived == nullptr)
        return nullptr;
    BlockTables *b = getBlock(base);
    BlockTables *d = getBlock(derived);
    return search(b, d, bd_hash(b, d), nullptr);
}

} // namespace

int bd_hash(BlockTables *base, BlockTables *derived) {
    return int((folded(base) + folded(derived)) >> 8);
}

int bd_hash(SmallObject *base, SmallObject *derived) {
    return bd_hash(getBlock(base), getBlock(derived));
}

void add_base_derived(SmallObject *base, SmallObject *derived) {
    BlockTables *b = getBlock(base);
    BlockTables *d = getBlock(derived);
    if (b == nullptr || d == nullptr)
        return;
    int hash = bd_hash(b, d);
    BDHashElem **link;
    if (search(b, d, hash, &link) != nullptr)
        return;
    auto *record = new (AllocTTT) BDHashElem();
    record->base = b;
    record->derived = d;
    record->hash = hash;
    *link = record;
    int bases = getClassNumBase(base);
    for (int i = 0; i < bases && i < GiveBlockSize(b); ++i) {
        SmallObject *entry = GiveObjectByNum(i, b);
        if (entry != nullptr && entry->kind != ObBaseStub)
            add_base_derived(entry, derived);
    }
}

void add_base_derived(BDHashElem *record) {
    int hash = bd_hash(record->base, record->derived);
    BDHashElem **link;
    if (search(record->base, record->derived, hash, &link) != nullptr)
        return;
    record->hash = hash;
    record->higher = nullptr;
    record->lower = nullptr;
    record->valueOffset = 0;
    record->vbPtrOffset = -1;
    *link = record;
}

BDHashElem *find_base_derived(SmallObject *base, SmallObject *derived) {
    return find(base, derived);
}

bool is_base_derived(SmallObject *base, SmallObject *derived) {
    return find(base, derived) != nullptr;
}

bool isSubVirtualBase(SmallObject *base, SmallObject *derived) {
    BDHashElem *e = find(base, derived);
    return e != nullptr && e->vbPtrOffset != -1;
}

int get_vt_offset(SmallObject *base, SmallObject *derived) {
    if (sameClass(base, derived))
        return 0;
    BDHashElem *e = find(base, derived);
    return e != nullptr ? e->vtOffset : -1;
}

bool public_unambigous_base(SmallObject *derived, SmallObject *base) {
    BDHashElem *e = find(base, derived);
    return e != nullptr && e->unambiguity[0] == 1 && e->unambiguity[2] == 1;
}

int check_class_unambigous(SmallObject *derived, SmallObject *base, int a, int b) {
    if (b == 0 && sameClass(derived, base))
        return 1;
    BDHashElem *e = find(base, derived);
    return e != nullptr ? e->unambiguity[2 * (a != 0) + (b != 0)] : 0;
}

int int_check_class_public(SmallObject *derived, SmallObject *base, int (*make)(SmallObject *)) {
    if (getForward(derived) || getForward(base))
        return AC_INACCESSIBLE;
    if (GiveRepr(derived, make) == GiveRepr(base, make))
        return AC_PUBLIC;
    BDHashElem *e = find(base, derived);
    return e != nullptr ? e->publicAccess : int(AC_INACCESSIBLE);
}

bool isVirtualBase(SmallObject *cls, ClassRepresentation *repr) {
    for (BaseClassEntry *e = repr != nullptr ? repr->virtualBases : nullptr; e != nullptr;
         e = e->next)
        if (sameClass(e->base, cls))
            return true;
    return false;
}

bool isVirtualBase(SmallObject *cls, SmallObject *derived) {
    return isVirtualBase(cls, GiveRepr(derived, nullptr));
}

int getClassInnerSize(TypeElem *type) {
    SmallObject *cls = OBJ(Btype(type));
    ClassRepresentation *repr = cls != nullptr ? GiveRepr(getClassReal(cls), nullptr) : nullptr;
    return repr != nullptr ? repr->innerSize : -1;
}

} // namespace QOR::IRI
