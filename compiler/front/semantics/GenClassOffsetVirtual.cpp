// The virtual-function table of a class being laid out: one entry per slot of the complete
// object, each with the function that introduced the slot and the final overrider in this
// class. The table starts with the non-virtual parts of the direct non-virtual bases' tables
// (the primary base's first), the class's own new virtual functions go directly after the
// primary base's primary part, and a section per virtual base follows. The same walk decides
// which member functions override a base function (and so become virtual), gives every virtual
// function its slot, checks the override rules and decides whether the class is abstract.

#include "compiler/front/semantics/MakeClassLayout.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <set>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The attribute bits of a member function's virt-specifiers.
constexpr unsigned kFinal = 4;

bool overridden(const VTEntry &e) { return e.introducer != e.overrider; }

ClassVirtualTable *tableOf(SmallObject *cls) {
    ClassRepresentation *r = cls != nullptr ? GiveRepr(cls) : nullptr;
    return r != nullptr ? r->virtualTable : nullptr;
}

SmallObject *classOf(SmallObject *function) {
    SmallObject *owner = function != nullptr ? getMembOwner(function) : nullptr;
    SmallObject *real = owner != nullptr ? getClassReal(owner) : nullptr;
    return real != nullptr ? real : owner;
}

bool isMemberFunction(SmallObject *o) {
    return o != nullptr && (o->kind == ObFunMemb || o->kind == ObFunConv);
}

// The class a returned pointer or reference designates, or null.
SmallObject *returnedClass(SmallObject *function) {
    TypeElem *r = getRetType(getType(function));
    if (r == nullptr)
        return nullptr;
    r = skipRefs(r);
    Btype b(delQuals(r));
    if (grpPOINTER(b))
        b = Btype(delQuals(NextCode(b, true, true)));
    if (!grpCLASS(b))
        return nullptr;
    SmallObject *cls = OBJ(b);
    return cls != nullptr ? getClassReal(cls) : nullptr;
}

// The class's own destructor, or null.
SmallObject *ownDestructor(SmallObject *cls) {
    BlockTables *block = getClassLocals(cls);
    for (int i = getClassNumBase(cls); block != nullptr && i < GiveBlockSize(block); ++i)
        if (SmallObject *m = GiveObjectByNum(i, block); m != nullptr && isDtor(m))
            return m;
    return nullptr;
}

// The class's own conversion functions to the type, after previous (from the first when null).
SmallObject *ownConversion(SmallObject *cls, TypeElem *type, SmallObject *previous) {
    BlockTables *block = getClassLocals(cls);
    bool after = previous == nullptr;
    for (int i = getClassNumBase(cls); block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m == nullptr || m->kind != ObFunConv)
            continue;
        if (!after) {
            after = m == previous;
            continue;
        }
        if (bool(EQTypes(getRetType(getType(m)), type)))
            return m;
    }
    return nullptr;
}

Node *exceptionsOf(SmallObject *f) {
    TypeElem *type = getType(f);
    return type != nullptr && grpFUNC(Btype(type)) ? getFunExceptions(type) : nullptr;
}

TypeElem *listedType(Node *cell) {
    Node *element = Down(cell);
    if (element == nullptr)
        return nullptr;
    return Type(element) == N_TYPEID ? static_cast<TypeElem *>(Semantic(element)) : NType(element);
}

// Whether every type the overrider's list names is in the base function's list.
bool listedInBase(Node *overrider, Node *base) {
    for (Node *r = Right(overrider); r != nullptr; r = Right(r)) {
        bool found = false;
        for (Node *g = Right(base); g != nullptr && !found; g = Right(g))
            found = bool(EQTypes(listedType(r), listedType(g)));
        if (!found)
            return false;
    }
    return true;
}

// Whether the overrider may throw no more than the base function: a base without a
// throw clause allows anything; noexcept counts as an empty list and noexcept(false) as none.
bool asRestrictive(Node *r, Node *g) {
    if (g == nullptr || allThrowingSpec(g) || nonThrowingSpec(r))
        return true;
    if (r == nullptr || allThrowingSpec(r))
        return false;
    if (Type(r) != N_LIST)
        return true;
    if (nonThrowingSpec(g))
        return false;
    return Type(g) != N_LIST || listedInBase(r, g);
}

void fill_vt_offset(SmallObject *base, SmallObject *derived, int index) {
    if (BDHashElem *r = find_base_derived(base, derived))
        r->vtOffset = index;
}

} // namespace

void check_restrictive_exceptions(SmallObject *r, SmallObject *g) {
    Node *own = exceptionsOf(r);
    // A destructor declared without a throw clause does not throw.
    if (own == nullptr && isDtor(r))
        return;
    if (asRestrictive(own, exceptionsOf(g)))
        return;
    std::string name = getObIdent(r) != nullptr ? getObIdent(r) : "";
    if (name.size() > 79)
        name.resize(79);
    Node *at = own != nullptr ? own : getObBackRef(r);
    MakeError(errorOverrideExceptions, at != nullptr ? at : getClassDebugNode(getMembOwner(r)),
              name.c_str(), getObIdent(g));
}

SmallObject *MakeClassLayout::find2pass_virtual_attr(SmallObject *cls, SmallObject *g,
                                                     int &compare) {
    compare = -1;
    auto deletedRule = [&](SmallObject *r, Node *at) {
        if (getDeleted(r) != getDeleted(g))
            MakeError(errorReferTypeName, getDeleted(r) ? getObBackRef(r) : at, getObIdent(r));
    };
    if (isDtor(g)) {
        SmallObject *r = ownDestructor(cls);
        if (r == nullptr)
            return nullptr;
        compare = 1;
        check_restrictive_exceptions(r, g);
        deletedRule(r, getClassDebugNode(cls));
        return r;
    }
    BlockTables *block = getClassLocals(cls);
    SmallObject *first = nullptr;
    auto next = [&](SmallObject *previous) -> SmallObject * {
        if (g->kind == ObFunConv)
            return ownConversion(cls, getRetType(getType(g)), previous);
        return FindInScopeInt(block, previous, getObXIdent(g), 1, false, true);
    };
    for (SmallObject *c = next(nullptr); c != nullptr; c = next(c)) {
        if (c->kind == ObAcc)
            continue;
        if (first == nullptr) {
            first = c;
            if (!isMemberFunction(c) || isCtor(c) || isDtor(c))
                return c;
        }
        if (!isMemberFunction(c) || getFunMembAttribute(c, 2))
            continue;
        compare = vFunCompare(c, g);
        if (compare > 0) {
            check_restrictive_exceptions(c, g);
            deletedRule(c, getClassDebugNode(cls));
            return c;
        }
        if (compare == -1) {
            MakeError(errorOverrideReturnType, getClassDebugNode(cls), getObIdent(c),
                      getObIdent(g));
            return nullptr;
        }
    }
    return first;
}

SmallObject *MakeClassLayout::pass_virtual_attr(SmallObject *cls, SmallObject *g) {
    int compare = -1;
    SmallObject *r = find2pass_virtual_attr(cls, g, compare);
    if (r == nullptr)
        return nullptr;
    if (compare <= 0) {
        MakeWarning(warningHidesVirtual, getClassDebugNode(cls), getObIdent(r), getObIdent(g));
        return nullptr;
    }
    if (getStorage(r) != ST_VIRTUAL && getStorage(r) == ST_STATIC) {
        MakeError(errorStaticVirtual, getClassDebugNode(cls), getObIdent(r));
        return nullptr;
    }
    if (g->kind == ObFunMemb && getFunMembAttribute(g, kFinal))
        MakeError(errorOverridesFinal, getClassDebugNode(cls), getObIdent(r), getObIdent(g));
    setOverrider(r, true);
    if (getStorage(r) != ST_VIRTUAL) {
        setStorage(r, ST_VIRTUAL);
        setIndexVT(r, -1);
    }
    return r;
}

SmallObject *MakeClassLayout::resolveOverrider(SmallObject *f) {
    const auto &slots = repr_->virtualTable->slots;
    SmallObject *current = f;
    for (std::size_t guard = 0; guard <= slots.size(); ++guard) {
        SmallObject *owner = classOf(current);
        if (owner == nullptr || sameClass(owner, cls_))
            break;
        const int at = get_vt_offset(owner, cls_);
        const int index = at < 0 ? -1 : at + getIndexVT(current);
        if (at < 0 || index < 0 || std::size_t(index) >= slots.size())
            break;
        const VTEntry &e = slots[std::size_t(index)];
        if (e.overrider == current)
            break;
        current = e.overrider;
        if (!overridden(e))
            break;
    }
    SmallObject *owner = classOf(current);
    return owner != nullptr && sameClass(owner, cls_) ? current : f;
}

int MakeClassLayout::copyAndFindOverrider(Entries &dest, const Entries &src, int destIndex,
                                          int srcStart, int count, SmallObject *base,
                                          bool takeOverriders, bool firstPass, bool primary) {
    for (int k = 0; k < count; ++k, ++destIndex) {
        if (std::size_t(srcStart + k) >= src.size())
            break;
        const VTEntry s = src[std::size_t(srcStart + k)];
        if (takeOverriders && firstPass)
            dest.push_back(s);
        if (std::size_t(destIndex) >= dest.size())
            break;
        SmallObject *resolved = s.overrider;
        if (!overridden(s)) {
            if (takeOverriders && firstPass) {
                SmallObject *r = pass_virtual_attr(cls_, s.overrider);
                VTEntry &d = dest[std::size_t(destIndex)];
                if (r != nullptr && getIndexVT(r) == -1 && primary &&
                    get_nonvirt_offset(cls_, classOf(s.introducer)) == 0) {
                    // The overrider takes the slot over when it returns the same type, or a
                    // class whose part of the base's returned class lies at its start.
                    SmallObject *mine = returnedClass(r);
                    SmallObject *theirs = returnedClass(s.introducer);
                    const bool same =
                        bool(EQTypes(getRetType(getType(s.introducer)), getRetType(getType(r))));
                    bool covariantAtStart =
                        mine != nullptr && theirs != nullptr &&
                        (sameClass(mine, theirs) || get_nonvirt_offset(mine, theirs) == 0);
                    if (same || covariantAtStart) {
                        setIndexVT(r, destIndex);
                        d.introducer = r;
                    }
                }
                resolved = r != nullptr ? r : s.overrider;
            } else if (!firstPass && std::size_t(destIndex) < dest.size() &&
                       dest[std::size_t(destIndex)].overrider != nullptr) {
                // The first pass found this class's overrider of the slot; it stays.
                resolved = dest[std::size_t(destIndex)].overrider;
            }
        } else {
            if (firstPass)
                continue;
            resolved = resolveOverrider(s.overrider);
        }
        VTEntry &d = dest[std::size_t(destIndex)];
        if (takeOverriders) {
            d.overrider = resolved;
            continue;
        }
        if (!overridden(d)) {
            d.overrider = resolved;
        } else if (overridden(s) && !(isDtor(s.introducer) && ownDestructor(cls_) == nullptr)) {
            // A class without a destructor of its own gets an implicit one at its completion,
            // which overrides every destructor slot: two paths' destructors are no ambiguity.
            if (d.overrider != resolved) {
                MakeError(errorAmbiguousOverriders, getObBackRef(cls_), getObIdent(s.introducer),
                          getObIdent(resolved), getObIdent(d.overrider));
            } else if (base != nullptr && is_base_derived(base, classOf(resolved)) &&
                       check_class_unambigous(cls_, classOf(resolved), 0, 0) > 1) {
                MakeError(errorAmbiguousOverrider, getObBackRef(cls_), getObIdent(s.introducer),
                          getObIdent(resolved));
            }
        }
    }
    return destIndex;
}

void MakeClassLayout::copyAndFindOverriderVB(const Entries &src, SmallObject *virtualBase,
                                             int srcStart, int count, bool firstPass) {
    for (VBMapEntry &m : vbMap_)
        if (sameClass(m.cls, virtualBase)) {
            if (firstPass) {
                copyAndFindOverrider(vbEntries_, src, m.start, srcStart, m.count, virtualBase,
                                     false, true, false);
            } else {
                Entries slots(repr_->virtualTable->slots.begin(), repr_->virtualTable->slots.end());
                copyAndFindOverrider(slots, src, m.start, srcStart, m.count, virtualBase, false,
                                     false, false);
                std::copy(slots.begin(), slots.end(), repr_->virtualTable->slots.begin());
            }
            return;
        }
    VBMapEntry entry{virtualBase,
                     firstPass ? int(vbEntries_.size()) : get_vt_offset(virtualBase, cls_), count};
    vbMap_.push_back(entry);
    if (firstPass) {
        copyAndFindOverrider(vbEntries_, src, entry.start, srcStart, count, virtualBase, true, true,
                             false);
    } else {
        Entries slots(repr_->virtualTable->slots.begin(), repr_->virtualTable->slots.end());
        copyAndFindOverrider(slots, src, entry.start, srcStart, count, virtualBase, true, false,
                             false);
        std::copy(slots.begin(), slots.end(), repr_->virtualTable->slots.begin());
    }
}

void MakeClassLayout::mergeVirtualBases(bool firstPass) {
    BlockTables *block = getClassLocals(cls_);
    const int bases = getClassNumBase(cls_);
    for (int i = 0; block != nullptr && i < bases && i < GiveBlockSize(block); ++i) {
        SmallObject *e = GiveObjectByNum(i, block);
        if (e == nullptr || e->kind != ObClass)
            continue;
        ClassVirtualTable *t = tableOf(e);
        if (t == nullptr)
            continue;
        const Entries src(t->slots.begin(), t->slots.end());
        if (getClassVirtual(e))
            copyAndFindOverriderVB(src, getClassReal(e), 0, t->first, firstPass);
        ClassRepresentation *r = GiveRepr(e);
        for (BaseClassEntry *w = r != nullptr ? r->virtualBases : nullptr; w != nullptr;
             w = w->next)
            if (ClassVirtualTable *wt = tableOf(w->base))
                copyAndFindOverriderVB(src, getClassReal(w->base), get_vt_offset(w->base, e),
                                       wt->first, firstPass);
    }
}

int MakeClassLayout::addOwnVirtualFunctions(Entries &entries, int first) {
    BlockTables *block = getClassLocals(cls_);
    const int before = int(entries.size());
    for (int i = getClassNumBase(cls_); block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *f = GiveObjectByNum(i, block);
        if (!isMemberFunction(f))
            continue;
        if (getPureVirtual(f) && getStorage(f) != ST_VIRTUAL)
            MakeError(errorPureNotVirtual, getClassDebugNode(cls_), getObIdent(f));
        if (getStorage(f) == ST_VIRTUAL && getIndexVT(f) == -1) {
            setIndexVT(f, first + int(entries.size()) - before);
            entries.push_back(VTEntry{f, f});
        }
    }
    return int(entries.size()) - before;
}

void MakeClassLayout::processVirtualFunctions() {
    ClassVirtualTable *table = repr_->virtualTable;
    Entries entries;
    int primaryLength = 0;

    // Pass 0: the non-virtual bases' tables, the virtual bases' sections, the own functions.
    int idx = 0;
    for (BaseClassEntry *n = repr_->directBases; n != nullptr; n = n->next) {
        fill_vt_offset(n->base, cls_, idx);
        ClassVirtualTable *t = tableOf(n->base);
        if (t == nullptr)
            continue;
        n->words[2] = AttrWord(idx);
        const bool primary = n == primaryBase_;
        const Entries src(t->slots.begin(), t->slots.end());
        table->slots.assign(entries.begin(), entries.end());
        idx = copyAndFindOverrider(entries, src, idx, 0, t->first, n->base, true, true, primary);
        if (primary)
            primaryLength = t->second;
    }
    table->slots.assign(entries.begin(), entries.end());
    mergeVirtualBases(true);
    const int own = addOwnVirtualFunctions(ownEntries_, primaryLength);
    entries.insert(entries.begin() + primaryLength, ownEntries_.begin(), ownEntries_.end());
    // The parts of the bases other than the primary one lie after the own functions now.
    for (BaseClassEntry *n = repr_->directBases; n != nullptr; n = n->next)
        if (n != primaryBase_ && tableOf(n->base) != nullptr) {
            n->words[2] = AttrWord(int32_t(n->words[2]) + own);
            fill_vt_offset(n->base, cls_, int32_t(n->words[2]));
        }
    primaryLength += own;
    const int count = int(entries.size());
    for (const VBMapEntry &m : vbMap_)
        fill_vt_offset(m.cls, cls_, m.start + count);
    vbMap_.clear();
    entries.insert(entries.end(), vbEntries_.begin(), vbEntries_.end());
    for (BaseClassEntry *v = repr_->virtualBases; v != nullptr; v = v->next)
        v->words[2] = AttrWord(get_vt_offset(v->base, cls_));
    table->first = count;
    table->second = primaryLength;
    table->slots.assign(entries.begin(), entries.end());
    fill_base_derived3(cls_);
    // Chains of overriders through the bases' tables end at this class's functions.
    const Entries copy(table->slots.begin(), table->slots.end());
    copyAndFindOverrider(entries, copy, 0, 0, count, nullptr, true, false, false);
    table->slots.assign(entries.begin(), entries.end());

    // Pass 1: the virtual bases' sections again, now in the class's own table.
    mergeVirtualBases(false);
    vbMap_.clear();
    for (BaseClassEntry *v = repr_->virtualBases; v != nullptr; v = v->next)
        v->words[2] = AttrWord(get_vt_offset(v->base, cls_));
    for (const VTEntry &e : table->slots)
        if (!overridden(e) && e.introducer != nullptr && getPureVirtual(e.introducer)) {
            setClassAbstract(cls_, true);
            break;
        }
}

void addImplicitVirtualDestructor(SmallObject *cls, SmallObject *dtor) {
    ClassVirtualTable *table = tableOf(cls);
    if (table == nullptr || dtor == nullptr)
        return;
    setIndexVT(dtor, -1);
    setOverrider(dtor, true);
    for (std::size_t i = 0; i < table->slots.size(); ++i) {
        VTEntry &e = table->slots[i];
        if (e.overrider == nullptr || !isDtor(e.overrider) || sameClass(classOf(e.overrider), cls))
            continue;
        // A destructor slot of the primary part is taken over; the others are overridden.
        if (getIndexVT(dtor) == -1 && int(i) < table->second) {
            setIndexVT(dtor, int(i));
            e.introducer = dtor;
        }
        e.overrider = dtor;
    }
    if (getIndexVT(dtor) != -1) {
        // The layout found the bases' destructor slots not overridden; a pure virtual destructor
        // of a base made the class abstract, which the implicit destructor now undoes unless
        // another pure virtual function stays without an overrider.
        bool abstract = false;
        for (const VTEntry &e : table->slots)
            if (!overridden(e) && e.introducer != nullptr && getPureVirtual(e.introducer))
                abstract = true;
        setClassAbstract(cls, abstract);
        return;
    }
    // No base that shares the class's table pointer has a virtual destructor: the destructor
    // becomes the last of the class's own functions, and the parts after them move.
    const int at = table->second;
    table->slots.insert(table->slots.begin() + at, VTEntry{dtor, dtor});
    setIndexVT(dtor, at);
    table->second += 1;
    table->first += 1;
    std::set<BDHashElem *> moved;
    std::vector<SmallObject *> pending{cls};
    for (std::size_t k = 0; k < pending.size() && k < 4096; ++k) {
        BlockTables *block = getClassLocals(pending[k]);
        const int bases = getClassNumBase(pending[k]);
        for (int i = 0; block != nullptr && i < bases && i < GiveBlockSize(block); ++i) {
            SmallObject *e = GiveObjectByNum(i, block);
            if (e == nullptr || e->kind != ObClass)
                continue;
            BDHashElem *r = find_base_derived(e, cls);
            if (r != nullptr && r->vtOffset >= at && moved.insert(r).second)
                r->vtOffset += 1;
            pending.push_back(e);
        }
    }
    if (ClassRepresentation *repr = GiveRepr(cls))
        for (BaseClassEntry *list : {repr->directBases, repr->virtualBases})
            for (BaseClassEntry *n = list; n != nullptr; n = n->next)
                if (tableOf(n->base) != nullptr && int32_t(n->words[2]) >= at)
                    n->words[2] = AttrWord(int32_t(n->words[2]) + 1);
}

} // namespace QOR::FEC
