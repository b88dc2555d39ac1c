// Class heads that name a template-id: partial specialisations of class templates
// (`template<class T> struct P<T*> {...}`), explicit specialisations (`template<> struct P<int>`)
// and elaborated uses of an id (`struct P<int> *p`).
//
// A partial specialisation is a class template of its own, whose parameter list records the
// template-id it specialises and is chained from its primary template's list; it is found
// through that chain, never by name. An explicit specialisation is the class instance that
// the id names, defined by the declaration instead of being made from the template.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesPartialSpecs.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The number of parameters of the header that the class head takes, -1 when none is free: with
// parameters the head declares a partial specialisation, with an empty list an explicit one.
int freeHeaderParameters() {
    STemplateHeader *h = Templates.GetFirstFree();
    if (h == nullptr || h->params == nullptr || getObMode(h->params) != ObTemplPars)
        return -1;
    return getTemplParsNumPars(h->params);
}

bool insideTemplate(SmallObject *scope) {
    return scope != nullptr && (isTemplate(scope) || IRI::isInTemplate(scope));
}

// A partial specialisation of the template that type names: the one declared before with the
// same parameters and arguments, or a new one. Its declaration is checked when it is new.
SmallObject *partialSpecialisation(Specs &specs, TypeElem *type, SmallObject *tmpl,
                                   Node **definition) {
    TemplKind kind = tkNone;
    SmallObject *prior =
        Templates.AssociateClassTemplate(type, tlmInTemplate2, &kind, false, nullptr);
    if (prior != nullptr) {
        Templates.AssociateTemplate(prior, false);
        CheckClassKeys(specs.bits, classKeyMode(specs.bits), prior);
        if (definition == nullptr)
            return prior;
        if (getClassForward(prior) && getClassLocals(prior) == nullptr)
            return defineForwardClass(prior, specs);
        MakeError(errorMultipleDefinitionOf, nullptr, getObIdent(prior));
        return CreateNewClass(specs, nullptr, nullptr, definition, false);
    }
    // Inside a template the arguments may be deduced only once the enclosing instance is known.
    const bool enclosed = insideTemplate(DisplayTop());
    SmallObject *cls =
        CreateNewClass(specs, getObXIdent(tmpl), nullptr, definition, definition == nullptr, type);
    if (cls == nullptr || !isTemplate(cls))
        return cls;
    setTemplParsSpecs(getTmplPar(cls), type);
    IncludeInPartialSpecsChain(cls);
    setObHidden(cls, cls);
    checkPartialSpec(type, cls);
    if (!enclosed)
        checkPartialSpecDeducibility(type, cls);
    return cls;
}

// A class head naming an id under no header that can take it: error 662 or 706, and a class
// of its own so that the body can be read.
SmallObject *misplacedSpecialisation(Specs &specs, TypeElem *type, Node **definition) {
    if (freeHeaderParameters() == 0)
        MakeError(errorSpecializationInTemplate, nullptr);
    else if (!getFeature(featureLooseSpecializations))
        MakeError(errorSpecializationHeaderMissed, nullptr,
                  VerbalizeType(type, false, false, false).c_str());
    return CreateNewClass(specs, nullptr, nullptr, definition, definition == nullptr);
}

} // namespace

SmallObject *templateIdClassName(Specs &specs, TypeElem *type, Node **definition, bool decl,
                                 bool friendDecl) {
    if (type == nullptr || NUM(Btype(type), true) == TT_QUAL)
        return nullptr;
    SmallObject *named = OBJ(Btype(type));
    if (named == nullptr || named->kind != ObClass)
        return nullptr;
    const ClassMode mode = classKeyMode(specs.bits);
    if (friendDecl) {
        if (Templates.NonAssoc()) {
            MakeError(errorPartialSpecializationFriend, nullptr);
            --wasFriend();
            return nullptr;
        }
        // Inside a template the id is made in each instance; elsewhere it names the instance.
        return CheckFriendClass(named, nullptr, mode, type);
    }
    if (definition == nullptr && !decl) {
        CheckClassKeys(specs.bits, mode, named);
        return nullptr;
    }
    if (freeHeaderParameters() <= 0)
        return misplacedSpecialisation(specs, type, definition);
    return partialSpecialisation(specs, type, named, definition);
}

SmallObject *instanceClassName(Specs &specs, SmallObject *instance, Node **definition) {
    if (freeHeaderParameters() > 0) {
        TypeElem *type = CreateInstType(instance, nullptr);
        SmallObject *tmpl = type != nullptr ? OBJ(Btype(type)) : nullptr;
        return tmpl != nullptr ? partialSpecialisation(specs, type, tmpl, definition) : nullptr;
    }
    if (freeHeaderParameters() != 0)
        return nullptr;
    // template<>: the instance is the explicit specialisation, never made from the template.
    if (!getClassForward(instance) && !getExplSpec(instance))
        MakeError(errorSpecializationAfterInstantiation, nullptr);
    setExplSpec(instance, true);
    Templates.AssociateTemplate(instance, false);
    return nullptr;
}

} // namespace QOR::FEC
