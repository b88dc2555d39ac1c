// The by-kind accessors, generated from CompositeAttributes.def: each is a chain of kind tests,
// one for every row of its accessor, and the answer for a kind without a row. Accessors marked
// OWN are written below and fall back on the same rows for their plain kinds.

#include "compiler/tree/CompositeAttributes.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <type_traits>

namespace QOR::IRI {

namespace {

enum class ByKind {
#define KV_BYKIND(acc, getter, setter, getType, setType, none, otherGet, otherSet) acc,
#define KV_KIND(acc, family, attribute, access)
#define KV_QUIET(acc, kind, access)
#include "compiler/tree/CompositeAttributes.def"
#undef KV_BYKIND
};

// An accessor's value types, its answer for a kind without a row, and whether such a kind fails.
template <ByKind A> struct Traits;
#define KV_FAILS_FAIL true
#define KV_FAILS_QUIET false
#define KV_BYKIND(acc, getter, setter, getType, setType, none_, otherGet, otherSet)                \
    template <> struct Traits<ByKind::acc> {                                                       \
        using Get = getType;                                                                       \
        using Set = setType;                                                                       \
        static constexpr Get none = none_;                                                         \
        static constexpr bool getFails = KV_FAILS_##otherGet;                                      \
        static constexpr bool setFails = KV_FAILS_##otherSet;                                      \
    };
#include "compiler/tree/CompositeAttributes.def"
#undef KV_BYKIND
#undef KV_KIND
#undef KV_QUIET
#undef KV_FAILS_FAIL
#undef KV_FAILS_QUIET

// A family value in the accessor's type and back: implicitly, except that a family keeping an
// enumeration as an int needs a cast to the enumeration.
template <class To, class From> To convert(From value) {
    if constexpr (std::is_enum_v<To> && !std::is_enum_v<From>)
        return static_cast<To>(value);
    else
        return value;
}

// Passes a value to a family setter in the setter's parameter type.
template <class P, class V> void store(void (*set)(SmallObject *, P), SmallObject *o, V value) {
    set(o, convert<P>(value));
}

// The rows of accessor A: the family getter of the kind, a silent answer, or a failure.
template <ByKind A> typename Traits<A>::Get rowGet(SmallObject *o) {
    using T = Traits<A>;
// Only the rows expand here and in rowSet.
#define KV_BYKIND(acc, getter, setter, getType, setType, none, otherGet, otherSet)
#define KV_ROW_GET_RW(acc, fam, attr)                                                              \
    if constexpr (A == ByKind::acc)                                                                \
        if (o->kind == Ob##fam)                                                                    \
            return convert<typename T::Get>(get##fam##attr(o));
#define KV_ROW_GET_RO KV_ROW_GET_RW
#define KV_ROW_GET_WO(acc, fam, attr)
#define KV_QUIET_GET_RW(acc, k)                                                                    \
    if constexpr (A == ByKind::acc)                                                                \
        if (o->kind == Ob##k)                                                                      \
            return T::none;
#define KV_QUIET_GET_RO KV_QUIET_GET_RW
#define KV_QUIET_GET_WO(acc, k)
#define KV_KIND(acc, family, attribute, access) KV_ROW_GET_##access(acc, family, attribute)
#define KV_QUIET(acc, k, access) KV_QUIET_GET_##access(acc, k)
#include "compiler/tree/CompositeAttributes.def"
#undef KV_KIND
#undef KV_QUIET
    if constexpr (T::getFails)
        FAILURE(0);
    return T::none;
}

// The rows of accessor A: the family setter of the kind, no change, or a failure.
template <ByKind A> void rowSet(SmallObject *o, typename Traits<A>::Set value) {
    using T = Traits<A>;
#define KV_ROW_SET_RW(acc, fam, attr)                                                              \
    if constexpr (A == ByKind::acc)                                                                \
        if (o->kind == Ob##fam) {                                                                  \
            store(&set##fam##attr, o, value);                                                      \
            return;                                                                                \
        }
#define KV_ROW_SET_WO KV_ROW_SET_RW
#define KV_ROW_SET_RO(acc, fam, attr)
#define KV_QUIET_SET_RW(acc, k)                                                                    \
    if constexpr (A == ByKind::acc)                                                                \
        if (o->kind == Ob##k)                                                                      \
            return;
#define KV_QUIET_SET_WO KV_QUIET_SET_RW
#define KV_QUIET_SET_RO(acc, k)
#define KV_KIND(acc, family, attribute, access) KV_ROW_SET_##access(acc, family, attribute)
#define KV_QUIET(acc, k, access) KV_QUIET_SET_##access(acc, k)
#include "compiler/tree/CompositeAttributes.def"
#undef KV_BYKIND
#undef KV_KIND
#undef KV_QUIET
    if constexpr (T::setFails)
        FAILURE(0);
}

#undef KV_ROW_GET_RW
#undef KV_ROW_GET_RO
#undef KV_ROW_GET_WO
#undef KV_QUIET_GET_RW
#undef KV_QUIET_GET_RO
#undef KV_QUIET_GET_WO
#undef KV_ROW_SET_RW
#undef KV_ROW_SET_WO
#undef KV_ROW_SET_RO
#undef KV_QUIET_SET_RW
#undef KV_QUIET_SET_WO
#undef KV_QUIET_SET_RO

bool isRejected(const SmallObject *o) {
    return o->kind == ObRejectedFun || o->kind == ObRejectedFunMemb || o->kind == ObRejectedFunConv;
}

// Runs f on a rejected function as the kind whose layout it shares, and restores the kind.
template <class F, class... Args> auto asAccepted(SmallObject *o, F f, Args... args) {
    ObModeE kind = o->kind;
    o->kind = ObModeE(kind - (ObRejectedFun - ObFun));
    struct Restore {
        SmallObject *o;
        ObModeE kind;
        ~Restore() { o->kind = kind; }
    } restore{o, kind};
    return f(o, args...);
}

// A rejected function answers as its accepted kind, the others through the rows.
template <ByKind A>
typename Traits<A>::Get acceptedOrRow(SmallObject *o,
                                      typename Traits<A>::Get (*self)(SmallObject *)) {
    return isRejected(o) ? asAccepted(o, self) : rowGet<A>(o);
}

} // namespace

// The GEN accessors: one call of the rows each.
#define KV_IF_GEN(...) __VA_ARGS__
#define KV_IF_OWN(...)
#define KV_IF_NO(...)
#define KV_BYKIND(acc, getter, setter, getType, setType, none, otherGet, otherSet)                 \
    KV_IF_##getter(getType get##acc(SmallObject *o) { return rowGet<ByKind::acc>(o); })            \
        KV_IF_##setter(                                                                            \
            void set##acc(SmallObject *o, setType value) { rowSet<ByKind::acc>(o, value); })
#define KV_KIND(acc, family, attribute, access)
#define KV_QUIET(acc, kind, access)
#include "compiler/tree/CompositeAttributes.def"
#undef KV_BYKIND
#undef KV_KIND
#undef KV_QUIET
#undef KV_IF_GEN
#undef KV_IF_OWN
#undef KV_IF_NO

// The hand-written accessors.

TypeElem *getType(SmallObject *o) {
    switch (o->kind) {
    case ObAcc:
        return getAccOrigin(o) != nullptr ? getType(getAccOrigin(o)) : getAccType(o);
    case ObMou:
        // A member of an anonymous union not yet bound to its member has no type.
        return getMouMember(o) != nullptr ? getType(getMouMember(o)) : nullptr;
    default:
        return acceptedOrRow<ByKind::Type>(o, getType);
    }
}

StorageE getStorage(SmallObject *o) {
    switch (o->kind) {
    case ObBitField:
    case ObMou:
        return ST_MEMBER;
    case ObAcc:
        return ST_REFERENCE;
    default:
        return acceptedOrRow<ByKind::Storage>(o, getStorage);
    }
}

// A pure virtual function is never used, a virtual one always.
bool getUsed(SmallObject *o) {
    if (o->kind == ObFunMemb || o->kind == ObFunConv)
        return !getPureVirtual(o) && (getStorage(o) == ST_VIRTUAL || rowGet<ByKind::Used>(o));
    return rowGet<ByKind::Used>(o);
}

// A variable is forward until it is defined.
bool getForward(SmallObject *o) {
    if (o->kind == ObVar || o->kind == ObVarMemb)
        return o->backRef == nullptr;
    return acceptedOrRow<ByKind::Forward>(o, getForward);
}

void setForward(SmallObject *o, int forward) {
    if (isRejected(o))
        asAccepted(o, setForward, forward);
    else if (o->kind == ObClass)
        setClassForward(o, forward & 1);
    else
        rowSet<ByKind::Forward>(o, forward);
}

bool getInline(SmallObject *o) { return acceptedOrRow<ByKind::Inline>(o, getInline); }

bool getConstexpr(SmallObject *o) { return o->kind == ObCnst || rowGet<ByKind::Constexpr>(o); }

bool getDeleted(SmallObject *o) {
    if (o->kind == ObAcc)
        return getAccOrigin(o) != nullptr && getDeleted(getAccOrigin(o));
    return rowGet<ByKind::Deleted>(o);
}

SmallObject *getTmplPar(SmallObject *o) {
    return o->kind == ObTemplPars ? o : rowGet<ByKind::TmplPar>(o);
}

SmallObject *getSuspended(SmallObject *o) {
    return acceptedOrRow<ByKind::Suspended>(o, getSuspended);
}

void setSuspended(SmallObject *o, SmallObject *value) {
    if (isRejected(o))
        asAccepted(o, setSuspended, value);
    else
        rowSet<ByKind::Suspended>(o, value);
}

char *getModName(SmallObject *o) { return acceptedOrRow<ByKind::ModName>(o, getModName); }

SmallObject *getOverload(SmallObject *o) { return acceptedOrRow<ByKind::Overload>(o, getOverload); }

BlockTables *getBlock(SmallObject *o) { return acceptedOrRow<ByKind::Block>(o, getBlock); }

// A rejected function keeps the block its body is read in, as its accepted kind would.
void setBlock(SmallObject *o, BlockTables *value) {
    if (isRejected(o))
        asAccepted(o, setBlock, value);
    else
        rowSet<ByKind::Block>(o, value);
}

namespace {

SmallObject *ownerOf(BlockTables *block) { return block != nullptr ? GetOwner(block) : nullptr; }

} // namespace

SmallObject *getMembOwner(SmallObject *o) {
    switch (o->kind) {
    case ObFunMemb:
    case ObFunConv:
        return ownerOf(getBlock(o));
    case ObEnumConst: {
        SmallObject *e = getEnumConstEnum(o);
        if (e == nullptr)
            return nullptr;
        return getEnumScoped(e) ? e : getEnumOwner(e);
    }
    case ObTemplPars:
        return ownerOf(getTemplParsOwnBlock(o));
    default:
        return rowGet<ByKind::MembOwner>(o);
    }
}

void setMembOwner(SmallObject *o, SmallObject *owner) {
    rowSet<ByKind::MembOwner>(o, owner);
    if (o->kind == ObFunMemb || o->kind == ObFunConv)
        if (BlockTables *block = getBlock(o))
            StoreOwner(block, owner);
}

// An unfinished member function counts the parameters entered in its block so far.
int getNumPars(SmallObject *o) {
    if (o->kind == ObFunMemb && getFunMembUnfinished(o)) {
        BlockTables *block = getFunMembLocals(o);
        return block != nullptr ? GiveBlockSize(block) : 0;
    }
    if (o->kind == ObFun || o->kind == ObFunMemb) {
        TypeElem *t = getType(o);
        return t != nullptr && grpFUNC(t) ? getNumPars(Btype(t)) : 0;
    }
    return acceptedOrRow<ByKind::NumPars>(o, getNumPars);
}

namespace {

// A class keeps its import and export marks in its attribute set.
constexpr unsigned CLASS_ATTR_EXPORT = 64;
constexpr unsigned CLASS_ATTR_IMPORT = 128;

template <ByKind A> bool getMark(SmallObject *o, unsigned classBit) {
    return o->kind == ObClass ? getClassAttribute(o, classBit) : rowGet<A>(o);
}

template <ByKind A> void setMark(SmallObject *o, unsigned classBit, bool value) {
    if (o->kind == ObClass)
        setClassAttribute(o, classBit, value);
    else
        rowSet<A>(o, value);
}

// An anonymous-union member lies at its union's place plus its own; a missing part adds nothing.
int mouSum(SmallObject *o, int (*offset)(SmallObject *)) {
    SmallObject *object = getMouObject(o);
    SmallObject *member = getMouMember(o);
    return (object != nullptr ? offset(object) : 0) + (member != nullptr ? offset(member) : 0);
}

} // namespace

bool getBImport(SmallObject *o) { return getMark<ByKind::BImport>(o, CLASS_ATTR_IMPORT); }
void setBImport(SmallObject *o, bool value) {
    setMark<ByKind::BImport>(o, CLASS_ATTR_IMPORT, value);
}
bool getBExport(SmallObject *o) { return getMark<ByKind::BExport>(o, CLASS_ATTR_EXPORT); }
void setBExport(SmallObject *o, bool value) {
    setMark<ByKind::BExport>(o, CLASS_ATTR_EXPORT, value);
}

int getInnerOffset(SmallObject *o) {
    return o->kind == ObMou ? mouSum(o, getInnerOffset) : rowGet<ByKind::InnerOffset>(o);
}

int getOffset(SmallObject *o) {
    return o->kind == ObMou ? mouSum(o, getOffset) : rowGet<ByKind::Offset>(o);
}

bool sameClass(SmallObject *a, SmallObject *b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    BlockTables *block = getBlock(a);
    return block != nullptr && block == getBlock(b);
}

bool sameObject(SmallObject *a, SmallObject *b) {
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->kind == ObClass && b->kind == ObClass &&
           sameClass(a, b);
}

bool getClassAttribute(SmallObject *o, unsigned bit) { return (getClassAttr(o) & bit) != 0; }

void setClassAttribute(SmallObject *o, unsigned bit, bool on) {
    unsigned attr = getClassAttr(o);
    setClassAttr(o, on ? attr | bit : attr & ~bit);
}

bool getFunAttribute(SmallObject *o, unsigned bit) { return (getFAttr(o) & bit) != 0; }

void setFunAttribute(SmallObject *o, unsigned bit, bool on) {
    unsigned attr = getFAttr(o);
    setFAttr(o, on ? attr | bit : attr & ~bit);
}

bool getFunMembAttribute(SmallObject *o, unsigned bit) { return (getFMAttr(o) & bit) != 0; }

void setFunMembAttribute(SmallObject *o, unsigned bit, bool on) {
    unsigned attr = getFMAttr(o);
    setFMAttr(o, on ? attr | bit : attr & ~bit);
}

void incClassNumBase(SmallObject *o) { setClassNumBase(o, getClassNumBase(o) + 1); }

bool isCtor(SmallObject *o) { return o->kind == ObFunMemb && getFunMembCtorDtor(o) == 1; }
bool isDtor(SmallObject *o) { return o->kind == ObFunMemb && getFunMembCtorDtor(o) == 2; }

bool isNonStaticFunction(SmallObject *o) {
    switch (o->kind) {
    case ObFunMemb:
    case ObFunConv:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return getStorage(o) != ST_STATIC;
    default:
        return false;
    }
}

bool isForwardingCtor(SmallObject *o) { return getFunMembNoCtorInits(o); }

int getFirstParNum(SmallObject *o) { return isNonStaticFunction(o) ? 2 : 1; }

bool isNamespaceObject(SmallObject *o) {
    if (o->kind == ObVar)
        return true;
    if (o->kind != ObCnst)
        return false;
    SmallObject *owner = getMembOwner(o);
    return owner == nullptr || owner->kind == ObNamsp;
}

bool isPolymorphicClass(SmallObject *o) { return getClassVirtFunc(getClassReal(o)); }

bool isTrivial(SmallObject *o) {
    return o == nullptr || (o->kind == ObFunMemb && getFunMembTrivial(o));
}

SmallObject *getNonTrivial(SmallObject *o) { return isTrivial(o) ? nullptr : o; }

namespace {

// The object's type when that is a function type, else null.
TypeElem *functionTypeOf(SmallObject *o) {
    TypeElem *t = getType(o);
    return t != nullptr && grpFUNC(t) ? t : nullptr;
}

bool isFunctionKind(ObModeE kind) {
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv;
}

} // namespace

// An object without a function type has no linkage of its own to ask.
bool getFunExternC(SmallObject *o) {
    TypeElem *t = functionTypeOf(o);
    return t != nullptr && getFunLink(t) == LK_C;
}

int getClassSize(SmallObject *o) {
    TypeElem *t = getClassType(o);
    return t != nullptr ? getTypeSize(t) : 0;
}

bool getEllipsis(SmallObject *o) {
    if (!isFunctionKind(o->kind)) {
        FAILURE(0);
        return false;
    }
    TypeElem *t = functionTypeOf(o);
    return t != nullptr && getEllipsis(Btype(t));
}

// A header's parameters follow it in its block; the last is the likeliest pack.
bool hasPack(SmallObject *o) {
    if (isFunctionKind(o->kind)) {
        TypeElem *t = functionTypeOf(o);
        return t != nullptr && hasPack(t) != 0;
    }
    if (o->kind != ObTemplPars) {
        FAILURE(0);
        return false;
    }
    BlockTables *block = getTemplParsOwnBlock(o);
    if (block == nullptr)
        return false;
    int header = getTemplParsOwnInd(o);
    for (int i = getTemplParsNumPars(o); i >= 1; --i) {
        int index = header + i;
        if (index >= GiveBlockSize(block))
            continue;
        SmallObject *par = GiveObjectByNum(index, block);
        if (par != nullptr && getPack(par))
            return true;
    }
    return false;
}

// A static counts as local when its owner is neither a namespace nor a class.
void setLocalUsed(SmallObject *o, bool used) {
    switch (o->kind) {
    case ObVar:
    case ObCnst: {
        StorageE storage = getStorage(o);
        if (storage == ST_AUTO) {
            setUsed(o, used);
        } else if (storage == ST_STATIC) {
            SmallObject *owner = getMembOwner(o);
            if (owner != nullptr && owner->kind != ObNamsp && owner->kind != ObClass)
                setUsed(o, used);
        }
        return;
    }
    case ObFormPar:
        setFormParUsed(o, used);
        return;
    default:
        return;
    }
}

int getExplicitAlignment(Node *list, Node **out) {
    if (out != nullptr)
        *out = nullptr;
    if (list == nullptr)
        return 0;
    for (Node *e = list->right; e != nullptr; e = e->right)
        if (e->down != nullptr && e->down->tag == N_ALIGNAS) {
            if (out != nullptr)
                *out = e->down;
            return int(intptr_t(e->down->reserve));
        }
    return 0;
}

int getExplicitAlignment(SmallObject *o, Node **out) {
    return getExplicitAlignment(getObUsAttr(o), out);
}

} // namespace QOR::IRI
