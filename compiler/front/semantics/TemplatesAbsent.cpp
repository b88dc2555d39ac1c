// Stand-ins for the templates, not built yet: template declarations and headers, dependent
// qualified names, parameter packs, deduction, partial ordering and instantiation.
//
// What follows from the tree as it stands is answered from it: whether a class was made from a
// template, whether a type depends on template parameters, whether a placeholder stands for a
// whole type, and that a dependent tree or qualification is the same as itself. No class can be
// instantiated. Everything that needs the templates themselves fails as not available.

#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

KV_STAND_IN bool templateErrorChecking = true;

KV_STAND_IN void InitTemplates() {}
KV_STAND_IN void InitDeducing() {}

// No template body can be requested in this build, so the queue of instantiations is always
// empty.
KV_STAND_IN void InstantiateSuspendedFunction() {}
KV_STAND_IN void checkNoPackExpansion(Node *) { notAvailable("parameter packs"); }
KV_STAND_IN void processRightAngle() { notAvailable("template argument lists"); }

KV_STAND_IN void ResolveIncompleteCall(Node *) { notAvailable("calls in templates"); }
// A function that no template made, in a class that no template made, needs no instantiation.
KV_STAND_IN void makeFunMembInstantiationCtx(SmallObject *function, bool) {
    SmallObject *owner = function != nullptr ? getMembOwner(function) : nullptr;
    if (function != nullptr &&
        (isFunctionByTemplate(function) || (owner != nullptr && templateOfClass(owner) != nullptr)))
        notAvailable("template instantiation");
}
KV_STAND_IN void makeFunctionInstantiationCtx(SmallObject *, SmallObject *, bool, bool) {
    notAvailable("template instantiation");
}

// A declaration under a template header is the templates' business; without a header there is
// nothing to report or link.
KV_STAND_IN void LinkTemplateError(SmallObject *) {
    if (templateStackNotEmpty())
        notAvailable("template declarations");
}
// No type can name a template that still waits for its instantiation.
KV_STAND_IN bool CheckObjectTypeForTemplate(TypeElem *) { return false; }
KV_STAND_IN bool checkTreeForExceptionsThrown(Node *) {
    notAvailable("the search for throwing constructs");
}

// Template declarations and headers.

KV_STAND_IN SmallObject *getBodyLexemOriginal() { return nullptr; }
KV_STAND_IN bool templateStackNotEmpty() { return false; }
KV_STAND_IN SmallObject *templateOfClass(SmallObject *cls) {
    SmallObject *info = cls != nullptr && cls->kind == ObClass ? getClassTmplInfo(cls) : nullptr;
    return info != nullptr && info->kind == ObTemplInst ? getTemplInstOrigin(info) : nullptr;
}

KV_STAND_IN void SwitchTemplateParameters(SmallObject *cls, int) {
    if (cls != nullptr && getTmplPar(cls) != nullptr)
        notAvailable("the template analysis");
}
KV_STAND_IN void CheckParameterRedeclaration(SmallObject *, XSYM *, bool) {
    notAvailable("the template analysis");
}
KV_STAND_IN bool CompareTemplates(SmallObject *, SmallObject *, bool, bool) {
    notAvailable("the template analysis");
}
KV_STAND_IN void SetTemplateParametersForTemplate(SmallObject *, SmallObject *) {
    notAvailable("the template analysis");
}
KV_STAND_IN void NullTemplateParameters(SmallObject *, bool) {
    notAvailable("the template analysis");
}

KV_STAND_IN void CheckTemplateHeader(SmallObject *, int, bool *) {
    notAvailable("template headers");
}

KV_STAND_IN bool TemplateStack::InTemplate() { return false; }

KV_STAND_IN bool TemplateStack::IsCurrent(SmallObject *) { return false; }
KV_STAND_IN bool TemplateStack::ExplInstDeclared() { return false; }

// No dependent qualification is ever pending without the templates.
KV_STAND_IN bool getIncomplete() { return false; }
// A dependent name is read only while one is pending.
KV_STAND_IN bool IncompleteProcessingOn() { return getIncomplete(); }
KV_STAND_IN Node *CreateStartWord(bool) { notAvailable("the templates"); }
KV_STAND_IN int ProcessIncompleteName(Node *, bool) { notAvailable("the templates"); }

// Dependent types and qualified names.

// Replaced by the templates' comparison of dependent trees: one tree is the same as itself;
// two different ones need the structural comparison.
KV_STAND_IN bool CompareTemplateQualifications(Node *a, Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("dependent qualified names");
    return true;
}

KV_STAND_IN bool CompareTrees(Node *a, Node *b, EQTypesContext *) {
    if (a != b)
        notAvailable("the comparison of dependent expressions");
    return true;
}

KV_STAND_IN TypeElem *getQualHeadType(TypeElem *) { return nullptr; }

KV_STAND_IN Node *AddTypeToQual(Node *, TypeElem *, bool) {
    notAvailable("dependent qualified names");
}

// Dependent qualifications arise only inside templates: there is never one to record here.
KV_STAND_IN void setIncomplete(Node *qual) {
    if (qual != nullptr)
        notAvailable("dependent qualified names");
}

KV_STAND_IN bool isTemplateQual(TypeElem *) { notAvailable("dependent qualified names"); }

KV_STAND_IN bool checkPackExpansion(TypeElem *) { notAvailable("parameter packs"); }

// Deducing auto follows the deduction of template arguments from a call.
KV_STAND_IN TypeElem *autoDeduction(TypeElem *, TypeElem *, Node *, Node *) {
    notAvailable("the deduction of auto types");
}
KV_STAND_IN TypeElem *autoInitListDeduction(TypeElem *, Node *) {
    notAvailable("the deduction of auto types");
}

// A placeholder standing for the whole type is replaced here; one inside a derived type needs the
// templates' type rebuilding.
KV_STAND_IN TypeElem *checkAuto(TypeElem *type, TypeElem *replacement) {
    bool top = true;
    for (TypeElem *t = type; t != nullptr; t = NextCode(t, true, true), top = false) {
        if (NUM(t, true) != TT_AUTO)
            continue;
        if (top || replacement == nullptr)
            return replacement != nullptr ? replacement : type;
        notAvailable("auto deduction inside a derived type");
    }
    return nullptr;
}

// Through pointers, references and arrays: the kinds that stand for a type still to be known are
// the ones the typing of decltype, alignof and functional casts treats as dependent.
KV_STAND_IN int CheckTypeForTemplate(TypeElem *type, bool) {
    for (int depth = 0; type != nullptr && depth < 256; ++depth) {
        Btype b(type);
        if (isDependentTypeTag(NUM(b, true)))
            return 1;
        if (!grpPOINTER(b) && !grpREFERENCE(b) && !grpARRAY(b))
            return 0;
        type = NextCode(b, true, true);
    }
    return 0;
}

// Instantiation, deduction and partial ordering. Only a function-template candidate of overload
// resolution reaches them, never a call of plain functions.

// Replaced by the templates' instantiation; alias templates are among what it instantiates.
KV_STAND_IN TypeElem *InstantiateType(TypeElem *, SmallObject *, Node *, InstTypeMode, bool) {
    notAvailable("template instantiation");
}

KV_STAND_IN int MakeClassInstantiation(SmallObject *, bool) { return 0; }

KV_STAND_IN void InstantiateStaticVarMemb(SmallObject *) {
    notAvailable("static data members of class templates");
}

KV_STAND_IN Node *CreateActuals(TypeElem *) { notAvailable("template argument lists"); }

KV_STAND_IN int Deduction(SmallObject *, TypeElem **, ParamInfo *, int, bool, bool, Node *, bool,
                          bool) {
    notAvailable("function template deduction");
}

KV_STAND_IN SmallObject *GenerateFunctionInstance(SmallObject *, Node *, int *) {
    notAvailable("function template deduction");
}

KV_STAND_IN SmallObject *PartialOrdering(std::set<SmallObject *> *, Node *, int, bool) {
    notAvailable("function template deduction");
}

KV_STAND_IN TemplateSentinel::TemplateSentinel(SmallObject *tmpl, bool, bool) : tmpl_(tmpl) {
    notAvailable("function template deduction");
}
KV_STAND_IN TemplateSentinel::~TemplateSentinel() = default;

KV_STAND_IN DeductionSentinel::DeductionSentinel(SmallObject *tmpl) : tmpl_(tmpl) {
    notAvailable("function template deduction");
}
KV_STAND_IN DeductionSentinel::~DeductionSentinel() = default;

} // namespace QOR::FEC
