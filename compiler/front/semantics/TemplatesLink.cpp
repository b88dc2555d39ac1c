// Linking declarations to the template headers in front of them: a class template to its
// header, an out-of-line member of a class template to the headers of its enclosing templates,
// a partial specialisation to the header that introduces its parameters, an explicit
// specialisation to `template<>` and an explicit instantiation to `template` without a list.
//
// The declaration actions call these with the entity they have just declared; the first free
// header of the stack is the one that belongs to it. A header that stays free is reported when
// the declaration ends (error 696).

#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Gives messages an empty string for a null object, so callers can pass a scope or entity without
// testing it first.
const char *textOf(SmallObject *o) {
    return o != nullptr ? VerbalizeObject(o, false, false, true) : "";
}

// A null list and an object that is no parameter list count as empty too. A caller that must tell
// `template<>` from `template` without a list therefore tests params for null as well.
bool emptyList(SmallObject *list) {
    return list == nullptr || getObMode(list) != ObTemplPars || getTemplParsNumPars(list) == 0;
}

} // namespace

// Returns the header now tied to entity, or null when there is none or when an explicit
// instantiation is being declared. specialization is read on entry as what the declaration looks
// like and may be set on return; level counts the enclosing scopes whose headers are checked
// first, and a negative level also silences the missing-header error.
STemplateHeader *TemplateStack::LinkTemplate(SmallObject *entity, TypeElem *type, int level,
                                             bool *specialization, bool flag) {
    const bool spec = specialization != nullptr && *specialization;
    // The enclosing scopes must take their headers before entity does, since headers are handed
    // out in order. With CurrentLevel() 5 and level 2 the call passes 3, so scopes 4 and 5 are
    // examined.
    if (level > 0 && NonAssoc() && (headers.size() != sequenceSize || assocCount == 0 || spec) &&
        !headers.empty() && headers.front().params != nullptr)
        CheckTemplateHeader(entity, CurrentLevel() - level, nullptr);
    STemplateHeader *h = AssociateTemplate(entity, flag);
    // Tested only after AssociateTemplate has run, so the association is still attempted for an
    // explicit instantiation although the caller gets null.
    if (ExplInstDeclared())
        return nullptr;
    if (h == nullptr) {
        if (spec && level >= 0 && !getFeature(featureLooseSpecializations))
            MakeError(errorSpecializationHeaderMissed, nullptr, textOf(entity));
        return nullptr;
    }
    // This is `template<>`: a list is present but has no parameters. It marks a specialisation,
    // except that with featureSpecializationInTemplate on and the display top inside a template, a
    // flag that came in false stays false.
    if (h->params != nullptr && emptyList(h->params) && specialization != nullptr) {
        if (!getFeature(featureSpecializationInTemplate) || !IRI::isInTemplate(DisplayTop()) ||
            *specialization)
            *specialization = true;
    }
    // AssociateClassTemplate later reads selfType to decide whether the head names the primary
    // template or a partial specialisation.
    if (type != nullptr)
        h->selfType = type;
    if (h->params != nullptr && !emptyList(h->params))
        setTmplPar(entity, h->params);
    CheckNonAssoc();
    return h;
}

// Level -1 and a null flag switch off the scope check, the missing-header error and the marking of
// specialisations.
STemplateHeader *LinkTemplate(SmallObject *entity, TypeElem *type) {
    return Templates.LinkTemplate(entity, type, -1, nullptr, false);
}

// Gives entity the matched template's parameter list (assocParams) rather than the header's own.
// The result is false while no such list is recorded, even though the header has been associated
// by then.
bool TemplateStack::LinkName(SmallObject *entity) {
    STemplateHeader *h = AssociateTemplate(entity, false);
    if (h == nullptr || h->params == nullptr || emptyList(h->assocParams))
        return false;
    setTmplPar(entity, h->assocParams);
    return true;
}

// Lets each generated specialisation among the scopes above level take a header, then settles
// whether entity is an explicit specialisation. For a class, specialization is both input and
// output: it comes in true for a candidate and stays true only if a free header with an empty list
// backs it.
void CheckTemplateHeader(SmallObject *entity, int level, bool *specialization) {
    // The flag works once: it skips a single check and is cleared by doing so.
    if (Templates.HeaderChecked()) {
        Templates.HeaderChecked(false);
        return;
    }
    if (entity == nullptr)
        return;
    const ObModeE kind = getObMode(entity);
    if ((kind == ObClass || kind == ObVarMemb || kind == ObUndefined) &&
        Templates.CheckExplInst(entity)) {
        if (specialization != nullptr)
            *specialization = true;
        return;
    }
    // Runs from the outer scope inwards, the order in which the headers were written.
    for (int i = level + 1; i <= CurrentLevel(); ++i) {
        SmallObject *scope = DisplayScope(i);
        if (scope != nullptr && isGeneratedSpec(scope) &&
            Templates.AssociateTemplate(scope, false) == nullptr &&
            !getFeature(featureLooseSpecializations))
            MakeError(errorSpecializationHeaderMissed, nullptr, textOf(scope));
    }
    if (kind != ObClass || specialization == nullptr || !*specialization)
        return;
    STemplateHeader *h = Templates.GetFirstFree();
    if (h == nullptr) {
        if (!getFeature(featureLooseSpecializations) && isTrueClassByTemplate(entity))
            MakeError(errorSpecializationHeaderMissed, nullptr, textOf(entity));
        *specialization = false;
        return;
    }
    *specialization = false;
    // A header with parameters leaves the flag false and is not associated here. A wrong scope is
    // reported, but the class is still treated as a specialisation so that its header is used up.
    if (emptyList(h->params)) {
        SmallObject *scope = level > 0 ? DisplayScope(level) : nullptr;
        if (level > 0 && scope != nullptr && getObMode(scope) != ObNamsp)
            MakeError(errorSpecializationScope, nullptr, textOf(entity));
        *specialization = true;
        Templates.AssociateTemplate(entity, false);
    }
    if (*specialization && Templates.NonAssoc())
        Templates.CheckNonAssoc();
}

// True only for a static data member of a class made from a template, defined behind at least one
// header; the other paths give false.
bool TemplateStack::PostProcessing(SmallObject *entity, bool skip) {
    if (skip || entity == nullptr)
        return false;
    const ObModeE kind = getObMode(entity);
    if (ExplInstDeclared()) {
        const bool byTemplate = (kind == ObClass && isClassByTemplate(entity)) ||
                                (isFunction(entity) && isFunctionByTemplate(entity));
        if (!(kind == ObCnst || kind == ObVarMemb || byTemplate))
            return false;
        SmallObject *origin = getTemplateOrigin(entity, false, true);
        // An `extern template` declaration may name a template that is only declared; a plain
        // explicit instantiation needs the definition.
        if (!externTemplate && origin != nullptr && getForward(origin))
            MakeError(errorExplicitInstantiationUndefined, nullptr, textOf(entity));
        else
            MakeExplicitInstantiation(entity, externTemplate);
        CheckFullSpecScope(entity, true);
        return false;
    }
    if ((isFunction(entity) && isFunctionByTemplate(entity)) ||
        (kind == ObClass && isClassByTemplate(entity)))
        setExplSpec(entity, true);
    SmallObject *owner = getMembOwner(entity);
    if (kind == ObVarMemb && getStorage(entity) == ST_STATIC && owner != nullptr &&
        getObMode(owner) == ObClass && isClassByTemplate(owner) && !headers.empty()) {
        if (Node *tree = getObBackRef(entity))
            SaveInstantiationTree(tree, true, false);
        headerChecked = false;
        return true;
    }
    // Keeps the one-time skip in CheckTemplateHeader from reaching the next declaration.
    headerChecked = false;
    return false;
}

// Finds the template a class head redeclares: the primary template first, then its partial
// specialisations. kind is tkHeader even when null is returned, so null alone does not mean that a
// header was absent.
SmallObject *TemplateStack::AssociateClassTemplate(STemplateHeader *header, TemplLookupMode mode,
                                                   TemplKind *kind, SmallObject *entity,
                                                   bool friendDeclaration) {
    *kind = tkHeader;
    if (header == nullptr || header->params == nullptr)
        return nullptr;
    SmallObject *list = header->params;
    if (friendDeclaration)
        checkFunctionTemplateForDefaults(list, errorFriendTemplateDefaults);
    if ((mode == tlmInTemplate || mode == tlmInTemplate2) && emptyList(header->assocParams)) {
        MakeError(errorSpecializationInTemplate, nullptr);
        return nullptr;
    }
    bool suppress = !friendDeclaration;
    SmallObject *result = nullptr;
    SmallObject *matched = nullptr;
    // With tlmSuppress nothing is matched and no parameters are suppressed; the result is null.
    if (mode != tlmSuppress) {
        // A class head that names a template by its own name stands for the template with its
        // own parameters as arguments.
        TypeElem *type = header->selfType;
        SmallObject *tmpl = type != nullptr ? OBJ(Btype(type)) : entity;
        SmallObject *tmplList = templateParameterList(tmpl);
        if (tmplList == nullptr)
            return nullptr;
        // A head that names the template alone (its type is the header's own parameters) is a
        // redeclaration of the primary template, whose parameter list must match.
        // Over a primary template whose last parameter is a pack, a head with another number
        // of parameters (Chain<H, T...> for Chain<class... T>) names a partial specialisation.
        const int primaryCount = getTemplParsNumPars(tmplList) % 1000;
        SmallObject *last =
            primaryCount > 0 ? GetTemplateParameter(tmplList, primaryCount) : nullptr;
        // For Chain<class... T> the primary count is 1 and the head Chain<H, T...> has 2, so
        // overPack is true and the search goes on to the specialisations. A redeclaration with one
        // pack has 1 against 1 and stays with the primary.
        const bool overPack = last != nullptr && isPackParameter(last) &&
                              primaryCount != getTemplParsNumPars(list) % 1000;
        const bool ownParameters =
            type == nullptr || (CompareTypeWithTemplate(type, list) && !overPack);
        // Outside tlmReport, a mismatch of a head with other arguments, such as A<T*>, is no error
        // yet, because a specialisation may still match.
        const bool report = mode == tlmReport || (ownParameters && mode == tlmResolve);
        if (CompareTemplates(list, tmplList, report, true, tmpl, false, false) && ownParameters) {
            matched = tmplList;
        } else {
            // The chain links parameter lists, not classes; the class is fetched from the matched
            // list afterwards.
            for (SmallObject *spec = getTemplParsPred(tmplList); spec != nullptr;
                 spec = getTemplParsPred(spec))
                // The header's parameters take the values of the specialisation's, so the
                // header's type is the side whose parameters are looked through.
                if (CompareTemplates(list, spec, false, true, entity, false, false) &&
                    ContextEQTypes(type, getTemplParsSpecs(spec), list, spec, true)) {
                    matched = spec;
                    break;
                }
        }
        // When the head names its own parameters, CompareTemplates was already told to report in
        // tlmResolve, so no second message is given.
        if (matched == nullptr) {
            if (mode == tlmResolve && !ownParameters)
                MakeError(errorNoTemplateMatches, nullptr,
                          VerbalizeIncompleteTemplFun(tmpl, nullptr, false, false).c_str());
            return nullptr;
        }
        result = getTemplParsOwnTmpl(matched);
        // The matched list can belong to a template in another class than tmpl's. The result is
        // then replaced by its counterpart in tmpl's owner, which may be null, and the header
        // keeps its own parameters.
        if (result != nullptr && !sameClass(getMembOwner(tmpl), getMembOwner(result))) {
            result = FindMatchAll(getMembOwner(tmpl), result, true, false);
            suppress = false;
        }
        header->assocParams = matched;
        // Never applies to calls made by type, which pass a null entity.
        if (suppress && assocCount > 0 && entity != nullptr && result != nullptr &&
            !sameClass(getMembOwner(result), getMembOwner(entity)))
            suppress = false;
        if (suppress)
            SuppressTemplateParameters(header);
        else
            header->keepOwnParams = true;
    }
    if (mode == tlmResolve && result != nullptr)
        AssociateTemplate(result, false);
    return result;
}

SmallObject *TemplateStack::AssociateClassTemplate(SmallObject *entity, TemplLookupMode mode,
                                                   TemplKind *kind, bool friendDeclaration) {
    STemplateHeader *header = PrepareTemplate(entity);
    if (header == nullptr) {
        *kind = tkNone;
        return nullptr;
    }
    return AssociateClassTemplate(header, mode, kind, entity, friendDeclaration);
}

// Leaves headerList untouched when there is no header.
SmallObject *TemplateStack::AssociateClassTemplate(TypeElem *type, TemplLookupMode mode,
                                                   TemplKind *kind, bool friendDeclaration,
                                                   SmallObject **headerList) {
    SmallObject *tmpl = type != nullptr ? OBJ(Btype(type)) : nullptr;
    STemplateHeader *header = PrepareTemplate(tmpl);
    if (header == nullptr) {
        *kind = tkNone;
        return nullptr;
    }
    // Must precede the call below, which takes the head's type, and through it the template, from
    // selfType.
    header->selfType = type;
    if (headerList != nullptr)
        *headerList = header->params;
    return AssociateClassTemplate(header, mode, kind, nullptr, friendDeclaration);
}

} // namespace QOR::FEC
