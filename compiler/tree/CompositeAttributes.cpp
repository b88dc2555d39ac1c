#include "compiler/tree/CompositeAttributes.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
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
        // A member of an anonymous union not yet bound to its member has no type.
        return getMouMember(o) != nullptr ? getType(getMouMember(o)) : nullptr;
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

bool getGenerated(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Generated)
        KV_CASE_GET(VarMemb, Generated)
        KV_CASE_GET(Fun, Generated)
        KV_CASE_GET(FunMemb, Generated)
        KV_CASE_GET(FunConv, Generated)
    default:
        return false;
    }
}

void setGenerated(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, Generated, value)
        KV_CASE_SET(VarMemb, Generated, value)
        KV_CASE_SET(Fun, Generated, value)
        KV_CASE_SET(FunMemb, Generated, value)
        KV_CASE_SET(FunConv, Generated, value)
    default:
        FAILURE(0);
    }
}

bool getAdded(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Added)
        KV_CASE_GET(FunMemb, Added)
        KV_CASE_GET(FunConv, Added)
        KV_CASE_GET(Class, Added)
        KV_CASE_GET(Cmpd, Added)
        KV_CASE_GET(Namsp, Added)
    default:
        return false;
    }
}

void setAdded(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Added, value)
        KV_CASE_SET(FunMemb, Added, value)
        KV_CASE_SET(FunConv, Added, value)
        KV_CASE_SET(Class, Added, value)
        KV_CASE_SET(Cmpd, Added, value)
        KV_CASE_SET(Namsp, Added, value)
    default:
        return;
    }
}

// Bit-fields, parameters, functions, references and anonymous-union members have no initialiser
// to run or type to deduce: they answer false without a failure.
static bool neverInitialised(ObModeE kind) {
    switch (kind) {
    case ObBitField:
    case ObFormPar:
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObAcc:
    case ObMou:
        return true;
    default:
        return false;
    }
}

bool getInitProc(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, InitProc)
        KV_CASE_GET(Cnst, InitProc)
        KV_CASE_GET(VarMemb, InitProc)
    case ObEnumConst:
        return false;
    default:
        if (!neverInitialised(o->kind))
            FAILURE(0);
        return false;
    }
}

void setInitProc(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, InitProc, value)
        KV_CASE_SET(Cnst, InitProc, value)
        KV_CASE_SET(VarMemb, InitProc, value)
    default:
        FAILURE(0);
    }
}

bool getInnerDefs(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, HasInnerDefs)
        KV_CASE_GET(VarMemb, HasInnerDefs)
    default:
        FAILURE(0);
        return false;
    }
}

void setInnerDefs(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, HasInnerDefs, value)
        KV_CASE_SET(VarMemb, HasInnerDefs, value)
    default:
        FAILURE(0);
    }
}

int getNcall(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Ncall)
        KV_CASE_GET(FunMemb, Ncall)
        KV_CASE_GET(FunConv, Ncall)
    case ObUndefined:
    case ObRejectedFun:
    case ObRejectedFunMemb:
        return 0;
    default:
        FAILURE(0);
        return 0;
    }
}

void setNcall(SmallObject *o, int n) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Ncall, unsigned(n))
        KV_CASE_SET(FunMemb, Ncall, unsigned(n))
        KV_CASE_SET(FunConv, Ncall, unsigned(n))
    default:
        FAILURE(0);
    }
}

int getFriends(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Friends)
        KV_CASE_GET(FunMemb, Friends)
        KV_CASE_GET(FunConv, Friends)
    case ObUndefined:
    case ObRejectedFun:
    case ObRejectedFunMemb:
        return 0;
    default:
        FAILURE(0);
        return 0;
    }
}

void setFriends(SmallObject *o, int n) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Friends, n)
        KV_CASE_SET(FunMemb, Friends, n)
        KV_CASE_SET(FunConv, Friends, n)
    default:
        FAILURE(0);
    }
}

bool getPack(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Pack)
        KV_CASE_GET(Cnst, Pack)
        KV_CASE_GET(FormPar, Pack)
        KV_CASE_GET(Typedef, Pack)
        KV_CASE_GET(BaseStub, Pack)
    default:
        return false;
    }
}

void setPack(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, Pack, value)
        KV_CASE_SET(Cnst, Pack, value)
        KV_CASE_SET(FormPar, Pack, value)
        KV_CASE_SET(Typedef, Pack, value)
        KV_CASE_SET(BaseStub, Pack, value)
    default:
        FAILURE(0);
    }
}

bool getAuto(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Auto)
        KV_CASE_GET(Cnst, Auto)
        KV_CASE_GET(VarMemb, Auto)
    default:
        if (!neverInitialised(o->kind))
            FAILURE(0);
        return false;
    }
}

void setAuto(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, Auto, value)
        KV_CASE_SET(Cnst, Auto, value)
        KV_CASE_SET(VarMemb, Auto, value)
    default:
        FAILURE(0);
    }
}

bool getThread(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Thread)
        KV_CASE_GET(Cnst, Thread)
    default:
        FAILURE(0);
        return false;
    }
}

void setThread(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Var, Thread, value)
        KV_CASE_SET(Cnst, Thread, value)
    default:
        FAILURE(0);
    }
}

InitializerTag getInitMode(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, InitMode)
        KV_CASE_GET(VarMemb, InitMode)
    default:
        FAILURE(0);
        return IT_NONE;
    }
}

void setInitMode(SmallObject *o, InitializerTag mode) {
    switch (o->kind) {
        KV_CASE_SET(Var, InitMode, mode)
        KV_CASE_SET(VarMemb, InitMode, mode)
    default:
        FAILURE(0);
    }
}

bool getCarriesDependency(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FormPar, CarriesDependency)
        KV_CASE_GET(Fun, CarriesDependency)
        KV_CASE_GET(FunMemb, CarriesDependency)
        KV_CASE_GET(FunConv, CarriesDependency)
    default:
        return false;
    }
}

void setCarriesDependency(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(FormPar, CarriesDependency, value)
        KV_CASE_SET(Fun, CarriesDependency, value)
        KV_CASE_SET(FunMemb, CarriesDependency, value)
        KV_CASE_SET(FunConv, CarriesDependency, value)
    default:
        return;
    }
}

bool getOverrider(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, Overrider)
        KV_CASE_GET(FunConv, Overrider)
    default:
        return false;
    }
}

void setOverrider(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(FunMemb, Overrider, value)
        KV_CASE_SET(FunConv, Overrider, value)
    default:
        FAILURE(0);
    }
}

bool getLambda(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, Lambda)
        KV_CASE_GET(Class, Lambda)
    default:
        return false;
    }
}

void setLambda(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(FunMemb, Lambda, value)
        KV_CASE_SET(Class, Lambda, value)
    default:
        FAILURE(0);
    }
}

bool getFromInner(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, FromInner)
        KV_CASE_GET(Class, FromInner)
    default:
        return false;
    }
}

int getCtorDtor(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, CtorDtor)
    default:
        return 0;
    }
}

unsigned getFMAttr(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(FunMemb, FMAttr)
        KV_CASE_GET(FunConv, FMAttr)
    default:
        FAILURE(0);
        return 0;
    }
}

void setFMAttr(SmallObject *o, unsigned set) {
    switch (o->kind) {
        KV_CASE_SET(FunMemb, FMAttr, set)
        KV_CASE_SET(FunConv, FMAttr, set)
    default:
        FAILURE(0);
    }
}

unsigned getFAttr(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, FAttr)
        KV_CASE_GET(FunMemb, FAttr)
        KV_CASE_GET(FunConv, FAttr)
    default:
        FAILURE(0);
        return 0;
    }
}

void setFAttr(SmallObject *o, unsigned set) {
    switch (o->kind) {
        KV_CASE_SET(Fun, FAttr, set)
        KV_CASE_SET(FunMemb, FAttr, set)
        KV_CASE_SET(FunConv, FAttr, set)
    default:
        FAILURE(0);
    }
}

int getMaxBlockNesting(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, MaxBlockNesting)
        KV_CASE_GET(FunMemb, MaxBlockNesting)
        KV_CASE_GET(FunConv, MaxBlockNesting)
    default:
        FAILURE(0);
        return 0;
    }
}

void setMaxBlockNesting(SmallObject *o, int depth) {
    switch (o->kind) {
        KV_CASE_SET(Fun, MaxBlockNesting, depth)
        KV_CASE_SET(FunMemb, MaxBlockNesting, depth)
        KV_CASE_SET(FunConv, MaxBlockNesting, depth)
    default:
        FAILURE(0);
    }
}

int getFrameSizeVM(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, FrameSizeVM)
        KV_CASE_GET(FunMemb, FrameSizeVM)
        KV_CASE_GET(FunConv, FrameSizeVM)
    default:
        FAILURE(0);
        return 0;
    }
}

void setFrameSizeVM(SmallObject *o, int size) {
    switch (o->kind) {
        KV_CASE_SET(Fun, FrameSizeVM, size)
        KV_CASE_SET(FunMemb, FrameSizeVM, size)
        KV_CASE_SET(FunConv, FrameSizeVM, size)
    default:
        FAILURE(0);
    }
}

bool getDspRoot(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, DspRoot)
        KV_CASE_GET(FunMemb, DspRoot)
        KV_CASE_GET(FunConv, DspRoot)
        KV_CASE_GET(Class, DspRoot)
    default:
        FAILURE(0);
        return false;
    }
}

void setDspRoot(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, DspRoot, value)
        KV_CASE_SET(FunMemb, DspRoot, value)
        KV_CASE_SET(FunConv, DspRoot, value)
        KV_CASE_SET(Class, DspRoot, value)
    default:
        FAILURE(0);
    }
}

bool getExplInstDecl(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Cnst, ExplInstDecl)
        KV_CASE_GET(VarMemb, ExplInstDecl)
        KV_CASE_GET(Fun, ExplInstDecl)
        KV_CASE_GET(FunMemb, ExplInstDecl)
        KV_CASE_GET(FunConv, ExplInstDecl)
        KV_CASE_GET(Class, ExplInstDecl)
    default:
        FAILURE(0);
        return false;
    }
}

void setExplInstDecl(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Cnst, ExplInstDecl, value)
        KV_CASE_SET(VarMemb, ExplInstDecl, value)
        KV_CASE_SET(Fun, ExplInstDecl, value)
        KV_CASE_SET(FunMemb, ExplInstDecl, value)
        KV_CASE_SET(FunConv, ExplInstDecl, value)
        KV_CASE_SET(Class, ExplInstDecl, value)
    default:
        FAILURE(0);
    }
}

bool getExplSpec(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(VarMemb, ExplSpec)
        KV_CASE_GET(Fun, ExplSpec)
        KV_CASE_GET(FunMemb, ExplSpec)
        KV_CASE_GET(FunConv, ExplSpec)
        KV_CASE_GET(Class, ExplSpec)
    default:
        FAILURE(0);
        return false;
    }
}

void setExplSpec(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(VarMemb, ExplSpec, value)
        KV_CASE_SET(Fun, ExplSpec, value)
        KV_CASE_SET(FunMemb, ExplSpec, value)
        KV_CASE_SET(FunConv, ExplSpec, value)
        KV_CASE_SET(Class, ExplSpec, value)
    default:
        FAILURE(0);
    }
}

bool getHasAsm(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, HasAsm)
        KV_CASE_GET(FunMemb, HasAsm)
        KV_CASE_GET(FunConv, HasAsm)
    default:
        FAILURE(0);
        return false;
    }
}

void setHasAsm(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, HasAsm, value)
        KV_CASE_SET(FunMemb, HasAsm, value)
        KV_CASE_SET(FunConv, HasAsm, value)
    default:
        FAILURE(0);
    }
}

// A class keeps its import and export marks in its attribute set.
constexpr unsigned CLASS_ATTR_EXPORT = 64;
constexpr unsigned CLASS_ATTR_IMPORT = 128;

bool getBImport(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, BImport)
        KV_CASE_GET(FunMemb, BImport)
        KV_CASE_GET(FunConv, BImport)
    case ObClass:
        return getClassAttribute(o, CLASS_ATTR_IMPORT);
    default:
        FAILURE(0);
        return false;
    }
}

void setBImport(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, BImport, value)
        KV_CASE_SET(FunMemb, BImport, value)
        KV_CASE_SET(FunConv, BImport, value)
    case ObClass:
        setClassAttribute(o, CLASS_ATTR_IMPORT, value);
        return;
    default:
        FAILURE(0);
    }
}

bool getBExport(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, BExport)
        KV_CASE_GET(FunMemb, BExport)
        KV_CASE_GET(FunConv, BExport)
    case ObClass:
        return getClassAttribute(o, CLASS_ATTR_EXPORT);
    default:
        FAILURE(0);
        return false;
    }
}

void setBExport(SmallObject *o, bool value) {
    switch (o->kind) {
        KV_CASE_SET(Fun, BExport, value)
        KV_CASE_SET(FunMemb, BExport, value)
        KV_CASE_SET(FunConv, BExport, value)
    case ObClass:
        setClassAttribute(o, CLASS_ATTR_EXPORT, value);
        return;
    default:
        FAILURE(0);
    }
}

SmallObject *getTmplInfo(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, TmplInfo)
        KV_CASE_GET(FunMemb, TmplInfo)
        KV_CASE_GET(FunConv, TmplInfo)
        KV_CASE_GET(Class, TmplInfo)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setTmplInfo(SmallObject *o, SmallObject *info) {
    switch (o->kind) {
        KV_CASE_SET(Fun, TmplInfo, info)
        KV_CASE_SET(FunMemb, TmplInfo, info)
        KV_CASE_SET(FunConv, TmplInfo, info)
        KV_CASE_SET(Class, TmplInfo, info)
    default:
        FAILURE(0);
    }
}

SmallObject *getTmplOrigin(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Cnst, TmplOrigin)
        KV_CASE_GET(VarMemb, TmplOrigin)
        KV_CASE_GET(BitField, TmplOrigin)
        KV_CASE_GET(Class, TmplOrigin)
        KV_CASE_GET(Acc, TmplOrigin)
        KV_CASE_GET(Mou, TmplOrigin)
    default:
        FAILURE(0);
        return nullptr;
    }
}

Node *getExceptions(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Fun, Exceptions)
        KV_CASE_GET(FunMemb, Exceptions)
        KV_CASE_GET(FunConv, Exceptions)
    case ObRejectedFun:
    case ObRejectedFunMemb:
        return nullptr;
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setExceptions(SmallObject *o, Node *exceptions) {
    switch (o->kind) {
        KV_CASE_SET(Fun, Exceptions, exceptions)
        KV_CASE_SET(FunMemb, Exceptions, exceptions)
        KV_CASE_SET(FunConv, Exceptions, exceptions)
    default:
        FAILURE(0);
    }
}

int getIndexVM(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, IndexVM)
        KV_CASE_GET(Cnst, IndexVM)
        KV_CASE_GET(VarMemb, IndexVM)
        KV_CASE_GET(BitField, IndexVM)
        KV_CASE_GET(FormPar, IndexVM)
        KV_CASE_GET(Class, IndexVM)
    default:
        FAILURE(0);
        return 0;
    }
}

void setIndexVM(SmallObject *o, int index) {
    switch (o->kind) {
        KV_CASE_SET(Var, IndexVM, index)
        KV_CASE_SET(Cnst, IndexVM, index)
        KV_CASE_SET(VarMemb, IndexVM, index)
        KV_CASE_SET(BitField, IndexVM, index)
        KV_CASE_SET(FormPar, IndexVM, index)
        KV_CASE_SET(Class, IndexVM, index)
    default:
        FAILURE(0);
    }
}

Node *getDebugNode(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Class, DebugNode)
        KV_CASE_GET(Typedef, DebugNode)
        KV_CASE_GET(Enum, DebugNode)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setDebugNode(SmallObject *o, Node *debug) {
    switch (o->kind) {
        KV_CASE_SET(Class, DebugNode, debug)
        KV_CASE_SET(Typedef, DebugNode, debug)
        KV_CASE_SET(Enum, DebugNode, debug)
    default:
        FAILURE(0);
    }
}

// An anonymous-union member lies at its union's place plus its own; a missing part adds nothing.
template <class F> static int mouSum(SmallObject *o, F offset) {
    SmallObject *object = getMouObject(o);
    SmallObject *member = getMouMember(o);
    return (object != nullptr ? offset(object) : 0) + (member != nullptr ? offset(member) : 0);
}

int getInnerOffset(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(VarMemb, InnerOffset)
        KV_CASE_GET(BitField, InnerOffset)
    case ObMou:
        return mouSum(o, [](SmallObject *x) { return getInnerOffset(x); });
    default:
        FAILURE(0);
        return 0;
    }
}

void setInnerOffset(SmallObject *o, int offset) {
    switch (o->kind) {
        KV_CASE_SET(VarMemb, InnerOffset, offset)
        KV_CASE_SET(BitField, InnerOffset, offset)
    default:
        FAILURE(0);
    }
}

int getOffset(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, Offset)
        KV_CASE_GET(Cnst, Offset)
        KV_CASE_GET(VarMemb, Offset)
        KV_CASE_GET(BitField, Offset)
        KV_CASE_GET(FormPar, Offset)
    case ObMou:
        return mouSum(o, [](SmallObject *x) { return getOffset(x); });
    default:
        FAILURE(0);
        return 0;
    }
}

void setOffset(SmallObject *o, int offset) {
    switch (o->kind) {
        KV_CASE_SET(Var, Offset, offset)
        KV_CASE_SET(Cnst, Offset, offset)
        KV_CASE_SET(VarMemb, Offset, offset)
        KV_CASE_SET(BitField, Offset, offset)
        KV_CASE_SET(FormPar, Offset, offset)
    default:
        FAILURE(0);
    }
}

TypeElem *getPrevType(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, PrevType)
        KV_CASE_GET(Cnst, PrevType)
    case ObNone:
    case ObVarMemb:
    case ObUndefined:
        return nullptr;
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setPrevType(SmallObject *o, TypeElem *type) {
    switch (o->kind) {
        KV_CASE_SET(Var, PrevType, type)
        KV_CASE_SET(Cnst, PrevType, type)
    default:
        FAILURE(0);
    }
}

void *getInstList(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(VarMemb, InstList)
        KV_CASE_GET(FormPar, InstList)
    default:
        return nullptr;
    }
}

void setInstList(SmallObject *o, void *list) {
    switch (o->kind) {
        KV_CASE_SET(VarMemb, InstList, list)
        KV_CASE_SET(FormPar, InstList, list)
    default:
        return;
    }
}

char *getCValue(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, CValue)
        KV_CASE_GET(VarMemb, CValue)
    default:
        return nullptr;
    }
}

void setCValue(SmallObject *o, char *value) {
    switch (o->kind) {
        KV_CASE_SET(Var, CValue, value)
        KV_CASE_SET(VarMemb, CValue, value)
    default:
        FAILURE(0);
    }
}

void *getDspList(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Cmpd, DspList)
        KV_CASE_GET(Namsp, DspList)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setDspList(SmallObject *o, void *list) {
    switch (o->kind) {
        KV_CASE_SET(Cmpd, DspList, list)
        KV_CASE_SET(Namsp, DspList, list)
    default:
        FAILURE(0);
    }
}

void *getDspRootList(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Cmpd, DspRootList)
        KV_CASE_GET(Namsp, DspRootList)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setDspRootList(SmallObject *o, void *list) {
    switch (o->kind) {
        KV_CASE_SET(Cmpd, DspRootList, list)
        KV_CASE_SET(Namsp, DspRootList, list)
    default:
        FAILURE(0);
    }
}

unsigned getExtraSize(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, ExtraSize)
        KV_CASE_GET(VarMemb, ExtraSize)
    default:
        FAILURE(0);
        return 0;
    }
}

void setExtraSize(SmallObject *o, unsigned size) {
    switch (o->kind) {
        KV_CASE_SET(Var, ExtraSize, size)
        KV_CASE_SET(VarMemb, ExtraSize, size)
    default:
        FAILURE(0);
    }
}

Node *getDefaultValue(SmallObject *o) {
    switch (o->kind) {
        KV_CASE_GET(Var, DefaultValue)
        KV_CASE_GET(Cnst, DefaultValue)
    default:
        FAILURE(0);
        return nullptr;
    }
}

void setDefaultValue(SmallObject *o, Node *value) {
    switch (o->kind) {
        KV_CASE_SET(Var, DefaultValue, value)
        KV_CASE_SET(Cnst, DefaultValue, value)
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
