// The base/derived records of a class being laid out: how many subobjects of each base the
// class holds along public and non-virtual paths, with which access each base is reached, and
// where the base subobjects lie, and where each base's part of the virtual-function table
// starts.
//
// Each fill walks the hierarchy the same way: for every direct base entry of the derived class,
// the pair (entry, derived) is processed, then the entry's own bases, still with the same
// derived class. A base reached along several paths is processed again with the same result.

#include "compiler/front/semantics/ClassLayout.h"

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TTTContainers.h"

#include <algorithm>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The first getClassNumBase slots of the class's local block hold its base entries. The loop stops
// at the base count or the block size, whichever is smaller, and skips slots that are empty or
// hold no class. The callback cannot end the loop, so callers wanting a first match keep their own
// flag.
template <typename F> void forDirectBases(SmallObject *cls, F f) {
    BlockTables *block = cls != nullptr ? getClassLocals(cls) : nullptr;
    const int n = cls != nullptr ? getClassNumBase(cls) : 0;
    for (int i = 0; block != nullptr && i < n && i < GiveBlockSize(block); ++i)
        if (SmallObject *e = GiveObjectByNum(i, block); e != nullptr && e->kind == ObClass)
            f(e);
}

// Visits every (base, derived) pair of the hierarchy below derived.
template <typename F> void walk(SmallObject *from, SmallObject *derived, F f, int depth = 0) {
    // Calls nested past 256 levels visit nothing, so a chain of bases leading back to itself
    // cannot recurse without end.
    if (depth > 256)
        return;
    forDirectBases(from, [&](SmallObject *e) {
        // The pair is handled before the entry's own bases; fill_base_derived2 relies on this to
        // hand virtual-base pointers down level by level.
        f(e, derived);
        walk(e, derived, f, depth + 1);
    });
}

// Counts the subobjects of base reached through the entries of one list. With publicOnly set,
// entries whose words[4] is zero are left out.
uint8_t countThrough(BaseClassEntry *list, SmallObject *base, int publicOnly) {
    int count = 0;
    for (BaseClassEntry *n = list; n != nullptr; n = n->next) {
        if (publicOnly != 0 && n->words[4] == 0)
            continue;
        if (sameClass(n->base, base))
            ++count;
        else if (BDHashElem *r = find_base_derived(base, n->base))
            count += r->unambiguity[1 + 2 * publicOnly];
    }
    // Saturates, because the result is a byte: a count of 256 would otherwise wrap to 0 and read
    // as no base at all.
    return uint8_t(std::min(count, 255));
}

} // namespace

// Takes counts and access from the records of the direct bases, so those classes must be filled
// before derived. Pairs without a record are skipped.
void fill_base_derived1(SmallObject *derived) {
    ClassRepresentation *repr = GiveRepr(derived, nullptr);
    if (repr == nullptr)
        return;
    walk(derived, derived, [&](SmallObject *b, SmallObject *d) {
        BDHashElem *r = find_base_derived(b, d);
        if (r == nullptr)
            return;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // i selects public paths only and j = 1 leaves out the virtual list, giving slot j
                // + 2 * i. With one non-virtual and one virtual subobject, both public, the slots
                // read 2, 1, 2, 1.
                int count = countThrough(repr->directBases, b, i);
                if (j == 0)
                    count += countThrough(repr->virtualBases, b, i);
                // Each part is at most 255 but their sum can reach 510, so it is capped once more.
                r->unambiguity[j + 2 * i] = uint8_t(std::min(count, 255));
            }
        int access = AC_INACCESSIBLE;
        forDirectBases(d, [&](SmallObject *e) {
            if (access != AC_INACCESSIBLE)
                return;
            // The direct base itself counts as public inside e, leaving the entry's own access to
            // decide. A deeper base brings the access already stored for it in e.
            const int inner = sameClass(e, b) ? int(AC_PUBLIC)
                              : find_base_derived(b, e) != nullptr
                                  ? find_base_derived(b, e)->publicAccess
                                  : int(AC_INACCESSIBLE);
            if (inner == AC_INACCESSIBLE)
                return;
            switch (getClassAccess(e)) {
            case AC_PROTECTED:
                access = AC_PROTECTED;
                break;
            case AC_PRIVATE:
                access = AC_PRIVATE;
                break;
            case AC_PUBLIC:
                access = inner;
                break;
            default:
                break;
            }
        });
        r->publicAccess = access;
    });
}

// Offsets add up along the path: the place of an entry's base in derived plus the offset recorded
// inside that base. The records of the bases must therefore be complete first.
void fill_base_derived2(SmallObject *derived) {
    ClassRepresentation *repr = GiveRepr(derived, nullptr);
    if (repr == nullptr)
        return;
    walk(derived, derived, [&](SmallObject *b, SmallObject *d) {
        BDHashElem *r = find_base_derived(b, d);
        if (r == nullptr)
            return;
        bool known = false;
        // A class listed directly takes its offset from the list, and only otherwise is it sought
        // inside the listed bases. A listed virtual base thus gets its place in derived, not the
        // one it has within another base.
        for (BaseClassEntry *list : {repr->virtualBases, repr->directBases})
            for (BaseClassEntry *n = list; n != nullptr && !known; n = n->next)
                if (sameClass(n->base, b)) {
                    r->staticOffset = int32_t(n->words[0]);
                    known = true;
                }
        for (BaseClassEntry *list : {repr->virtualBases, repr->directBases})
            for (BaseClassEntry *n = list; n != nullptr && !known; n = n->next)
                if (BDHashElem *inner = find_base_derived(b, n->base)) {
                    // For example, a base placed at 16 that holds b at 8 gives 24.
                    r->staticOffset = int32_t(n->words[0]) + inner->staticOffset;
                    known = true;
                }
        // An offset already set is kept. Only directBases is searched, and an inner value of -1
        // means no non-virtual path through that base, so the next entry is tried.
        if (r->nonVirtualOffset == -1)
            for (BaseClassEntry *n = repr->directBases; n != nullptr; n = n->next) {
                if (sameClass(n->base, b)) {
                    r->nonVirtualOffset = int32_t(n->words[0]);
                    break;
                }
                BDHashElem *inner = find_base_derived(b, n->base);
                if (inner != nullptr && inner->nonVirtualOffset != -1) {
                    r->nonVirtualOffset = int32_t(n->words[0]) + inner->nonVirtualOffset;
                    break;
                }
            }
        for (BaseClassEntry *n = repr->directBases; n != nullptr; n = n->next)
            if (sameClass(n->base, b) && getClassLiteral(b)) {
                r->valueOffset = int32_t(n->words[1]);
                break;
            }
        // The bases of a virtual base are reached through its pointer too.
        if (r->vbPtrOffset != -1)
            forDirectBases(b, [&](SmallObject *c) {
                BDHashElem *inner = find_base_derived(c, d);
                // A base with a pointer offset of its own keeps it. Offset and owner are copied
                // together, since the offset is meaningful only for that owner.
                if (inner != nullptr && inner->vbPtrOffset == -1) {
                    inner->vbPtrOffset = r->vbPtrOffset;
                    inner->vbPtrOwner = r->vbPtrOwner;
                }
            });
    });
}

// Needs the table offsets of the bases to be known already. Pairs whose vtOffset is set, or whose
// base has no virtual table, are left as they are.
void fill_base_derived3(SmallObject *derived) {
    ClassRepresentation *repr = GiveRepr(derived, nullptr);
    if (repr == nullptr || repr->virtualTable == nullptr)
        return;
    const int32_t primary = repr->virtualTable->second;
    walk(derived, derived, [&](SmallObject *b, SmallObject *d) {
        BDHashElem *r = find_base_derived(b, d);
        ClassRepresentation *baseRepr = GiveRepr(b, nullptr);
        if (r == nullptr || r->vtOffset != -1 || baseRepr == nullptr ||
            baseRepr->virtualTable == nullptr)
            return;
        // Virtual bases are tried first, so a base found in or below one takes its table position
        // from there. A negative value on either side means no table part, and the search goes on.
        for (BaseClassEntry *n = repr->virtualBases; n != nullptr; n = n->next) {
            const int32_t at = int32_t(n->words[2]);
            const int v = sameClass(n->base, b) ? 0 : get_vt_offset(b, n->base);
            if (at >= 0 && v >= 0) {
                r->vtOffset = at + v;
                return;
            }
        }
        for (BaseClassEntry *n = repr->directBases; n != nullptr; n = n->next) {
            const int32_t a = int32_t(n->words[2]);
            if (sameClass(n->base, b)) {
                r->vtOffset = a;
                return;
            }
            const int v = get_vt_offset(b, n->base);
            ClassRepresentation *through = GiveRepr(n->base, nullptr);
            if (a < 0 || v < 0 || through == nullptr || through->virtualTable == nullptr)
                continue;
            // D's own new virtual functions were inserted after the primary part of the base
            // it shares its table start with: entries past that part move by their number.
            const int32_t throughPrimary = through->virtualTable->second;
            r->vtOffset = a + v;
            // With primary 5, throughPrimary 3 and a = 0, an entry at v = 3 lands at 0 + 3 + 2 =
            // 5, while v = 1 stays at 1. A base starting at or past primary has moved as a whole,
            // so a + v is enough.
            if (a < primary && v >= throughPrimary)
                r->vtOffset += primary - throughPrimary;
            return;
        }
    });
}

// Takes derived first, whereas find_base_derived takes base first. A result of -1 covers both a
// missing record and an offset that was never set.
int get_nonvirt_offset(SmallObject *derived, SmallObject *base) {
    BDHashElem *r = find_base_derived(base, derived);
    return r != nullptr ? r->nonVirtualOffset : -1;
}

int get_static_offset(SmallObject *derived, SmallObject *base) {
    BDHashElem *r = find_base_derived(base, derived);
    return r != nullptr ? r->staticOffset : -1;
}

int get_inner_offset(SmallObject *derived, SmallObject *base) {
    BDHashElem *r = find_base_derived(base, derived);
    return r != nullptr ? r->valueOffset : -1;
}

// Returns the entry from derived's own block rather than the base passed in, or null when base is
// only an indirect base or none.
SmallObject *isDirectBase(SmallObject *base, SmallObject *derived) {
    SmallObject *found = nullptr;
    forDirectBases(derived, [&](SmallObject *e) {
        if (found == nullptr && sameClass(e, base))
            found = e;
    });
    return found;
}

} // namespace QOR::FEC
