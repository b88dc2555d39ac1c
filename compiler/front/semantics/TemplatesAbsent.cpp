// Stand-ins for the instantiators and the class heads of specialisations in tests that link only
// the layers below them.
//
// What follows from the tree as it stands is answered from it: whether a class was made from a
// template. Class instances are made by the templates' own units (TemplatesClassInstances.cpp
// and its neighbours), which every program linking the whole front end takes; the stand-ins
// here serve the tests of the layers below. Everything else that needs the templates fails as
// not available.

#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

// Without the templates' own units no template body can be requested, so the queue of
// instantiations is always empty.
KV_STAND_IN void InstantiateSuspendedFunction() {}

// A function that no template made, in a class that no template made, needs no instantiation.
KV_STAND_IN void makeFunMembInstantiationCtx(SmallObject *function, bool) {
    SmallObject *owner = function != nullptr ? getMembOwner(function) : nullptr;
    if (function != nullptr &&
        (isFunctionByTemplate(function) || (owner != nullptr && templateOfClass(owner) != nullptr)))
        notAvailable("template instantiation");
}

// Template declarations and headers.

KV_STAND_IN SmallObject *templateOfClass(SmallObject *cls) {
    SmallObject *info = cls != nullptr && cls->kind == ObClass ? getClassTmplInfo(cls) : nullptr;
    return info != nullptr && info->kind == ObTemplInst ? getTemplInstOrigin(info) : nullptr;
}

// Without the templates' own units no class instance can be made.
KV_STAND_IN int MakeClassInstantiation(SmallObject *, bool) { return 0; }

// What the header association and the parameter comparison need of the dependent names, the
// instance table, the checks of specialisations and the instantiators.

// The parameter list's types are rebuilt with the current bindings by the type instantiation;
// a list of a template being declared holds no binding to rebuild with.
KV_STAND_IN void SimplifyTemplate(SmallObject *) {}
KV_STAND_IN TypeElem *SimplifyType(TypeElem *type) { return type; }

// Class heads naming template-ids. Without the templates' own units no class instance exists,
// so no class head names one.
KV_STAND_IN SmallObject *templateIdClassName(Specs &, TypeElem *, Node **, bool, bool) {
    notAvailable("class templates");
}
KV_STAND_IN SmallObject *instanceClassName(Specs &, SmallObject *, Node **) { return nullptr; }

} // namespace QOR::FEC
