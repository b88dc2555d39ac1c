#include "compiler/tree/CompositeAttributes.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::IRI {

namespace {

// Runs f on a rejected function as the kind whose layout it shares, and restores the kind.
template <class F> auto asAccepted(SmallObject *o, F f) {
    ObModeE kind = o->kind;
    o->kind = ObModeE(kind - (ObRejectedFun - ObFun));
    struct Restore {
        SmallObject *o;
        ObModeE kind;
        ~Restore() { o->kind = kind; }
    } restore{o, kind};
    return f(o);
}

} // namespace

// Each switch names the kinds with the attribute; the default answers for the others.
#define KV_CASE_GET(fam, attr)                                                                     \
    case Ob##fam:                                                                                  \
        return get##fam##attr(o);
#define KV_CASE_SET(fam, attr, value)                                                              \
    case Ob##fam:                                                                                  \
        set##fam##attr(o, value);                                                                  \
        return;

TypeElem *getType(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Type)
        KV_CASE_GET(Cnst, Type)
        KV_CASE_GET(VarMemb, Type)
        KV_CASE_GET(BitField, Type)
        KV_CASE_GET(FormPar, Type)
        KV_CASE_GET(Fun, Type)
        KV_CASE_GET(FunMemb, Type)
        KV_CASE_GET(FunConv, Type)
        KV_CASE_GET(Class, Type)
        KV_CASE_GET(Typedef, Type)
        KV_CASE_GET(Enum, Type)
        KV_CASE_GET(EnumConst, Type)
        KV_CASE_GET(Comp, Type)
        KV_CASE_GET(BaseStub, Type)
    case ObAcc:
        return getAccOrigin(o) != nullptr ? getType(getAccOrigin(o)) : getAccType(o);
    case ObMou:
        return getType(getMouMember(o));
    case ObNone:
    case ObUndefined:
        return nullptr;
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getType(x); });
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setType(SmallObject *o, TypeElem *type) {
    switch (o->kind) {
        KV_CASE_SET(Var, Type, type)
        KV_CASE_SET(Cnst, Type, type)
        KV_CASE_SET(VarMemb, Type, type)
        KV_CASE_SET(BitField, Type, type)
        KV_CASE_SET(FormPar, Type, type)
        KV_CASE_SET(Fun, Type, type)
        KV_CASE_SET(FunMemb, Type, type)
        KV_CASE_SET(FunConv, Type, type)
        KV_CASE_SET(Class, Type, type)
        KV_CASE_SET(Typedef, Type, type)
        KV_CASE_SET(Enum, Type, type)
        KV_CASE_SET(EnumConst, Type, type)
        KV_CASE_SET(Acc, Type, type)
        KV_CASE_SET(Comp, Type, type)
    default:
        FAILURE(0);
    }
}

StorageE getStorage(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Storage)
        KV_CASE_GET(Cnst, Storage)
        KV_CASE_GET(VarMemb, Storage)
        KV_CASE_GET(FormPar, Mode)
        KV_CASE_GET(Fun, Mode)
        KV_CASE_GET(FunMemb, Mode)
        KV_CASE_GET(FunConv, Mode)
        KV_CASE_GET(Comp, Storage)
    case ObBitField:
    case ObMou:
        return ST_MEMBER;
    case ObAcc:
        return ST_REFERENCE;
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getStorage(x); });
    default:
        return ST_NONE;
    }
}

void setStorage(SmallObject *o, StorageE storage) {
    switch (o->kind) {
        KV_CASE_SET(Var, Storage, storage)
        KV_CASE_SET(Cnst, Storage, storage)
        KV_CASE_SET(VarMemb, Storage, storage)
        KV_CASE_SET(FormPar, Mode, storage)
        KV_CASE_SET(Fun, Mode, storage)
        KV_CASE_SET(FunMemb, Mode, storage)
        KV_CASE_SET(FunConv, Mode, storage)
        KV_CASE_SET(Comp, Storage, storage)
    default:
        FAILURE(0);
    }
}

Access getAccess(SmallObject *o) {
    switch (o->kind) {
    case ObCnst:
        return Access(getCnstAccess(o));
        KV_CASE_GET(VarMemb, Access)
        KV_CASE_GET(BitField, Access)
        KV_CASE_GET(Fun, Access)
        KV_CASE_GET(FunMemb, Access)
        KV_CASE_GET(FunConv, Access)
        KV_CASE_GET(Class, Access)
        KV_CASE_GET(Typedef, Access)
        KV_CASE_GET(Enum, Access)
        KV_CASE_GET(EnumConst, Access)
        KV_CASE_GET(Acc, Access)
        KV_CASE_GET(Mou, Access)
        KV_CASE_GET(BaseStub, Access)
    case ObNone:
        return AC_NONE;
    default:
        FAILURE(0);
        return AC_NONE;
    }
}

void setAccess(SmallObject *o, Access access) {
    switch (o->kind) {
        KV_CASE_SET(Cnst, Access, int(access))
        KV_CASE_SET(VarMemb, Access, access)
        KV_CASE_SET(BitField, Access, access)
        KV_CASE_SET(Fun, Access, access)
        KV_CASE_SET(FunMemb, Access, access)
        KV_CASE_SET(FunConv, Access, access)
        KV_CASE_SET(Class, Access, access)
        KV_CASE_SET(Typedef, Access, access)
        KV_CASE_SET(Enum, Access, access)
        KV_CASE_SET(EnumConst, Access, access)
        KV_CASE_SET(Acc, Access, access)
        KV_CASE_SET(Mou, Access, access)
    default:
        FAILURE(0);
    }
}

// A pure virtual function is never used, a virtual one always.
bool getUsed(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Used)
        KV_CASE_GET(Cnst, Used)
        KV_CASE_GET(VarMemb, Used)
        KV_CASE_GET(BitField, Used)
        KV_CASE_GET(FormPar, Used)
        KV_CASE_GET(Fun, Used)
        KV_CASE_GET(Mou, Used)
    case ObFunMemb:
        if (getFunMembPureVirtual(o))
            return false;
        return getFunMembMode(o) == ST_VIRTUAL || getFunMembUsed(o);
    case ObFunConv:
        if (getFunConvPureVirtual(o))
            return false;
        return getFunConvMode(o) == ST_VIRTUAL || getFunConvUsed(o);
    case ObNone:
    case ObEnumConst:
    case ObUndefined:
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return false;
    default:
        FAILURE(0);
        return false;
    }
}

void setUsed(SmallObject *o, bool used) {
    switch (o->kind) {
        KV_CASE_SET(Var, Used, used)
        KV_CASE_SET(Cnst, Used, used)
        KV_CASE_SET(VarMemb, Used, used)
        KV_CASE_SET(BitField, Used, used)
        KV_CASE_SET(FormPar, Used, used)
        KV_CASE_SET(Fun, Used, used)
        KV_CASE_SET(FunMemb, Used, used)
        KV_CASE_SET(FunConv, Used, used)
        KV_CASE_SET(Mou, Used, used)
    case ObNone:
    case ObEnumConst:
    case ObUndefined:
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return;
    default:
        FAILURE(0);
    }
}

bool getForward(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Forward)
        KV_CASE_GET(FunMemb, Forward)
        KV_CASE_GET(FunConv, Forward)
        KV_CASE_GET(Typedef, Forward)
        KV_CASE_GET(Enum, Forward)
    case ObClass:
        return getClassForward(o) != 0;
    case ObVar:
    case ObVarMemb:
        return o->backRef == nullptr;
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getForward(x); });
    default:
        FAILURE(0);
        return false;
    }
}

void setForward(SmallObject *o, int forward) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Forward, forward != 0)
        KV_CASE_SET(FunMemb, Forward, forward != 0)
        KV_CASE_SET(FunConv, Forward, forward != 0)
        KV_CASE_SET(Class, Forward, forward & 1)
        KV_CASE_SET(Typedef, Forward, forward != 0)
        KV_CASE_SET(Enum, Forward, forward != 0)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        asAccepted(o, [forward](SmallObject *x) {
            setForward(x, forward);
            return 0;
        });
        return;
    default:
        FAILURE(0);
    }
}

bool getInline(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Inline)
        KV_CASE_GET(FunMemb, Inline)
        KV_CASE_GET(FunConv, Inline)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getInline(x); });
    default:
        FAILURE(0);
        return false;
    }
}

void setInline(SmallObject *o, int value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Inline, value)
        KV_CASE_SET(FunMemb, Inline, value)
        KV_CASE_SET(FunConv, Inline, value)
    default:
        FAILURE(0);
    }
}

bool getPureVirtual(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, PureVirtual)
        KV_CASE_GET(FunConv, PureVirtual)
    default:
        FAILURE(0);
        return false;
    }
}

bool getConstexpr(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Constexpr)
        KV_CASE_GET(VarMemb, Constexpr)
        KV_CASE_GET(FormPar, Constexpr)
        KV_CASE_GET(Fun, Constexpr)
        KV_CASE_GET(FunMemb, Constexpr)
        KV_CASE_GET(FunConv, Constexpr)
    case ObCnst:
        return true;
    default:
        return false;
    }
}

void setConstexpr(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, Constexpr, value)
        KV_CASE_SET(VarMemb, Constexpr, value)
        KV_CASE_SET(FormPar, Constexpr, value)
        KV_CASE_SET(Fun, Constexpr, value)
        KV_CASE_SET(FunMemb, Constexpr, value)
        KV_CASE_SET(FunConv, Constexpr, value)
    case ObCnst:
        return;
    default:
        FAILURE(0);
    }
}

bool getDeleted(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Deleted)
        KV_CASE_GET(FunMemb, Deleted)
        KV_CASE_GET(FunConv, Deleted)
    case ObAcc:
        return getAccOrigin(o) != nullptr && getDeleted(getAccOrigin(o));
    default:
        FAILURE(0);
        return false;
    }
}

void setDeleted(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Deleted, value)
        KV_CASE_SET(FunMemb, Deleted, value)
        KV_CASE_SET(FunConv, Deleted, value)
    default:
        FAILURE(0);
    }
}

Linkage getLinkage(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Linkage)
        KV_CASE_GET(Cnst, Linkage)
        KV_CASE_GET(Fun, Linkage)
    default:
        return LK_NONE;
    }
}

void setLinkage(SmallObject *o, Linkage linkage) {
    switch (o->kind) {
        KV_CASE_SET(Var, Linkage, linkage)
        KV_CASE_SET(Cnst, Linkage, linkage)
        KV_CASE_SET(Fun, Linkage, linkage)
    default:
        return;
    }
}

SmallObject *getTmplPar(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, TmplPar)
        KV_CASE_GET(FunMemb, TmplPar)
        KV_CASE_GET(FunConv, TmplPar)
        KV_CASE_GET(Class, TmplPar)
        KV_CASE_GET(Typedef, TmplPar)
    case ObCmpd:
    case ObNamsp:
        return nullptr;
    case ObTemplPars:
        return o;
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setTmplPar(SmallObject *o, SmallObject *pars) {
    switch (o->kind) {
        KV_CASE_SET(Fun, TmplPar, pars)
        KV_CASE_SET(FunMemb, TmplPar, pars)
        KV_CASE_SET(FunConv, TmplPar, pars)
        KV_CASE_SET(Class, TmplPar, pars)
        KV_CASE_SET(Typedef, TmplPar, pars)
    default:
        FAILURE(0);
    }
}

SmallObject *getSuspended(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Suspended)
        KV_CASE_GET(FunMemb, Suspended)
        KV_CASE_GET(FunConv, Suspended)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getSuspended(x); });
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setSuspended(SmallObject *o, SmallObject *value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Suspended, value)
        KV_CASE_SET(FunMemb, Suspended, value)
        KV_CASE_SET(FunConv, Suspended, value)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        asAccepted(o, [value](SmallObject *x) {
            setSuspended(x, value);
            return 0;
        });
        return;
    default:
        FAILURE(0);
    }
}

int getIndexVT(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, IndexVT)
        KV_CASE_GET(FunConv, IndexVT)
    default:
        FAILURE(0);
        return -1;
    }
}

void setIndexVT(SmallObject *o, int index) {
    switch (o->kind) {
        KV_CASE_SET(FunMemb, IndexVT, index)
        KV_CASE_SET(FunConv, IndexVT, index)
    default:
        FAILURE(0);
    }
}

char *getModName(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, ModName)
        KV_CASE_GET(VarMemb, ModName)
        KV_CASE_GET(Fun, ModName)
        KV_CASE_GET(FunMemb, ModName)
        KV_CASE_GET(FunConv, ModName)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getModName(x); });
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setModName(SmallObject *o, char *name) {
    switch (o->kind) {
        KV_CASE_SET(Var, ModName, name)
        KV_CASE_SET(VarMemb, ModName, name)
        KV_CASE_SET(Fun, ModName, name)
        KV_CASE_SET(FunMemb, ModName, name)
        KV_CASE_SET(FunConv, ModName, name)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return;
    default:
        FAILURE(0);
    }
}

SmallObject *getOverload(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Overload)
        KV_CASE_GET(FunMemb, Overload)
        KV_CASE_GET(Acc, Overload)
    case ObFunConv:
        return nullptr;
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getOverload(x); });
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setOverload(SmallObject *o, SmallObject *next) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Overload, next)
        KV_CASE_SET(FunMemb, Overload, next)
        KV_CASE_SET(Acc, Overload, next)
    default:
        FAILURE(0);
    }
}

BlockTables *getBlock(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Locals)
        KV_CASE_GET(FunMemb, Locals)
        KV_CASE_GET(FunConv, Locals)
        KV_CASE_GET(Class, Locals)
        KV_CASE_GET(Cmpd, Locals)
        KV_CASE_GET(Typedef, TmplBlock)
        KV_CASE_GET(Enum, Locals)
        KV_CASE_GET(Namsp, Locals)
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getBlock(x); });
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setBlock(SmallObject *o, BlockTables *block) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Locals, block)
        KV_CASE_SET(FunMemb, Locals, block)
        KV_CASE_SET(FunConv, Locals, block)
        KV_CASE_SET(Class, Locals, block)
        KV_CASE_SET(Cmpd, Locals, block)
        KV_CASE_SET(Typedef, TmplBlock, block)
        KV_CASE_SET(Enum, Locals, block)
        KV_CASE_SET(Namsp, Locals, block)
    default:
        FAILURE(0);
    }
}

Node *getInit(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, InitValue)
        KV_CASE_GET(Cnst, Value)
        KV_CASE_GET(VarMemb, InitValue)
        KV_CASE_GET(FormPar, Thunk)
    default:
        return nullptr;
    }
}

void setInit(SmallObject *o, Node *init) {
    switch (o->kind) {
        KV_CASE_SET(Var, InitValue, init)
        KV_CASE_SET(Cnst, Value, init)
        KV_CASE_SET(VarMemb, InitValue, init)
        KV_CASE_SET(FormPar, Thunk, init)
    default:
        FAILURE(0);
    }
}

PackInfo *getPackInfo(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, PackInfo)
        KV_CASE_GET(Cnst, PackInfo)
        KV_CASE_GET(FormPar, PackInfo)
        KV_CASE_GET(Typedef, PackInfo)
    default:
        FAILURE(0);
        return nullptr;
    }
}

PropertyInfo *getPropertyInfo(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(VarMemb, PropertyInfo)
        KV_CASE_GET(Acc, PropertyInfo)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setPropertyInfo(SmallObject *o, PropertyInfo *info) {
    switch (o->kind) {
        KV_CASE_SET(VarMemb, PropertyInfo, info)
        KV_CASE_SET(Acc, PropertyInfo, info)
    default:
        FAILURE(0);
    }
}

SmallObject *getMembOwner(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Owner)
        KV_CASE_GET(Cnst, Owner)
        KV_CASE_GET(VarMemb, Owner)
        KV_CASE_GET(BitField, Owner)
        KV_CASE_GET(Fun, Owner)
        KV_CASE_GET(Class, Owner)
        KV_CASE_GET(Cmpd, Owner)
        KV_CASE_GET(Typedef, Owner)
        KV_CASE_GET(Label, Owner)
        KV_CASE_GET(Enum, Owner)
        KV_CASE_GET(Namsp, Owner)
        KV_CASE_GET(Acc, Owner)
        KV_CASE_GET(Mou, Owner)
        KV_CASE_GET(Comp, Owner)
        KV_CASE_GET(StaticAssert, Owner)
    case ObFunMemb:
    case ObFunConv: {
        BlockTables *block = getBlock(o);
        return block != nullptr ? GetOwner(block) : nullptr;
    }
    case ObEnumConst: {
        SmallObject *e = getEnumConstEnum(o);
        if (e == nullptr)
            return nullptr;
        return getEnumScoped(e) ? e : getEnumOwner(e);
    }
    case ObTemplPars: {
        BlockTables *block = getTemplParsOwnBlock(o);
        return block != nullptr ? GetOwner(block) : nullptr;
    }
    default:
        return nullptr;
    }
}

void setMembOwner(SmallObject *o, SmallObject *owner) {
    switch (o->kind) {
        KV_CASE_SET(Var, Owner, owner)
        KV_CASE_SET(Cnst, Owner, owner)
        KV_CASE_SET(VarMemb, Owner, owner)
        KV_CASE_SET(BitField, Owner, owner)
        KV_CASE_SET(Fun, Owner, owner)
        KV_CASE_SET(Class, Owner, owner)
        KV_CASE_SET(Cmpd, Owner, owner)
        KV_CASE_SET(Typedef, Owner, owner)
        KV_CASE_SET(Label, Owner, owner)
        KV_CASE_SET(Enum, Owner, owner)
        KV_CASE_SET(Namsp, Owner, owner)
        KV_CASE_SET(Acc, Owner, owner)
        KV_CASE_SET(Mou, Owner, owner)
        KV_CASE_SET(Comp, Owner, owner)
        KV_CASE_SET(StaticAssert, Owner, owner)
    case ObFunMemb:
        setFunMembOwner(o, owner);
        if (BlockTables *block = getFunMembLocals(o))
            StoreOwner(block, owner);
        return;
    case ObFunConv:
        setFunConvOwner(o, owner);
        if (BlockTables *block = getFunConvLocals(o))
            StoreOwner(block, owner);
        return;
    default:
        FAILURE(0);
    }
}

int getNumPars(SmallObject *o) {
    switch (o->kind) {
    case ObFunMemb:
        if (getFunMembUnfinished(o)) {
            BlockTables *block = getFunMembLocals(o);
            return block != nullptr ? GiveBlockSize(block) : 0;
        }
        [[fallthrough]];
    case ObFun: {
        TypeElem *t = getType(o);
        return t != nullptr && grpFUNC(t) ? getNumPars(Btype(t)) : 0;
    }
    case ObFunConv:
        return 0;
    case ObTemplPars:
        return getTemplParsNumPars(o);
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return asAccepted(o, [](SmallObject *x) { return getNumPars(x); });
    default:
        FAILURE(0);
        return 0;
    }
}

void setNumPars(SmallObject *o, int n) {
    switch (o->kind) {
        KV_CASE_SET(TemplPars, NumPars, n)
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return; // a function's count comes from its type
    default:
        FAILURE(0);
    }
}

#undef KV_CASE_GET
#undef KV_CASE_SET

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
