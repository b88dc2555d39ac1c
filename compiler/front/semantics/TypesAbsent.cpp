// Stand-ins for the services of the subsystems not built yet that the type foundations call:
// the templates, the constant evaluator and the class layout. Each answers as cautiously as its
// callers allow: dependent trees and qualifications are the same only when they are the same
// node, no expression has a constant value, and no class can be laid out or instantiated.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/app/kernel/Unavailable.h"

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

} // namespace QOR::FEC
