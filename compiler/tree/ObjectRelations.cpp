// Object relations: class walks and tests, friend tables and friend entries, class and function
// blocks, template questions and template-header copies, and the tree-wide counters.

#include "compiler/tree/ObjectRelations.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace QOR::IRI {

namespace {

bool isFunctionKind(const SmallObject *o) {
    return o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv;
}

int blockSize(BlockTables *block) { return block != nullptr ? GiveBlockSize(block) : 0; }

// The number of base entries of a class, never more than its block holds.
int baseCount(SmallObject *cls, BlockTables *block) {
    int n = getClassNumBase(cls);
    int size = blockSize(block);
    return n < size ? n : size;
}

// The template information of a class or function, else null.
SmallObject *templateInfo(SmallObject *o) {
    if (o->kind == ObClass)
        return getClassTmplInfo(o);
    return isFunctionKind(o) ? getTmplInfo(o) : nullptr;
}

// A non-static member function and every conversion function have the implicit object
// parameter in front of their parameters.
int implicitParameters(SmallObject *fun) {
    if (fun->kind == ObFunConv)
        return 1;
    return fun->kind == ObFunMemb && getStorage(fun) != ST_STATIC ? 1 : 0;
}

// The friend table: word 0 the last index (-1 when empty), then the classes.
AttrWord *friendTable(SmallObject *cls) { return static_cast<AttrWord *>(getClassFriends(cls)); }

template <class F> void forEachMemberFunction(SmallObject *cls, F f) {
    BlockTables *block = getClassLocals(cls);
    for (int i = baseCount(cls, block); i < blockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry != nullptr && (entry->kind == ObFunMemb || entry->kind == ObFunConv))
            f(entry);
    }
}

} // namespace

ClassIterator::ClassIterator(SmallObject *cls, IterationKindsE kind) : kind_(kind), current_(cls) {
    ++*this;
}

ClassIterator::~ClassIterator() { Delete(data_); }

ClassIterator &ClassIterator::operator++() {
    if (current_ == nullptr)
        return *this;
    if (data_ == nullptr) {
        BlockTables *block = getClassLocals(current_);
        int bases = baseCount(current_, block);
        int begin = kind_ == IK_MEMBERS ? bases : 0;
        int end = kind_ == IK_ALL || kind_ == IK_MEMBERS ? blockSize(block) : bases;
        data_ = new (AllocTTT) DataHolder{block, begin, end};
    }
    if (data_->next >= data_->end) {
        Delete(data_);
        data_ = nullptr;
        current_ = nullptr;
        return *this;
    }
    current_ = GiveObjectByNum(data_->next++, data_->block);
    return *this;
}

int ProcessClass(SmallObject *cls, int mode, bool (*test)(SmallObject *)) {
    if (cls == nullptr || cls->kind != ObClass)
        return 0;
    BlockTables *block = getClassLocals(cls);
    int bases = baseCount(cls, block);
    if (mode == 0 || mode == 1) {
        for (int i = bases; i < blockSize(block); ++i) {
            SmallObject *entry = GiveObjectByNum(i, block);
            switch (entry->kind) {
            case ObVarMemb:
            case ObBitField:
            case ObFunMemb:
            case ObFunConv:
            case ObClass:
            case ObAcc:
            case ObBaseStub:
                if (!test(entry))
                    return 0;
                break;
            case ObReserved:
            case ObFormPar:
            case ObCmpd:
            case ObLabel:
            case ObNamsp:
            case ObUnused:
                return 0;
            default:
                if (entry->kind > ObStaticAssert)
                    return 0;
                break;
            }
        }
        if (mode == 1)
            return 1;
    }
    for (int i = 0; i < bases; ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (mode == 0 || mode == 2) {
            if (ProcessClass(entry, mode, test) != 1)
                return 0;
        } else if (mode == 3 || mode == 4) {
            if (!test(entry))
                return 0;
            if (mode == 4 && ProcessClass(entry, 4, test) == 0)
                return 0;
        }
    }
    return 1;
}

// The table has room for FRIEND_TABLE_ROOM classes at first and doubles whenever it is full;
// the tree's memory is not freed piece by piece, so the outgrown table stays where it was.
// No memory for a table throws before anything is stored, as an exhausted tree table.
void AddClassFriends(SmallObject *friendClass, SmallObject *cls) {
    AttrWord *table = friendTable(cls);
    const intptr_t count = table != nullptr ? intptr_t(table[0]) + 1 : 0;
    intptr_t room = FRIEND_TABLE_ROOM;
    while (room < count)
        room *= 2;
    if (table == nullptr || count == room) {
        const intptr_t wanted = table == nullptr ? room : room * 2;
        if (wanted > intptr_t(INT32_MAX / sizeof(AttrWord)) - 1)
            throw Fatal(8, "friends tables");
        AttrWord *grown = nullptr;
        try {
            grown = static_cast<AttrWord *>(Malloc(unsigned((wanted + 1) * sizeof(AttrWord))));
        } catch (const std::bad_alloc &) {
            throw Fatal(8, "friends tables");
        }
        grown[0] = AttrWord(intptr_t(-1));
        for (intptr_t i = 1; i <= count; ++i)
            grown[i] = table[i];
        if (table != nullptr)
            grown[0] = table[0];
        table = grown;
        setClassFriends(cls, table);
    }
    table[0] = AttrWord(count);
    table[1 + count] = reinterpret_cast<AttrWord>(getClassReal(friendClass));
}

int getClassNumFriends(SmallObject *cls) {
    AttrWord *table = friendTable(cls);
    return table != nullptr ? int(intptr_t(table[0]) + 1) : 0;
}

SmallObject *getClassFriend(SmallObject *cls, int i) {
    if (i < 1 || i > getClassNumFriends(cls))
        return nullptr;
    return reinterpret_cast<SmallObject *>(friendTable(cls)[i]);
}

SmallObject *getFriend(SmallObject *fun, int i) {
    if (getFriends(fun) == 0)
        return nullptr;
    BlockTables *block = getBlock(fun);
    int index = i + getNumPars(fun) - 1 + implicitParameters(fun);
    if (block == nullptr || index < 0 || index >= GiveBlockSize(block))
        return nullptr;
    return GiveObjectByNum(index, block);
}

void FormFriend(SmallObject *fun, SmallObject *friendClass, SmallObject *owner, bool clearBackRef) {
    if (friendClass == nullptr)
        return;
    if (getBlock(fun) == nullptr)
        InitFunction(fun, 0, owner);
    int friends = getFriends(fun);
    for (int j = 1; j <= friends; ++j)
        if (sameClass(getFriend(fun, j), friendClass))
            return;
    BlockTables *block = getBlock(fun);
    int after = GiveBlockSize(block) - getNumPars(fun) - implicitParameters(fun) - friends;
    if (after > 0)
        CopyObject(*ReservePlaceForFriend(block, after), friendClass);
    else
        DuplicateObjectToBlock(block, friendClass);
    setFriends(fun, friends + 1);
    if (clearBackRef)
        setObBackRef(fun, nullptr);
}

void SetOneFriend(SmallObject *cls, SmallObject *friendClass) {
    forEachMemberFunction(cls, [&](SmallObject *f) { FormFriend(f, friendClass, cls, false); });
}

void SetFriends(SmallObject *cls) {
    int n = getClassNumFriends(cls);
    if (n == 0)
        return;
    forEachMemberFunction(cls, [&](SmallObject *f) {
        for (int j = 1; j <= n; ++j)
            FormFriend(f, getClassFriend(cls, j), cls, false);
    });
}

void InitClass(SmallObject *cls) { setClassLocals(cls, CreateBlockTables(cls, false)); }

BlockTables *InitFunction(SmallObject *fun, int count, SmallObject *owner) {
    BlockTables *block = CreateBlockTables(owner != nullptr ? owner : fun, false);
    setBlock(fun, block);
    for (int i = 0; i < count; ++i)
        ReserveObject(block, ObFormPar);
    return block;
}

BlockTables *getFriendBlock(SmallObject *cls) {
    BlockTables *block = getClassFriendBlock(cls);
    if (block == nullptr) {
        block = CreateBlockTables(cls, false);
        setClassFriendBlock(cls, block);
    }
    return block;
}

bool isFunctionByTemplate(SmallObject *o) { return isFunctionKind(o) && getTmplInfo(o) != nullptr; }

bool isClassByTemplate(SmallObject *o) {
    return o->kind == ObClass && getClassTmplInfo(o) != nullptr;
}

// A member of a class template shares its class's header and is no template of its own.
bool isTemplate(SmallObject *o) {
    if (o == nullptr)
        return false;
    switch (o->kind) {
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObTypedef:
        break;
    default:
        return false;
    }
    SmallObject *header = getTmplPar(o);
    if (header == nullptr)
        return false;
    SmallObject *owner = getMembOwner(o);
    return owner == nullptr || getTmplPar(owner) != header;
}

bool isFunctionTemplate(SmallObject *o) {
    if (o == nullptr || !isFunctionKind(o))
        return false;
    SmallObject *header = getTmplPar(o);
    if (header == nullptr)
        return false;
    SmallObject *templ = getTemplParsOwnTmpl(header);
    if (templ == nullptr)
        return false;
    if (getBlock(templ) == getBlock(o))
        return true;
    // A member template copied into a class instance keeps the header of the class template's
    // member, and has a block of its own, owned by the instance.
    SmallObject *owner = getMembOwner(o);
    return isFunctionKind(templ) && getObXIdent(templ) == getObXIdent(o) && owner != nullptr &&
           isClassByTemplate(owner);
}

bool isPartialSpec(SmallObject *o) {
    return isTemplate(o) && getTemplParsSpecs(getTmplPar(o)) != nullptr;
}

// A member that came with its class's instance is not an instance of its own.
bool isTrueFunctionByTemplate(SmallObject *o) {
    if (!isFunctionByTemplate(o))
        return false;
    SmallObject *owner = getMembOwner(o);
    return !(owner != nullptr && owner->kind == ObClass &&
             getClassTmplInfo(owner) == getTmplInfo(o));
}

bool isTrueClassByTemplate(SmallObject *o) {
    if (o == nullptr || o->kind != ObClass)
        return false;
    SmallObject *info = getClassTmplInfo(o);
    if (info == nullptr)
        return false;
    if (SmallObject *origin = getTemplInstOrigin(info))
        return isTemplate(origin);
    const char *name = getTemplInstName(info);
    std::size_t n = name != nullptr ? std::strlen(name) : 0;
    return n > 0 && name[n - 1] == '>';
}

bool fromTemplate(SmallObject *o) {
    return isTrueClassByTemplate(o) || isTrueFunctionByTemplate(o);
}

bool isRequiredEntity(SmallObject *o) {
    return !fromTemplate(o) && o->kind != ObTemplInst && o->kind != ObComp;
}

const char *getPureIdent(SmallObject *o) {
    if (!fromTemplate(o))
        return getObIdent(o);
    SmallObject *origin = getTemplInstOrigin(templateInfo(o));
    return origin != nullptr ? getObIdent(origin) : nullptr;
}

bool isInTemplate(SmallObject *o) {
    for (SmallObject *x = o; x != nullptr; x = getMembOwner(x))
        if (isTemplate(x) || (x->kind == ObFun && getFunInTemplate(x)))
            return true;
    return false;
}

bool isLocalEntity(SmallObject *o) {
    if (o == nullptr)
        return true;
    for (SmallObject *x = getMembOwner(o);; x = getMembOwner(x)) {
        // A namespace, unnamed ones too, and the unit's own block (a compound block without
        // owner) end the chain of owners.
        if (x == nullptr || x->kind == ObNamsp || (x->kind == ObCmpd && getMembOwner(x) == nullptr))
            return false;
        if (x->ident == nullptr || x->kind != ObClass)
            return true;
    }
}

bool isTemplateParameter(SmallObject *o) {
    SmallObject *t = TestNone(o);
    SmallObject *owner = t != nullptr ? getMembOwner(t) : nullptr;
    return owner != nullptr && owner->kind == ObTemplPars;
}

bool isTemplateTypeParameter(SmallObject *o) {
    return isTemplateParameter(o) && TestNone(o)->kind == ObTypedef;
}

bool isTemplateBaseDerived(SmallObject *base, SmallObject *cls, SmallObject **out) {
    if (cls == nullptr || cls->kind != ObClass)
        return false;
    BlockTables *block = getClassLocals(cls);
    for (int i = 0; i < baseCount(cls, block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        bool found = false;
        if (entry->kind == ObClass) {
            if (entry == base)
                found = true;
            else if (isTemplateBaseDerived(base, entry, out))
                return true;
        } else if (entry->kind == ObBaseStub) {
            TypeElem *t = getBaseStubType(entry);
            SmallObject *named = t != nullptr ? OBJ(t) : nullptr;
            if (named == nullptr)
                continue;
            bool classes = base != nullptr && named->kind == ObClass && base->kind == ObClass;
            if (named == base || isTemplateParameter(named) || (classes && sameClass(named, base)))
                found = true;
            else if (isTemplateBaseDerived(base, named, out))
                return true;
        }
        if (found) {
            if (out != nullptr)
                *out = entry;
            return true;
        }
    }
    return false;
}

// The template information is an instance record, which has no export flag of its own: the
// flag is read from the object's template header.
bool getExport(SmallObject *o) {
    if (isFunctionKind(o) || o->kind == ObClass) {
        if (templateInfo(o) == nullptr)
            return false;
        SmallObject *header = getTmplPar(o);
        return header != nullptr && getTemplParsExport(header) != 0;
    }
    if (o->kind == ObTemplPars)
        return getTemplParsExport(o) != 0;
    FAILURE(0);
    return false;
}

int GetTemplateParameters(SmallObject *o) {
    if (o == nullptr)
        return 0;
    if (o->kind == ObTemplPars)
        return getTemplParsNumPars(o);
    if (isFunctionKind(o) || o->kind == ObClass || o->kind == ObTypedef) {
        SmallObject *header = getTmplPar(o);
        return header != nullptr ? getTemplParsNumPars(header) : 0;
    }
    return 0;
}

SmallObject *GetTemplateParameter(SmallObject *o, int i) {
    int n = GetTemplateParameters(o);
    if (n == 0 || i < 1 || i > n)
        return nullptr;
    SmallObject *header = o->kind == ObTemplPars ? o : getTmplPar(o);
    BlockTables *block = getTemplParsOwnBlock(header);
    int index = i + getTemplParsOwnInd(header);
    return index < blockSize(block) ? GiveObjectByNum(index, block) : nullptr;
}

SmallObject *CopyTemplateHeader(SmallObject *header, BlockTables *block) {
    SmallObject *copy = DuplicateObjectToBlock(block, header);
    setTemplParsOwnInd(copy, GiveBlockSize(block) - 1);
    setTemplParsOwnBlock(copy, block);
    setTemplParsCurrentInst(copy, nullptr);
    setTemplParsLevelInst(copy, 0);
    BlockTables *source = getTemplParsOwnBlock(header);
    int at = getTemplParsOwnInd(header);
    for (int i = 1; i <= getTemplParsNumPars(header); ++i) {
        if (at + i >= blockSize(source))
            break;
        SmallObject *par = GiveObjectByNum(at + i, source);
        SmallObject *parCopy = DuplicateObjectToBlock(block, par);
        setMembOwner(parCopy, copy);
        IncludeInHashChain(block, parCopy);
        setObHidden(parCopy, parCopy);
        if (parCopy->kind == ObVar || parCopy->kind == ObCnst)
            setObBackRef(parCopy, CreateTemplateParNode(parCopy));
        if (isTemplate(par)) {
            BlockTables *own = CreateBlockTables(parCopy, false);
            setBlock(parCopy, own);
            SmallObject *inner = CopyTemplateHeader(getTmplPar(par), own);
            setTypedefTmplPar(parCopy, inner);
            setTemplParsOwnTmpl(inner, parCopy);
        }
    }
    return copy;
}

void setTemplInstName(SmallObject *inst) {
    std::string name = VerbalizeObjectName(getTemplInstItself(inst), true, false);
    auto *text = new (AllocTTT) char[name.size() + 1];
    std::memcpy(text, name.c_str(), name.size() + 1);
    setTemplInstName(inst, text);
}

int getNumStatics() { return int(intptr_t(ReserveOffset(TTT::get_ttt()->getRoot()))); }

void setNumStatics(int n) { ReserveOffset(TTT::get_ttt()->getRoot()) = n; }

SmallObject *getCurrentClassTTT() { return nullptr; }

SmallObject *(*getCurrentClass)() = getCurrentClassTTT;

Btype CreateType(TPCODE code) { return getFundamentalType(code); }

} // namespace QOR::IRI
