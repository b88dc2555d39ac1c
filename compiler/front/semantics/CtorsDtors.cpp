// Class completion: what happens at the closing brace of a class. Its constructors' default
// arguments get forwarding constructors (CtorsDtorsInheriting.cpp), the class is laid out, its
// implicit special members are declared (CtorsDtorsImplicit.cpp), its triviality,
// standard-layout, POD and literal flags are computed and its deallocation function and the
// constructor that copies a prvalue are chosen; and after each member declaration the access in
// force is given to the members just declared that do not carry one yet. A C structure gets no
// implicit members: all of them would be trivial.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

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

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The first non-static data member met by the standard-layout walk, and whether a base with
// data members has been met.
SmallObject *firstDataMember = nullptr;
bool dataBaseSeen = false;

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

// Along a chain of operator delete overloads, the first with exactly one parameter, else the
// chain's first.
SmallObject *chooseDelete(SmallObject *chain) {
    for (SmallObject *f = chain; f != nullptr; f = getOverload(f)) {
        SmallObject *function = PassAccmods(f);
        if (function != nullptr && getNumPars(Btype(getType(function))) == 1)
            return function;
    }
    return chain != nullptr ? PassAccmods(chain) : nullptr;
}

// The deallocation functions of the class: its own operator delete, else the global one; and
// the global one beside its own.
void chooseClassDeletes(SmallObject *cls) {
    ClassRepresentation *repr = GiveRepr(cls);
    if (repr == nullptr)
        return;
    SmallObject *own = FindClassDelete(cls, false);
    repr->classDelete = chooseDelete(own != nullptr ? own : FindGlobalDelete(false));
    repr->globalDelete = own != nullptr ? chooseDelete(FindGlobalDelete(false)) : nullptr;
}

// The first constexpr constructor that is neither a copy nor a move constructor.
SmallObject *findConstexprCtor(SmallObject *cls) {
    for (SmallObject *e = FindCtorInClass(cls); e != nullptr; e = getOverload(e)) {
        SmallObject *c = PassAccmods(e);
        if (c == nullptr || getObMode(c) != ObFunMemb)
            break;
        if (getCtorDtor(c) == 1 && getFunMembConstexpr(c) && !isCopyConstructor(c, cls) &&
            !isMoveConstructor(c, cls))
            return c;
    }
    return nullptr;
}

} // namespace

void InitCtorsDtors() {
    firstDataMember = nullptr;
    dataBaseSeen = false;
    glob = SpecialState{};
    DtorReturnType = nullptr;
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

// A class of literal type: literal non-static data members, an aggregate or a constexpr
// constructor that is no copy or move constructor, a trivial destructor, and literal bases.
void determineLiteral(SmallObject *cls) {
    bool literal = allMembers(cls, memberLiteral);
    literal = literal && (IsAggregateClass(cls) || findConstexprCtor(cls) != nullptr);
    literal = literal && isTrivial(specialSlot(cls, kindDtor));
    literal = literal && allBases(cls, baseLiteral);
    setClassLiteral(cls, literal);
}

namespace {

// The constructor that initialises an object from a prvalue of the class: a copy or move
// constructor chosen for an argument of the class type, or none.
void determinePrvalueCopyCtor(SmallObject *cls) {
    ClassRepresentation *repr = GiveRepr(cls);
    if (repr == nullptr)
        return;
    repr->prvalueCopyCtor = nullptr;
    if (FindCtorInClass(cls) == nullptr)
        return;
    TypeElem *type = getClassType(cls);
    SmallObject *chosen = nullptr;
    {
        GlobSaver saver;
        BestMatchCodes code = BM_FOUND;
        Node *argument = CreateTypeIdNode(type, false);
        NType(argument) = type;
        TreeProcessed(argument) = true;
        chosen = ConstrBestmatching(type, type, argument, false, true, &code, nullptr);
    }
    if (chosen != nullptr)
        chosen = PassAccmods(chosen);
    if (chosen != nullptr && (isCopyConstructor(chosen, cls) || isMoveConstructor(chosen, cls)))
        repr->prvalueCopyCtor = chosen;
}

// A C structure: every implicit member would be trivial, and none is declared.
void completeCStructure(SmallObject *cls) {
    setClassTriviallyCopyable(cls, true);
    setClassTrivial(cls, true);
    do_class_offsets(cls);
    DeterminePOD(cls);
    chooseClassDeletes(cls);
    determineLiteral(cls);
}

} // namespace

void ClassPostProcessing(SmallObject *cls, int instance) {
    if (cls == nullptr)
        return;
    SmallObject *outer = glob.cls;
    glob.cls = cls;
    // Every class, also in a template, forwards its constructors' defaults: first for a
    // default constructor, then for one with the copy constructor's shape.
    CreateFalseCtors(nullptr, cls, 1, kindDefaultCtor);
    CreateFalseCtors(nullptr, cls, 2, kindCopyCtor);
    // A class that lies in a template, or is defined while one is, is completed in its
    // instances only.
    if (instance == 0 && (IRI::isInTemplate(cls) || TemplateStack::InTemplate())) {
        setClassForward(cls, 0);
        glob.cls = outer;
        return;
    }
    setClassForward(cls, 0);
    if (getFeature(39)) {
        completeCStructure(cls);
        glob.cls = outer;
        return;
    }
    do_class_offsets(cls);
    glob.literal = true;
    setClassTriviallyCopyable(cls, true);
    AddDestructor(cls);
    AddDefaultConstructor(cls);
    AddCopyConstructor(cls);
    AddAssignmentOperator(cls);
    if (getFeature(212)) {
        AddMoveConstructor(cls);
        AddMoveAssignmentOperator(cls);
    }
    SmallObject *defaultCtor = specialSlot(cls, kindDefaultCtor);
    setClassTrivial(cls, defaultCtor != nullptr && getFunMembTrivial(defaultCtor) &&
                             getClassTriviallyCopyable(cls));
    DeterminePOD(cls);
    chooseClassDeletes(cls);
    determinePrvalueCopyCtor(cls);
    if (instance != 0)
        ClassPostProcessing3(cls);
    glob.cls = outer;
}

// The inheriting constructors of each using-declaration naming a base's constructors, then the
// literal flag, which they may decide.
void ClassPostProcessing3(SmallObject *cls) {
    forMembers(cls, [cls](SmallObject *m) {
        SmallObject *origin = m->kind == ObAcc ? getAccOrigin(m) : nullptr;
        if (origin != nullptr && getObMode(origin) == ObFunMemb && getCtorDtor(origin) == 1)
            generateInheritedDeclarations(cls, m);
        return true;
    });
    determineLiteral(cls);
}

// The bodies the second step makes are those of the forwarding constructors, whose arguments
// are complete once the class's default arguments are read; the answer is null when there is
// nothing to add after the class.
Node *ClassPostProcessing2(SmallObject *cls) {
    Node *result = nullptr;
    if (cls == nullptr)
        return result;
    forMembers(cls, [&](SmallObject *m) {
        if (m != cls && m->kind == ObClass && getClassReal(m) == m && !getClassLambda(m) &&
            getClassLocals(m) != nullptr && !getForward(m))
            if (Node *nested = ClassPostProcessing2(m))
                result = AddNode(result != nullptr ? result : CreateCmpdNode(), nested);
        return true;
    });
    std::vector<SmallObject *> forwarding;
    for (SmallObject *e = FindCtorInClass(cls); e != nullptr; e = getOverload(e)) {
        SmallObject *c = PassAccmods(e);
        if (c == nullptr || getObMode(c) != ObFunMemb)
            break;
        if (getFunMembNoCtorInits(c))
            forwarding.push_back(c);
    }
    for (SmallObject *F : forwarding) {
        FillDefPars2(cls, F, getNumPars(Btype(getType(F))) + 1);
        if (Node *body = forwardingDefinition(F); body != nullptr && !IRI::isInTemplate(F))
            result = AddNode(result != nullptr ? result : CreateCmpdNode(), body);
    }
    if (!IRI::isInTemplate(cls))
        ClassPostProcessing3(cls);
    return result;
}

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
