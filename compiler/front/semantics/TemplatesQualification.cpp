// Qualified names into templates resolved for an instance: `T::type`, `A<T>::B::f`,
// `typename X<T>::template C<U>`. The qualification is walked element by element with the
// instance's bindings current: the head gives the first scope (the class bound to a parameter,
// or a class instance made on the way), each later element is looked up in the scope reached,
// and the access of what was not checked when the template was defined is checked now.
//
// Where a scope is still dependent (a partial substitution, or a template being defined) the
// rest of the name becomes a dependent qualified type instead, which the caller gets back with
// a null entity.

#include "compiler/front/semantics/TemplatesCodes.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/Tree2.h"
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

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

TypeTag tagOf(TypeElem *type) { return NUM(Btype(type), true); }

bool isClassOrEnumType(TypeElem *type, bool enumAllowed) {
    const TypeTag tag = type != nullptr ? tagOf(type) : TT_FUND;
    return tag == TT_CLASS || (enumAllowed && tag == TT_ENUM);
}

// The class or enumeration a type names, or null.
SmallObject *scopeOf(TypeElem *type) {
    return isClassOrEnumType(type, true) ? RealOBJ(type) : nullptr;
}

TypeElem *typeOfScope(SmallObject *scope) {
    if (scope->kind == ObEnum)
        return createEnumType(scope);
    return getClassBtype(getClassReal(scope));
}

bool liesInTemplate(SmallObject *scope) { return isTemplate(scope) || IRI::isInTemplate(scope); }

// Whether the class key of an elaborated or typename specifier fits what was found.
bool keyFits(ElaboratedSpec key, SmallObject *found) {
    switch (key) {
    case ES_UNION:
        return found->kind == ObClass && getClassMode(found) == CM_UNION;
    case ES_STRUCT:
    case ES_CLASS:
        return found->kind == ObClass && getClassMode(found) != CM_UNION;
    case ES_ENUM:
        return found->kind == ObEnum;
    default:
        return true;
    }
}

// A typedef naming a class or enumeration of its own name stands for that class or enumeration
// after a class key.
SmallObject *selfTypedef(ElaboratedSpec key, SmallObject *found) {
    if (found->kind != ObTypedef || key < ES_UNION)
        return found;
    SmallObject *named = key == ES_ENUM ? tryEnumSelfTypedef(found) : tryClassSelfTypedef(found);
    return named != nullptr ? named : found;
}

XSYM *elementName(Node *element) {
    switch (Type(element)) {
    case N_MEMBER_CONV:
        return NameOperator;
    case N_INCOMPLETE: {
        // A template-id by name, or one whose template is known.
        auto *id = static_cast<TypeElem *>(Semantic(element));
        if (id == nullptr)
            return nullptr;
        if (tagOf(id) == TT_INST_ID)
            return XID(Btype(id));
        SmallObject *tmpl = OBJ(Btype(id));
        return tmpl != nullptr ? getObXIdent(tmpl) : nullptr;
    }
    case N_MEMBER:
    case N_TEMPLATE_REF:
        return static_cast<XSYM *>(Semantic(element));
    default:
        return nullptr;
    }
}

// One walk over a qualification for an instance.
class Walker {
public:
    Walker(bool typeExpected, Node *qualification, SmallObject *inst, InstTypeMode mode,
           bool ownScopeOnly, bool templateNameAllowed, bool injectedNameAllowed)
        : typeExpected_(typeExpected), qual_(qualification), isQual_(Type(qualification) == N_QUAL),
          inst_(inst), mode_(mode), ownScopeOnly_(ownScopeOnly),
          templateNameAllowed_(templateNameAllowed), injectedNameAllowed_(injectedNameAllowed) {
        if (isQual_) {
            key_ = static_cast<ElaboratedSpec>(reinterpret_cast<uintptr_t>(Semantic(qual_)));
            reserve_ = ReserveOffset(qual_);
        }
    }

    SmallObject *run(TypeElem *incoming, TypeElem *start, Node **explicitArgs, SmallObject **owner);
    TypeElem *type() const { return type_; }

private:
    // What an element leaves: go on with the next one, stop with nothing, or stop with the
    // answer in result_.
    enum class Step { next, fail, done };

    Step startFromHead(Node *head, TypeElem *incoming);
    Step startFromType(TypeElem *type, const char *name);
    Step element(Node *element, bool last);
    Step lookUp(Node *element, XSYM *name, bool last, bool templateId, bool ownBlock);
    Step failed(Node *element, XSYM *name, bool ambiguous);
    Step typedefFound(Node *element, bool last);
    Step templateId(Node *element, bool last);
    Step appendDependent(Node *element);
    Step finish(SmallObject *entity) {
        result_ = entity;
        return Step::done;
    }
    Step fail() {
        type_ = nullptr;
        return Step::fail;
    }

    bool typeExpected_;
    Node *qual_;
    bool isQual_;
    SmallObject *inst_;
    InstTypeMode mode_;
    bool ownScopeOnly_;
    bool templateNameAllowed_;
    bool injectedNameAllowed_;
    ElaboratedSpec key_ = ES_NONE;
    int64_t reserve_ = 0;
    SmallObject **owner_ = nullptr;
    Node **explicitArgs_ = nullptr;

    SmallObject *scope_ = nullptr;
    TypeElem *type_ = nullptr;
    SmallObject *found_ = nullptr;
    SmallObject *origin_ = nullptr;
    bool first_ = true;
    SmallObject *result_ = nullptr;
};

Walker::Step Walker::startFromType(TypeElem *type, const char *name) {
    if (isClassOrEnumType(type, getFeature(featureEnumQualifiers))) {
        scope_ = RealOBJ(type);
        return Step::next;
    }
    TypeTag tag = tagOf(type);
    if (tag == TT_INST || tag == TT_TEMPL_PAR || tag == TT_QUAL) {
        TypeElem *code = ProcessTemplateCode(type, inst_, nullptr, mode_, false);
        if (SmallObject *scope = scopeOf(code)) {
            scope_ = scope;
            return Step::next;
        }
        if (code != nullptr)
            type = code;
    } else if (name != nullptr) {
        if (templateErrorChecking)
            MakeError(errorQualifierNotClass, qual_, name,
                      VerbalizeType(type, false, false, false).c_str());
        return fail();
    }
    // No scope to start from: under a partial substitution the name stays dependent.
    tag = tagOf(type);
    if (mode_ != instFull &&
        (tag == TT_INST || tag == TT_TEMPL_PAR || tag == TT_QUAL || tag == TT_DECLTYPE)) {
        type_ = AddQualTypes(type_, type);
        return Step::next;
    }
    if (templateErrorChecking) {
        const std::string text = VerbalizeType(type, false, false, false);
        MakeError(errorQualifierNotClass, qual_, name != nullptr ? name : text.c_str(),
                  text.c_str());
    }
    return fail();
}

Walker::Step Walker::startFromHead(Node *head, TypeElem *incoming) {
    auto *object = static_cast<SmallObject *>(Semantic(head));
    if (object == nullptr ||
        (object->kind != ObTypedef && object->kind != ObClass && object->kind != ObAcc)) {
        MakeError(errorNonTypeParameterQualifier, head,
                  object != nullptr ? getObIdentString(object) : "");
        return fail();
    }
    TypeElem *declared = nullptr;
    switch (object->kind) {
    case ObTypedef:
        declared = isTemplateParameter(object) ? getTypeType(object) : getTypedefType(object);
        break;
    case ObAcc:
        declared = getAccType(object);
        break;
    default:
        declared = getClassBtype(object);
        break;
    }
    TypeElem *type = InstantiateType(declared, inst_, nullptr, mode_, false);
    if (type == nullptr && getFeature(featureUnknownTemplateNames)) {
        type = InstantiateType(getTypeType(object), inst_, nullptr, mode_, false);
        if (type != nullptr && tagOf(type) == TT_TEMPL_PAR)
            type = nullptr;
    }
    if (type == nullptr) {
        type_ = AddQualTypes(nullptr, incoming);
        return Step::fail;
    }
    return startFromType(type, getObIdentString(object));
}

Walker::Step Walker::appendDependent(Node *element) {
    if (Type(element) == N_INCOMPLETE) {
        TypeElem *t = InstantiateType(static_cast<TypeElem *>(Semantic(element)), inst_, nullptr,
                                      mode_, false);
        if (t == nullptr)
            return fail();
        type_ = AddQualTypes(type_, t);
    } else {
        type_ = AddQualTypes(type_, clone_tree(element, false, false));
    }
    return Step::next;
}

Walker::Step Walker::failed(Node *element, XSYM *name, bool ambiguous) {
    found_ = nullptr;
    if (liesInTemplate(scope_)) {
        // The scope is a template still being defined: the name stays dependent.
        if (type_ == nullptr)
            type_ = AddQualTypes(nullptr, typeOfScope(scope_));
        scope_ = nullptr;
        return appendDependent(element);
    }
    if (templateErrorChecking) {
        if (ambiguous)
            AmbiguityError(true, element);
        else
            MakeError(errorNotAMember, element, name->text,
                      VerbalizeObject(scope_, true, true, false));
    }
    return fail();
}

Walker::Step Walker::lookUp(Node *element, XSYM *name, bool last, bool templateId, bool ownBlock) {
    clearOriginTypedef();
    int code = 1;
    auto find = [&](int kind) {
        if (ownBlock || scope_->kind != ObClass)
            return FindInScope(getBlock(scope_), name, kind, true, false, false, false);
        return FindMemberPrev(scope_, name, &code, templateId, kind, false);
    };
    if (!last) {
        found_ = find(SK_QUALIFIER);
        if (found_ == nullptr || (found_->kind == ObAcc && getAccOrigin(found_) == nullptr))
            return failed(element, name, code == 2);
        origin_ = getOriginTypedef() != nullptr ? getOriginTypedef() : found_;
        // A scope named through an access declaration is the member it names; the access is the
        // declaration's.
        if (found_->kind == ObAcc) {
            origin_ = found_;
            found_ = PassAccmods(found_);
        }
        return Step::next;
    }
    if (scope_->kind == ObEnum) {
        if (!getFeature(featureEnumQualifiers)) {
            MakeError(errorQualifierNonType, element, name->text);
            return fail();
        }
        found_ = FindEnumConstInEnum(name, scope_);
        if (found_ == nullptr)
            return failed(element, name, false);
        origin_ = found_;
        return Step::next;
    }
    found_ = find(typeExpected_ ? SK_CLASS : SK_ORDINARY);
    if (found_ == nullptr && injectedNameAllowed_ && first_ && scope_->kind == ObClass &&
        getPureIdent(scope_) != nullptr && std::strcmp(getPureIdent(scope_), name->text) == 0)
        found_ = scope_;
    if (found_ == nullptr)
        return failed(element, name, code == 2);
    SmallObject *throughTypedef = getOriginTypedef();
    origin_ = getOriginAccmod() != nullptr ? getOriginAccmod() : found_;
    found_ = selfTypedef(key_, found_);
    if (typeExpected_)
        found_ = PassAccmods(found_);
    if (owner_ != nullptr)
        *owner_ = isQual_ ? scope_ : nullptr;
    if (!keyFits(key_, found_))
        MakeError(errorRedeclarationMismatch, element, getObIdentString(found_));
    // A class template named without arguments names no type for the instance to use.
    if (found_->kind == ObClass && isTemplate(found_) && !templateId && !templateNameAllowed_) {
        MakeError(errorTemplateWithoutInstantiating, element, getObIdentString(found_));
        return fail();
    }
    // A class named through a member typedef: with a type expected the typedef answers.
    if (throughTypedef != nullptr && typeExpected_ && !templateId) {
        type_ = InstantiateType(getTypedefType(throughTypedef), inst_, nullptr, mode_, false);
        return type_ != nullptr ? finish(throughTypedef) : fail();
    }
    return Step::next;
}

// A typedef on the way gives the scope of its type; the last one is the answer with its type.
// A typedef named through an access declaration is as accessible as the declaration.
Walker::Step Walker::typedefFound(Node *element, bool last) {
    TypeElem *t = InstantiateType(getTypedefType(found_), inst_, nullptr, mode_, false);
    if (t == nullptr)
        return fail();
    if (reserve_ <= 0)
        templateCheckAccessRights(origin_ != nullptr ? origin_ : found_, element, scope_, nullptr);
    type_ = t;
    if (last)
        return finish(found_);
    scope_ = scopeOf(t);
    // A typedef of a type that is no class qualifies nothing, unless the type is still
    // dependent under a partial substitution.
    const TypeTag tag = tagOf(t);
    const bool dependent =
        tag == TT_INST || tag == TT_TEMPL_PAR || tag == TT_QUAL || tag == TT_DECLTYPE;
    if (scope_ == nullptr && (mode_ == instFull || !dependent)) {
        if (templateErrorChecking)
            MakeError(errorQualifierNotClass, element, getObIdentString(found_),
                      VerbalizeType(t, false, false, false).c_str());
        return fail();
    }
    return Step::next;
}

Walker::Step Walker::templateId(Node *element, bool last) {
    SmallObject *tmpl = found_;
    if (tmpl->kind == ObClass && isTrueClassByTemplate(tmpl))
        if (SmallObject *origin = templateOfClass(tmpl))
            tmpl = origin;
    auto *id = static_cast<TypeElem *>(Semantic(element));
    // The instance type of the template with the element's arguments.
    TypeElem *instance = tagOf(id) == TT_INST_ID ? MakeInstOutOfInstId(tmpl, id) : id;
    if (last && !typeExpected_) {
        // A function template: its explicit arguments for the caller. Which function of the
        // name takes them is the call's to decide; anything else must be a template itself.
        const ObModeE kind = tmpl->kind;
        if (kind != ObFun && kind != ObFunMemb && kind != ObFunConv && !isTemplate(tmpl)) {
            MakeError(errorNotATemplate, element, getObIdentString(tmpl));
            return fail();
        }
        if (explicitArgs_ != nullptr)
            *explicitArgs_ = InstantiateActuals(CreateActuals(instance), inst_, mode_);
        return Step::next;
    }
    if (!isTemplate(tmpl)) {
        MakeError(errorNotATemplate, element, getObIdentString(tmpl));
        return fail();
    }
    TypeElem *t = InstantiateType(instance, inst_, nullptr, mode_, false);
    if (t == nullptr)
        return fail();
    if (tagOf(t) == TT_INST) {
        type_ = AddQualTypes(type_, t);
        scope_ = nullptr;
    } else {
        type_ = t;
        scope_ = scopeOf(t);
    }
    return last ? finish(scope_) : Step::next;
}

Walker::Step Walker::element(Node *element, bool last) {
    --reserve_;
    found_ = nullptr;
    origin_ = nullptr;
    XSYM *name = element != nullptr ? elementName(element) : nullptr;
    if (name == nullptr)
        return fail();
    bool ownBlock = ownScopeOnly_;
    if (scope_ != nullptr && liesInTemplate(scope_)) {
        const bool beingDefined = TemplateStack::IsCurrent(scope_);
        if (beingDefined && scope_->kind == ObClass && getClassHasTemplateBases(scope_))
            ownBlock = true;
        if (!beingDefined || getForward(scope_)) {
            type_ = AddQualTypes(nullptr, typeOfScope(scope_));
            scope_ = nullptr;
        }
    }
    if (scope_ == nullptr)
        return appendDependent(element);
    if (scope_->kind == ObClass && getForward(scope_) && isClassByTemplate(scope_) &&
        !Instantiate(typeOfScope(scope_)))
        return fail();
    if (scope_->kind == ObClass && getForward(scope_)) {
        MakeError(errorBaseClassUndefined, element, VerbalizeObject(scope_, false, false, false));
        return fail();
    }
    const bool isTemplateId = Type(element) == N_INCOMPLETE;
    const Step step = lookUp(element, name, last, isTemplateId, ownBlock);
    if (step != Step::next || found_ == nullptr)
        return step;
    first_ = false;
    if (found_->kind == ObTypedef && !isTemplate(found_))
        return typedefFound(element, last);
    if (isQual_ && (!last || typeExpected_) && (mode_ == instFull || mode_.second) && reserve_ <= 0)
        templateCheckAccessRights(origin_, element, scope_, nullptr);
    if (Type(element) == N_TEMPLATE_REF && found_->kind == ObClass && !isTemplate(found_)) {
        if (templateErrorChecking)
            MakeError(errorNonTemplatePrefixed, element, getObIdentString(found_));
        return fail();
    }
    if (isTemplateId && (!last || typeExpected_))
        return templateId(element, last);
    if (isTemplateId && templateId(element, last) == Step::fail)
        return Step::fail;
    if (owner_ != nullptr)
        *owner_ = isQual_ ? scope_ : nullptr;
    scope_ = found_;
    type_ = nullptr;
    return Step::next;
}

SmallObject *Walker::run(TypeElem *incoming, TypeElem *start, Node **explicitArgs,
                         SmallObject **owner) {
    owner_ = owner;
    explicitArgs_ = explicitArgs;
    Node *head = isQual_ ? Down(Right(qual_)) : qual_;
    if (head == nullptr)
        return nullptr;
    // The elements after the head; all of them when a given start type is the scope.
    Node *cell = isQual_ ? Right(Right(qual_)) : nullptr;
    Step step = Step::next;
    if (Type(head) == N_DATA_REF) {
        step = startFromHead(head, incoming);
    } else if ((Type(head) == N_INCOMPLETE || Type(head) == N_TYPEID) &&
               tagOf(static_cast<TypeElem *>(Semantic(head))) != TT_INST_ID) {
        TypeElem *t =
            InstantiateType(static_cast<TypeElem *>(Semantic(head)), inst_, nullptr, mode_, false);
        step = t != nullptr ? startFromType(t, nullptr) : fail();
    } else if (start != nullptr && scopeOf(start) != nullptr) {
        scope_ = scopeOf(start);
        if (isQual_)
            cell = Right(qual_);
        else
            step = element(head, true);
    } else {
        return nullptr;
    }
    for (; step == Step::next && cell != nullptr; cell = Right(cell))
        step = element(Down(cell), Right(cell) == nullptr);
    if (step == Step::fail)
        return nullptr;
    SmallObject *entity = step == Step::done ? result_ : scope_;
    if (step == Step::next && scope_ != nullptr && type_ == nullptr &&
        (scope_->kind == ObClass || scope_->kind == ObEnum))
        type_ = typeOfScope(scope_);
    if (type_ != nullptr && tagOf(type_) == TT_QUAL && isQual_)
        Semantic(NDE(Btype(type_))) = Semantic(qual_);
    return entity;
}

} // namespace

SmallObject *ProcessTemplateQualification(bool typeExpected, Node *qualification, SmallObject *inst,
                                          Node **explicitArgs, TypeElem **type, InstTypeMode mode,
                                          bool ownScopeOnly, SmallObject **owner,
                                          bool templateNameAllowed, TypeElem *start,
                                          bool injectedNameAllowed) {
    TypeElem *incoming = type != nullptr ? *type : nullptr;
    if (type != nullptr)
        *type = nullptr;
    if (owner != nullptr)
        *owner = nullptr;
    if (explicitArgs != nullptr)
        *explicitArgs = nullptr;
    if (qualification == nullptr)
        return nullptr;
    Walker walker(typeExpected, qualification, inst, mode, ownScopeOnly, templateNameAllowed,
                  injectedNameAllowed);
    SmallObject *entity = walker.run(incoming, start, explicitArgs, owner);
    if (type != nullptr)
        *type = walker.type();
    return entity;
}

} // namespace QOR::FEC
