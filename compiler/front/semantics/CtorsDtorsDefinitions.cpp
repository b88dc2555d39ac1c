// The definitions of implicit and explicitly defaulted special members, built when something
// first uses them: a constructor lists one initialisation entry per virtual base, direct base
// and member, a destructor one destructor call per virtual base, direct base and member, an
// assignment one assignment per direct base and member followed by `return *this;`. A trivial
// member gets no entries; only the members it calls in turn are defined, depth first.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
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

namespace {

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

SmallObject *ownerClass(SmallObject *f) {
    SmallObject *owner = f != nullptr ? getMembOwner(f) : nullptr;
    return owner != nullptr && getObMode(owner) == ObClass ? owner : nullptr;
}

bool generatedOrDefaulted(SmallObject *f) {
    return f != nullptr && getObMode(f) == ObFunMemb &&
           (getFunMembGenerated(f) || getFunMembDefaulted(f));
}

// The kind of the slot that names f in its class's layout record, or 0.
int slotKind(SmallObject *cls, SmallObject *f) {
    for (int kind :
         {kindDefaultCtor, kindCopyCtor, kindDtor, kindCopyAssign, kindMoveCtor, kindMoveAssign})
        if (specialSlot(cls, kind) == f)
            return kind;
    return kindNone;
}

// The source parameter of a copy or an assignment: the one after `this`.
SmallObject *sourceParameter() {
    return glob.ctor != nullptr ? FunctionParam(glob.ctor, 2) : nullptr;
}

// The source converted to base b, as b& for a copy and b&& for a move, with the source's cv.
Node *sourceAsBase(SmallObject *b, bool move) {
    SmallObject *source = sourceParameter();
    if (source == nullptr)
        return nullptr;
    TypeElem *sourceType = getType(source);
    TypeElem *referee = getClassType(b);
    TypeElem *from = sourceType != nullptr ? skipRefs(sourceType) : nullptr;
    if (from != nullptr && isConst(from))
        referee = addConst(referee);
    if (from != nullptr && isVolat(from))
        referee = addVolat(referee);
    TypeElem *target = move ? addRRef(referee) : addRef(referee);
    return CreateTypeConversion(target, CreateDataRefNode(source), false, false);
}

Node *sourceMember(SmallObject *m, bool move) {
    SmallObject *source = sourceParameter();
    if (source == nullptr)
        return nullptr;
    // A member selection as the parser builds one: object, (no) qualifier, member.
    Node *select = CreateTripletTree(CreateNode(N_DIR_PTR), CreateDataRefNode(source), nullptr,
                                     CreateDataRefNode(m));
    TypeElem *type = getType(m);
    if (move && type != nullptr && !grpREFERENCE(Btype(type)))
        select = CreateTypeConversion(addRRef(type), select, false, false);
    return select;
}

bool isMove() { return glob.kind == kindMoveCtor || glob.kind == kindMoveAssign; }

bool namedDataMember(SmallObject *m) {
    if (!isDataMember(m))
        return false;
    XSYM *name = getObXIdent(m);
    return name != nullptr && name != NameError && !isUnnamed(name);
}

// ---- Walk predicates ----

bool AddCopyCtorForBaseClass(SmallObject *entryObject) {
    SmallObject *b = baseClassOf(entryObject);
    if (b == nullptr || (glob.noVirtualBases == 1 && getClassVirtual(entryObject)) || glob.trivial)
        return true;
    appendEntry(specialEntry(b, glob.ctor, sourceAsBase(b, isMove())));
    return true;
}

bool AddCopyCtorForClassMember(SmallObject *m) {
    if (!namedDataMember(m))
        return true;
    SmallObject *T = classOfType(elementType(getType(m)));
    if (T != nullptr && !grpREFERENCE(Btype(getType(m))))
        CheckDefaultCtor(T, glob.dataNode, kindCopyCtor, false, nullptr);
    if (!glob.trivial)
        appendEntry(specialEntry(m, T != nullptr ? specialSlot(T, kindCopyCtor) : nullptr,
                                 sourceMember(m, isMove())));
    return true;
}

bool AddAssOpForBaseClass(SmallObject *entryObject) {
    SmallObject *b = baseClassOf(entryObject);
    if (b == nullptr || glob.trivial)
        return true;
    appendEntry(specialEntry(b, FindAssOp(b), sourceAsBase(b, isMove())));
    return true;
}

bool AddAssOpForClassMember(SmallObject *m) {
    if (!namedDataMember(m))
        return true;
    TypeElem *type = getType(m);
    ErrorCode code{};
    if (DetermineConstOrRef(m, &code))
        MakeError(errorCopyAssignConstMember, glob.dataNode, getObIdent(m));
    SmallObject *T = classOfType(elementType(type));
    if (T != nullptr && type != nullptr && !grpREFERENCE(Btype(type)))
        CheckDefaultCtor(T, glob.dataNode, kindCopyAssign, false, nullptr);
    if (!glob.trivial)
        appendEntry(specialEntry(m, T != nullptr ? specialSlot(T, kindCopyAssign) : nullptr,
                                 sourceMember(m, isMove())));
    return true;
}

// The scope of a class entered for the guard's lifetime.
class ClassScope {
public:
    explicit ClassScope(SmallObject *cls) { AddScope(cls); }
    ClassScope(const ClassScope &) = delete;
    ClassScope &operator=(const ClassScope &) = delete;
    ~ClassScope() { RemoveScope(false); }
};

Node *returnThis(SmallObject *f) {
    SmallObject *self = FunctionParam(f, 1);
    Node *value =
        CreateUnTree(CreateNode(N_UNARY_MUL), self != nullptr ? CreateDataRefNode(self) : nullptr);
    return CreateUnTree(CreateNode(N_RETURN), value);
}

} // namespace

void CheckDefaultCtor(Node *use, SmallObject *f, bool force) {
    if (f == nullptr || getObMode(f) != ObFunMemb)
        return;
    if (unevaluatedContext > 1)
        return;
    if (!force && !(generatedOrDefaulted(f) && getForward(f)))
        return;
    SmallObject *cls = ownerClass(f);
    if (cls == nullptr)
        return;
    int kind = slotKind(cls, f);
    if (kind == kindNone) {
        if (getFunMembFromUsing(f)) {
            // An inheriting constructor is defined at its first use; a trial parse may still
            // be undone, so that use waits until the trial commits.
            if (postponedMode()) {
                if (parserQueries.postponeDefaultCtorCheck != nullptr)
                    parserQueries.postponeDefaultCtorCheck(cls, use, kindInheriting, f);
                return;
            }
            generateInheritingCtor(f);
            return;
        }
        if (!getFunMembDefaulted(f))
            return;
        if (isCopyConstructor(f, cls))
            kind = kindCopyCtor;
        else if (isAssignOperator(f, cls))
            kind = kindCopyAssign;
        else if (isMoveAssignOperator(f, cls))
            kind = kindMoveAssign;
        if (kind == kindNone)
            return;
    }
    CheckDefaultCtor(cls, use, kind, force, f);
}

void CheckDefaultCtor(SmallObject *cls, Node *use, int kind, bool force, SmallObject *f) {
    if (cls == nullptr || unevaluatedContext > 1)
        return;
    if (kind == kindInheriting) {
        if (f != nullptr && getFunMembFromUsing(f))
            generateInheritingCtor(f);
        return;
    }
    if (kind < kindDefaultCtor || kind > kindMoveAssign)
        return;
    if (f == nullptr)
        f = specialSlot(cls, kind);
    if (f == nullptr) {
        if (kind == kindDefaultCtor)
            MakeError(errorNoDefaultCtor, use, getObIdent(cls));
        return;
    }
    if (kind == kindDefaultCtor && manyDefaultCtors(cls)) {
        MakeError(errorManyDefaultCtors, use, getObIdent(cls));
        return;
    }
    if (getObMode(f) != ObFunMemb || getDeleted(f))
        return;
    const bool pending = generatedOrDefaulted(f) && getForward(f);
    // A trial parse may still be undone: the member is defined when the trial commits.
    if (pending && postponedMode()) {
        if (parserQueries.postponeDefaultCtorCheck != nullptr)
            parserQueries.postponeDefaultCtorCheck(cls, use, kind,
                                                   f == specialSlot(cls, kind) ? nullptr : f);
        return;
    }
    if (getForward(f) && isFunctionByTemplate(f)) {
        GlobSaver saver;
        makeFunMembInstantiationCtx(f, false);
    }
    // A forwarding constructor has its own body, made with the class.
    if (getFunMembNoCtorInits(f))
        return;
    if (!force && !pending)
        return;
    if (!getForward(f))
        return;
    GlobSaver saver;
    glob.kind = kind;
    glob.trivial = getFunMembTrivial(f);
    const NodeTag tag = kind == kindDtor                                   ? N_DESTRUCTOR
                        : kind == kindCopyAssign || kind == kindMoveAssign ? N_FUN_BODY
                                                                           : N_CTOR;
    Node *root = CreateNode(tag);
    SetSem(root, f, true);
    // The member is defined from here on; a nested request for it finds it defined.
    setForward(f, false);
    ContextExSentinel context(f);
    glob.dataNode = use;
    glob.body = nullptr;
    glob.cls = cls;
    glob.ctor = f;
    glob.noVirtualBases = 0;
    Node *compound = nullptr;
    if (!glob.trivial) {
        compound = CreateCmpdNode();
        Reserve(compound) = getBlock(f);
        glob.sign = false;
    }
    Node *list = nullptr;
    switch (kind) {
    case kindDefaultCtor: {
        // The list is built in the class's scope; a trivial constructor only defines the default
        // constructors of its bases and members on the way.
        ClassScope scope(cls);
        list = MakeCtorInitList(nullptr);
        if (glob.trivial)
            list = nullptr;
        break;
    }
    case kindCopyCtor:
    case kindMoveCtor: {
        if (kind == kindCopyCtor && force && !getClassConstCC(cls)) {
            TypeElem *p = FunctionParam(f, 2) != nullptr ? getType(FunctionParam(f, 2)) : nullptr;
            if (p != nullptr && isConst(skipRefs(p)))
                MakeError(errorDeletedFunctionUse, use, text(f).c_str());
        }
        forVirtualBases(cls, [&](SmallObject *base) {
            SmallObject *b = getClassReal(base);
            if (!glob.trivial && b != nullptr)
                appendEntry(specialEntry(b, f, sourceAsBase(b, kind == kindMoveCtor)));
        });
        wrapVirtualBases();
        glob.noVirtualBases = 1;
        forBases(cls, AddCopyCtorForBaseClass);
        glob.noVirtualBases = 0;
        forMembers(cls, AddCopyCtorForClassMember);
        list = glob.body;
        break;
    }
    case kindDtor:
        list = AddDestructorCalls0(cls);
        break;
    case kindCopyAssign:
    case kindMoveAssign:
        if (kind == kindCopyAssign && force && !getClassConstAss(cls)) {
            TypeElem *p = FunctionParam(f, 2) != nullptr ? getType(FunctionParam(f, 2)) : nullptr;
            if (p != nullptr && isConst(skipRefs(p)))
                MakeError(errorDeletedFunctionUse, use, text(f).c_str());
        }
        if (compound != nullptr)
            compound = AddNode(compound, returnThis(f));
        forBases(cls, AddAssOpForBaseClass);
        forMembers(cls, AddAssOpForClassMember);
        list = glob.body;
        break;
    default:
        break;
    }
    if (!glob.trivial || list != nullptr || compound != nullptr) {
        Node *cell = CreateNode(N_EMPTY);
        BindNodes(root, cell, 1);
        if (list != nullptr)
            BindNodes(cell, list, 0);
        Node *bodyCell = CreateNode(N_EMPTY);
        BindNodes(cell, bodyCell, 1);
        if (compound != nullptr)
            BindNodes(bodyCell, compound, 0);
    }
    if (!force && !glob.trivial)
        SaveInstantiationTree(root, true, true);
}

} // namespace QOR::FEC
