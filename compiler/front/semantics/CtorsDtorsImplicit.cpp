// The implicit special members of a class: at its closing brace the destructor, default
// constructor, copy constructor and copy assignment (and, where the dialect asks for them, the
// move pair) that the user did not declare are declared, and for each of them, and for each
// explicitly defaulted one, it is decided whether it is deleted, trivial, whether a copy takes
// a reference to const and what it may throw. Its body is not built here: the member stays
// declared but not defined until something first uses it (CtorsDtorsDefinitions.cpp).
//
// The decisions walk the class's members and then its bases: each asks the special member of
// the same kind of a base or member class, and may make the implicit one non-trivial, deleted,
// or take a non-const reference.

#include "compiler/front/semantics/CtorsDtorsState.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <algorithm>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The record holds the slots chosen for a class's special members. The Add functions that read it
// give up when it is null.
LayoutRecord *record(SmallObject *cls) {
    return cls != nullptr ? static_cast<LayoutRecord *>(GiveRepr(cls)) : nullptr;
}

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

TypeElem *functionType(SmallObject *f) { return f != nullptr ? getType(f) : nullptr; }

int declaredParameters(SmallObject *f) {
    TypeElem *type = functionType(f);
    return type != nullptr ? getNumPars(Btype(type)) : 0;
}

// `i` counts declared parameters from 0 and leaves out `this`, while FunctionParam counts `this`
// as 1. So `parameter(f, 0)` is the type of the object `FunctionParam(f, 2)`. The function must
// have a parameter `i`; callers establish that through declaredParameters or a predicate such as
// isCopyConstructor.
TypeElem *parameter(SmallObject *f, int i) {
    return static_cast<TypeElem *>(getParamType(Btype(functionType(f)), i));
}

// A parameter that refers to const or is taken by value.
bool constOrValue(TypeElem *p) {
    // For `const B&` the reference is skipped and the const found, so the answer is true. For `B&`
    // it is false, and for a plain `B` the first test already answers true, since a by-value
    // parameter can be initialised from a const object.
    return p != nullptr && (!grpREFERENCE(Btype(p)) || isConst(skipRefs(p)));
}

} // namespace

namespace {

// The first copy constructor (kind 2) or copy assignment (kind 4) of cls whose parameter is a
// value or refers to const.
SmallObject *findConstConstructor(int kind, SmallObject *cls) {
    SmallObject *found = nullptr;
    auto test = [&](SmallObject *c) {
        // The callback cannot stop the enumeration, so once a match is found the remaining
        // candidates are passed over here. That is what makes the first match win.
        if (found != nullptr)
            return;
        const bool right =
            kind == kindCopyCtor ? isCopyConstructor(c, cls) : isAssignOperator(c, cls);
        if (right && constOrValue(parameter(c, 0)))
            found = c;
    };
    if (kind == kindCopyCtor)
        forConstructors(cls, test);
    else
        forAssignments(cls, test);
    return found;
}

bool accessibleFrom(SmallObject *f, SmallObject *cls) {
    // A null function or class counts as accessible, so an absent member never causes a deletion
    // on access grounds.
    return f == nullptr || cls == nullptr || accessibleFromClass(f, cls) != 0;
}

// ---- Exception specifications ----

void resetExceptions() {
    // An empty set with `eSpecAny` false means "throws nothing". That is the starting point, and
    // called functions can then only widen it.
    glob.eSet.clear();
    glob.eSpecAny = false;
}

void addType(TypeElem *type) {
    // Types are compared by pointer, and the set keeps the order in which they were first met,
    // which becomes the order of the list setExspecForSpecFun builds.
    if (type != nullptr && std::find(glob.eSet.begin(), glob.eSet.end(), type) == glob.eSet.end())
        glob.eSet.push_back(type);
}

// What a called function may throw joins the set.
void addExcSpec(SmallObject *f) {
    if (f == nullptr)
        return;
    TypeElem *type = functionType(f);
    Node *spec = type != nullptr ? getFunExceptions(type) : nullptr;
    // A function without an exception clause may throw anything, and from then on the types in the
    // set no longer matter.
    if (spec == nullptr) {
        glob.eSpecAny = true;
        return;
    }
    if (Type(spec) == N_NOEXCEPT2 || Type(spec) == N_NOEXCEPT) {
        // The clause's value: noexcept(false) may throw anything.
        if (ReserveOffset(spec) == 0)
            glob.eSpecAny = true;
        return;
    }
    // What remains is a list of types, one per cell. An empty list adds nothing, so calling such a
    // function leaves the caller non-throwing. For example, callees with lists (A) and (A, B)
    // leave the set {A, B} if both A entries are the same type object.
    for (Node *cell = Right(spec); cell != nullptr; cell = Right(cell))
        if (Node *element = Down(cell))
            addType(Type(element) == N_TYPEID ? static_cast<TypeElem *>(Semantic(element))
                                              : NType(element));
}

// The specification the collected set gives the member.
void setExspecForSpecFun(SmallObject *f, SmallObject *cls) {
    Node *node = nullptr;
    // An empty set gives a noexcept clause whose value is 1, the opposite of the 0 that addExcSpec
    // reads as "may throw anything". A non-empty set gives a list of type-ids in the form
    // addExcSpec reads back.
    if (glob.eSet.empty()) {
        node = CreateNode(N_NOEXCEPT2);
        ReserveOffset(node) = 1;
        TreeProcessed(node) = true;
    } else {
        node = CreateInitList(N_LIST);
        for (TypeElem *t : glob.eSet)
            node = AddListNode(node, CreateTypeIdNode(t, false), false);
    }
    TypeElem *type = functionType(f);
    Node *own = type != nullptr ? getFunExceptions(type) : nullptr;
    if (!getFunMembDefaulted(f) || own == nullptr) {
        // With `eSpecAny` set the member is left without a computed clause, and a class that later
        // calls it through addExcSpec reads that absence as "may throw anything".
        if (glob.eSpecAny || type == nullptr)
            return;
        // The clause is stored both in the function type and on the member. addExcSpec reads it
        // from the type, so a derived or enclosing class picks it up from there.
        setFunMembType(f, setFunExspec(type, node));
        setFunMembExceptions(f, node);
        return;
    }
    // A clause the user wrote on a defaulted member is kept; the computed one serves here just for
    // comparison.
    if (!glob.eSpecAny && !exceptionSpecsCompatible(own, node, nullptr))
        MakeError(errorDefaultedExceptionSpec, getClassDebugNode(cls), text(f).c_str());
}

// ---- The member and base walks ----

bool CheckBaseClass(SmallObject *b);

// Returning false means the special member in `glob.kind` cannot be generated: the caller deletes
// it, or does not declare an implicit move at all. `glob.sign` set to true means it can be
// generated but is not trivial. Function members matter here just for being virtual, since an
// object with virtual functions needs more than a plain copy or no initialisation.
bool CheckClassMember(SmallObject *m) {
    const ObModeE mode = getObMode(m);
    if (mode == ObFunMemb || mode == ObFunConv) {
        if ((glob.kind == kindDefaultCtor || glob.kind == kindCopyCtor ||
             glob.kind == kindCopyAssign) &&
            getStorage(m) == ST_VIRTUAL)
            glob.sign = true;
        return true;
    }
    if (mode == ObVarMemb && getVarMembInitValue(m) != nullptr && glob.kind == kindDefaultCtor)
        ++glob.memInits;
    if ((mode == ObVarMemb || mode == ObCnst) && getStorage(m) == ST_STATIC)
        return true;
    if (mode != ObVarMemb && mode != ObCnst && mode != ObBitField)
        return true;
    XSYM *name = getObXIdent(m);
    if (name == nullptr || name == NameError || isUnnamed(name))
        return true;
    TypeElem *full = getType(m);
    TypeElem *t = elementType(full);
    if (t == nullptr)
        return true;
    SmallObject *M = classOfType(t);
    SmallObject *cls = glob.cls;
    const bool isUnion = cls != nullptr && getClassMode(cls) == CM_UNION;
    const bool reference = grpREFERENCE(Btype(t));
    const bool constant = !reference && isConst(t);
    switch (glob.kind) {
    case kindDefaultCtor: {
        // `allConst` starts at 255 for a union, meaning no member has been seen. A const member
        // turns 255 into 1, and a non-const one forces 0, which no later member can undo. Members
        // const, const give 255, 1, 1; const, non-const give 255, 1, 0; non-const, const give 255,
        // 0, 0.
        if (isUnion) {
            if (!constant)
                glob.allConst = 0;
            else if (glob.allConst == 255)
                glob.allConst = 1;
        }
        const bool initialised = mode == ObVarMemb && getVarMembInitValue(m) != nullptr;
        // Without an initialiser in the class, a reference has nothing to bind to, and a const
        // member would stay uninitialised for good unless its class has a default constructor that
        // is not implicit. Example: `const int n;` has no class, so it returns false, while `const
        // int n = 1;` does not enter this branch.
        if (!initialised) {
            if (reference)
                return false;
            if (!isUnion && constant &&
                (M == nullptr || specialSlot(M, kindDefaultCtor) == nullptr ||
                 getFunMembImplicit(specialSlot(M, kindDefaultCtor))))
                return false;
        }
        break;
    }
    case kindCopyCtor:
    case kindMoveCtor:
        if (getFeature(204) && M != nullptr) {
            SmallObject *d = specialSlot(M, kindDtor);
            if (d != nullptr && (getDeleted(d) || !accessibleFrom(d, cls)))
                return false;
        }
        // A named rvalue reference member cannot be bound to the source's member, which is an
        // lvalue during a copy.
        if (glob.kind == kindCopyCtor && grpRREF(Btype(t)))
            return false;
        // A member class with no move constructor is acceptable if it can be copied as raw memory.
        // Otherwise the move is given up, so that an implicit move constructor is not declared.
        if (glob.kind == kindMoveCtor && M != nullptr && specialSlot(M, kindMoveCtor) == nullptr &&
            !getClassTriviallyCopyable(M))
            return false;
        break;
    case kindCopyAssign:
    case kindMoveAssign:
        // A union does not know which member is active, so it cannot choose an assignment to call;
        // each member class must have a trivial one.
        if (isUnion && M != nullptr) {
            SmallObject *a = specialSlot(M, glob.kind);
            if (a == nullptr || !getFunMembTrivial(a))
                return false;
        }
        // A const scalar cannot be assigned. A const member of class type is not rejected by this
        // test and goes on to the checks of its class.
        if (constant && M == nullptr)
            return false;
        // A reference cannot be made to refer to another object after initialisation, so neither
        // assignment can be generated.
        if (reference)
            return false;
        if (glob.kind == kindMoveAssign && M != nullptr &&
            specialSlot(M, kindMoveAssign) == nullptr && !getClassTriviallyCopyable(M))
            return false;
        break;
    default:
        break;
    }
    if (M != nullptr && !getClassForward(M) && !reference) {
        // CheckBaseClass serves member classes as well as bases, but it records a virtual
        // destructor in `virtualDtor`. Only a base's virtual destructor is inherited, so the flag
        // is put back; otherwise a member with a virtual destructor would make the enclosing
        // class's destructor virtual too.
        const bool keep = glob.virtualDtor;
        const bool answer = CheckBaseClass(M);
        glob.virtualDtor = keep;
        return answer;
    }
    return true;
}

// The general rule for a base's or member class's member of the same kind.
bool generalRule(SmallObject *b, SmallObject *F) {
    // A missing or trivial member of the same kind changes nothing. A non-trivial one makes the
    // caller's member non-trivial, and if its class offers no copy from const, `constParam` drops
    // to false. Example: with a non-trivial `B(B&)` as the only copy constructor of B, a class D
    // derived from B gets an implicit `D(D&)` through nonConstParameter.
    if (F == nullptr || getFunMembTrivial(F))
        return true;
    glob.sign = true;
    if ((glob.kind == kindCopyCtor || glob.kind == kindCopyAssign) && glob.constParam &&
        findConstConstructor(glob.kind, b) == nullptr)
        glob.constParam = false;
    return true;
}

bool CheckBaseClass(SmallObject *entry) {
    if (entry == nullptr)
        return true;
    // Stubs and entries that are not classes carry no special members to ask, so they pass.
    if (getObMode(entry) == ObBaseStub)
        return true;
    SmallObject *b = entry->kind == ObClass ? getClassReal(entry) : nullptr;
    if (b == nullptr)
        return true;
    SmallObject *F = specialSlot(b, glob.kind);
    switch (glob.kind) {
    case kindDefaultCtor:
        // A base or member class without a default constructor deletes the one being decided,
        // whereas a missing destructor is accepted below.
        if (F == nullptr) {
            glob.sign = true;
            return false;
        }
        if (!getFunMembTrivial(F))
            glob.sign = true;
        // Exceptions are collected here for default constructors and destructors. For copies and
        // moves they come from trySpecFunFor, which knows the overload that would really be
        // called.
        addExcSpec(F);
        if (manyDefaultCtors(b))
            return false;
        // Access is judged from `glob.cls`, the class whose member is being decided, not from the
        // class that owns F.
        if (getDeleted(F) || !accessibleFrom(F, glob.cls))
            return false;
        return true;
    case kindDtor:
        if (F == nullptr)
            return true;
        // This must be recorded before the other tests return, because AddDestructor reads
        // `virtualDtor` even when the destructor ends up deleted.
        if (getStorage(F) == ST_VIRTUAL)
            glob.virtualDtor = true;
        if (!getFunMembTrivial(F))
            glob.sign = true;
        addExcSpec(F);
        if (getDeleted(F) || !accessibleFrom(F, glob.cls))
            return false;
        return generalRule(b, F);
    case kindMoveCtor:
    case kindMoveAssign:
        // The same fallback as for a member class: no move member is acceptable as long as the
        // class can be copied as raw memory.
        if (F == nullptr && !getClassTriviallyCopyable(b))
            return false;
        return generalRule(b, F);
    default:
        return generalRule(b, F);
    }
}

bool memberWalk(SmallObject *cls) { return forMembers(cls, CheckClassMember); }
bool baseWalk(SmallObject *cls) { return forBases(cls, CheckBaseClass); }
// Bases are not walked once a member has failed, so after a false result `glob.sign` and
// `glob.constParam` may reflect just part of the class.
bool walks(SmallObject *cls) { return memberWalk(cls) && baseWalk(cls); }

// The overload-resolution walk: each base, and the class of each data member of class type,
// is asked for the function the implicit member would call.
Node *placeholder(TypeElem *type) {
    // The implicit call has no argument expression yet, so a type-id node marked as an already
    // processed lvalue stands in for it during overload resolution.
    Node *n = CreateTypeIdNode(type, false);
    NType(n) = type;
    L_Value(n) = true;
    TreeProcessed(n) = true;
    return n;
}

bool trySpecFunFor(SmallObject *b) {
    if (b == nullptr)
        return true;
    TypeElem *classType = getClassType(b);
    TypeElem *arg = nullptr;
    if (glob.kind == kindMoveCtor || glob.kind == kindMoveAssign) {
        arg = addRRef(classType);
    } else {
        // For copies the argument takes the const and volatile of the member's own parameter, so
        // `glob.ctor` must be set first. Deciding `D(const D&)` asks base B with `const B&`;
        // deciding `D(D&)` asks with `B&`, and the two may select different overloads with
        // different exception clauses.
        TypeElem *own = glob.ctor != nullptr && declaredParameters(glob.ctor) > 0
                            ? parameter(glob.ctor, 0)
                            : nullptr;
        TypeElem *referee = classType;
        if (own != nullptr && isConst(skipRefs(own)))
            referee = addConst(referee);
        if (own != nullptr && isVolat(skipRefs(own)))
            referee = addVolat(referee);
        arg = addRef(referee);
    }
    SmallObject *chosen = nullptr;
    {
        // Overload resolution may itself use `glob`, so its state is saved for this block.
        // `chosen` is declared outside, and addExcSpec runs after the block, so that what it adds
        // is not lost when the state is restored.
        GlobSaver saver;
        BestMatchCodes code = BM_FOUND;
        Node *node = placeholder(arg);
        if (glob.kind == kindCopyCtor || glob.kind == kindMoveCtor)
            chosen = ConstrBestmatching(arg, classType, node, false, false, &code, nullptr);
        else
            chosen = assOpBestmatching(arg, b, node, &code);
    }
    if (chosen == nullptr) {
        // A class without a declared member of the kind is copied whole.
        return getClassTriviallyCopyable(b) && specialSlot(b, glob.kind) == nullptr;
    }
    // A deleted or inaccessible function still takes part in overload resolution; it makes the
    // implicit member deleted only if it is the one selected.
    if (getDeleted(chosen) || !accessibleFrom(chosen, glob.cls))
        return false;
    addExcSpec(chosen);
    return true;
}

bool trySpecFunForMember(SmallObject *m) {
    if (!isDataMember(m))
        return true;
    TypeElem *t = elementType(getType(m));
    // Copying a reference member calls no function of the class it refers to, so such members are
    // skipped. Arrays are judged by their element type.
    if (t == nullptr || grpREFERENCE(Btype(t)))
        return true;
    return trySpecFunFor(classOfType(t));
}

bool trySpecFunForBaseClass(SmallObject *entry) { return trySpecFunFor(baseClassOf(entry)); }

bool resolutionWalk(SmallObject *cls) {
    // This walk needs `glob.kind`, `glob.cls` and, for copies, `glob.ctor`. It adds to the
    // exception set, so the caller resets the set first when deciding several members.
    return forMembers(cls, trySpecFunForMember) && forBases(cls, trySpecFunForBaseClass);
}

bool hasVirtualBases(SmallObject *cls) {
    bool any = false;
    forBases(cls, [&](SmallObject *entry) {
        if (entry->kind == ObClass && getClassVirtual(entry))
            any = true;
        return true;
    });
    return any;
}

bool isUnionClass(SmallObject *cls) { return getClassMode(cls) == CM_UNION; }

// The common tail of a declared special member.
void finish(SmallObject *f, SmallObject *cls, bool unionRule) {
    // Reads `glob.kind`, `glob.sign` and the exception set, which the caller must have settled for
    // this very member.
    setExspecForSpecFun(f, cls);
    // Forward marks the member as declared without a body, the state in which CheckDefaultCtor
    // builds one at first use.
    if (!getDeleted(f))
        setFunMembForward(f, true);
    bool trivial = !glob.sign;
    // A virtual destructor is never trivial even when all it calls is. AddDestructor therefore
    // sets the storage to virtual before calling here.
    if (glob.kind == kindDtor && getStorage(f) == ST_VIRTUAL)
        trivial = false;
    setFunMembTrivial(f, trivial);
    // A union cannot tell which member to copy or destroy, so a non-trivial implicit member is
    // deleted instead and no longer waits for a body.
    if (unionRule && isUnionClass(cls) && !trivial) {
        setDeleted(f, true);
        setFunMembForward(f, false);
    }
    setFunMembImplicit(f, true);
    if (!trivial && glob.kind != kindDefaultCtor)
        setClassTriviallyCopyable(cls, false);
}

// ---- The members the compiler creates ----

XSYM *className(SmallObject *cls) {
    // A class without a name, or one marked as renamed, gives its constructors and destructor the
    // common unnamed identifier.
    if (getObXIdent(cls) == nullptr || getClassRenamed(cls))
        return NameUnnamed;
    XSYM *name = ClassOriginName(cls);
    return name != nullptr ? name : getObXIdent(cls);
}

} // namespace

// Declares a public inline member without a body and returns it, or null if the class has no table
// of locals, the kind is unknown or the name cannot be added. It does not fill the class's slot
// for the kind; the caller does that and then decides whether the member is deleted or trivial.
SmallObject *CreateNewMember(SmallObject *cls, int kind, SmallObject *source) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return nullptr;
    const bool assignment = kind == kindCopyAssign || kind == kindMoveAssign;
    XSYM *name = assignment ? NameAssign : className(cls);
    TypeElem *classType = getClassType(cls);
    TypeElem *param = nullptr;
    const char *paramName = nullptr;
    TypeElem *ret = nullptr;
    switch (kind) {
    case kindDefaultCtor:
        ret = addPtr(classType);
        break;
    case kindCopyCtor:
    case kindMoveCtor:
        ret = addPtr(classType);
        paramName = "__to_copy";
        param = kind == kindCopyCtor ? addRef(addConst(classType)) : addRRef(classType);
        break;
    case kindDtor:
        // The destructor's return type is created on first need and shared by later destructors.
        ret = DtorReturnType != nullptr ? DtorReturnType : (DtorReturnType = CreateDtorReturn());
        paramName = "__to_delete";
        param = getFundamentalType(TP_INT);
        break;
    case kindCopyAssign:
    case kindMoveAssign:
        ret = addRef(classType);
        paramName = "__to_assign";
        param = kind == kindCopyAssign ? addRef(addConst(classType)) : addRRef(classType);
        break;
    default:
        return nullptr;
    }
    // A source member's first parameter replaces the default `const X&`, so that the new member
    // accepts the same argument.
    if (source != nullptr && (kind == kindCopyCtor || kind == kindCopyAssign) &&
        declaredParameters(source) > 0)
        param = parameter(source, 0);
    // The head of the name's overload chain in the class, before the new member joins it.
    SmallObject *head = nullptr;
    SkipUselessFunctions(block, FindInScope(block, name, SK_ORDINARY, false, true, false, false),
                         head);
    SmallObject *f = AddId(name, ObFunMemb, block);
    if (f == nullptr)
        return nullptr;
    Btype params[1] = {Btype(param)};
    Btype type = addFunType(param != nullptr ? 1 : 0, ret, param != nullptr ? params : nullptr,
                            nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    setFunMembMode(f, ST_MEMBER);
    setFunMembType(f, static_cast<TypeElem *>(type));
    setFunMembForward(f, true);
    setFunMembAccess(f, AC_PUBLIC);
    setFunMembInline(f, 1);
    // Generated together with forward is what CheckDefaultCtor takes as a pending member whose
    // body it may build.
    setFunMembGenerated(f, true);
    // The value is 2 for a destructor, 1 for a constructor and 0 for an assignment.
    // AddDefaultConstructor relies on the 1 when it looks for declared constructors.
    setFunMembCtorDtor(f, kind == kindDtor ? 2 : assignment ? 0 : 1);
    setMembOwner(f, cls);
    setLinkage(f, LK_CPP);
    setOverload(f, head);
    // The count includes `this`: a default constructor has 1 parameter object and the other kinds
    // have 2. Object 0 is `this` and object 1 the declared parameter.
    BlockTables *locals = InitFunction(f, param != nullptr ? 2 : 1, nullptr);
    StoreOwner(locals, f);
    FormThisLow(GiveObjectByNum(0, locals), locals, addConst(addPtr(classType)));
    if (param != nullptr) {
        SmallObject *p = GiveObjectByNum(1, locals);
        setObMode(p, ObFormPar);
        // The name is set before the object joins the hash chain, so that lookup by name can find
        // it.
        setObXIdent(p, PutStand(paramName));
        setFormParType(p, param);
        setFormParMode(p, ST_AUTO);
        setFormParScope(p, locals);
        IncludeInHashChain(locals, p);
    }
    CreateDistortedName(f);
    return f;
}

namespace {

// A member's parameter made a non-const reference to the class.
void nonConstParameter(SmallObject *f, SmallObject *cls) {
    TypeElem *type = functionType(f);
    if (type == nullptr || declaredParameters(f) != 1)
        return;
    // The parameter is part of the function type, so the type is rebuilt with the old return type
    // and exception clause. The parameter object is changed as well, because body building takes
    // the constness of the source from that object. Example: `D(const D&)` becomes `D(D&)`.
    Btype params[1] = {Btype(addRef(getClassType(cls)))};
    Btype rebuilt = addFunType(1, getRetType(Btype(type)), params, nullptr, false, false, false,
                               LK_CPP, 0, RQ_NONE, getFunExceptions(type));
    setFunMembType(f, static_cast<TypeElem *>(rebuilt));
    if (SmallObject *p = FunctionParam(f, 2))
        setFormParType(p, static_cast<TypeElem *>(params[0]));
}

bool referee_const(SmallObject *f) {
    TypeElem *p = declaredParameters(f) > 0 ? parameter(f, 0) : nullptr;
    return p != nullptr && isConst(skipRefs(p));
}

void beginMember(int kind) {
    // `constParam`, `memInits`, `allConst` and `ctor` are not reset here; each caller sets those
    // its kind needs, and after this call if it wants `sign` to start as true.
    glob.kind = kind;
    glob.sign = false;
    glob.virtualDtor = false;
    resetExceptions();
}

} // namespace

// ---- The members, in the order the class completion declares them ----

void AddDestructor(SmallObject *cls) {
    SmallObject *found = FindDtorInClass(cls);
    SmallObject *dtor = found != nullptr ? PassAccmods(found) : nullptr;
    if (dtor != nullptr && !getFunMembDefaulted(dtor)) {
        setSpecialSlot(cls, kindDtor, dtor);
        // A destructor the user wrote is not trivial.
        setFunMembTrivial(dtor, false);
        setClassTriviallyCopyable(cls, false);
        Node *definition = getObBackRef(dtor);
        // The destructor's body was parsed before the class was complete, so calls for bases and
        // members are added now. They go where CheckDefaultCtor puts them for a generated
        // destructor: under the cell to the right of the root.
        if (definition != nullptr && Type(definition) == N_DESTRUCTOR &&
            Operand(definition, 0) == nullptr && !getForward(dtor)) {
            if (Node *calls = ExtendExistingDtor(dtor, Operand(definition, 1))) {
                Node *cell = Right(definition);
                if (cell != nullptr) {
                    Down(cell) = nullptr;
                    BindNodes(cell, calls, 0);
                }
            }
        }
        return;
    }
    if (dtor == nullptr)
        dtor = CreateNewMember(cls, kindDtor, nullptr);
    if (dtor == nullptr)
        return;
    setClassDtor(cls, true);
    beginMember(kindDtor);
    glob.ctor = dtor;
    // A base or member whose destructor is deleted or inaccessible deletes this one too.
    if (!walks(cls))
        setDeleted(dtor, true);
    if (glob.virtualDtor) {
        setFunMembMode(dtor, ST_VIRTUAL);
        setClassVirtFunc(cls, true);
        // The class was laid out before its implicit members were declared.
        addImplicitVirtualDestructor(cls, dtor);
    }
    finish(dtor, cls, true);
    setSpecialSlot(cls, kindDtor, dtor);
}

void AddDefaultConstructor(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return;
    // The record is cleared first, so that an early return leaves the class without a default
    // constructor instead of with an outdated one.
    r->manyDefaultCtors = false;
    r->defaultConstructor = nullptr;
    BestMatchCodes code = BM_FOUND;
    SmallObject *chosen = nullptr;
    if (FindCtorInClass(cls) != nullptr) {
        GlobSaver saver;
        chosen = defCtorBestmatching(cls, &code);
    }
    // Ambiguity is not an error at the declaration. CheckDefaultCtor reports it when something
    // needs the default constructor.
    if (code == BM_AMBIGUOUS)
        r->manyDefaultCtors = true;
    if (chosen != nullptr)
        chosen = PassAccmods(chosen);
    if (chosen != nullptr && !getFunMembDefaulted(chosen)) {
        // A constructor callable without arguments through its defaults is reached through a
        // forwarding default constructor.
        TypeElem *type = functionType(chosen);
        // Looking at the first parameter is enough, since every parameter after one with a default
        // must have a default too. Example: `X(int a = 1, int b = 2)` is reached through the
        // forwarding constructor.
        if (declaredParameters(chosen) > 0 && getParamDef(Btype(type), 0) != nullptr &&
            !isTemplate(chosen)) {
            FillDefPars(cls, chosen, kindDefaultCtor);
            return;
        }
        r->defaultConstructor = chosen;
        return;
    }
    SmallObject *ctor = chosen;
    if (ctor == nullptr) {
        // A constructor template the user wrote is a declared constructor too.
        bool userDeclared = false;
        for (SmallObject *e = FindCtorInClass(cls); e != nullptr && !userDeclared;
             e = getOverload(e)) {
            SmallObject *c = PassAccmods(e);
            if (c == nullptr || getObMode(c) != ObFunMemb)
                break;
            userDeclared = getCtorDtor(c) == 1 && user_declared(c);
        }
        // Any constructor the user declared, even one that takes arguments, suppresses the
        // implicit default constructor. The slot then stays null, and CheckDefaultCtor reports a
        // use of it as an error.
        if (userDeclared || r->manyDefaultCtors)
            return;
        ctor = CreateNewMember(cls, kindDefaultCtor, nullptr);
        if (ctor == nullptr)
            return;
    }
    setFunMembImplicit(ctor, true);
    r->defaultConstructor = ctor;
    setFunMembForward(ctor, true);
    setClassCtor(cls, true);
    beginMember(kindDefaultCtor);
    glob.ctor = ctor;
    glob.memInits = 0;
    glob.allConst = isUnionClass(cls) ? 255 : 0;
    const bool ok = walks(cls);
    if (!ok || (glob.allConst == 1 && getFeature(198)))
        setDeleted(ctor, true);
    setExspecForSpecFun(ctor, cls);
    // Member initialisers make the constructor non-trivial because it has to run them. For `struct
    // S { int a = 3; };` `memInits` is 1, so the constructor is not trivial although `int` needs
    // no call.
    const bool trivial =
        !hasVirtualBases(cls) && !isPolymorphicClass(cls) && !glob.sign && glob.memInits == 0;
    setFunMembTrivial(ctor, trivial);
    // At most one member of a union may have an initialiser, since just one can be active after
    // construction.
    if (isUnionClass(cls) && glob.memInits > 1)
        MakeError(errorUnionManyInitializers, getClassDebugNode(cls));
    if (isUnionClass(cls) && !trivial) {
        setDeleted(ctor, true);
        setFunMembForward(ctor, false);
    }
    if (getDeleted(ctor))
        setFunMembForward(ctor, false);
}

void AddCopyConstructor(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return;
    // One pass fills both the copy and the move slot from the declared constructors. The first
    // copy constructor takes the slot, but the first defaulted one displaces it: with `X(X&);`
    // followed by `X(const X&) = default;` the slot ends up with the second.
    bool defaultedCopy = false;
    forConstructors(cls, [&](SmallObject *c) {
        const bool move = isMoveConstructor(c, cls);
        const bool copy = !move && isCopyConstructor(c, cls);
        if (move && (r->moveCtor == nullptr || getFunMembDefaulted(c)))
            r->moveCtor = c;
        if (copy && (r->copyCtor == nullptr || (getFunMembDefaulted(c) && !defaultedCopy))) {
            r->copyCtor = c;
            if (getFunMembDefaulted(c))
                defaultedCopy = true;
        }
        if ((move || copy) && !getFunMembDefaulted(c))
            setClassTriviallyCopyable(cls, false);
    });
    bool defaultedAssign = false;
    // The move assignment slot is filled here already, because the implicit copy constructor below
    // and AddMoveConstructor both depend on whether the user declared one.
    forAssignments(cls, [&](SmallObject *c) {
        if (isMoveAssignOperator(c, cls) &&
            (r->moveAssign == nullptr || (getFunMembDefaulted(c) && !defaultedAssign))) {
            r->moveAssign = c;
            if (getFunMembDefaulted(c))
                defaultedAssign = true;
        }
        if (!getFunMembDefaulted(c))
            setClassTriviallyCopyable(cls, false);
    });
    SmallObject *copy = r->copyCtor;
    const bool userProvided = copy != nullptr && !getFunMembDefaulted(copy);
    if (userProvided && !getForward(copy))
        return;
    if (copy == nullptr) {
        copy = CreateNewMember(cls, kindCopyCtor, nullptr);
        if (copy == nullptr)
            return;
        r->copyCtor = copy;
    }
    beginMember(kindCopyCtor);
    // This must follow beginMember, which clears `sign`. A polymorphic class or one with virtual
    // bases has hidden data to set up, so its copy starts out non-trivial before any member is
    // looked at.
    glob.sign = isPolymorphicClass(cls) || hasVirtualBases(cls);
    glob.constParam = true;
    glob.ctor = copy;
    const bool ok = walks(cls);
    setClassConstCC(cls, glob.constParam);
    // For a user-written constructor that is declared but not yet defined, the walk served just to
    // record whether the class can be copied from const.
    if (userProvided)
        return;
    if (!ok)
        setDeleted(copy, true);
    if (!getFunMembDefaulted(copy)) {
        if (!glob.constParam)
            nonConstParameter(copy, cls);
        // A declared move member deletes the implicit copy constructor. The move functions store
        // implicit members in these same slots, so they must run after this one and after
        // AddAssignmentOperator; otherwise an implicit move would delete the copies.
        if (r->moveCtor != nullptr || r->moveAssign != nullptr)
            setDeleted(copy, true);
    }
    // The member and base walks are done once, and their result for triviality is shared by every
    // copy constructor decided below.
    const bool sign = glob.sign;
    std::vector<SmallObject *> members{copy};
    forConstructors(cls, [&](SmallObject *c) {
        if (c != copy && getFunMembDefaulted(c) && isCopyConstructor(c, cls))
            members.push_back(c);
    });
    for (SmallObject *f : members) {
        if (getFunMembDefaulted(f) && referee_const(f) != glob.constParam)
            MakeError(errorCannotBeDefaulted, getClassDebugNode(cls), text(f).c_str());
        // Each constructor gets its own exception set, and `glob.ctor` must point at it before
        // resolutionWalk, because its parameter determines the argument type.
        resetExceptions();
        glob.ctor = f;
        glob.kind = kindCopyCtor;
        if (!getDeleted(f) && !resolutionWalk(cls))
            setDeleted(f, true);
        glob.sign = sign;
        finish(f, cls, true);
    }
}

void AddAssignmentOperator(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return;
    bool defaulted = false;
    forAssignments(cls, [&](SmallObject *c) {
        if (!isAssignOperator(c, cls))
            return;
        if (r->copyAssign == nullptr || (getFunMembDefaulted(c) && !defaulted)) {
            r->copyAssign = c;
            if (getFunMembDefaulted(c))
                defaulted = true;
        }
        if (!getFunMembDefaulted(c))
            setClassTriviallyCopyable(cls, false);
    });
    SmallObject *op = r->copyAssign;
    if (op == nullptr) {
        op = CreateNewMember(cls, kindCopyAssign, nullptr);
        if (op == nullptr)
            return;
        r->copyAssign = op;
    }
    beginMember(kindCopyAssign);
    glob.sign = isPolymorphicClass(cls) || hasVirtualBases(cls);
    glob.constParam = true;
    glob.ctor = op;
    const bool ok = walks(cls);
    // The class is marked as assignable from const even when the user wrote the operator, so this
    // comes before the return for such operators.
    if (glob.constParam)
        setClassConstAss(cls, true);
    if (!getFunMembDefaulted(op) && !getFunMembImplicit(op) && !getFunMembGenerated(op))
        return;
    if (!ok)
        setDeleted(op, true);
    if (!getFunMembDefaulted(op)) {
        // The same rule and the same order dependency as for the copy constructor: the move slots
        // may hold only declared members at this point.
        if (r->moveCtor != nullptr || r->moveAssign != nullptr)
            setDeleted(op, true);
        if (!glob.constParam)
            nonConstParameter(op, cls);
    }
    const bool sign = glob.sign;
    std::vector<SmallObject *> members{op};
    forAssignments(cls, [&](SmallObject *c) {
        if (c != op && getFunMembDefaulted(c) && isAssignOperator(c, cls))
            members.push_back(c);
    });
    for (SmallObject *f : members) {
        resetExceptions();
        if (getFunMembDefaulted(f) && referee_const(f) != glob.constParam)
            MakeError(errorCannotBeDefaulted, getClassDebugNode(cls), text(f).c_str());
        glob.ctor = f;
        glob.kind = kindCopyAssign;
        if (!getDeleted(f) && !resolutionWalk(cls))
            setDeleted(f, true);
        glob.sign = sign;
        finish(f, cls, true);
    }
}

void AddMoveConstructor(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return;
    if (r->moveCtor != nullptr && !getFunMembDefaulted(r->moveCtor))
        return;
    // A copy member or move assignment declared by the user suppresses the implicit move
    // constructor. The slots read here are filled by AddCopyConstructor and AddAssignmentOperator,
    // which therefore have to run first.
    if (r->moveCtor == nullptr && (user_declared(r->copyCtor) || user_declared(r->copyAssign) ||
                                   user_declared(r->moveAssign)))
        return;
    beginMember(kindMoveCtor);
    glob.sign = isPolymorphicClass(cls) || hasVirtualBases(cls);
    glob.ctor = r->moveCtor;
    bool ok = walks(cls) && resolutionWalk(cls);
    if (isUnionClass(cls) && glob.sign)
        ok = false;
    SmallObject *move = r->moveCtor;
    if (move == nullptr) {
        // An implicit move constructor that would be deleted is not declared at all, so moving
        // such a class falls back to its copy constructor. One the user defaulted explicitly is
        // deleted instead, and selecting it is then an error.
        if (!ok)
            return;
        move = CreateNewMember(cls, kindMoveCtor, nullptr);
        if (move == nullptr)
            return;
        r->moveCtor = move;
    } else if (!ok) {
        setDeleted(move, true);
    }
    // The union rule is off because a non-trivial move of a union has already been turned into a
    // failure above.
    finish(move, cls, false);
    setFunMembForward(move, ok);
}

void AddMoveAssignmentOperator(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return;
    if (r->moveAssign != nullptr && !getFunMembDefaulted(r->moveAssign))
        return;
    if (r->moveAssign == nullptr &&
        (user_declared(r->copyCtor) || user_declared(r->copyAssign) || user_declared(r->moveCtor)))
        return;
    beginMember(kindMoveAssign);
    // With virtual bases a move assignment could move from the same base subobject more than once,
    // so none is generated for such classes.
    bool ok = walks(cls) && !hasVirtualBases(cls);
    glob.sign = isPolymorphicClass(cls) || hasVirtualBases(cls);
    glob.ctor = r->moveAssign;
    ok = ok && resolutionWalk(cls);
    if (isUnionClass(cls) && glob.sign)
        ok = false;
    SmallObject *move = r->moveAssign;
    if (move == nullptr) {
        // As with the move constructor, an implicit operator that would be deleted is left
        // undeclared, and assignment from an rvalue uses the copy assignment.
        if (!ok)
            return;
        move = CreateNewMember(cls, kindMoveAssign, nullptr);
        if (move == nullptr)
            return;
        r->moveAssign = move;
    } else if (!ok) {
        setDeleted(move, true);
    }
    // A deleted operator does not wait for a body, so forward follows `ok`.
    setFunMembForward(move, ok);
    setExspecForSpecFun(move, cls);
    setFunMembTrivial(move, !glob.sign);
    setFunMembImplicit(move, true);
    if (glob.sign)
        setClassTriviallyCopyable(cls, false);
}

} // namespace QOR::FEC
