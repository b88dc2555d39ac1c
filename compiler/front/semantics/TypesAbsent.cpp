// Stand-ins for the services of the subsystems not built yet that the type foundations call:
// the templates, the constant evaluator and the class layout. Each answers as cautiously as its
// callers allow: dependent trees and qualifications are the same only when they are the same
// node, no expression has a constant value, no class can be laid out or instantiated, and no
// template is being defined; what needs the templates themselves fails as not available.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *) { return a == b; }

bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *) { return a == b; }

IRI::TypeElem *getQualHeadType(IRI::TypeElem *) { return nullptr; }

IRI::TypeElem *InstantiateType(IRI::TypeElem *type, IRI::SmallObject *, IRI::Node *, InstTypeMode,
                               bool) {
    return type;
}

int MakeClassInstantiation(IRI::SmallObject *, bool) { return 0; }

IRI::general_type iCalculateTree(IRI::Node *, bool, bool, IRI::general_type *, IRI::SmallObject *,
                                 bool) {
    return IRI::general_type();
}

bool EQGeneralTypeValues(const IRI::general_type &, const IRI::general_type &) { return false; }

int32_t do_class_offsets(IRI::SmallObject *) { return -1; }

IRI::SmallObject *getReprDestructor(IRI::ClassRepresentation *) { return nullptr; }

int32_t getReprAlignment(IRI::ClassRepresentation *) { return 0; }

int32_t getReprPackedAlignment(IRI::ClassRepresentation *) { return 0; }

IRI::Node *InsertSoftConversion(IRI::Node *, IRI::TypeElem *, bool) {
    throw SubsystemUnavailable("conversion insertion");
}

// A placeholder standing for the whole type is replaced here; one inside a derived type needs the
// templates' type rebuilding.
IRI::TypeElem *checkAuto(IRI::TypeElem *type, IRI::TypeElem *replacement) {
    bool top = true;
    for (IRI::TypeElem *t = type; t != nullptr; t = IRI::NextCode(t, true, true), top = false) {
        if (IRI::NUM(t, true) != IRI::TT_AUTO)
            continue;
        if (top || replacement == nullptr)
            return replacement != nullptr ? replacement : type;
        throw SubsystemUnavailable("auto deduction inside a derived type");
    }
    return nullptr;
}

IRI::Node *AddTypeToQual(IRI::Node *, IRI::TypeElem *, bool) {
    throw SubsystemUnavailable("dependent qualified names");
}

// Dependent qualifications arise only inside templates: there is never one to record here.
void setIncomplete(IRI::Node *qual) {
    if (qual != nullptr)
        throw SubsystemUnavailable("dependent qualified names");
}

bool checkPackExpansion(IRI::TypeElem *) { throw SubsystemUnavailable("parameter packs"); }

bool isTemplateQual(IRI::TypeElem *) { throw SubsystemUnavailable("dependent qualified names"); }

void CheckTemplateHeader(IRI::SmallObject *, int, bool *) {
    throw SubsystemUnavailable("template headers");
}

bool TemplateStack::InTemplate() { return false; }

bool TemplateStack::IsCurrent(IRI::SmallObject *) { return false; }

} // namespace QOR::FEC
