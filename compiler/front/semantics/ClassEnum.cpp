// Class heads and class scopes: the class object a class key and name stand for, the scope it
// is declared in, the scope opened for its body, its base-specifiers and the close of its body.
//
// A class is created forward; its body is parsed inside its own scope and completed at its
// closing brace (CtorsDtors.cpp).

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

bool ClassHeadDeclares = false;

namespace {

bool inNewType() { return tokenLayerHooks.newState != nullptr && tokenLayerHooks.newState() != 0; }

int overallClasses = 0;
// The access in force in the class body being read.
Access currentAccess = AC_PUBLIC;

// The class heads with bases whose body has not begun: the class and the display level below
// its scope.
struct OpenHead {
    SmallObject *cls;
    int level;
};
std::vector<OpenHead> openHeads;

constexpr uint64_t classKeyBits = SP_CLASS | SP_STRUCT | SP_UNION;

// The next token ends the declaration: `struct S;`, as the grammar action saw it.
bool declarationEnds() { return ClassHeadDeclares && !inNewType(); }

bool belongsToCurrentScope(SmallObject *object) {
    SmallObject *owner = getMembOwner(object);
    SmallObject *top = DisplayTop();
    if (owner == top)
        return true;
    return CurrentLevel() == 0 && (owner == nullptr || owner == Display[0]);
}

void newClassType(SmallObject *cls) { setClassType(cls, createClassType(cls)); }

} // namespace

ClassMode classKeyMode(uint64_t specs) {
    if (IsIn(specs, SP_UNION))
        return CM_UNION;
    if (IsIn(specs, SP_STRUCT))
        return CM_STRUCT;
    return CM_CLASS;
}

int classesCreated() { return overallClasses; }

void resetClassHeads() {
    overallClasses = 0;
    currentAccess = AC_PUBLIC;
    openHeads.clear();
}

void headWithBasesOpened(SmallObject *cls, int levelBefore) {
    if (cls != nullptr && CurrentLevel() > levelBefore && DisplayTop() == cls)
        openHeads.push_back({cls, levelBefore});
}

void headWithBasesClosed(SmallObject *cls) {
    while (!openHeads.empty()) {
        const bool found = openHeads.back().cls == cls;
        openHeads.pop_back();
        if (found)
            break;
    }
}

void abandonHeadsWithBases() {
    // Only a scope still on top is taken off: one the recovery already closed stays closed.
    for (; !openHeads.empty(); openHeads.pop_back()) {
        const OpenHead &head = openHeads.back();
        if (DisplayTop() == head.cls && CurrentLevel() > head.level)
            takeOffScope();
    }
}

BlockTables *ScopeForClassForward() {
    for (int level = CurrentLevel(); level >= 0; --level) {
        SmallObject *owner = DisplayScope(level);
        if (owner == nullptr)
            continue;
        switch (owner->kind) {
        case ObClass:
            continue;
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
            // A prototype scope is passed over; the scope of a function being defined is not.
            if (owner == CurrentFunction(false) && !getForward(owner))
                return getBlock(owner);
            if (getFeature(44) && getType(owner) != nullptr)
                return getBlock(owner);
            continue;
        default:
            return getBlock(owner);
        }
    }
    InternalErrorIn(nullptr, "No block", "ScopeForClassForward");
    return getBlock(Display[0]);
}

SmallObject *newClass(BlockTables *block, XSYM *ident, ClassMode mode) {
    SmallObject *cls = ReserveObject(block, ObClass);
    if (cls == nullptr)
        return nullptr;
    setObXIdent(cls, ident);
    setClassForward(cls, 1);
    if (ident != nullptr)
        IncludeInHashChain(block, cls);
    setClassOwner(cls, GetOwner(block));
    newClassType(cls);
    setClassMode(cls, mode);
    setClassAlign(cls, AlStructValue);
    ++overallClasses;
    return cls;
}

SmallObject *NewClassInUpperScope(XSYM *ident, ClassMode mode) {
    return newClass(ScopeForClassForward(), ident, mode);
}

SmallObject *getCScope(SmallObject *object) {
    for (SmallObject *o = object != nullptr ? getMembOwner(object) : nullptr; o != nullptr;
         o = getMembOwner(o))
        if (o->kind != ObClass)
            return o;
    return Display[0];
}

void CheckClassKeys(uint64_t specs, ClassMode mode, SmallObject *cls) {
    (void)mode;
    if (cls == nullptr || cls->kind != ObClass) {
        MakeError(errorRedeclarationMismatch, nullptr, cls != nullptr ? getObIdent(cls) : "");
        return;
    }
    const bool keyUnion = IsIn(specs, SP_UNION);
    if ((keyUnion && IsIn(specs, SP_CLASS | SP_STRUCT)) ||
        keyUnion != (getClassMode(cls) == CM_UNION))
        MakeError(errorRedeclarationMismatch, nullptr, getObIdent(cls));
}

SmallObject *tryClassSelfTypedef(SmallObject *t) {
    if (t == nullptr || t->kind != ObTypedef)
        return nullptr;
    TypeElem *type = getType(t);
    if (type == nullptr || NUM(Btype(type), true) != TT_CLASS)
        return nullptr;
    SmallObject *cls = OBJ(Btype(type));
    if (cls == nullptr || getClassRenamed(cls) || getObXIdent(cls) != getObXIdent(t))
        return nullptr;
    if (getMembOwner(cls) != getMembOwner(t) && getMembOwner(cls) != nullptr &&
        getMembOwner(t) != nullptr)
        return nullptr;
    return cls;
}

uint64_t classSpecifiers(SmallObject *cls) {
    if (cls == nullptr || cls->kind != ObClass)
        return 0;
    switch (getClassMode(cls)) {
    case CM_UNION:
        return SP_UNION;
    case CM_STRUCT:
        return SP_STRUCT;
    case CM_CLASS:
        return SP_CLASS;
    default:
        return 0;
    }
}

namespace {

// A class declared again. A class template takes the header in front of the declaration, whose
// list must match its own; a friend's header keeps its own parameters and gives no defaults. A
// class is a template in all its declarations or in none (683); the header in front of a class
// that is no template is taken by it all the same, so that it is not reported again as extra.
// Inside its own definition a template is named without its header.
void associateRedeclaredTemplate(SmallObject *cls, bool friendDecl) {
    STemplateHeader *h = Templates.GetFirstFree();
    const bool header = h != nullptr && h->params != nullptr &&
                        getObMode(h->params) == ObTemplPars && getTemplParsNumPars(h->params) > 0;
    TemplKind kind = tkNone;
    if (header == isTemplate(cls) || (!header && h != nullptr) ||
        (!header && TemplateStack::IsCurrent(cls))) {
        if (h != nullptr && isTemplate(cls))
            Templates.AssociateClassTemplate(cls, tlmResolve, &kind, friendDecl);
        else if (h != nullptr && h->params != nullptr && !isClassByTemplate(cls))
            // `template<>` in front of a class that no template made: error 830.
            Templates.AssociateTemplate(cls, false);
        return;
    }
    MakeError(errorConflictingDeclaration, nullptr, VerbalizeObject(cls, false, true, false));
    if (header)
        Templates.AssociateTemplate(cls, false);
}

// `template struct C<int>;` takes the explicit-instantiation header: the class must be made
// from a template (782) and may not have a body (783); after either error a class of the error
// name stands in, so that a body can still be read. A declaration makes the instance (or, after
// `extern`, marks it) at once.
SmallObject *explicitInstantiationClass(Specs &specs, SmallObject *cls, Node **definition,
                                        bool decl) {
    Templates.CheckExplInst(cls);
    if (cls == nullptr || cls->kind != ObClass || !isClassByTemplate(cls)) {
        MakeError(errorExplicitInstantiationNotClass, nullptr);
    } else if (definition != nullptr) {
        MakeError(errorExplicitInstantiationMisused, nullptr);
    } else {
        if (decl)
            Templates.PostProcessing(cls, false);
        return cls;
    }
    return CreateNewClass(specs, NameErrorClass, nullptr, definition, definition == nullptr);
}

} // namespace

SmallObject *CreateNewClass(Specs &specs, XSYM *ident, SmallObject *prior, Node **definition,
                            bool elaboratedOnly, TypeElem *specialisation) {
    // In C a structure declared inside another one belongs to the enclosing non-class scope.
    int opened = 0;
    if (getFeature(16) && DisplayTop() != nullptr && DisplayTop()->kind == ObClass) {
        SmallObject *scope = getCScope(DisplayTop());
        AddScope(scope);
        opened = 1;
    }
    SmallObject *owner = DisplayTop();
    if (ident != nullptr && owner != nullptr && owner->kind == ObClass &&
        getObXIdent(owner) == ident)
        MakeError(errorMemberSameAsClass, nullptr, ident->text);
    // A partial specialisation is found through its template, never by its name.
    SmallObject *cls = ident != nullptr && specialisation == nullptr
                           ? AddId(ident, ObClass, nullptr)
                           : AddIdPrev(ident, ObClass);
    if (cls == nullptr)
        return nullptr;
    setClassOwner(cls, owner);
    Templates.LinkTemplate(cls, specialisation, -1, nullptr, false);
    if (prior != nullptr && definition != nullptr) {
        // The definition of a class declared before: the new object takes the earlier type.
        setClassType(cls, getClassType(prior));
        *definition = nullptr;
    } else {
        newClassType(cls);
    }
    setClassMode(cls, classKeyMode(specs.bits));
    setClassForward(cls, 1);
    setClassAccess(cls, AC_NONE);
    ++overallClasses;
    if (opened)
        RemoveScope(false);
    if (!elaboratedOnly) {
        if (prior != nullptr && getClassLocals(prior) != nullptr) {
            setClassLocals(cls, getClassLocals(prior));
            StoreOwner(getClassLocals(cls), cls);
        } else {
            InitClass(cls);
        }
        AddScope(cls);
    }
    setObUsAttr(cls, specs.attributes);
    setClassAlign(cls, AlStructValue);
    setClassFinal(cls, (specs.modifiers & 0x40000) != 0);
    currentAccess = getClassMode(cls) == CM_CLASS ? AC_PRIVATE : AC_PUBLIC;
    return cls;
}

SmallObject *defineForwardClass(SmallObject *cls, Specs &specs) {
    const ClassMode mode = classKeyMode(specs.bits);
    InitClass(cls);
    setClassMode(cls, mode);
    setClassAlign(cls, AlStructValue);
    Node *declared = getObUsAttr(cls);
    setObUsAttr(cls, specs.attributes);
    compareAlignas(cls, declared);
    setClassFinal(cls, (specs.modifiers & 0x40000) != 0);
    // A member class defined outside its class (struct Outer::Inner {...}) sees the names of
    // the classes and namespaces around it; the parser leaves them with the class's scope.
    MakeClassContext(cls, false, true, nullptr);
    AddScope(cls);
    currentAccess = mode == CM_CLASS ? AC_PRIVATE : AC_PUBLIC;
    return cls;
}

SmallObject *ClassName(Specs &specs, QualIdent *name, SmallObject *found, Node **definition,
                       SmallObject *scope) {
    const bool decl = declarationEnds();
    const ClassMode mode = classKeyMode(specs.bits);
    const bool friendDecl = wasFriend() > 0 && decl;
    if (Node *alignment =
            specs.attributes != nullptr ? mergeSublists(specs.attributes, NodeTag(158)) : nullptr)
        processAlignas(alignment);
    if (TemplateStack::ExplInstDeclared() && (decl || definition != nullptr)) {
        SmallObject *cls = found;
        if (IsIn(specs.bits, SP_TEMPLATE_INST)) {
            auto *type = reinterpret_cast<TypeElem *>(found);
            cls = type != nullptr && NUM(Btype(type), true) != TT_QUAL ? OBJ(Btype(type)) : nullptr;
        }
        return explicitInstantiationClass(specs, cls, definition, decl);
    }
    if (IsIn(specs.bits, SP_TEMPLATE_INST))
        return templateIdClassName(specs, reinterpret_cast<TypeElem *>(found), definition, decl,
                                   friendDecl);
    // The classifier hands a qualified name it finds over as found and reports most it cannot
    // find (197); one it leaves (a name in the global namespace, a member of a dependent class)
    // is refused here, and the class is read under its last name as if unqualified.
    if (name != nullptr && name->count > 0)
        MakeError(errorQualifiedNameNotAllowed, nullptr);
    XSYM *ident = name != nullptr ? name->name : nullptr;
    // A typedef that names no class of its own name names no class here: C keeps tags apart from
    // other names, and in C++ a declaration or a definition declares a class of that name. A
    // typedef of the same scope is then a second definition of the name (a template parameter
    // is checked against its template's name elsewhere); one of an enclosing scope is hidden.
    if (found != nullptr && found->kind == ObTypedef && tryClassSelfTypedef(found) == nullptr &&
        (getFeature(16) || definition != nullptr || decl)) {
        if (!getFeature(16) && !isTemplateParameter(found) && belongsToCurrentScope(found))
            MakeError(errorMultipleDefinitionOf, nullptr, getObIdent(found));
        if (ident == nullptr)
            ident = getObXIdent(found);
        found = nullptr;
    }
    if (found == nullptr && ident != nullptr) {
        // The name as written: look for it in the scope a new class would go to.
        BlockTables *target =
            friendDecl || definition == nullptr ? ScopeForClassForward() : CurrentScope();
        if (definition != nullptr || decl)
            target = CurrentScope();
        if (getFeature(16) && DisplayTop() != nullptr && DisplayTop()->kind == ObClass)
            target = getBlock(getCScope(DisplayTop()));
        // A class that a friend declaration or an elaborated use introduced is found too: this
        // declaration declares it where it belongs.
        found = FindInScope(target, ident, SK_CLASS_ONLY, false, true, false, true);
        if (found != nullptr && found->kind == ObTypedef)
            found = nullptr;
    }
    if (found == nullptr) {
        if (ident == nullptr) {
            CheckClassInNew();
            return CreateNewClass(specs, nullptr, nullptr, definition, false);
        }
        if (definition == nullptr) {
            if (friendDecl)
                return CheckFriendClass(nullptr, ident, mode, nullptr);
            if (!decl)
                return NewClassInUpperScope(ident, mode);
            return CreateNewClass(specs, ident, nullptr, nullptr, true);
        }
        CheckClassInNew();
        CheckFriendInFull(ident);
        return CreateNewClass(specs, ident, nullptr, definition, false);
    }
    if (found->kind == ObClass && isTrueClassByTemplate(found) && !friendDecl &&
        (definition != nullptr || decl))
        if (SmallObject *spec = instanceClassName(specs, found, definition))
            return spec;
    if (found->kind == ObTypedef) {
        SmallObject *cls = tryClassSelfTypedef(found);
        if (cls == nullptr) {
            MakeError(errorTypedefWithClassKey, nullptr, getObIdent(found));
            TypeElem *type = getType(found);
            if (type != nullptr && classCLASS(type))
                return OBJ(Btype(type));
            return NewClassInUpperScope(getObXIdent(found), mode);
        }
        found = cls;
    }
    if (found->kind != ObClass) {
        MakeError(errorRedeclarationMismatch, nullptr, getObIdent(found));
        return CreateNewClass(specs, ident != nullptr ? ident : getObXIdent(found), nullptr,
                              definition, definition == nullptr);
    }
    // A name qualified by its scope names the class of that scope. In C the tags of a class
    // body belong to the scope around it, so only a class top gives way to its non-class owner;
    // a block's tags stay the block's own.
    SmallObject *top = DisplayTop();
    SmallObject *tagScope = top == nullptr         ? Display[0]
                            : top->kind == ObClass ? getCScope(top)
                                                   : top;
    const bool same = scope != nullptr || belongsToCurrentScope(found) ||
                      (getFeature(16) && getCScope(found) == tagScope);
    if (definition == nullptr && !decl) {
        // A use such as `struct S *p`.
        CheckClassKeys(specs.bits, mode, found);
        setClassFromInner(found, false);
        return found;
    }
    if (definition == nullptr) {
        if (same) {
            CheckClassKeys(specs.bits, mode, found);
            associateRedeclaredTemplate(found, friendDecl);
            if (friendDecl)
                return CheckFriendClass(found, getObXIdent(found), mode, nullptr);
            compareAlignas(specs.attributes, found);
            setClassFromInner(found, false);
            return found;
        }
        if (friendDecl) {
            // The friend names the class of the enclosing scope, whose key it must repeat.
            CheckClassKeys(specs.bits, mode, found);
            associateRedeclaredTemplate(found, true);
            return CheckFriendClass(found, getObXIdent(found), mode, nullptr);
        }
        return CreateNewClass(specs, getObXIdent(found), nullptr, nullptr, true);
    }
    CheckClassInNew();
    CheckFriendInFull(getObXIdent(found));
    if (getClassForward(found) &&
        (getClassLocals(found) == nullptr || getFeature(16) || getClassLocals(found) != nullptr)) {
        if (same) {
            CheckClassKeys(specs.bits, mode, found);
            associateRedeclaredTemplate(found, false);
            setClassFromInner(found, false);
            if (getClassLocals(found) == nullptr)
                return defineForwardClass(found, specs);
        }
        if (!same)
            return CreateNewClass(specs, getObXIdent(found), nullptr, definition, false);
    }
    if (same)
        MakeError(errorMultipleDefinitionOf, nullptr, getObIdent(found));
    return CreateNewClass(specs, getObXIdent(found), nullptr, definition, false);
}

namespace {

// The type of a base that depends on template parameters: a template parameter or a typedef of
// a dependent type, a dependent template-id (whose specifier carries its type in place of an
// object), a class template named by its injected name or a class inside a template. Null for a
// base known now.
TypeElem *dependentBaseType(SmallObject *base, uint64_t specs) {
    if (IsIn(specs, SP_TEMPLATE_INST))
        return reinterpret_cast<TypeElem *>(base);
    if (base->kind == ObTypedef) {
        // A type parameter named as the base stands for whatever class it is bound to.
        if (isTemplateParameter(base))
            return getTypeType(base);
        TypeElem *type = getTypedefType(base);
        return type != nullptr && isDependentTypeTag(NUM(Btype(type), true)) ? type : nullptr;
    }
    if (isTemplate(base) || (base->kind == ObClass && IRI::isInTemplate(base)))
        return getClassType(base);
    return nullptr;
}

// A dependent base is a stub in the class's block, made a base class in each instance.
void addBaseStub(SmallObject *cls, Access access, uint64_t specs, TypeElem *type, bool pack) {
    if (pack && !checkPackExpansion(type))
        return;
    SmallObject *stub = ReserveObject(getClassLocals(cls), ObBaseStub);
    setBaseStubAccess(stub, access);
    setBaseStubVirtual(stub, IsIn(specs, SP_VIRTUAL));
    setBaseStubType(stub, type);
    setBaseStubPack(stub, pack);
    setClassHasTemplateBases(cls, true);
    incClassNumBase(cls);
}

} // namespace

void AddClassScope(SmallObject *cls, Access access, uint64_t specs, SmallObject *base,
                   bool packExpansion) {
    if (base == nullptr || cls == nullptr)
        return;
    if (getClassMode(cls) == CM_UNION) {
        MakeError(errorUnionWithBase, nullptr);
        return;
    }
    if (TypeElem *dependent = dependentBaseType(base, specs)) {
        addBaseStub(cls, access, specs, dependent, packExpansion);
        return;
    }
    if (base->kind == ObTypedef) {
        TypeElem *type = getType(base);
        if (type != nullptr && classCLASS(type))
            base = OBJ(Btype(type));
    }
    if (base->kind != ObClass) {
        MakeError(errorNotABaseClass, nullptr, getObIdent(base));
        return;
    }
    SmallObject *real = getClassReal(base);
    if (real != nullptr && getClassForward(real) && isClassByTemplate(real))
        MakeClassInstantiation(real, false);
    if (real == nullptr || getClassForward(real)) {
        MakeError(errorBaseClassUndefined, nullptr, getObIdent(base));
        return;
    }
    if (getClassMode(real) == CM_UNION) {
        MakeError(errorUnionAsBase, nullptr);
        return;
    }
    if (getClassFinal(real)) {
        MakeError(errorFinalBase, nullptr);
        return;
    }
    BlockTables *block = getClassLocals(cls);
    for (int i = 0; i < getClassNumBase(cls) && i < GiveBlockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry != nullptr && entry->kind == ObClass && sameClass(entry, real)) {
            MakeError(errorRepeatedBase, nullptr, getObIdent(real));
            return;
        }
    }
    SmallObject *entry = DuplicateObjectToBlock(block, real);
    if (entry == nullptr)
        return;
    if (access < AC_PUBLIC || access > AC_PRIVATE)
        access = getClassMode(cls) == CM_CLASS ? AC_PRIVATE : AC_PUBLIC;
    setClassAccess(entry, access);
    setClassVirtual(entry, IsIn(specs, SP_VIRTUAL));
    setClassQuasiInjected(entry, true);
    incClassNumBase(cls);
}

void CheckInheritance(SmallObject *cls) {
    if (cls == nullptr)
        return;
    BlockTables *block = getClassLocals(cls);
    const int n = getClassNumBase(cls);
    for (int i = 0; i < n && i < GiveBlockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry != nullptr && entry->kind == ObClass)
            add_base_derived(entry, cls);
    }
    for (int i = 0; i < n && i < GiveBlockSize(block); ++i) {
        SmallObject *b = GiveObjectByNum(i, block);
        if (b == nullptr || b->kind != ObClass || getClassVirtual(b))
            continue;
        for (int j = 0; j < n && j < GiveBlockSize(block); ++j) {
            SmallObject *other = GiveObjectByNum(j, block);
            if (j != i && other != nullptr && other->kind == ObClass && is_base_derived(b, other)) {
                MakeError(errorInaccessibleBase, nullptr, getObIdent(b), getObIdent(other));
                break;
            }
        }
    }
}

void NewAccess(Access access) {
    currentAccess = access;
    if (SmallObject *cls = CurrentClass())
        setClassCurrAccess(cls, access);
}

Access accessInForce() { return currentAccess; }

void CheckClassInNew() {
    if (inNewType())
        MakeError(errorTypeDefinitionNotAllowed, nullptr);
}

SmallObject *placeIntoFriendBlock(BlockTables *friendBlock, SmallObject *function,
                                  SmallObject *befriending) {
    SmallObject *entry = ReserveObject(friendBlock, ObAcc);
    if (entry == nullptr)
        return nullptr;
    setObXIdent(entry, function != nullptr ? getObXIdent(function) : nullptr);
    setAccOrigin(entry, function);
    setAccAccess(entry, AC_NONE);
    setAccOwner(entry, befriending);
    if (getObXIdent(entry) != nullptr)
        IncludeInHashChain(friendBlock, entry);
    return entry;
}

// ---- Friend classes ----

SmallObject *CheckFriendClass(SmallObject *cls, XSYM *name, ClassMode mode,
                              TypeElem *specialisation) {
    if (wasFriend() <= 0)
        return nullptr;
    --wasFriend();
    if (!ClassBody()) {
        MakeError(errorFriendOutsideClass, nullptr);
        return nullptr;
    }
    SmallObject *granting = CurrentClass();
    const bool plain = !IRI::isInTemplate(granting);
    BlockTables *friends = getFriendBlock(granting);
    // A type named inside a template (a template-id, a parameter) is known only in the
    // template's instances: a nameless class of that type waits for them in the friend block.
    if (!plain && specialisation != nullptr) {
        SmallObject *stub = newClass(friends, nullptr, mode);
        if (stub != nullptr)
            setClassType(stub, specialisation);
        return stub;
    }
    if (cls == nullptr) {
        // A new class, and under a header a new class template: outside templates it belongs to
        // the nearest enclosing namespace or block, where the header's parameters go with it;
        // inside a template it stays in the friend block until the template's instance.
        if (plain) {
            BlockTables *scope = ScopeForClassForward();
            Templates.RelocateTemplate(scope);
            cls = newClass(scope, name, mode);
            if (cls != nullptr && !getFeature(127))
                setClassFromInner(cls, true);
        } else {
            cls = newClass(friends, name, mode);
        }
        if (cls == nullptr)
            return nullptr;
        // Defaults of a friend template's parameters are reported and dropped.
        Templates.LinkTemplate(cls, nullptr, -1, nullptr, true);
        Templates.PostProcessing(cls, false);
        if (!plain)
            return cls;
    }
    placeIntoFriendBlock(friends, cls, granting);
    if (SmallObject *real = plain ? getClassReal(cls) : nullptr)
        AddClassFriends(granting, real);
    return cls;
}

void CheckFriend(SmallObject *cls, XSYM *name, int32_t mode, TypeElem *type) {
    CheckFriendClass(cls, name, ClassMode(mode), type);
}

void CheckFriendInFull(XSYM *name) {
    if (wasFriend() <= 0)
        return;
    if (!ClassBody())
        MakeError(errorFriendOutsideClass, nullptr);
    else
        MakeError(errorFriendFullClass, nullptr, name != nullptr ? name->text : "");
    --wasFriend();
}

} // namespace QOR::FEC
