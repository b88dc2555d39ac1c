// Stand-ins for the parts of the generator not built yet: overloaded operators and user-defined
// conversions, virtual calls, dynamic_cast, member-pointer conversions, addresses and images, and
// the complete-object pointers of virtual bases. Each fails when reached, except where it has
// nothing to do.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;
using R = Result;
using F = FunctionGenerator;

// Function generator: calls and what is lowered as a call.
KV_STAND_IN bool F::overloadedOperatorCall(NodeIterator, Result *) {
    notAvailable("overloaded operators");
}
KV_STAND_IN R F::callConversion(NodeIterator, EvaluateDirection, SmallObject *) {
    notAvailable("user-defined conversions");
}
KV_STAND_IN R F::temporaryConversion(NodeIterator, EvaluateDirection, TypeElem *) {
    notAvailable("conversions that build temporaries of classes");
}
KV_STAND_IN R F::virtualFunctionAddress(SmallObject *, Reg, NodeIterator) {
    notAvailable("virtual calls");
}

// Casts and member pointers, and the complete objects of virtual bases.
KV_STAND_IN R F::evaluateDynamicCast(NodeIterator) { notAvailable("dynamic_cast"); }
KV_STAND_IN R F::memberPointerConversion(NodeIterator, EvaluateDirection) {
    notAvailable("member-pointer conversions");
}
KV_STAND_IN Reg F::memberPointerAddress(NodeIterator) { notAvailable("pointers to members"); }
KV_STAND_IN bool F::memberPointerImage(NodeIterator, NodeIterator, TypeElem *, Reg) {
    notAvailable("pointers to members");
}
// Only polymorphic virtual bases hold a pointer to the complete object.
KV_STAND_IN void F::generateSetFullObject(NodeIterator, Reg) {
    SmallObject *owner = tt().getMembOwner(functionObject);
    IRI::ClassRepresentation *repr = owner != nullptr ? tt().giveRepr(owner) : nullptr;
    for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr; v != nullptr;
         v = v->next)
        if (tt().isPolymorphicClass(v->base))
            notAvailable("complete-object pointers of virtual bases");
}
} // namespace QOR::HCG
