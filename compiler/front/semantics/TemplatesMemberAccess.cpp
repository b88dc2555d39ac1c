// Member accesses and qualified names in an instance's copy of a template's tree. Inside the
// template the object of a member access, its qualifier or its destructor name could depend on
// the parameters; in the instance the object is typed, the qualifier resolved to its class, a
// destructor name turned into the destructor or the pseudo-destructor, and a qualified name into
// a data reference, an implicit this-> access, an enumerator or a named constant's value.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesTreeWalk.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC::treewalk {

using namespace IRI;

namespace {

// The holders of an access node's three operands: object, qualifier and member.
struct Operands {
    Node *object = nullptr;
    Node *qualifier = nullptr;
    Node *member = nullptr;
};

Operands holdersOf(Node *node) {
    Operands o;
    o.object = Right(node);
    o.qualifier = o.object != nullptr ? Right(o.object) : nullptr;
    o.member = o.qualifier != nullptr ? Right(o.qualifier) : nullptr;
    return o;
}

bool isArrow(Node *node) { return Type(node) == N_INDR_PTR || Type(node) == N_QUAL_NAME; }

bool isMemberFunction(SmallObject *o) {
    return o != nullptr && (o->kind == ObFunMemb || o->kind == ObFunConv);
}

// The this parameter of a non-static member function instance, or null.
SmallObject *thisOf(SmallObject *inst) {
    if (!isMemberFunction(inst) || getStorage(inst) == ST_STATIC || getBlock(inst) == nullptr ||
        GiveBlockSize(getBlock(inst)) == 0)
        return nullptr;
    return GiveObjectByNum(0, getBlock(inst));
}

SmallObject *classOf(TypeElem *type) {
    return type != nullptr && NUM(Btype(type), true) == TT_CLASS ? OBJ(Btype(type)) : nullptr;
}

// The class an arrow reaches: through a pointer, or through the chain of overloaded operator->
// of a class object, which the overloading layer follows to its end for the access node (a
// qualified name's object is its this pointer, never a class); null when neither gives a
// pointer.
TypeElem *arrowTarget(TypeElem *type, Node *access) {
    type = skipRefs(type);
    if (NUM(Btype(type), true) == TT_CLASS) {
        if (Type(access) != N_INDR_PTR)
            return nullptr;
        SmallObject *last = nullptr;
        try {
            last = OverloadedSelectOperator(NameIndirectPtr, type, access);
        } catch (const Btype &) {
            return nullptr;
        }
        type = last != nullptr ? skipRefs(getRetType(Btype(getType(last)))) : nullptr;
    }
    if (type == nullptr || NUM(Btype(type), true) != TT_POINTER)
        return nullptr;
    return skipRefs(NextCode(Btype(type), true, true));
}

// The object operand typed into type; false when its typing failed (and was reported). The type
// is null while the object is still dependent.
bool typeObject(Node *object, TypeElem *&type) {
    try {
        type = Tree_Type(object, false);
    } catch (const Btype &) {
        return false;
    }
    if (TypeDependent(object))
        type = nullptr;
    return true;
}

// The type the qualifier names, null when it names none; a class qualifier becomes a reference
// to its class.
TypeElem *qualifierType(Node *qualifier, const Walk &w) {
    if (qualifier == nullptr)
        return nullptr;
    TypeElem *type = nullptr;
    switch (Type(qualifier)) {
    case N_MEMBER:
    case N_QUAL: {
        TypeElem *found = nullptr;
        SmallObject *o =
            ProcessTemplateQualification(true, qualifier, w.inst, nullptr, &found, w.mode, false,
                                         nullptr, false, nullptr, false);
        type = o != nullptr ? getType(o) : found;
        break;
    }
    case N_INCOMPLETE:
        type = instantiateType(static_cast<TypeElem *>(Semantic(qualifier)), w);
        break;
    case N_DATA_REF: {
        SmallObject *o = objectOf(qualifier);
        type = o == nullptr ? nullptr : o->kind == ObClass ? getClassType(o) : getType(o);
        type = instantiateType(type, w);
        break;
    }
    default:
        return nullptr;
    }
    SmallObject *cls = classOf(type);
    if (cls == nullptr)
        return type;
    Type(qualifier) = N_DATA_REF;
    Semantic(qualifier) = cls;
    State(qualifier) = kPtrToTable;
    return type;
}

// A pseudo-destructor read in a template keeps in its reserve word either itself (the name was
// checked then) or a type-id node of the type it names, which the instance checks: that node,
// or null.
Node *namedTypeOf(Node *member) {
    auto *named = static_cast<Node *>(Reserve(member));
    return named != nullptr && named != member && Type(named) == N_TYPEID ? named : nullptr;
}

// The class name of a destructor name read as a member name: `~B`, or `B` marked as a
// destructor's by its reserve word (read after a dependent qualifier, `T::B::~B`; a copy's mark
// still points to the template's node); null for other names.
const char *destructorClassName(Node *member) {
    auto *id = static_cast<XSYM *>(Semantic(member));
    if (id == nullptr || Semantic(member) == getPseudoDtor())
        return nullptr;
    if (id->text[0] == '~')
        return id->text + 1;
    return Reserve(member) != nullptr ? id->text : nullptr;
}

// The destructor form: a member named by a destructor name.
bool destructorForm(Node *member) {
    if (member == nullptr)
        return false;
    if (Type(member) == N_MEMBER)
        return destructorClassName(member) != nullptr ||
               (Reserve(member) != nullptr && Semantic(member) == getPseudoDtor());
    return Reserve(member) != nullptr && Type(member) != N_INCOMPLFUN &&
           Type(member) != N_MEMBER_CONV;
}

// The type the destructor name stands for, or null.
TypeElem *destructorType(Node *member, TypeElem *qualType, TypeElem *objType, const Walk &w) {
    SmallObject *naming = classOf(qualType != nullptr ? qualType : objType);
    if (naming != nullptr) {
        const char *plain = getPureIdent(naming);
        TypeElem *named = nullptr;
        if (Type(member) == N_MEMBER && Semantic(member) != getPseudoDtor()) {
            const char *text = destructorClassName(member);
            if (plain != nullptr && text != nullptr && std::strcmp(text, plain) == 0)
                return qualType != nullptr ? qualType : objType;
        } else if (Type(member) == N_TYPEID || Type(member) == N_INCOMPLETE) {
            named = instantiateType(static_cast<TypeElem *>(Semantic(member)), w);
            SmallObject *cls = classOf(named);
            if (cls != nullptr && plain != nullptr && getPureIdent(cls) != nullptr &&
                std::strcmp(getPureIdent(cls), plain) == 0)
                return qualType != nullptr ? qualType : objType;
        }
    }
    switch (Type(member)) {
    case N_TYPEID:
    case N_INCOMPLETE:
        return instantiateType(static_cast<TypeElem *>(Semantic(member)), w);
    case N_MEMBER:
        if (Node *named = Semantic(member) == getPseudoDtor() ? namedTypeOf(member) : nullptr)
            return instantiateType(static_cast<TypeElem *>(Semantic(named)), w);
        return nullptr;
    default:
        return nullptr;
    }
}

// The member becomes a reference to the class's destructor.
void bindDestructor(Node *member, SmallObject *cls) {
    Type(member) = N_DATA_REF;
    Semantic(member) = FindDtorInClass(cls);
    Reserve(member) = nullptr;
    State(member) = kPtrToTable;
}

// A destructor named through a dependent qualifier where there is no object (`T::B::~B()` in a
// function that is no member): the qualified name of the destructor, which the typing reports as
// used without an object.
bool destructorWithoutObject(Node *qualifier, Node *member, const Walk &w) {
    TypeElem *qualType = qualifier != nullptr ? qualifierType(qualifier, w) : nullptr;
    TypeElem *d = destructorType(member, qualType, nullptr, w);
    SmallObject *cls = classOf(d);
    if (cls == nullptr || (qualType != nullptr && !EQTypes(d, qualType))) {
        MakeError(errorIllegalDestructor, member, "~");
        return false;
    }
    bindDestructor(member, cls);
    return true;
}

} // namespace

bool memberAccess(Node *node, const Walk &w) {
    Operands h = holdersOf(node);
    if (h.object == nullptr || h.member == nullptr)
        return true;
    Node *object = Down(h.object);
    Node *qualifier = Down(h.qualifier);
    Node *member = Down(h.member);
    const bool dtor = destructorForm(member);
    if (object == nullptr && dtor && Type(node) == N_QUAL_NAME && w.mode == instFull)
        return destructorWithoutObject(qualifier, member, w);
    if (object == nullptr || !walkTree(object, w))
        return false;
    object = Down(h.object);
    TypeElem *typed = nullptr;
    if (!typeObject(object, typed))
        return false;
    if (typed == nullptr)
        return true;
    // The class side of the object, after references and, for an arrow, after the pointer.
    TypeElem *objType = isArrow(node) ? arrowTarget(typed, node) : skipRefs(typed);
    const bool objIsClass = classOf(objType) != nullptr;
    if (!objIsClass && !dtor) {
        if (templateErrorChecking)
            MakeError(isArrow(node) ? errorClassPointerRequired : errorClassRequired, object);
        return false;
    }
    // A pseudo-destructor checked when the template was read is done.
    if (!objIsClass && member != nullptr && Type(member) == N_MEMBER &&
        Semantic(member) == getPseudoDtor() && namedTypeOf(member) == nullptr)
        return true;
    TypeElem *qualType =
        qualifier != nullptr && w.mode == instFull ? qualifierType(qualifier, w) : nullptr;
    if (dtor && w.mode == instFull) {
        if (!objIsClass && qualType != nullptr && objType != nullptr &&
            !EQTypes(qualType, objType)) {
            MakeError(errorPseudoDestructorForm, node);
            return false;
        }
        if (Type(member) == N_DATA_REF) {
            if (!walkTree(member, w))
                return false;
        } else {
            TypeElem *d = destructorType(member, qualType, objType, w);
            if (d == nullptr || (qualType != nullptr && !EQTypes(d, qualType))) {
                MakeError(errorIllegalDestructor, node, "~");
                return false;
            }
            if (!objIsClass) {
                if (objType == nullptr || !EQTypes(d, objType)) {
                    MakeError(errorPseudoDestructorForm, node);
                    return false;
                }
                Type(member) = N_MEMBER;
                Semantic(member) = getPseudoDtor();
                Reserve(member) = member;
                // A scalar's pseudo-destructor keeps no qualifier (`p->T::~T()` with int).
                if (qualifier != nullptr) {
                    DestroyTree(qualifier, true);
                    Down(h.qualifier) = nullptr;
                }
            } else {
                bindDestructor(member, classOf(d));
            }
        }
    }
    if (member != nullptr && Type(member) == N_INCOMPLETE)
        Semantic(member) = instantiateType(
            static_cast<TypeElem *>(Semantic(member)),
            Walk{w.inst, w.record, w.owner, InstTypeMode(instPartial, false, false)});
    return true;
}

bool qualifiedMember(Node *node, const Walk &w) {
    Operands h = holdersOf(node);
    if (h.member == nullptr || Down(h.member) == nullptr)
        return true;
    Node *member = Down(h.member);
    if (Type(member) == N_INCOMPLFUN)
        return true;
    SmallObject *m = Type(member) == N_DATA_REF ? objectOf(member) : nullptr;
    SmallObject *qualClass = Down(h.qualifier) != nullptr && Type(Down(h.qualifier)) == N_DATA_REF
                                 ? objectOf(Down(h.qualifier))
                                 : nullptr;
    SmallObject *self = thisOf(w.inst);
    if (m != nullptr && (m->kind == ObVarMemb || m->kind == ObMou || m->kind == ObBitField) &&
        getStorage(m) != ST_STATIC && qualClass != nullptr && qualClass->kind == ObClass &&
        Down(h.object) == nullptr && self != nullptr) {
        SmallObject *cls = getMembOwner(w.inst);
        if (cls != nullptr && (getClassReal(cls) == getClassReal(qualClass) ||
                               is_base_derived(getClassReal(qualClass), cls)))
            BindNodes(h.object, CreateDataRefNode(self), 0);
    }
    if (Type(member) != N_DATA_REF && Reserve(member) != nullptr)
        return memberAccess(node, w);
    return true;
}

bool qualifiedName(Node *node, const Walk &w, bool &done) {
    done = false;
    Node *args = nullptr;
    TypeElem *type = nullptr;
    SmallObject *naming = nullptr;
    SmallObject *o = ProcessTemplateQualification(false, node, w.inst, &args, &type, w.mode, false,
                                                  &naming, false, nullptr, false);
    if (o == nullptr && (type == nullptr || w.mode == instFull))
        return false;
    if (o == nullptr) {
        Node *held = NDE(Btype(type));
        if (held != nullptr && held != node)
            replaceBy(node, clone_tree(held, false, false));
        done = true;
        return walkTree(Down(node), w);
    }
    templateCheckAccessRightsForObject(o, node, nullptr, naming);
    if (o->kind == ObAcc && getAccOrigin(o) != nullptr && !isFunction(getAccOrigin(o)))
        o = getAccOrigin(o);
    switch (o->kind) {
    case ObCnst:
        if (Node *value = getCnstValue(o)) {
            DestroyTree(Right(node), true);
            Right(node) = nullptr;
            Type(node) = Type(value);
            Semantic(node) = Semantic(value);
            State(node) = State(value);
            Reserve(node) = Reserve(value);
            if (Right(value) != nullptr) {
                Right(node) = clone_tree(Right(value), false, false);
                Left(Right(node)) = node;
            }
        }
        break;
    case ObEnumConst:
        DestroyTree(Right(node), true);
        Right(node) = nullptr;
        Type(node) = N_DATA_REF;
        Semantic(node) = o;
        Reserve(node) = nullptr;
        State(node) = kPtrToTable;
        break;
    case ObClass:
    case ObTypedef:
    case ObEnum:
        break;
    case ObVarMemb:
    case ObFunMemb:
    case ObAcc:
    case ObMou: {
        DestroyTree(Right(node), true);
        Right(node) = nullptr;
        Node *holder = Up(node) != nullptr && Type(Up(node)) == N_EMPTY ? Up(node) : nullptr;
        Node *access = holder != nullptr ? Left(holder) : nullptr;
        Node *outer = access != nullptr && Left(access) != nullptr ? Left(access) : nullptr;
        Node *ref = CreateDataRefNode(o);
        if (outer != nullptr && (Type(outer) == N_DIR_PTR || Type(outer) == N_INDR_PTR)) {
            if (Down(access) != nullptr)
                DestroyTree(Down(access), true);
            BindNodes(access, CreateDataRefNode(getMembOwner(o)), 0);
            if (args != nullptr) {
                Type(node) = N_INCOMPLFUN;
                Reserve(node) = args;
                State(node) = kPtrToTable;
                CreateUnTree(node, ref);
            } else {
                replaceBy(node, ref);
            }
            break;
        }
        Node *self = nullptr;
        if (SmallObject *t = thisOf(w.inst); t != nullptr && getStorage(o) != ST_STATIC)
            self = CreateDataRefNode(t);
        Node *named = ref;
        if (args != nullptr) {
            named = CreateNode(N_INCOMPLFUN);
            Reserve(named) = args;
            CreateUnTree(named, ref);
        }
        Type(node) = N_QUAL_NAME;
        // A default template argument is instantiated in no function: no owner then.
        Reserve(node) = w.inst != nullptr ? getMembOwner(w.inst) : nullptr;
        State(node) = kPtrToTable;
        CreateTripletTree(node, self, naming != nullptr ? CreateDataRefNode(naming) : nullptr,
                          named);
        break;
    }
    default:
        return true;
    }
    done = true;
    return walkTree(Down(node), w);
}

} // namespace QOR::FEC::treewalk
