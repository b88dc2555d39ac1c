// Stand-ins for the services of the subsystems not built yet that the type foundations call:
// the templates, the constant evaluator, the class layout and the scope display. Each answers
// as cautiously as its callers allow: dependent trees and qualifications are the same only when
// they are the same node, no expression has a constant value, no class can be laid out or
// instantiated, and no scope is open. The scope display's stand-ins are weak, so that the
// display's own definitions take their place as soon as they are linked.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ScopeDisplay.h"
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

IRI::ClassRepresentation *GiveRepr(IRI::SmallObject *) { return nullptr; }

IRI::SmallObject *getReprDestructor(IRI::ClassRepresentation *) { return nullptr; }

int32_t getReprAlignment(IRI::ClassRepresentation *) { return 0; }

int32_t getReprPackedAlignment(IRI::ClassRepresentation *) { return 0; }

IRI::Node *InsertSoftConversion(IRI::Node *, IRI::TypeElem *, bool) {
    throw SubsystemUnavailable("conversion insertion");
}

__attribute__((weak)) int CurrentLevel() { return -1; }

__attribute__((weak)) IRI::SmallObject *DisplayScope(int) { return nullptr; }

__attribute__((weak)) int32_t Depths[256];
__attribute__((weak)) int32_t Level = 0;

} // namespace QOR::FEC
