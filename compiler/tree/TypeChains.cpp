// The type-chain builders: each shared kind is looked up in the type table under its hash before
// a new element is made, and the function-type rebuilders go through the same lookup.

#include "compiler/tree/TypeChains.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <string>

namespace QOR::IRI {

namespace {

uintptr_t bits(TypeElem *r) { return reinterpret_cast<uintptr_t>(r); }
TypeElem *withBits(TypeElem *e, uintptr_t q) {
    return reinterpret_cast<TypeElem *>(bits(e) | (q & TYPE_QUAL_BITS));
}

// The first element of the kind in the chain of h that satisfies match, or a new one made by
// make and entered under h.
template <class T, class Match, class Make>
T *shared(unsigned h, TypeTag kind, Match match, Make make) {
    for (TypeElem *e = hash_table.find(h); e != nullptr; e = next_chain(e))
        if (e->tag == kind && match(static_cast<T *>(e)))
            return static_cast<T *>(e);
    T *e = make();
    hash_table.put(e, h);
    return e;
}

template <class T, class... Args> T *fresh(unsigned h, Args... args) {
    T *e = new (AllocTTT) T(args...);
    hash_table.put(e, h);
    return e;
}

template <class T> T *baseShared(TypeTag kind, TypeElem *base, unsigned h) {
    return shared<T>(
        h, kind, [&](T *e) { return e->base == base; }, [&] { return new (AllocTTT) T(base); });
}

FuncType *funcOf(Btype b) { return static_cast<FuncType *>(skipMemSpec(b)); }

// A copy of a default-argument array in tree memory, or null.
Node **copyDefaults(const FuncType *f) {
    if (f->defaults == nullptr)
        return nullptr;
    auto **copy = new (AllocTTT) Node *[f->numPars > 0 ? f->numPars : 1];
    for (int i = 0; i < f->numPars; ++i)
        copy[i] = f->defaults[i];
    return copy;
}

Btype rebuild(const FuncType *f, TypeElem *ret, bool isConst, bool isVolatile, Linkage linkage,
              unsigned modifiers) {
    return addFunType(f->numPars, ret, f->pars, copyDefaults(f), f->ellipsis, isConst, isVolatile,
                      linkage, modifiers, f->refQual, nullptr);
}

} // namespace

unsigned getHash(TypeElem *r) {
    Btype b(r);
    unsigned h = static_cast<TypeElem *>(b)->hash;
    if (bits(r) & 1)
        h += 17;
    if (bits(r) & 2)
        h += 35;
    return h;
}

unsigned getHash(Btype b) { return static_cast<TypeElem *>(b)->hash; }

// An object is hashed by its spelling with renamed classes spelled as unnamed, so the same
// class reached through different declarations lands in one chain.
unsigned getHash(SmallObject *obj) {
    bool renamed = getVerbalizeShowRenamedNames();
    setVerbalizeShowRenamedNames(true);
    std::string text = VerbalizeObject(obj, true, true, true);
    setVerbalizeShowRenamedNames(renamed);
    return getStringHash(text.c_str(), int(text.size()));
}

unsigned getStringHash(const char *s, int n) {
    unsigned h = 0;
    for (int i = 0; i < n; ++i)
        h += 7u * unsigned(int(static_cast<signed char>(s[i]))) + 3u;
    return h;
}

unsigned get_tree_hash(Node *n) { return n == nullptr ? 0 : 3u * unsigned(n->tag); }

unsigned getAddressHash(const void *p) {
    auto a = reinterpret_cast<uintptr_t>(p);
    auto folded = static_cast<int32_t>(uint32_t(a) ^ uint32_t(uint64_t(a) >> 32));
    return unsigned(folded / 4 + 1);
}

int getTypeSize(Btype b) { return static_cast<TypeElem *>(b)->size; }
void setTypeSize(Btype b, int size) { static_cast<TypeElem *>(b)->size = size; }
int get_type_ir(Btype b) { return static_cast<TypeElem *>(b)->ir; }
void setTypeIr(Btype b, int ir) { static_cast<TypeElem *>(b)->ir = ir; }

Btype put_ptr_type(TypeElem *base, int h) {
    return baseShared<PointerType>(TT_POINTER, base, 3u * unsigned(h) + 37u);
}
Btype put_ref_type(TypeElem *base, int h) {
    return baseShared<ReferenceType>(TT_REFERENCE, base, 5u * unsigned(h) + 51u);
}
Btype put_rref_type(TypeElem *base, int h) {
    return baseShared<RReferenceType>(TT_RREFERENCE, base, 5u * unsigned(h) + 68u);
}
Btype put_clos_type(TypeElem *base, int h) {
    return baseShared<ClosurePointerType>(TT_CLOSURE, base, 3u * unsigned(h) + 73u);
}

Btype put_ptr_memb_type(TypeElem *member, TypeElem *cls, int h, bool *created) {
    if (created != nullptr)
        *created = true;
    unsigned hash = 11u * unsigned(h) + getHash(cls);
    for (TypeElem *e = hash_table.find(hash); e != nullptr; e = next_chain(e)) {
        auto *p = static_cast<PtrMembType *>(e);
        if (e->tag == TT_PTRMEMB && p->base == member && p->cls == cls) {
            if (created != nullptr)
                *created = false;
            return p;
        }
    }
    return fresh<PtrMembType>(hash, member, cls);
}

Btype put_array_type(TypeElem *elem, int count, int h) {
    unsigned hash = 3u * unsigned(h) + 5u * unsigned(count) + 37u;
    return shared<ArrayType>(
        hash, TT_ARRAY,
        [&](ArrayType *e) { return !(e->flags & 1) && e->base == elem && e->count == count; },
        [&] {
            // The variable-length mark passes outward through arrays by count.
            TypeElem *inner = skipMemSpec(elem);
            bool derived = inner->tag == TT_ARRAY && static_cast<ArrayType *>(inner)->vlaDerived;
            return new (AllocTTT) ArrayType(elem, count, derived);
        });
}

Btype put_array_type(TypeElem *elem, Node *dim, int h) {
    return fresh<ArrayType>(3u * unsigned(h) + get_tree_hash(dim) + 37u, elem, dim);
}

TypeElem *put_enfolding_type(TypeElem *base, int h) {
    return baseShared<EnfoldingType>(TT_ENFOLDING, base, 43u * unsigned(h) + 17u);
}

TypeElem *put_enfolding_type_with_value(TypeTag kind, TypeElem *base, int h, int v) {
    unsigned factor = kind == TT_ENFOLDING_SHIFT ? 45u : 47u;
    unsigned hash = factor * unsigned(h) + 37u * unsigned(v);
    return shared<EnfoldingTypeWithValue>(
        hash, kind, [&](EnfoldingTypeWithValue *e) { return e->base == base && e->value == v; },
        [&] { return new (AllocTTT) EnfoldingTypeWithValue(kind, base, v); });
}

Btype createClassType(SmallObject *obj, int h) { return fresh<ClassType>(unsigned(h), obj); }
Btype createEnumType(SmallObject *obj, int h) { return fresh<EnumType>(unsigned(h), obj); }

Btype addPtr(TypeElem *r) { return put_ptr_type(r, int(getHash(r))); }
Btype addPtr(Btype b) { return put_ptr_type(b, int(getHash(b))); }

TypeElem *addRef(TypeElem *r) {
    TypeElem *e = typeElement(r);
    if (e->tag == TT_REFERENCE)
        return r;
    if (e->tag == TT_RREFERENCE)
        return addRef(static_cast<RReferenceType *>(e)->base);
    return put_ref_type(r, int(getHash(r)));
}
TypeElem *addRef(Btype b) { return addRef(static_cast<TypeElem *>(b)); }

TypeElem *addRRef(TypeElem *r) {
    TypeElem *e = typeElement(r);
    if (e->tag == TT_REFERENCE || e->tag == TT_RREFERENCE)
        return r;
    return put_rref_type(r, int(getHash(r)));
}
TypeElem *addRRef(Btype b) { return addRRef(static_cast<TypeElem *>(b)); }

TypeElem *addClos(TypeElem *r) { return put_clos_type(r, int(getHash(r))); }

Btype addArray(TypeElem *r, int count) { return put_array_type(r, count, int(getHash(r))); }
Btype addArray(Btype b, int count) { return put_array_type(b, count, int(getHash(b))); }
Btype addArray(TypeElem *r, Node *dim) { return put_array_type(r, dim, int(getHash(r))); }

Btype addPtrMemb(TypeElem *member, TypeElem *cls, bool *created) {
    return put_ptr_memb_type(member, cls, int(getHash(member)), created);
}
Btype addPtrMemb(TypeElem *member, SmallObject *obj, bool *created) {
    TypeElem *cls = obj->kind == ObClass ? getClassType(obj) : getTypeType(obj);
    return addPtrMemb(member, cls, created);
}
Btype addPtrMemb(Btype member, SmallObject *obj, bool *created) {
    return addPtrMemb(static_cast<TypeElem *>(member), obj, created);
}

TypeElem *addPack(TypeElem *r, int v) {
    if (v == 0)
        return put_enfolding_type(r, int(getHash(r)));
    return put_enfolding_type_with_value(TT_ENFOLDING_SHIFT, r, int(getHash(r)), v);
}
TypeElem *addPackShift(TypeElem *r, int v) {
    return put_enfolding_type_with_value(TT_ENFOLDING_SHIFT, r, int(getHash(r)), v);
}
TypeElem *addPackElem(TypeElem *r, int i) {
    return put_enfolding_type_with_value(TT_ENFOLDING_ELEM, r, int(getHash(r)), i);
}

TypeElem *addArrayPreType(TypeElem *r, Node *n, TypeElem *calc) {
    return fresh<ArrayPreType>(getHash(r) + 1u, r, n, calc);
}
TypeElem *addArrayPreType(TypeElem *r, Node *n, int count) {
    TypeElem *calc = count > 0 ? static_cast<TypeElem *>(addArray(r, count)) : nullptr;
    return addArrayPreType(r, n, calc);
}
TypeElem *addArrayNewType(TypeElem *r, Node *n) {
    return fresh<ArrayNewType>(getHash(r) + 1u, r, n);
}

TypeElem *addConst(TypeElem *r) {
    Btype b(r);
    TypeTag k = static_cast<TypeElem *>(b)->tag;
    return k == TT_REFERENCE || k == TT_RREFERENCE ? r : withBits(r, 1);
}
TypeElem *addVolat(TypeElem *r) {
    Btype b(r);
    TypeTag k = static_cast<TypeElem *>(b)->tag;
    return k == TT_REFERENCE || k == TT_RREFERENCE ? r : withBits(r, 2);
}

TypeElem *getModfType(TypeElem *r, unsigned quals) {
    if (quals <= 3)
        return r;
    TypeElem *base = Btype(r);
    unsigned h = quals * getHash(Btype(base));
    TypeElem *layer = shared<ModfType>(
        h, TT_MODF, [&](ModfType *e) { return e->base == base && e->quals == quals; },
        [&] { return new (AllocTTT) ModfType(base, quals); });
    if (isConst(r))
        layer = addConst(layer);
    if (isVolat(r))
        layer = addVolat(layer);
    return layer;
}

TypeElem *setQuals(TypeElem *r, unsigned quals) {
    if (quals > 3)
        r = getModfType(r, quals);
    return reinterpret_cast<TypeElem *>((bits(r) & ~TYPE_QUAL_BITS) | (quals & TYPE_QUAL_BITS));
}

TypeElem *addQuals(TypeElem *r, unsigned q) {
    Btype b(r);
    TypeTag k = static_cast<TypeElem *>(b)->tag;
    if (k == TT_REFERENCE || k == TT_RREFERENCE)
        return r;
    return setQuals(r, q | getQuals(r));
}
TypeElem *addRestrict(TypeElem *r) { return addQuals(r, 4); }
TypeElem *addStatic(TypeElem *r) { return addQuals(r, 8); }
// Without restrict a set of at most 3 needs no layer, so the layer goes with the bit.
TypeElem *delRestrict(TypeElem *r) {
    unsigned q = getQuals(r) & ~4u;
    return setQuals(q > 3 ? r : delQuals(r), q);
}

namespace {

TypeElem *requalify(TypeElem *layer, TypeElem *r) {
    if (isConst(r))
        layer = addConst(layer);
    if (isVolat(r))
        layer = addVolat(layer);
    return layer;
}

} // namespace

TypeElem *getMemSpecType(TypeElem *r, MemSpec m) {
    if (hasMemSpec(r, m))
        return r;
    TypeElem *base = Btype(r);
    unsigned h = unsigned(m) * getHash(Btype(base));
    TypeElem *layer = shared<MemSpecType>(
        h, TT_MEMSPEC, [&](MemSpecType *e) { return e->base == base && e->code == m; },
        [&] { return new (AllocTTT) MemSpecType(base, m); });
    return requalify(layer, r);
}

TypeElem *addUnknownAttribute(TypeElem *r, const char *text) {
    TypeElem *base = Btype(r);
    unsigned h = 17u * getHash(Btype(base)) + 3u * getStringHash(text, int(std::strlen(text)));
    TypeElem *layer = shared<UnknownAttributeType>(
        h, TT_MEMSPEC,
        [&](UnknownAttributeType *e) {
            return e->base == base && e->code == MS_UNKNOWN_ATTRIBUTE &&
                   std::strcmp(e->text, text) == 0;
        },
        [&] { return new (AllocTTT) UnknownAttributeType(base, text); });
    return requalify(layer, r);
}

TypeElem *add_qual_type(Node *n) {
    return shared<QualType>(
        getAddressHash(n), TT_QUAL, [&](QualType *e) { return e->node == n; },
        [&] { return new (AllocTTT) QualType(n); });
}
TypeElem *getQualType(Node *n) { return add_qual_type(n); }

TypeElem *add_auto_type(SmallObject *obj) {
    return shared<AutoType>(
        getAddressHash(obj), TT_AUTO, [&](AutoType *e) { return e->object == obj; },
        [&] { return new (AllocTTT) AutoType(obj); });
}
TypeElem *getAutoType(SmallObject *obj) { return add_auto_type(obj); }

TypeElem *getTypeType(SmallObject *obj) {
    return shared<TemplParType>(
        getAddressHash(obj), TT_TEMPL_PAR, [&](TemplParType *e) { return e->object == obj; },
        [&] { return new (AllocTTT) TemplParType(obj); });
}

// Kind 22 has two element classes; the pack-object form is keyed by its own hash offset, and
// within a chain an element of the other class never has the object as its first field.
TypeElem *getPackElemType(SmallObject *obj, int i) {
    unsigned h = getAddressHash(obj) + 59u;
    for (TypeElem *e = hash_table.find(h); e != nullptr; e = next_chain(e)) {
        auto *p = static_cast<PackElemType *>(e);
        if (e->tag == TT_ENFOLDING_ELEM && p->object == obj && p->index == i)
            return p;
    }
    return fresh<PackElemType>(h, obj, int32_t(i));
}

TypeElem *add_decltype_type(Node *n, TypeElem *computed) {
    return fresh<DecltypeType>(getAddressHash(n), n, computed);
}
TypeElem *getDecltypeType(Node *n, TypeElem *computed) { return add_decltype_type(n, computed); }

TypeElem *add_node_type(Node *n) { return fresh<NodeType>(getAddressHash(n), n); }
TypeElem *getNodeType(Node *n) { return add_node_type(n); }

namespace {

template <class T, class Key> TypeElem *instance(Key key, int n, TypeElem **args) {
    unsigned h = getAddressHash(key);
    auto **copy = new (AllocTTT) TypeElem *[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) {
        copy[i] = args[i];
        h += getHash(args[i]);
    }
    return fresh<T>(h, key, int32_t(n), copy);
}

} // namespace

TypeElem *add_inst_type(SmallObject *tmpl, int n, TypeElem **args) {
    return instance<InstType>(tmpl, n, args);
}
TypeElem *getInstType(SmallObject *tmpl, int n, TypeElem **args) {
    return add_inst_type(tmpl, n, args);
}
TypeElem *add_inst_id_type(XSYM *ident, int n, TypeElem **args) {
    return instance<InstIdType>(ident, n, args);
}
TypeElem *getInstIdType(XSYM *ident, int n, TypeElem **args) {
    return add_inst_id_type(ident, n, args);
}

Btype createClassType(SmallObject *obj) {
    if (TypeElem *t = getClassType(obj))
        return t;
    unsigned h = getHash(obj);
    for (TypeElem *e = hash_table.find(h); e != nullptr; e = next_chain(e))
        if (e->tag == TT_CLASS && sameClass(static_cast<ClassType *>(e)->object, obj))
            return e;
    return createClassType(obj, int(h));
}

Btype createEnumType(SmallObject *obj) {
    if (TypeElem *t = getEnumType(obj))
        return t;
    unsigned h = getHash(obj);
    for (TypeElem *e = hash_table.find(h); e != nullptr; e = next_chain(e))
        if (e->tag == TT_ENUM && static_cast<EnumType *>(e)->object == obj)
            return e;
    return createEnumType(obj, int(h));
}

namespace {

template <class T> TypeElem *findByName(SmallObject *obj, TypeTag kind) {
    std::string name = VerbalizeObject(obj, true, true, false);
    for (TypeElem *e = hash_table.find(getHash(obj)); e != nullptr; e = next_chain(e))
        if (e->tag == kind &&
            VerbalizeObject(static_cast<T *>(e)->object, true, true, false) == name)
            return e;
    return nullptr;
}

} // namespace

TypeElem *findClassType(SmallObject *obj) { return findByName<ClassType>(obj, TT_CLASS); }
TypeElem *findEnumType(SmallObject *obj) { return findByName<EnumType>(obj, TT_ENUM); }

Btype getClassBtype(SmallObject *obj) { return Btype(getType(getClassReal(obj))); }
Btype getEnumBtype(SmallObject *obj) { return Btype(getType(obj)); }

Btype addFunType(int n, TypeElem *ret, Btype *pars, Node **defs, bool ellipsis, bool isConst,
                 bool isVolatile, Linkage linkage, unsigned modifiers, RefQualE ref, Node *exspec) {
    unsigned h = 3u * getHash(ret) + 7u * unsigned(n);
    for (int i = 0; i < n; ++i)
        h += getHash(pars[i]);
    h += 5u * (unsigned(linkage) + unsigned(ellipsis) + unsigned(isConst) + unsigned(isVolatile) +
               modifiers + unsigned(ref));
    for (TypeElem *e = hash_table.find(h); e != nullptr; e = next_chain(e)) {
        if (e->tag != TT_FUNC)
            continue;
        auto *f = static_cast<FuncType *>(e);
        if (f->numPars != n || f->ret != ret || f->ellipsis != ellipsis || f->linkage != linkage ||
            f->isConst != isConst || f->isVolatile != isVolatile || f->modifiers != modifiers ||
            f->refQual != ref || f->defaults != nullptr || defs != nullptr ||
            !exceptionSpecsEqual(f->exceptions, exspec))
            continue;
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = f->pars[i] == pars[i];
        if (same)
            return f;
    }
    auto *f = new (AllocTTT) FuncType();
    f->numPars = n;
    f->ret = ret;
    f->ellipsis = ellipsis;
    f->isConst = isConst;
    f->isVolatile = isVolatile;
    f->linkage = linkage;
    f->modifiers = modifiers;
    f->refQual = ref;
    f->pars = new (AllocTTT) Btype[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i)
        f->pars[i] = pars[i];
    f->defaults = defs;
    f->exceptions = exspec != nullptr ? CopySubtree(exspec) : nullptr;
    hash_table.put(f, h);
    return f;
}

TypeElem *assembleFunType(FuncType *f) {
    return addFunType(f->numPars, f->ret, f->pars, f->defaults, f->ellipsis, f->isConst,
                      f->isVolatile, Linkage(f->linkage), f->modifiers, f->refQual, f->exceptions);
}

// Two list-form exception lists are equal when they list the same types in the same order; an
// empty list equals only an empty list, so throw() and throw(int) stay two types.
bool exceptionSpecsEqual(Node *a, Node *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->tag != b->tag)
        return false;
    if (a->tag == N_LIST) {
        Node *x = a->right;
        Node *y = b->right;
        for (; x != nullptr && y != nullptr; x = x->right, y = y->right) {
            void *tx = x->down != nullptr ? x->down->semantic : nullptr;
            void *ty = y->down != nullptr ? y->down->semantic : nullptr;
            if (tx != ty)
                return false;
        }
        return x == nullptr && y == nullptr;
    }
    if (a->right == nullptr)
        return b->right == nullptr && a->reserve == b->reserve;
    return b->right != nullptr && a->right->down == b->right->down;
}

TypeElem *setFunLink(Btype f, Linkage linkage, bool setModifiers, unsigned modifiers) {
    TypeElem *e = f;
    if (e->tag == TT_MEMSPEC) {
        auto *layer = static_cast<MemSpecType *>(e);
        return getMemSpecType(setFunLink(layer->base, linkage, false, 0), layer->code);
    }
    auto *fn = static_cast<FuncType *>(e);
    bool changeModifiers = setModifiers && modifiers != fn->modifiers;
    if (linkage == Linkage(fn->linkage) && !changeModifiers)
        return fn;
    return rebuild(fn, fn->ret, fn->isConst, fn->isVolatile, linkage,
                   setModifiers ? modifiers : fn->modifiers);
}

TypeElem *setFunModf(TypeElem *r, unsigned modifiers) {
    return setFunLink(r, getFunLink(r), true, modifiers);
}

TypeElem *setFunCV(TypeElem *r, bool isConst, bool isVolatile) {
    FuncType *f = funcOf(r);
    return rebuild(f, f->ret, isConst, isVolatile, Linkage(f->linkage), f->modifiers);
}

TypeElem *setFunBtype(SmallObject *obj, TypeElem *ret) {
    FuncType *f = funcOf(getType(obj));
    return rebuild(f, ret, f->isConst, f->isVolatile, Linkage(f->linkage), f->modifiers);
}

TypeElem *setFunExspec(TypeElem *r, Node *node) {
    TypeElem *e = Btype(r);
    if (e->tag == TT_MEMSPEC) {
        auto *layer = static_cast<MemSpecType *>(e);
        return getMemSpecType(setFunExspec(layer->base, node), layer->code);
    }
    // Function types are shared, so the new throw clause makes another type: writing it into
    // this one would hand it to every function of the same signature.
    auto *f = static_cast<FuncType *>(e);
    if (exceptionSpecsEqual(f->exceptions, node))
        return r;
    return addFunType(f->numPars, f->ret, f->pars, f->defaults, f->ellipsis, f->isConst,
                      f->isVolatile, Linkage(f->linkage), f->modifiers, f->refQual, node);
}

const char *getObIdentString(SmallObject *obj) {
    const char *name = obj != nullptr ? getObIdent(obj) : nullptr;
    return name != nullptr ? name : "";
}

} // namespace QOR::IRI
