// Fakes, for the tests that link the layers below the templates alone, of the instantiators and
// the class heads of specialisations: no class instance exists there, so nothing is
// instantiated, and whatever needs the templates fails as not available.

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
void InstantiateSuspendedFunction() {}

// A function that no template made, in a class that no template made, needs no instantiation.
void makeFunMembInstantiationCtx(SmallObject *function, bool) {
    SmallObject *owner = function != nullptr ? getMembOwner(function) : nullptr;
    if (function != nullptr &&
        (isFunctionByTemplate(function) || (owner != nullptr && templateOfClass(owner) != nullptr)))
        notAvailable("template instantiation");
}

// Template declarations and headers.

// Without the templates' own units no class instance can be made.
int MakeClassInstantiation(SmallObject *, bool) { return 0; }

// What the header association and the parameter comparison need of the dependent names, the
// instance table, the checks of specialisations and the instantiators.

TypeElem *SimplifyType(TypeElem *type) { return type; }

// Class heads naming template-ids. Without the templates' own units no class instance exists,
// so no class head names one.
SmallObject *templateIdClassName(Specs &, TypeElem *, Node **, bool, bool) {
    notAvailable("class templates");
}
SmallObject *instanceClassName(Specs &, SmallObject *, Node **) { return nullptr; }

} // namespace QOR::FEC
