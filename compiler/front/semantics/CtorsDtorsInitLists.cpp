// Constructor initialiser lists: every constructor definition ends up with one complete list in
// construction order, an INIT MEMBER entry for each virtual base (gathered under a VIRTL_SUPP
// element first), each direct non-virtual base and each non-static data member that needs one.
// The user's mem-initializers are matched to the bases and members they name and consumed; the
// rest are default-initialised (a default member initialiser, or the default constructor), and
// what is left over in the user's list is reported. A constructor whose one mem-initializer
// names its own class delegates and keeps only that entry.
//
// The list is built when the constructor's body is attached and typed when the function is
// completed: the constructor each class entry calls is chosen, and scalar members are checked
// against their arguments and converted.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Entry states: from parenthesised arguments, typed or from a braced or default member
// initialiser, and default initialisation by a constructor without arguments.
constexpr int32_t stateParenthesised = 1;
constexpr int32_t stateFinal = 2;
constexpr int32_t stateDefault = 10;

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

SmallObject *object(Node *n) { return static_cast<SmallObject *>(Semantic(n)); }

// The class an entry of the user's list names: a data reference to a class, or a type-id of a
// class type; null for any other entry.
SmallObject *namedClass(Node *entry) {
    if (entry == nullptr)
        return nullptr;
    if (Type(entry) == N_DATA_REF) {
        SmallObject *o = object(entry);
        if (o != nullptr && o->kind == ObAcc)
            o = PassAccmods(o);
        if (o == nullptr)
            return nullptr;
        // A class's name inside its scope finds its constructors; a typedef names its type.
        if (o->kind == ObFunMemb && getCtorDtor(o) == 1)
            o = getMembOwner(o);
        else if (o->kind == ObTypedef && getType(o) != nullptr && grpCLASS(Btype(getType(o))))
            o = OBJ(Btype(getType(o)));
        return o != nullptr && o->kind == ObClass ? getClassReal(o) : nullptr;
    }
    if (Type(entry) == N_TYPEID) {
        auto *type = static_cast<TypeElem *>(Semantic(entry));
        return type != nullptr && grpCLASS(Btype(type)) ? getClassReal(OBJ(Btype(type))) : nullptr;
    }
    return nullptr;
}

// The member a data reference of the user's list names, seen through a union-member alias.
SmallObject *namedMember(Node *entry) {
    if (entry == nullptr || Type(entry) != N_DATA_REF)
        return nullptr;
    SmallObject *o = object(entry);
    if (o == nullptr || namedClass(entry) != nullptr)
        return nullptr;
    if (o->kind == ObMou && getMouMember(o) != nullptr)
        return getMouMember(o);
    return o;
}

// The union a member belongs to, or null.
SmallObject *unionOf(SmallObject *m) {
    SmallObject *owner = m != nullptr ? getMembOwner(m) : nullptr;
    return owner != nullptr && owner->kind == ObClass && getClassMode(owner) == CM_UNION ? owner
                                                                                         : nullptr;
}

// The cells of a list, first to last.
template <typename F> void forCells(Node *list, F f) {
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;) {
        Node *next = Right(cell);
        f(cell);
        cell = next;
    }
}

bool sameClassEntry(SmallObject *a, SmallObject *b) {
    return a != nullptr && b != nullptr && getClassReal(a) == getClassReal(b);
}

// The user's entry naming base b: a type-id of b's type is turned into a data reference to b.
Node *FindClassInCtorInitList(SmallObject *b, Node *list) {
    Node *found = nullptr;
    forCells(list, [&](Node *cell) {
        Node *entry = Down(cell);
        if (found != nullptr || !sameClassEntry(namedClass(entry), b))
            return;
        Type(entry) = N_DATA_REF;
        Semantic(entry) = getClassReal(b);
        found = cell;
    });
    return found;
}

// The user's entry naming member m; the entry of another member of m's union goes to
// otherUnionMember.
Node *FindMemberInCtorInitList(Node *list, SmallObject *m, Node *&otherUnionMember) {
    Node *found = nullptr;
    SmallObject *u = unionOf(m);
    forCells(list, [&](Node *cell) {
        SmallObject *named = namedMember(Down(cell));
        if (named == nullptr)
            return;
        if (named == m) {
            if (found == nullptr)
                found = cell;
        } else if (u != nullptr && unionOf(named) == u && otherUnionMember == nullptr) {
            otherUnionMember = cell;
        }
    });
    return found;
}

// An INIT MEMBER entry for target, calling calls, over the arguments.
Node *initEntry(SmallObject *target, SmallObject *calls, Node *arguments, int32_t state) {
    Node *n = CreateNode(N_INIT_MEMBER);
    Semantic(n) = target;
    Reserve(n) = calls;
    State(n) = state;
    CreateUnTree(n, arguments);
    return n;
}

// The user's entry, unlinked from its list: its arguments, the entry node itself released.
Node *takeArguments(Node *cell) {
    Node *entry = excludeFromList(cell);
    Node *arguments = entry != nullptr ? Operand(entry, 0) : nullptr;
    if (arguments != nullptr)
        Up(arguments) = nullptr;
    return arguments;
}

bool bracedArguments(Node *arguments) {
    return arguments != nullptr && Type(arguments) == N_AGGREGATE;
}

bool virtualBaseOf(SmallObject *b, SmallObject *cls) {
    bool found = false;
    forVirtualBases(cls, [&](SmallObject *v) {
        if (getClassReal(v) == b)
            found = true;
    });
    return found;
}

// The entry of base b: the user's, or default initialisation by b's default constructor.
void processBase(SmallObject *b, bool isVirtual) {
    SmallObject *cls = glob.cls;
    Node *entry = nullptr;
    if (Node *cell = FindClassInCtorInitList(b, glob.ctorInitList)) {
        if (!isVirtual && virtualBaseOf(b, cls))
            MakeError(errorAmbiguousBaseClass, Down(cell), text(b).c_str(), text(cls).c_str());
        Node *arguments = takeArguments(cell);
        entry = initEntry(b, FindCtorInClass(b), arguments,
                          bracedArguments(arguments) ? stateFinal : stateParenthesised);
    } else if (specialSlot(b, kindDefaultCtor) == nullptr && !manyDefaultCtors(b)) {
        MakeError(errorNoDefaultCtor, glob.dataNode, getObIdent(b));
    } else {
        CheckDefaultCtor(b, glob.dataNode, kindDefaultCtor, false, nullptr);
        if (!glob.trivial)
            entry = initEntry(b, specialSlot(b, kindDefaultCtor), nullptr, stateDefault);
    }
    if (entry != nullptr)
        glob.result = AddListNode(glob.result, entry, false);
}

bool ProcessBaseClass(SmallObject *entryObject) {
    SmallObject *b = baseClassOf(entryObject);
    if (b == nullptr)
        return true;
    const bool isVirtual = getClassVirtual(entryObject);
    if ((glob.noVirtualBases == 1 && isVirtual) || (glob.noVirtualBases == 2 && !isVirtual))
        return true;
    processBase(b, isVirtual);
    return true;
}

// Whether a member's type needs construction: a class, or an array of one, with virtual bases or
// a default constructor that does something.
bool needsConstruction(TypeElem *type) {
    SmallObject *cls =
        type != nullptr && !grpREFERENCE(Btype(type)) ? classOfType(elementType(type)) : nullptr;
    if (cls == nullptr)
        return false;
    ClassRepresentation *repr = GiveRepr(cls);
    SmallObject *ctor = specialSlot(cls, kindDefaultCtor);
    return (repr != nullptr && repr->virtualBases != nullptr) || ctor == nullptr ||
           !getFunMembTrivial(ctor);
}

Node *ReconstructMemberNode(SmallObject *m, Node *cell) {
    Node *where = Down(cell);
    if (m->kind != ObBitField && getStorage(m) == ST_STATIC) {
        MakeError(errorStaticMemberInitialized, where, getObIdent(m));
        DestroyTree(excludeFromList(cell), 1);
        return nullptr;
    }
    TypeElem *type = getType(m);
    if (type != nullptr && grpFUNC(Btype(type))) {
        MakeError(errorMemberNotInitializable, where, getObIdent(m));
        DestroyTree(excludeFromList(cell), 1);
        return nullptr;
    }
    Node *arguments = takeArguments(cell);
    SmallObject *M = classOfType(elementType(type));
    if (type != nullptr && grpREFERENCE(Btype(type)) &&
        (arguments == nullptr || Right(arguments) == nullptr))
        MakeError(errorReferenceValueInitialized, where);
    return initEntry(m, M != nullptr ? FindCtorInClass(M) : nullptr, arguments, stateFinal);
}

Node *ConstructMemberNode(SmallObject *m) {
    if (m->kind != ObBitField && getStorage(m) == ST_STATIC)
        return nullptr;
    TypeElem *type = getType(m);
    SmallObject *M = classOfType(elementType(type));
    // A member of a class instance takes its template member's initialiser.
    Node *initialiser = getObMode(m) == ObVarMemb ? instantiateMemInit(m) : nullptr;
    if (initialiser != nullptr) {
        Node *copy = CopySubtree(initialiser);
        SmallObject *ctor = CurrentFunction(false);
        SmallObject *self = ctor != nullptr ? FunctionParam(ctor, 1) : nullptr;
        postCopyDefaultProcessing(copy, self, CurrentScope(), true);
        const bool written = getVarMembInitMode(m) != InitializerTag(0) || bracedArguments(copy);
        return initEntry(m, M != nullptr ? FindCtorInClass(M) : nullptr, copy,
                         written ? stateFinal : stateParenthesised);
    }
    if (M != nullptr && (type == nullptr || !grpREFERENCE(Btype(type))))
        CheckDefaultCtor(M, glob.dataNode, kindDefaultCtor, false, nullptr);
    ErrorCode code{};
    if (DetermineConstOrRef(m, &code)) {
        if (!getFeature(31))
            MakeError(errorConstMemberNotInitialized, glob.dataNode, getObIdent(m));
        return nullptr;
    }
    SmallObject *ctor = CurrentFunction(false);
    if (ctor != nullptr && getConstexpr(ctor) && !needsConstruction(type)) {
        // An inheriting constructor is no longer constexpr; one the user wrote is wrong.
        if (getObMode(ctor) == ObFunMemb && getFunMembFromUsing(ctor)) {
            MakeWarning(warningInheritingCtorNotConstexpr, glob.dataNode, text(ctor).c_str());
            setFunMembConstexpr(ctor, false);
        } else {
            MakeError(errorConstexprMemberNotInitialized, glob.dataNode, getObIdent(m),
                      text(ctor).c_str());
        }
        return nullptr;
    }
    if (m->kind != ObBitField && needsConstruction(type) && !glob.trivial)
        return initEntry(m, M != nullptr ? specialSlot(M, kindDefaultCtor) : nullptr, nullptr,
                         stateDefault);
    return nullptr;
}

bool ProcessMember(SmallObject *m) {
    switch (getObMode(m)) {
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObTypedef:
    case ObEnum:
    case ObEnumConst:
    case ObAcc:
        return true;
    default:
        break;
    }
    if (m->kind != ObVarMemb && m->kind != ObBitField && m->kind != ObCnst)
        return true;
    // The members of an anonymous union or structure are members of the class.
    TypeElem *type = getType(m);
    SmallObject *anonymous = type != nullptr && grpCLASS(Btype(type)) ? OBJ(Btype(type)) : nullptr;
    if (anonymous != nullptr && getObXIdent(m) == NameHidden && getObXIdent(anonymous) == nullptr) {
        if (!getFeature(58) || getClassMode(anonymous) == CM_UNION)
            forMembers(anonymous, ProcessMember);
        return true;
    }
    Node *other = nullptr;
    Node *cell = FindMemberInCtorInitList(glob.ctorInitList, m, other);
    SmallObject *u = unionOf(m);
    if (cell != nullptr && other != nullptr) {
        MakeError(errorUnionMembersInitialized, Down(other), text(glob.cls).c_str());
        DestroyTree(excludeFromList(other), 1);
        other = nullptr;
    }
    Node *entry = nullptr;
    if (cell != nullptr) {
        entry = ReconstructMemberNode(m, cell);
    } else if (u == nullptr || (getObMode(m) == ObVarMemb && getVarMembInitValue(m) != nullptr &&
                                other == nullptr)) {
        entry = ConstructMemberNode(m);
    }
    if (entry != nullptr)
        glob.result = AddListNode(glob.result, entry, false);
    return true;
}

// ---- Typing the finished list ----

// The single argument of an entry: the expression of a one-element list, or the initialiser
// itself; its cell receives a conversion.
Node *singleArgumentCell(Node *entry) {
    Node *arguments = Operand(entry, 0);
    if (arguments == nullptr)
        return nullptr;
    if (Type(arguments) == N_LIST)
        return Right(arguments) != nullptr && Right(Right(arguments)) == nullptr ? Right(arguments)
                                                                                 : nullptr;
    return Type(arguments) == N_AGGREGATE ? nullptr : Right(entry);
}

// The checks of a constructor, destructor or assignment an entry calls.
void checkCalled(SmallObject *called, SmallObject *cls, Node *where) {
    if (called == nullptr)
        return;
    called = PassAccmods(called);
    CheckAccessRights(called, where, cls, nullptr);
    checkDeleted(called, where);
    if (unevaluatedContext == 0 && getForward(called))
        makeFunMembInstantiationCtx(called, false);
    CheckDefaultCtor(where, called, false);
}

void typeArguments(Node *arguments) {
    if (arguments == nullptr)
        return;
    if (Type(arguments) == N_LIST) {
        forCells(arguments, [](Node *cell) {
            if (Down(cell) != nullptr)
                Tree_Type(Down(cell), false);
        });
        return;
    }
    Tree_Type(arguments, false);
}

// A class entry: the constructor chosen for the arguments (a constructor), the destructor
// checked (a destructor), or the assignment chosen (an assignment operator).
void classEntry(Node *entry, SmallObject *cls, SmallObject *f) {
    Node *arguments = Operand(entry, 0);
    auto *reserve = static_cast<SmallObject *>(Reserve(entry));
    TypeElem *classType = getClassType(cls);
    if (getObMode(f) == ObFunMemb && getCtorDtor(f) == 2) {
        checkCalled(reserve != nullptr ? reserve : specialSlot(cls, kindDtor), cls, entry);
        return;
    }
    if (arguments == nullptr || (Type(arguments) == N_LIST && Right(arguments) == nullptr)) {
        // Default initialisation (no list, or an empty one): the default constructor chosen
        // when the list was built. A single expression, as a closure's entries hold, is an
        // argument. A written "m()" or "B()" names the chain of constructors until the
        // default one replaces it here, else the chain's head would be called.
        if (getCtorDtor(f) == 1) {
            if (SmallObject *defaultCtor = specialSlot(cls, kindDefaultCtor);
                defaultCtor != nullptr)
                reserve = defaultCtor;
            Reserve(entry) = reserve;
            checkCalled(reserve != nullptr ? reserve : specialSlot(cls, kindDefaultCtor), cls,
                        entry);
        }
        return;
    }
    typeArguments(arguments);
    SmallObject *chain = getCtorDtor(f) == 1 ? FindCtorInClass(cls) : FindAssOp(cls);
    Node *callArguments = Type(arguments) == N_LIST ? arguments : nullptr;
    if (callArguments == nullptr) {
        // The arguments leave the entry before the list's cell takes them, so that they keep
        // that cell as their parent (a braced element reduced to its value takes its place).
        Up(arguments) = nullptr;
        Down(Right(entry)) = nullptr;
        callArguments = AddListNode(CreateInitList(N_LIST), arguments, false);
        BindNodes(Right(entry), callArguments, 0);
    }
    // The entry's operand holder, over the list of arguments, is the call's argument holder.
    const bool construct = getCtorDtor(f) == 1;
    TypeElem *objectType = construct ? static_cast<TypeElem *>(addPtr(classType)) : classType;
    SmallObject *chosen = BestMatching(chain, Right(entry), objectType, false, false, false);
    if (chosen != nullptr) {
        Reserve(entry) = chosen;
        checkCalled(chosen, cls, entry);
    }
}

// An array copied or assigned element by element: the argument is taken as one element, of the
// array's element class with its cv and reference kind, to choose the constructor or assignment
// each element runs; then it gets its own type back.
void elementwiseEntry(Node *entry, SmallObject *E, SmallObject *f) {
    Node *arguments = Operand(entry, 0);
    typeArguments(arguments);
    Node *cell = singleArgumentCell(entry);
    Node *value = cell != nullptr ? Down(cell) : nullptr;
    TypeElem *own = value != nullptr ? NType(value) : nullptr;
    if (own == nullptr)
        return;
    TypeElem *array = skipRefs(own);
    TypeElem *element = getClassType(E);
    if (TypeElem *inner = isArray(Btype(array)) ? elementType(array) : nullptr) {
        if (isConst(inner))
            element = addConst(element);
        if (isVolat(inner))
            element = addVolat(element);
    }
    NType(value) = grpRREF(Btype(own)) ? static_cast<TypeElem *>(addRRef(element))
                                       : static_cast<TypeElem *>(addRef(element));
    classEntry(entry, E, f);
    NType(value) = own;
}

// Whether an array member with arguments is copied element by element: in a generated copy
// constructor, a copy assignment, a move constructor or a closure's member function.
bool copiedElementwise(SmallObject *f) {
    if (getObMode(f) != ObFunMemb)
        return false;
    SmallObject *cls = getMembOwner(f);
    return (getFunMembGenerated(f) && isCopyConstructor(f, cls)) || isAssignOperator(f, cls) ||
           isMoveConstructor(f, cls) || (cls != nullptr && getLambda(cls));
}

void memberEntry(Node *entry, SmallObject *m, SmallObject *f) {
    TypeElem *type = getType(m);
    if (type == nullptr)
        return;
    Node *arguments = Operand(entry, 0);
    TypeElem *element = elementType(type);
    SmallObject *E = classOfType(element);
    const bool array = isArray(Btype(type));
    if (E != nullptr && !grpREFERENCE(Btype(type)) && (!array || arguments == nullptr)) {
        classEntry(entry, E, f);
        return;
    }
    if (E != nullptr && array && copiedElementwise(f)) {
        elementwiseEntry(entry, E, f);
        return;
    }
    if (arguments == nullptr)
        return;
    typeArguments(arguments);
    if (array) {
        // A braced list builds the array in a constructor, each element without a value by
        // its default constructor.
        if (getCtorDtor(f) == 1 && Type(arguments) == N_AGGREGATE)
            generalAggregateInitialization(type, m, arguments, false, true, entry, false, nullptr);
        return;
    }
    // A braced list of one element gives a scalar member that element, an empty one a zero.
    if (bracedArguments(arguments) && !grpREFERENCE(Btype(type)) && Right(entry) != nullptr &&
        Down(Right(entry)) == arguments) {
        Node *element = scalarBracedProcessing(type, arguments);
        if (element == nullptr)
            return;
        if (Down(Right(entry)) != element) {
            Up(element) = nullptr;
            BindNodes(Right(entry), element, 0);
        }
    }
    Node *cell = singleArgumentCell(entry);
    Node *value = cell != nullptr ? Down(cell) : nullptr;
    if (value == nullptr)
        return;
    TypeElem *source = NType(value) != nullptr ? NType(value) : Tree_Type(value, false);
    if (source == nullptr)
        return;
    // A reference member bound to a temporary outlives it once the constructor returns.
    if (getCtorDtor(f) == 1 && grpREFERENCE(Btype(type))) {
        TypeElem *temporary = nullptr;
        need_temp_for_ref_init(type, source, value, &temporary, 0, false);
        if (temporary != nullptr)
            MakeWarning(warningTemporaryForReference, value, 1);
    }
    ErrorCode code{};
    const Conv conv = CompareTypes(type, source, nullptr, value, &code, true, false, false);
    if (conv.status == CS_NONE) {
        MakeError(errorInitializationMismatch, value, getObIdent(m),
                  VerbalizeType(source, false, false, false).c_str());
        return;
    }
    if (conv.status == CS_IDENTITY && EQTypes(type, source))
        return;
    InsertInitialiserConversion(cell, value, type, source, conv);
}

} // namespace

void ProcessCtorInitializers(Node *list, SmallObject *f) {
    if (list == nullptr || f == nullptr)
        return;
    forCells(list, [&](Node *cell) {
        Node *entry = Down(cell);
        if (entry == nullptr)
            return;
        if (Type(entry) == N_VIRTL_SUPP) {
            ProcessCtorInitializers(Operand(entry, 0), f);
            return;
        }
        if (Type(entry) != N_INIT_MEMBER)
            return;
        SmallObject *target = object(entry);
        if (target == nullptr)
            return;
        if (target->kind == ObClass)
            classEntry(entry, getClassReal(target), f);
        else
            memberEntry(entry, target, f);
        if (State(entry) == stateParenthesised)
            State(entry) = stateFinal;
    });
}

Node *MakeCtorInitList(Node *userList) {
    // The class of the constructor being defined; out of its class, its scope may not be open.
    SmallObject *ctor = CurrentFunction(false);
    SmallObject *cls = ctor != nullptr && ctor->kind == ObFunMemb && getCtorDtor(ctor) == 1
                           ? getMembOwner(ctor)
                           : CurrentClass();
    if (cls != nullptr && cls->kind != ObClass)
        cls = nullptr;
    if (cls == nullptr)
        return userList;
    GlobSaver saver;
    glob.cls = cls;
    // Delegation: the first entry names the class itself.
    Node *first = userList != nullptr ? Right(userList) : nullptr;
    if (first != nullptr && namedClass(Down(first)) == getClassReal(cls)) {
        if (Node *second = Right(first)) {
            MakeError(errorDelegatingManyInitializers, Down(second),
                      ctor != nullptr ? text(ctor).c_str() : "");
            while (Right(first) != nullptr)
                DestroyTree(excludeFromList(Right(first)), 1);
        }
        Node *arguments = takeArguments(first);
        Node *list = CreateInitList(N_LIST);
        list = AddListNode(list,
                           initEntry(getClassReal(cls), FindCtorInClass(cls), arguments,
                                     bracedArguments(arguments) ? stateFinal : stateParenthesised),
                           false);
        Reserve(list) = list;
        return list;
    }
    glob.ctorInitList = userList;
    glob.result = CreateInitList(N_LIST);
    bool anyVirtual = false;
    forVirtualBases(cls, [&](SmallObject *v) {
        anyVirtual = true;
        if (SmallObject *b = getClassReal(v))
            processBase(b, true);
    });
    if (anyVirtual) {
        Node *support = CreateUnTree(CreateNode(N_VIRTL_SUPP), glob.result);
        glob.result = AddListNode(CreateInitList(N_LIST), support, false);
    }
    glob.noVirtualBases = 1;
    forBases(cls, ProcessBaseClass);
    glob.noVirtualBases = 0;
    forMembers(cls, ProcessMember);
    // What the user wrote and no base or member took.
    forCells(userList, [&](Node *cell) {
        Node *entry = Down(cell);
        SmallObject *member = namedMember(entry);
        // What a name bound in an instance stands for (a type parameter's int) has no class.
        SmallObject *owner = member != nullptr ? getMembOwner(member) : nullptr;
        if (owner != nullptr && getObMode(owner) == ObClass &&
            getClassReal(owner) == getClassReal(cls))
            MakeError(errorMemberInitializedTwice, entry, text(member).c_str(), text(cls).c_str());
        else if (entry != nullptr)
            MakeError(errorNotBaseOrMember, entry,
                      member != nullptr              ? text(member).c_str()
                      : namedClass(entry) != nullptr ? text(namedClass(entry)).c_str()
                                                     : "",
                      text(cls).c_str());
    });
    if (userList != nullptr)
        DestroyTree(userList, 1);
    Node *list = glob.result;
    Reserve(list) = list;
    return list;
}

} // namespace QOR::FEC
