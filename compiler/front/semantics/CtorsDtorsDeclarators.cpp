// The declarators of constructors, destructors and conversion functions, and the definition
// trees their bodies hang on. Each entry point checks what the declaration may not carry,
// declares the function through the ordinary member route and then gives it its role: a
// constructor returns a pointer to its class, a destructor the destructor return type, a
// conversion function its conversion type; the class learns that it has a constructor or a
// destructor, and the function's block is entered for the parameters and body that follow.
//
// A declaration that cannot stand is kept as a member function in a rejected state, so that its
// body is still parsed and then dropped.

#include "compiler/front/semantics/Declarations.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

extern int32_t AfterOperator2;

namespace {

// The type specifiers a constructor or destructor may not name.
constexpr uint64_t kTypeWords = 0x3FF0C;
// The specifier bits refused on a constructor or destructor besides its function type's
// qualifiers.
constexpr uint64_t kCvLike = 0x6000000;
// The type specifiers a conversion function may not name.
constexpr uint64_t kConversionTypeWords = 0x23BFF00;
// Modifier bits of a function declarator: a variadic list, and the function's const.
constexpr uint64_t kVariadicModifier = 0x1000000;
constexpr uint64_t kConstModifier = 0x2000000;

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

bool isClassObject(SmallObject *o) { return o != nullptr && getObMode(o) == ObClass; }

// The class a member function belongs to, or null.
SmallObject *ownerClass(SmallObject *f) {
    SmallObject *owner = f != nullptr ? getMembOwner(f) : nullptr;
    return isClassObject(owner) ? owner : nullptr;
}

// The class being defined whose body is innermost on the display, or null.
bool classBeingDefined(SmallObject *cls) { return cls != nullptr && getClassForward(cls) != 0; }

// A declaration that failed: a member function object in the rejected state, its block entered
// for the body that may follow.
SmallObject *rejectedMember(SmallObject *f) {
    if (f == nullptr)
        return nullptr;
    setObMode(f, ObFunMemb);
    if (getBlock(f) == nullptr)
        InitFunction(f, 0, nullptr);
    AddScope(f);
    setObMode(f, ObRejectedFunMemb);
    return f;
}

// The class's type as a class type (its template's for an instance) and a pointer to it.
TypeElem *classPointer(SmallObject *cls) {
    return static_cast<TypeElem *>(addPtr(getClassBtype(cls)));
}

// An explicitly defaulted member: marked, and either left to be defined on first use while its
// class is being defined, or defined at once.
void defaultMember(SmallObject *f, SmallObject *cls) {
    if (!checkDefaultCorrect1(f, false))
        return;
    setFunMembDefaulted(f, true);
    if (classBeingDefined(cls)) {
        setFunMembInline(f, 1);
    } else {
        CheckDefaultCtor(nullptr, f, true);
    }
}

bool firstParameterIsClassByValue(SmallObject *f, SmallObject *cls) {
    TypeElem *type = getType(f);
    if (type == nullptr || getNumPars(Btype(type)) < 1)
        return false;
    const int n = getNumPars(Btype(type));
    TypeElem *first = getParamType(Btype(type), 0);
    if (first == nullptr || !grpCLASS(Btype(first)) || OBJ(Btype(first)) != cls)
        return false;
    return n == 1 || getParamDef(Btype(type), 1) != nullptr;
}

} // namespace

bool checkDefaultCorrect1(SmallObject *f, bool forceAssignment) {
    if (f == nullptr)
        return false;
    if (getObMode(f) != ObFunMemb || isTemplate(f)) {
        MakeError(errorCannotBeDefaulted, nullptr, text(f).c_str());
        return false;
    }
    TypeElem *type = getType(f);
    const int n = type != nullptr ? getNumPars(Btype(type)) : 0;
    const int ctorDtor = getCtorDtor(f);
    if ((ctorDtor == 1 && n == 0) || ctorDtor == 2 || (ctorDtor != 0 && ctorDtor != 1))
        return true;
    SmallObject *cls = ownerClass(f);
    bool accepted = false;
    if (ctorDtor == 1) {
        accepted = true;
    } else if (getObXIdent(f) == NameAssign && getFunMembMode(f) != ST_STATIC && cls != nullptr) {
        TypeElem *ret = getRetType(Btype(type));
        accepted = ret != nullptr && grpLREF(Btype(ret)) && grpCLASS(Btype(skipRefs(ret))) &&
                   OBJ(Btype(skipRefs(ret))) == cls;
        if (accepted && !forceAssignment) {
            if (getClassDefaultedAss(cls))
                accepted = false;
            else
                setClassDefaultedAss(cls, true);
        }
    }
    if (accepted) {
        TypeElem *p = n == 1 ? getParamType(Btype(type), 0) : nullptr;
        accepted = p != nullptr && grpREFERENCE(Btype(p));
        if (accepted) {
            TypeElem *referee = skipRefs(p);
            if (isVolat(referee) || (isConst(referee) && !grpLREF(Btype(p))))
                accepted = false;
            else if (ctorDtor == 1 && grpLREF(Btype(p)) && cls != nullptr)
                setClassDefaultedCC(cls, true);
        }
    }
    if (!accepted)
        MakeError(errorCannotBeDefaulted, nullptr, text(f).c_str());
    return accepted;
}

TypeElem *CreateDtorReturn() {
    Btype params[1] = {addPtr(getFundamentalType(TP_VOID))};
    Btype fun = addFunType(1, getFundamentalType(TP_VOID), params, nullptr, false, false, false,
                           LK_CPP, 0, RQ_NONE, nullptr);
    return static_cast<TypeElem *>(addPtr(fun));
}

namespace {

// Steps common to constructors and destructors before the declaration: the specifiers they may
// not carry.
void checkCtorDtorSpecifiers(Specs &specs, bool ctor) {
    specs.bits |= ctor ? SP_CTOR : SP_DTOR;
    if (IsIn(specs.bits, SP_STATIC)) {
        MakeError(ctor ? errorStaticCtor : errorStaticDtor, nullptr);
        DelIn(specs.bits, SP_STATIC);
    }
    if (IsIn(specs.bits, kCvLike)) {
        MakeError(ctor ? errorCtorCv : errorDtorCv, nullptr);
        DelIn(specs.bits, kCvLike);
    }
}

void checkReturnType(Specs &specs, bool ctor) {
    if (specs.typeObject != nullptr || specs.decltypeOperand != nullptr ||
        IsIn(specs.bits, kTypeWords | SP_BOOL | SP_USER_TYPE | SP_AUTO_TYPE)) {
        MakeError(ctor ? errorCtorReturnsValue : errorDtorReturnsValue, nullptr);
        specs.typeObject = nullptr;
        specs.decltypeOperand = nullptr;
        DelIn(specs.bits, kTypeWords | SP_BOOL | SP_USER_TYPE | SP_AUTO_TYPE | SP_CLASS |
                              SP_STRUCT | SP_UNION | SP_ENUM | SP_TEMPLATE_INST);
    }
}

} // namespace

SmallObject *NewConstructor(Specs specs, TSP *tsp, int defaultOrDelete) {
    checkCtorDtorSpecifiers(specs, true);
    SmallObject *named = tsp != nullptr ? tsp->object : nullptr;
    bool explicitMark = false;
    if (named != nullptr && getObHidden(named) == named) {
        setObHidden(named, nullptr);
        explicitMark = true;
    }
    checkReturnType(specs, true);
    SmallObject *f = intNewObject(specs, tsp, nullptr, 0, nullptr, false, defaultOrDelete);
    if (f == nullptr)
        return rejectedMember(named);
    SmallObject *cls = ownerClass(f);
    if (getObMode(f) != ObFunMemb || cls == nullptr)
        return rejectedMember(f);
    setFunMembCtorDtor(f, 1);
    if (getFunMembMode(f) == ST_VIRTUAL) {
        if (getFeature(168)) {
            setFunMembVirtConstr(f, true);
        } else {
            MakeError(errorVirtualCtor, nullptr);
        }
        setFunMembMode(f, ST_MEMBER);
    }
    if (getFunMembMode(f) != ST_STATIC)
        setFunMembMode(f, ST_MEMBER);
    if (explicitMark && !getFunMembExplCtor(f))
        setFunMembExplCtor(f, true);
    TypeElem *type = getType(f);
    if (type != nullptr && (getFunC(type) || getFunV(type)))
        MakeError(errorCtorCv, nullptr);
    if (type != nullptr && getFunRef(type) != RQ_NONE)
        MakeError(errorCtorRefQualifier, nullptr);
    if (type != nullptr)
        setFunMembType(f, setFunBtype(f, classPointer(cls)));
    setClassCtor(cls, true);
    if (firstParameterIsClassByValue(f, cls))
        MakeError(errorCtorOwnClassParameter, nullptr, VerbalizeObject(cls, false, false, false));
    if (getModName(f) == nullptr)
        CreateDistortedName(f);
    free_nested_access_list(f);
    AddScope(f);
    if (defaultOrDelete == kDefaultLexem)
        defaultMember(f, cls);
    return f;
}

SmallObject *NewDestructor(Specs specs, TSP *tsp, int defaultOrDelete) {
    checkCtorDtorSpecifiers(specs, false);
    checkReturnType(specs, false);
    SmallObject *named = tsp != nullptr ? tsp->object : nullptr;
    if (IsIn(specs.bits, SP_FRIEND)) {
        SmallObject *cls = CurrentClass();
        SmallObject *dtor =
            cls != nullptr && !getClassForward(cls) ? FindDtorInClass(cls) : nullptr;
        if (dtor == nullptr) {
            MakeError(errorDestructorSyntax, nullptr);
            DestroyTypeSpec(tsp);
            return rejectedMember(named);
        }
        if (getFunMembGenerated(dtor))
            MakeError(errorMemberOutsideClass, nullptr, text(dtor).c_str());
        else
            FormFriend(dtor, cls, ownerClass(dtor), false);
        DestroyTypeSpec(tsp);
        if (named != nullptr)
            DestroyLastObject(named, CurrentScope());
        AddScope(dtor);
        return dtor;
    }
    SmallObject *f = intNewObject(specs, tsp, nullptr, 0, nullptr, false, defaultOrDelete);
    if (f == nullptr)
        return rejectedMember(named);
    SmallObject *cls = ownerClass(f);
    if (getObMode(f) != ObFunMemb || cls == nullptr)
        return rejectedMember(f);
    setFunMembCtorDtor(f, 2);
    TypeElem *type = getType(f);
    if (type != nullptr && (getFunC(type) || getFunV(type)))
        MakeError(errorDtorCv, nullptr);
    if (type != nullptr)
        setFunMembType(f, setFunBtype(f, CreateDtorReturn()));
    setClassDtor(cls, true);
    if (getModName(f) == nullptr)
        CreateDistortedName(f);
    if (defaultOrDelete == kDefaultLexem)
        defaultMember(f, cls);
    free_nested_access_list(f);
    AddScope(f);
    return f;
}

SmallObject *CreateDestructor(SmallObject *context, Specs specs, uint64_t modifiers,
                              Node *exceptionSpec, Node *pureOrInit, int tag, int defaultOrDelete) {
    TSP *tsp = EmptyType();
    tsp->object = context != nullptr ? context : AddIdPrev(nullptr, ObReserved);
    // The destructor name's cv code is no part of the function; the function takes no
    // parameters.
    (void)modifiers;
    tsp = MakeFunction(tsp, nullptr, 0x800000, 0, RQ_NONE, exceptionSpec, nullptr);
    SmallObject *f = NewDestructor(specs, tsp, defaultOrDelete);
    if (pureOrInit != nullptr) {
        if (tag != 0) {
            MakeError(errorDtorInitializer, pureOrInit);
        } else if (CheckPureSpecifier(pureOrInit) && f != nullptr && getObMode(f) == ObFunMemb) {
            setFunMembPureVirtual(f, true);
            if (SmallObject *cls = ownerClass(f))
                setClassAbstract(cls, true);
        }
    }
    return f;
}

SmallObject *NewConversion(Specs specs, TSP *tsp, TypeElem *target, uint64_t modifiers,
                           RefQualE refQual, int defaultOrDelete) {
    if (IsIn(modifiers, kVariadicModifier))
        specs.bits |= kVariadicModifier;
    if (target == nullptr)
        target = getFundamentalType(TP_INT);
    target = checkFunctionType(target, nullptr);
    Btype fun = addFunType(0, target, nullptr, nullptr, false, IsIn(modifiers, kConstModifier),
                           IsIn(modifiers, 0x4000000), LK_CPP, 0, refQual, nullptr);
    SmallObject *named = tsp != nullptr ? tsp->object : nullptr;
    SmallObject *f =
        intNewObject(specs, tsp, nullptr, 0, static_cast<TypeElem *>(fun), false, defaultOrDelete);
    if (f != nullptr && IsIn(specs.bits, SP_FRIEND) && CurrentScope() != nullptr && !ClassBody() &&
        CurrentLevel() > 0) {
        MakeError(errorFriendGlobalConversion, nullptr);
    }
    if (f == nullptr)
        return named != nullptr ? rejectedMember(named) : nullptr;
    if (getObMode(f) == ObRejectedFunMemb || getObMode(f) == ObRejectedFunConv) {
        setObMode(f, ObFunConv);
        AddScope(f);
        setObMode(f, ObRejectedFunConv);
        return f;
    }
    if (getObMode(f) == ObFunConv) {
        if (getFunConvMode(f) == ST_STATIC)
            MakeError(errorStaticConversion, nullptr);
        free_nested_access_list(f);
        AddScope(f);
        return f;
    }
    if (getObMode(f) == ObFun || getObMode(f) == ObFunMemb) {
        const std::string typeText = VerbalizeType(getType(f), false, false, false);
        if (getBlock(f) != nullptr && !getForward(f))
            MakeError(errorOperatorDefinedOutsideClass, nullptr, typeText.c_str());
        else
            MakeError(errorConversionOutsideClass, nullptr, typeText.c_str());
    }
    setObMode(f, ObFunConv);
    if (getBlock(f) == nullptr)
        InitFunction(f, 0, nullptr);
    AddScope(f);
    setObMode(f, ObRejectedFunConv);
    return f;
}

SmallObject *CreateConversion(QualIdent *name, Specs specs, TypeElem *target, Node *exceptionSpec,
                              uint64_t modifiers, Node *pureOrInit, int tag, RefQualE refQual,
                              int defaultOrDelete) {
    TSP *tsp = EmptyType();
    AfterOperator2 = 0;
    RestoreQualification();
    tsp->object = MakeContext(name, &tsp->qualifier);
    if (IsIn(specs.bits, kConversionTypeWords) || specs.typeObject != nullptr) {
        MakeError(errorConversionReturnType, nullptr);
        DelIn(specs.bits, kConversionTypeWords | SP_USER_TYPE | SP_ENUM);
        specs.typeObject = nullptr;
    }
    if (IsIn(modifiers, kVariadicModifier)) {
        MakeError(errorConversionEllipsis, nullptr);
        modifiers &= ~kVariadicModifier;
    }
    tsp = MakeFunction(tsp, nullptr, (modifiers & 0x6000000) | 0x800000, 0, refQual, exceptionSpec,
                       nullptr);
    SmallObject *f = NewConversion(specs, tsp, target, modifiers, refQual, defaultOrDelete);
    if (f != nullptr && getObMode(f) == ObFunConv && exceptionSpec != nullptr)
        setFunConvExceptions(f, exceptionSpec);
    if (pureOrInit != nullptr) {
        if (tag != 0) {
            MakeError(errorInitializerForFunction, pureOrInit);
        } else if (CheckPureSpecifier(pureOrInit) && f != nullptr) {
            if (IsIn(specs.bits, SP_FRIEND)) {
                MakeError(errorPureSpecifierNonMember, pureOrInit, text(f).c_str());
            } else if (getObMode(f) == ObFunConv) {
                setFunConvPureVirtual(f, true);
                if (SmallObject *cls = ownerClass(f))
                    setClassAbstract(cls, true);
            }
        }
    }
    return f;
}

Node *SpecialFunction(SmallObject *f, Node *body) {
    if (f == nullptr) {
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    const ObModeE kind = getObMode(f);
    if (kind == ObRejectedFunMemb || kind == ObRejectedFunConv) {
        setObMode(f, ObFunMemb);
        DestroyLastObject(f, CurrentScope());
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    if (kind != ObFunMemb && kind != ObFunConv) {
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    if (!getForward(f)) {
        const FTB::SourcePos *first = getFunBodyCoordinates(f);
        MakeError(errorFunctionDefinedTwice, nullptr, text(f).c_str(),
                  first != nullptr ? int(first->line) : 0);
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    const int ctorDtor = kind == ObFunMemb ? getCtorDtor(f) : 0;
    NodeTag tag = N_FUN_BODY;
    if (ctorDtor == 1)
        tag = N_CTOR;
    else if (ctorDtor == 2)
        tag = N_DESTRUCTOR;
    else if (kind == ObFunMemb) {
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    setForward(f, false);
    if (body == nullptr) {
        if (kind == ObFunMemb)
            setFunMembInline(f, 1);
        else
            setFunConvInline(f, 1);
    }
    // The initialiser list rides below the holder on the body's left (or on a function try
    // block's try part).
    Node *initList = nullptr;
    if (body != nullptr && Left(body) != nullptr && Type(Left(body)) == N_EMPTY &&
        Right(Left(body)) == body) {
        Node *holder = Left(body);
        initList = Down(holder);
        Down(holder) = nullptr;
        Right(holder) = nullptr;
        Left(body) = nullptr;
        if (initList != nullptr)
            Up(initList) = nullptr;
    } else if (body != nullptr && Down(body) != nullptr && Type(Down(body)) == N_TRY &&
               Down(body)->isTryBody) {
        initList = static_cast<Node *>(Semantic(Down(body)));
        if (initList != nullptr)
            Up(initList) = nullptr;
    }
    SmallObject *cls = ownerClass(f);
    Node *root = CreateNode(tag);
    if (currentDeclCoord.line != 0) {
        Line(root) = currentDeclCoord.line;
        Col(root) = currentDeclCoord.column;
    }
    SetSem(root, f, true);
    if (ctorDtor != 0 && !(body == nullptr && classBeingDefined(cls))) {
        if (body == nullptr)
            body = CreateNode(N_COMPOUND);
        if (ctorDtor == 2 && cls != nullptr && !IRI::isInTemplate(cls))
            initList = ExtendExistingDtor(f, body);
    }
    return CreateBinTree(root, initList, body != nullptr ? ProcessExceptions(f, body) : nullptr);
}

} // namespace QOR::FEC
