// The implicit run-time entities of a translation unit and the constructors of implicit
// namespaces, classes and data members.

#include "compiler/front/semantics/RunTime.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"

#include <cctype>
#include <cstring>
#include <string>

namespace QOR::FEC {

using namespace IRI;

// Declares the entities a translation unit has without writing them and keeps the shared ones in
// these five globals. InitRunTime has to clear them before a unit is set up. GlobalVirtualSupport
// then fills the namespace and class pointers, while the allocation and deallocation functions are
// declared on the first request and cached. CreateNamespace, CreateClass and CreateMember are the
// building blocks, usable with other names too, and requireTypeInfoClass turns a missing type_info
// into a reported error.
SmallObject *StdSpace = nullptr;
SmallObject *TypeInfoClass = nullptr;
SmallObject *BadTypeIdClass = nullptr;
SmallObject *MallocSemWord = nullptr;
SmallObject *FreeSemWord = nullptr;

namespace {

// A forward global function of one parameter, findable by name, with its block and parameter.
SmallObject *declareAllocationFunction(XSYM *name, TypeElem *returnType, TypeElem *parameter) {
    SmallObject *function = AddId(name, ObFun, nullptr);
    if (function == nullptr)
        return nullptr;
    // The function type takes this one-element array as its parameter list, so it is allocated on
    // the heap rather than as a local.
    auto *pars = static_cast<Btype *>(Malloc(sizeof(Btype)));
    pars[0] = Btype(parameter);
    setFunMode(function, ST_EXTERN);
    setFunType(function, addFunType(1, returnType, pars, nullptr, false, false, false, LK_CPP, 0,
                                    RQ_NONE, nullptr));
    setFunForward(function, true);
    setFunAccess(function, AC_NONE);
    setFunLinkage(function, LK_CPP);
    BlockTables *block = CreateBlockTables(function, false);
    setFunLocals(function, block);
    // The formal parameter gets a type and a storage mode but no name, and it lives in the block
    // just attached to the function.
    SmallObject *formal = ReserveObject(block, ObFormPar);
    setFormParMode(formal, ST_AUTO);
    setFormParType(formal, parameter);
    return function;
}

TypeElem *voidPointer() { return addPtr(getFundamentalType(TP_VOID)); }

} // namespace

// std is cleared with the rest: it lives in the tree of one unit, and a later unit must not
// reach it through a stale reference.
void InitRunTime() {
    StdSpace = nullptr;
    TypeInfoClass = nullptr;
    BadTypeIdClass = nullptr;
    // The two cached functions must go as well: a pointer left over here would make
    // CreateMallocFunction or CreateFreeFunction return at once and declare nothing in the new
    // unit.
    MallocSemWord = nullptr;
    FreeSemWord = nullptr;
}

// std comes first because bad_typeid, and usually type_info, are entered in its block. Both
// classes are forward, so they have no member block yet. When the function returns early,
// TypeInfoClass stays null, which requireTypeInfoClass later reports.
void GlobalVirtualSupport() {
    if (!getFeature(featureTypeInfoClasses))
        return;
    StdSpace = CreateNamespace(NameStd);
    if (StdSpace == nullptr)
        return;
    if (getFeature(featureGlobalTypeInfo))
        TypeInfoClass = CreateClass(NameTypeInfo, CM_CLASS, true, getBlock(Display[0]), nullptr);
    else
        TypeInfoClass = CreateClass(NameTypeInfo, CM_CLASS, true, getBlock(StdSpace), StdSpace);
    BadTypeIdClass = CreateClass(NameBadTypeId, CM_CLASS, true, getBlock(StdSpace), StdSpace);
}

// The first call declares the functions and later calls return the cached object. That object is
// the last one declared: the array form, or plain new when featureNoArrayNewDelete is set.
SmallObject *CreateMallocFunction() {
    if (MallocSemWord != nullptr)
        return MallocSemWord;
    // The type sizes are set at every module reset, before any declaration is read.
    if (size_t_type == nullptr)
        notAvailable("the type sizes");
    SmallObject *last = declareAllocationFunction(NameNew, voidPointer(), size_t_type);
    if (!getFeature(featureNoArrayNewDelete))
        last = declareAllocationFunction(NameArrayNew, voidPointer(), size_t_type);
    MallocSemWord = last;
    return last;
}

// Cached like CreateMallocFunction, but the array form is declared first and its result dropped,
// so the object returned is plain delete under either setting.
SmallObject *CreateFreeFunction() {
    if (FreeSemWord != nullptr)
        return FreeSemWord;
    TypeElem *voidType = getFundamentalType(TP_VOID);
    if (!getFeature(featureNoArrayNewDelete))
        declareAllocationFunction(NameArrayDelete, voidType, voidPointer());
    FreeSemWord = declareAllocationFunction(NameDelete, voidType, voidPointer());
    return FreeSemWord;
}

SmallObject *CreateRunTimeFun(XSYM *name, TypeElem *returnType) {
    // The object is reserved directly in the global block and is not put in its hash chain, which
    // is what keeps it out of name lookup.
    SmallObject *function = ReserveObject(getBlock(Display[0]), ObFun);
    if (function == nullptr)
        return nullptr;
    setObXIdent(function, name);
    setFunMode(function, ST_EXTERN);
    setFunForward(function, true);
    setFunAccess(function, AC_NONE);
    setFunGenerated(function, true);
    setFunType(function, addFunType(0, returnType, nullptr, nullptr, true, false, false, LK_C, 0,
                                    RQ_NONE, nullptr));
    CreateExternName(name != nullptr ? name->text : "", function);
    setFunNoModName(function, 1);
    setFunLinkage(function, LK_C);
    return function;
}

SmallObject *CreateNamespace(XSYM *name) {
    SmallObject *ns = AddId(name, ObNamsp, nullptr);
    if (ns != nullptr)
        setNamspLocals(ns, CreateBlockTables(ns, false));
    return ns;
}

// With a block, the class is entered there whatever scope is open; without one, AddId or AddIdPrev
// places it, depending on forward. Returns null if no object could be made.
SmallObject *CreateClass(XSYM *name, ClassMode mode, bool forward, BlockTables *block,
                         SmallObject *owner) {
    SmallObject *cls;
    if (block != nullptr) {
        cls = ReserveObject(block, ObClass);
        if (cls == nullptr)
            return nullptr;
        setObXIdent(cls, name);
        IncludeInHashChain(block, cls);
    } else {
        cls = forward ? AddId(name, ObClass, nullptr) : AddIdPrev(name, ObClass);
        if (cls == nullptr)
            return nullptr;
    }
    setClassMode(cls, mode);
    setClassForward(cls, forward);
    // Only a class that is not forward gets a member block here, and CreateMember refuses a class
    // without one.
    if (!forward)
        setClassLocals(cls, CreateBlockTables(cls, false));
    setClassAccess(cls, AC_NONE);
    setClassOwner(cls, owner);
    setClassType(cls, createClassType(cls));
    return cls;
}

SmallObject *CreateMember(SmallObject *cls, XSYM *name, TypeElem *type) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr) {
        std::string what = std::string("no block in class ") + getObIdentString(cls);
        InternalErrorIn(nullptr, what.c_str(), "CreateMember");
        return nullptr;
    }
    SmallObject *member = ReserveObject(block, ObVarMemb);
    setObXIdent(member, name);
    IncludeInHashChain(block, member);
    setVarMembStorage(member, ST_MEMBER);
    setVarMembType(member, type);
    setVarMembAccess(member, AC_PUBLIC);
    setVarMembOwner(member, cls);
    return member;
}

bool isTemporaryName(const char *text) {
    // The order of the tests matters: a match of five characters proves that text[5] can be read.
    // "__tmp" alone stops here, "__tmp12" passes, and "__tmp1a" fails in the loop at the letter.
    if (text == nullptr || std::strncmp(text, "__tmp", 5) != 0 || text[5] == '\0')
        return false;
    for (const char *p = text + 5; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

SmallObject *requireTypeInfoClass(Node *at) {
    if (TypeInfoClass != nullptr)
        return TypeInfoClass;
    MakeError(errorTypeidWithoutTypeInfo, at);
    // Callers need no null test, since control leaves by this throw. Btype is the type that
    // handlers such as the one in MemberSelectorNew catch.
    throw Btype(getFundamentalType(TP_NONE));
}

} // namespace QOR::FEC
