// The state, slots and predicates the special-member machinery shares, and the destructor
// calls: the special members that represent a class in its layout record, the tests that say
// whether a member function is a copy or move constructor or a copy or move assignment, and the
// list of destructor calls of a class's virtual bases, direct bases and members, which both an
// implicit destructor and a destructor the user wrote get.

#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

// Answers questions about a class's special members from its layout record and its overload
// chains, and gathers destructor calls in one global record that the walks share. The gathering
// functions take no context argument: they read the use to report against and the checks-only flag
// from glob, and append to glob.body. AddDestructorCalls is the entry that sets those fields under
// a GlobSaver, so a nested generation hands the outer one its state back. Within a list the order
// is fixed: virtual bases, their wrapping, direct non-virtual bases, then members.
SpecialState glob;
TypeElem *DtorReturnType = nullptr;

// ---- Class walks and slots ----

bool isDataMember(SmallObject *m) {
    // A static data member lives outside the object, so it does not count. The kind is read
    // straight from m, which must not be null.
    return (m->kind == ObVarMemb && getVarMembStorage(m) != ST_STATIC) || m->kind == ObBitField;
}

TypeElem *elementType(TypeElem *type) {
    // Peels until no array is left, so int[2][3] gives int. The result is not reduced with Btype,
    // which lets DetermineConstOrRef still ask whether the element is const.
    while (type != nullptr && isArray(Btype(type)))
        type = ArrayTermType(Btype(type));
    return type;
}

SmallObject *classOfType(TypeElem *type) {
    // An array of a class gives null here; callers that want its element's class pass the type
    // through elementType first.
    return type != nullptr && grpCLASS(Btype(type)) ? getClassReal(OBJ(Btype(type))) : nullptr;
}

SmallObject *baseClassOf(SmallObject *entry) {
    return entry != nullptr && entry->kind == ObClass ? getClassReal(entry) : nullptr;
}

namespace {

LayoutRecord *record(SmallObject *cls) {
    return cls != nullptr ? static_cast<LayoutRecord *>(GiveRepr(cls)) : nullptr;
}

} // namespace

// Null has three causes that a caller cannot tell apart: no layout record, an empty slot, or a
// kind without a slot, such as kindNone or kindInheriting.
SmallObject *specialSlot(SmallObject *cls, int kind) {
    LayoutRecord *r = record(cls);
    if (r == nullptr)
        return nullptr;
    switch (kind) {
    case kindDefaultCtor:
        return r->defaultConstructor;
    case kindCopyCtor:
        return r->copyCtor;
    case kindDtor:
        return r->destructor;
    case kindCopyAssign:
        return r->copyAssign;
    case kindMoveCtor:
        return r->moveCtor;
    case kindMoveAssign:
        return r->moveAssign;
    default:
        return nullptr;
    }
}

void setSpecialSlot(SmallObject *cls, int kind, SmallObject *f) {
    LayoutRecord *r = record(cls);
    // Without a layout record the function is dropped silently, so the record must exist before a
    // member is registered.
    if (r == nullptr)
        return;
    switch (kind) {
    case kindDefaultCtor:
        r->defaultConstructor = f;
        break;
    case kindCopyCtor:
        r->copyCtor = f;
        break;
    case kindDtor:
        r->destructor = f;
        break;
    case kindCopyAssign:
        r->copyAssign = f;
        break;
    case kindMoveCtor:
        r->moveCtor = f;
        break;
    case kindMoveAssign:
        r->moveAssign = f;
        break;
    default:
        break;
    }
}

bool manyDefaultCtors(SmallObject *cls) {
    LayoutRecord *r = record(cls);
    return r != nullptr && r->manyDefaultCtors;
}

// ---- Predicates ----

namespace {

bool isMemberFunction(SmallObject *f) { return f != nullptr && getObMode(f) == ObFunMemb; }

SmallObject *ownerOf(SmallObject *f) {
    SmallObject *owner = f != nullptr ? getMembOwner(f) : nullptr;
    // A member function's owner counts only if it is a class; for any other owner the predicates
    // below compare against null.
    return owner != nullptr && getObMode(owner) == ObClass ? owner : nullptr;
}

TypeElem *functionType(SmallObject *f) { return f != nullptr ? getType(f) : nullptr; }

int declaredParameters(SmallObject *f) {
    TypeElem *type = functionType(f);
    return type != nullptr ? getNumPars(Btype(type)) : 0;
}

// Has no guards of its own: f needs a function type and i must be below declaredParameters(f),
// which the predicates test first.
TypeElem *parameter(SmallObject *f, int i) {
    return static_cast<TypeElem *>(getParamType(Btype(functionType(f)), i));
}

// The class a reference or class type names, cv-qualifiers ignored.
SmallObject *referredClass(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    TypeElem *referee = skipRefs(type);
    return referee != nullptr && grpCLASS(Btype(referee)) ? OBJ(Btype(referee)) : nullptr;
}

} // namespace

bool user_declared(SmallObject *f) {
    // The implicit flag alone does not decide: a function that carries it still counts as declared
    // by the user when it is also marked defaulted.
    return f != nullptr && (!getFunMembImplicit(f) || getFunMembDefaulted(f));
}

bool isCopyConstructor(SmallObject *f, SmallObject *cls) {
    // A getCtorDtor value of 1 marks a constructor, as in forConstructors. The count test must
    // come before parameter 0 is fetched.
    if (!isMemberFunction(f) || getCtorDtor(f) != 1 || declaredParameters(f) < 1)
        return false;
    if (cls == nullptr)
        cls = ownerOf(f);
    TypeElem *p = parameter(f, 0);
    // Only an lvalue reference to the class itself qualifies: T(T&) and T(const T&) pass, while
    // T(T&&) and T(const Base&) do not.
    if (p == nullptr || !grpLREF(Btype(p)) || !sameClass(referredClass(p), cls))
        return false;
    // Further parameters are allowed if they have defaults. Testing the second one is enough,
    // because C++ requires every parameter after a defaulted one to have a default too: T(const
    // T&, int = 0) passes, T(const T&, int) fails.
    return declaredParameters(f) == 1 || getParamDef(Btype(functionType(f)), 1) != nullptr;
}

bool isMoveConstructor(SmallObject *f, SmallObject *cls) {
    if (!isMemberFunction(f) || getCtorDtor(f) != 1 || declaredParameters(f) < 1)
        return false;
    if (cls == nullptr)
        cls = ownerOf(f);
    TypeElem *p = parameter(f, 0);
    if (p == nullptr || !grpRREF(Btype(p)) || !sameClass(referredClass(p), cls))
        return false;
    return declaredParameters(f) == 1 || getParamDef(Btype(functionType(f)), 1) != nullptr;
}

bool isAssignOperator(SmallObject *f, SmallObject *cls) {
    if (!isMemberFunction(f) || getObXIdent(f) != NameAssign || declaredParameters(f) != 1 ||
        getFunMembMode(f) == ST_STATIC)
        return false;
    if (cls == nullptr)
        cls = ownerOf(f);
    TypeElem *p = parameter(f, 0);
    // An rvalue reference belongs to isMoveAssignOperator, so no function satisfies both
    // predicates.
    if (p == nullptr || grpRREF(Btype(p)))
        return false;
    if (grpLREF(Btype(p)))
        return sameClass(referredClass(p), cls);
    // A by-value parameter, as in operator=(T), also makes a copy assignment, unlike the
    // constructor case, where a reference is required.
    return grpCLASS(Btype(p)) && sameClass(OBJ(Btype(p)), cls);
}

bool isMoveAssignOperator(SmallObject *f, SmallObject *cls) {
    if (!isMemberFunction(f) || declaredParameters(f) != 1 || getFunMembMode(f) == ST_STATIC)
        return false;
    if (cls == nullptr)
        cls = ownerOf(f);
    TypeElem *p = parameter(f, 0);
    return p != nullptr && grpRREF(Btype(p)) && sameClass(referredClass(p), cls);
}

SmallObject *FindCopyConstructor(SmallObject *cls) {
    SmallObject *found = nullptr;
    // The walk cannot be stopped early, so the null test keeps the first match. With both T(T&)
    // and T(const T&) declared, the one earlier in the overload chain is returned. Constructor
    // templates never reach the predicate.
    forConstructors(cls, [&](SmallObject *c) {
        if (found == nullptr && isCopyConstructor(c, cls))
            found = c;
    });
    return found;
}

SmallObject *FindMoveConstructor(SmallObject *cls) {
    SmallObject *found = nullptr;
    forConstructors(cls, [&](SmallObject *c) {
        if (found == nullptr && isMoveConstructor(c, cls))
            found = c;
    });
    return found;
}

SmallObject *FindAssignOperator(SmallObject *cls) {
    SmallObject *found = nullptr;
    forAssignments(cls, [&](SmallObject *c) {
        if (found == nullptr && isAssignOperator(c, cls))
            found = c;
    });
    return found;
}

// The error code is written only when the answer is true; on false, *code keeps what the caller
// put there.
bool DetermineConstOrRef(SmallObject *m, ErrorCode *code) {
    const ObModeE kind = getObMode(m);
    if (kind != ObVarMemb && kind != ObCnst && kind != ObBitField)
        return false;
    if ((kind == ObVarMemb || kind == ObCnst) && getStorage(m) == ST_STATIC)
        return false;
    TypeElem *type = getType(m);
    if (type == nullptr)
        return false;
    if (grpREFERENCE(Btype(type))) {
        *code = errorReferenceMemberNoCtor;
        return true;
    }
    // Constness is judged on the element, so a member const int a[3] is caught just like const int
    // a.
    TypeElem *element = elementType(type);
    if (element == nullptr || !isConst(element))
        return false;
    SmallObject *cls = classOfType(element);
    // A const member of a non-POD class passes, since a constructor of that class can initialise
    // it; a const POD class is treated like a const scalar.
    if (cls == nullptr || getClassPOD(cls)) {
        *code = errorConstMemberNoCtor;
        return true;
    }
    return false;
}

// ---- Entries of generated bodies ----

Node *specialEntry(SmallObject *target, SmallObject *calls, Node *argument) {
    Node *n = CreateNode(N_INIT_MEMBER);
    // Semantic holds what is initialised or destroyed and Reserve the function to call, so for a
    // member the two belong to different classes.
    Semantic(n) = target;
    Reserve(n) = calls;
    if (argument != nullptr)
        CreateUnTree(n, argument);
    return n;
}

void appendEntry(Node *n) {
    // The list is created by the first entry, so a null glob.body means that nothing has been
    // gathered.
    if (glob.body == nullptr)
        glob.body = CreateInitList(N_LIST);
    glob.body = AddListNode(glob.body, n, false);
}

// The virtual bases' entries gathered so far, wrapped as the first element of a new list.
void wrapVirtualBases() {
    // With no entries there is no wrapper either, which keeps the list null for a class that needs
    // no calls.
    if (glob.body == nullptr)
        return;
    Node *support = CreateUnTree(CreateNode(N_VIRTL_SUPP), glob.body);
    glob.body = AddListNode(CreateInitList(N_LIST), support, false);
}

namespace {

SmallObject *ownerClass(SmallObject *f) {
    SmallObject *owner = f != nullptr ? getMembOwner(f) : nullptr;
    return owner != nullptr && getObMode(owner) == ObClass ? owner : nullptr;
}

bool AddDtorForBaseClass(SmallObject *entryObject) {
    SmallObject *b = baseClassOf(entryObject);
    // Returning true only skips this entry; false would end the forBases walk and lose the
    // remaining bases.
    if (b == nullptr)
        return true;
    CheckDefaultCtor(b, glob.dataNode, kindDtor, false, nullptr);
    // Whether a base is virtual is asked of the base entry, not of the class b, because the same
    // class can be a virtual base in one place and an ordinary one in another. The check above
    // runs in either case; only the call entry is left out.
    if (!glob.trivial && !(glob.noVirtualBases != 0 && getClassVirtual(entryObject)))
        appendEntry(specialEntry(b, specialSlot(b, kindDtor), nullptr));
    return true;
}

bool AddDtorForMember(SmallObject *m) {
    if (m->kind != ObVarMemb || getVarMembStorage(m) == ST_STATIC)
        return true;
    TypeElem *type = getType(m);
    // A reference member does not own its referent, so destroying the object must not destroy
    // that.
    if (type == nullptr || grpREFERENCE(Btype(type)))
        return true;
    SmallObject *T = classOfType(elementType(type));
    if (T == nullptr)
        return true;
    CheckDefaultCtor(T, glob.dataNode, kindDtor, false, nullptr);
    // An array member gets a single entry: for T a[2][3] the target is a and the function is T's
    // destructor.
    if (!glob.trivial)
        appendEntry(specialEntry(m, specialSlot(T, kindDtor), nullptr));
    return true;
}

} // namespace

// The caller must have set glob.dataNode and glob.trivial. For struct D : virtual V, B { M m; }
// the list is the wrapped V, then B, then m; C++ runs the destructors in the opposite order. With
// glob.trivial set the checks still run, but the result is null.
Node *AddDestructorCalls0(SmallObject *cls) {
    glob.body = nullptr;
    bool anyVirtual = false;
    forVirtualBases(cls, [&](SmallObject *base) {
        anyVirtual = true;
        CheckDefaultCtor(getClassReal(base), glob.dataNode, kindDtor, false, nullptr);
        if (!glob.trivial)
            appendEntry(specialEntry(getClassReal(base), specialSlot(getClassReal(base), kindDtor),
                                     nullptr));
    });
    // Must happen before the direct bases are walked, or their entries would end up inside the
    // virtual-base wrapper as well.
    if (anyVirtual && !glob.trivial)
        wrapVirtualBases();
    // A virtual base that is also a direct base was listed by the walk above; this setting keeps
    // it from being destroyed twice.
    glob.noVirtualBases = 1;
    forBases(cls, AddDtorForBaseClass);
    glob.noVirtualBases = 0;
    forMembers(cls, AddDtorForMember);
    Node *list = glob.body;
    // The finished list is detached, so that entries appended later do not land in it.
    glob.body = nullptr;
    return list;
}

Node *AddDestructorCalls(SmallObject *cls, Node *use) {
    // The saver has to be made before the fields are changed. It restores glob on return and on an
    // exception alike, while the returned list is unaffected because it no longer hangs on
    // glob.body.
    GlobSaver saver;
    glob.dataNode = use;
    glob.trivial = false;
    glob.cls = cls;
    return AddDestructorCalls0(cls);
}

Node *ExtendExistingDtor(SmallObject *dtor, Node *body) {
    SmallObject *cls = ownerClass(dtor);
    // Null tells the caller that there is nothing to add, here because the class is a template or
    // lies inside one.
    if (cls == nullptr || IRI::isInTemplate(cls) || isTemplate(cls))
        return nullptr;
    // Only the destructors of the bases and members decide whether there is anything to call.
    bool any = false;
    // Virtual bases need no walk of their own: one reached only through a direct base makes that
    // base's destructor non-trivial whenever its own is.
    forBases(cls, [&](SmallObject *e) {
        SmallObject *b = baseClassOf(e);
        if (b != nullptr && !isTrivial(specialSlot(b, kindDtor)))
            any = true;
        return true;
    });
    forMembers(cls, [&](SmallObject *m) {
        if (m->kind == ObVarMemb && getVarMembStorage(m) != ST_STATIC && getType(m) != nullptr &&
            !grpREFERENCE(Btype(getType(m)))) {
            SmallObject *T = classOfType(elementType(getType(m)));
            if (T != nullptr && !isTrivial(specialSlot(T, kindDtor)))
                any = true;
        }
        return true;
    });
    if (!any)
        return nullptr;
    return AddDestructorCalls(cls, body);
}

SmallObject *checkDtor(SmallObject *cls, Node *use) {
    SmallObject *dtor = cls != nullptr ? specialSlot(cls, kindDtor) : nullptr;
    // Null means only that there is no class or no registered destructor; the outcome of the
    // checks below is not reflected in the result.
    if (dtor == nullptr)
        return nullptr;
    // An unevaluated operand, such as that of sizeof, does not need the destructor's definition,
    // so it triggers no instantiation.
    if (unevaluatedContext == 0 && getForward(dtor))
        makeFunMembInstantiationCtx(dtor, false);
    CheckDefaultCtor(use, dtor, false);
    checkDeleted(dtor, use);
    CheckAccessRights(dtor, use, cls, nullptr);
    setFunMembUsed(dtor, true);
    return dtor;
}

} // namespace QOR::FEC
