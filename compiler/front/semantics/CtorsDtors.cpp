// Class completion: what happens at the closing brace of a class. The class is laid out, its
// triviality, standard-layout, POD and literal flags are computed and its deallocation function
// is chosen; and after each member declaration the access in force is given to the members just
// declared that do not carry one yet.
//
// The implicit special members are not declared by this build: a class is completed here only
// when every implicit member it would get is trivial (no user-declared constructor, destructor or
// assignment, no virtual function, no virtual base, and members and bases of such classes).
// Any other C++ class still fails at its brace as not available.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The first non-static data member met by the standard-layout walk, and whether a base with
// data members has been met.
SmallObject *firstDataMember = nullptr;
bool dataBaseSeen = false;

SmallObject *classOfType(TypeElem *type) {
    return type != nullptr && grpCLASS(Btype(type)) ? getClassReal(OBJ(Btype(type))) : nullptr;
}

TypeElem *elementType(TypeElem *type) {
    return type != nullptr && isArray(Btype(type)) ? ArrayTermType(Btype(type)) : type;
}

bool isDataMember(SmallObject *m) {
    return (m->kind == ObVarMemb && getVarMembStorage(m) != ST_STATIC) || m->kind == ObBitField;
}

// A data member type whose implicit members are all trivial: scalars, and arrays of scalars or
// of classes completed with trivial implicit members only.
bool plainMemberType(TypeElem *type) {
    type = elementType(type);
    if (type == nullptr)
        return false;
    if (grpCLASS(Btype(type))) {
        SmallObject *member = classOfType(type);
        return member != nullptr && !getClassForward(member) && getClassTrivial(member) &&
               getClassTriviallyCopyable(member);
    }
    return grpSCALAR(Btype(type));
}

// The members of a class with trivial implicit members only pass.
bool isPlainMember(SmallObject *m) {
    switch (getObMode(m)) {
    case ObVarMemb:
        if (getVarMembStorage(m) == ST_STATIC)
            return true;
        return getVarMembInitValue(m) == nullptr && plainMemberType(getVarMembType(m));
    case ObBitField:
    case ObNone:
    case ObCnst:
    case ObClass:
    case ObTypedef:
    case ObEnum:
    case ObEnumConst:
    case ObUndefined:
    case ObMou:
    case ObStaticAssert:
        return true;
    default:
        return false;
    }
}

// A base entry of a class with trivial implicit members only: a non-virtual base that is such
// a class itself.
bool isPlainBase(SmallObject *entry) {
    if (entry == nullptr || entry->kind != ObClass || getClassVirtual(entry))
        return false;
    SmallObject *base = getClassReal(entry);
    return base != nullptr && !getClassForward(base) && getClassTrivial(base) &&
           getClassTriviallyCopyable(base) && !getClassVirtFunc(base);
}

template <typename F> bool allMembers(SmallObject *cls, F f) {
    BlockTables *block = getClassLocals(cls);
    for (int i = getClassNumBase(cls); block != nullptr && i < GiveBlockSize(block); ++i)
        if (SmallObject *m = GiveObjectByNum(i, block); m != nullptr && !f(m))
            return false;
    return true;
}

template <typename F> bool allBases(SmallObject *cls, F f) {
    BlockTables *block = getClassLocals(cls);
    const int n = getClassNumBase(cls);
    for (int i = 0; block != nullptr && i < n && i < GiveBlockSize(block); ++i)
        if (SmallObject *b = GiveObjectByNum(i, block); b != nullptr && !f(b))
            return false;
    return true;
}

bool isMemberOfPOD(SmallObject *m) {
    switch (getObMode(m)) {
    case ObCnst:
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObTypedef:
    case ObEnum:
    case ObEnumConst:
    case ObAcc:
        return true;
    case ObVarMemb:
    case ObBitField: {
        if (!isDataMember(m))
            return true;
        if (firstDataMember == nullptr)
            firstDataMember = m;
        else if (getAccess(m) != getAccess(firstDataMember))
            return false;
        TypeElem *type = getType(m);
        if (type == nullptr || grpREFERENCE(Btype(type)))
            return false;
        if (grpCLASS(Btype(type))) {
            SmallObject *member = classOfType(type);
            return member != nullptr && getClassStandardLayout(member);
        }
        if (isArray(Btype(type))) {
            SmallObject *element = classOfType(elementType(type));
            return element == nullptr || getClassPOD(element);
        }
        return true;
    }
    default:
        return getStorage(m) == ST_STATIC;
    }
}

bool isBaseOfPOD(SmallObject *entry) {
    if (entry == nullptr || entry->kind != ObClass)
        return true;
    SmallObject *base = getClassReal(entry);
    if (base == nullptr || !getClassStandardLayout(base) || getClassVirtual(entry))
        return false;
    // The data members of a standard-layout class lie in one class of its hierarchy: a base
    // with data is allowed when the class itself and every other base have none.
    if (getClassNonEmpty(base)) {
        if (firstDataMember != nullptr || dataBaseSeen)
            return false;
        dataBaseSeen = true;
    }
    if (firstDataMember != nullptr && getClassType(base) != nullptr &&
        EQTypes(getClassType(base), getType(firstDataMember)))
        return false;
    return true;
}

bool memberLiteral(SmallObject *m) {
    const bool data = (m->kind == ObVarMemb && getVarMembStorage(m) != ST_STATIC) ||
                      (m->kind == ObMou && getStorage(m) == ST_MEMBER);
    return !data || grpLITERAL(getType(m));
}

bool baseLiteral(SmallObject *entry) {
    SmallObject *base = entry != nullptr && entry->kind == ObClass ? getClassReal(entry) : nullptr;
    return base == nullptr || getClassLiteral(base);
}

// The deallocation function of the class: its own operator delete, else the global one, and
// along that function's overloads the first with exactly one parameter.
SmallObject *chooseClassDelete(SmallObject *cls) {
    SmallObject *chain = FindClassDelete(cls, false);
    if (chain == nullptr)
        chain = FindGlobalDelete(false);
    for (SmallObject *f = chain; f != nullptr; f = getOverload(f)) {
        SmallObject *function = PassAccmods(f);
        if (function != nullptr && getNumPars(Btype(getType(function))) == 1)
            return function;
    }
    return chain != nullptr ? PassAccmods(chain) : nullptr;
}

} // namespace

void InitCtorsDtors() {
    firstDataMember = nullptr;
    dataBaseSeen = false;
}

bool isPlainDataClass(SmallObject *cls) {
    return cls != nullptr && !getClassVirtFunc(cls) && allBases(cls, isPlainBase) &&
           allMembers(cls, isPlainMember);
}

void DeterminePOD(SmallObject *cls) {
    if (getClassVirtFunc(cls)) {
        setClassPOD(cls, false);
        return;
    }
    firstDataMember = nullptr;
    dataBaseSeen = false;
    const bool standard = allMembers(cls, isMemberOfPOD) && allBases(cls, isBaseOfPOD);
    firstDataMember = nullptr;
    setClassStandardLayout(cls, standard);
    setClassPOD(cls, standard && getClassTrivial(cls));
}

// A class of literal type: literal non-static data members, an aggregate (no constructor is
// declared by this build, so no constexpr one either), a trivial destructor and literal bases.
void determineLiteral(SmallObject *cls) {
    bool literal = allMembers(cls, memberLiteral);
    literal = literal && IsAggregateClass(cls);
    literal = literal && allBases(cls, baseLiteral);
    setClassLiteral(cls, literal);
}

void ClassPostProcessing(SmallObject *cls, int instance) {
    if (cls == nullptr)
        return;
    // A class that lies in a template, or is defined while one is, is completed in its
    // instances only.
    if (instance == 0 && (IRI::isInTemplate(cls) || TemplateStack::InTemplate())) {
        setClassForward(cls, 0);
        return;
    }
    const bool plain = isPlainDataClass(cls);
    if (!getFeature(39) && !plain)
        notAvailable("the completion of C++ classes");
    setClassForward(cls, 0);
    if (!plain) {
        do_class_offsets(cls);
        return;
    }
    // Every implicit member of such a class is trivial.
    setClassTriviallyCopyable(cls, true);
    setClassTrivial(cls, true);
    do_class_offsets(cls);
    DeterminePOD(cls);
    if (ClassRepresentation *repr = GiveRepr(cls))
        repr->classDelete = chooseClassDelete(cls);
    determineLiteral(cls);
}

Node *ClassPostProcessing2(SmallObject *) { return nullptr; }

// Walks the members of the class scope from the newest one back and gives them access, up to
// the first member that already carries one.
void SetAccess(Access access) {
    NewAccess(access);
    SmallObject *cls = CurrentClass();
    BlockTables *block = CurrentScope();
    if (cls == nullptr || block == nullptr || block != getClassLocals(cls))
        return;
    for (int i = GiveBlockSize(block) - 1; i >= getClassNumBase(cls); --i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        XSYM *name = getObXIdent(m);
        const ObModeE kind = getObMode(m);
        if (kind == ObNone || (kind >= ObUndefined && kind <= ObRejectedFunConv))
            continue;
        if (name == nullptr || isUnnamed(name)) {
            if (kind != ObBitField)
                continue;
        } else if (name == NameError) {
            continue;
        } else if (kind == ObVar || kind == ObFormPar || kind == ObFun) {
            return;
        }
        switch (kind) {
        case ObCnst:
        case ObVarMemb:
        case ObBitField:
        case ObFunMemb:
        case ObFunConv:
        case ObTypedef:
        case ObEnum:
        case ObEnumConst:
        case ObAcc:
        case ObMou:
            if (getAccess(m) != AC_NONE) {
                if (name != nullptr && !isUnnamed(name))
                    return;
                continue;
            }
            setAccess(m, access);
            if (kind == ObEnum && getEnumScoped(m))
                for (SmallObject *c = getEnumFirst(m); c != nullptr; c = getEnumConstNext(c))
                    setEnumConstAccess(c, access);
            break;
        case ObClass:
            if (getClassAccess(m) == AC_NONE)
                setClassAccess(m, access);
            break;
        default:
            break;
        }
    }
}

} // namespace QOR::FEC
