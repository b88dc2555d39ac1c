// Stand-ins for the parts of the generator not built yet: overloaded operators and user-defined
// conversions, dynamic_cast, and member-pointer conversions, addresses and images. Each fails
// when reached.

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

// Casts and member pointers.
KV_STAND_IN R F::evaluateDynamicCast(NodeIterator) { notAvailable("dynamic_cast"); }
KV_STAND_IN R F::memberPointerConversion(NodeIterator, EvaluateDirection) {
    notAvailable("member-pointer conversions");
}
KV_STAND_IN Reg F::memberPointerAddress(NodeIterator) { notAvailable("pointers to members"); }
KV_STAND_IN bool F::memberPointerImage(NodeIterator, NodeIterator, TypeElem *, Reg) {
    notAvailable("pointers to members");
}
} // namespace QOR::HCG
