// Stand-ins for the parts of the generator not built yet: the global initialisation functions,
// variable arguments, overloaded operators and user-defined conversions, calls of nested and
// virtual functions, run-time type records, member pointers, new and delete, and exception
// tables. Each fails when reached, except where it has nothing to do.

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
KV_STAND_IN R F::getInnerFunctionStub(SmallObject *, NodeIterator) {
    notAvailable("inner functions");
}

// Run-time type records, member pointers, exceptions, new and delete.
KV_STAND_IN R F::evaluateDynamicCast(NodeIterator) { notAvailable("dynamic_cast"); }
KV_STAND_IN R F::memberPointerConversion(NodeIterator, EvaluateDirection) {
    notAvailable("member-pointer conversions");
}
KV_STAND_IN Reg F::memberPointerAddress(NodeIterator) { notAvailable("pointers to members"); }
KV_STAND_IN bool F::memberPointerImage(NodeIterator, NodeIterator, TypeElem *, Reg) {
    notAvailable("pointers to members");
}
KV_STAND_IN ICI::Variable *F::generateExceptionCreateTable() {
    notAvailable("the exception tables");
}
// Only a destructible object needs an entry, and only with exceptions on.
KV_STAND_IN void F::extendCurrentBlockExceptionTable(TypeElem *type, NodeIterator) {
    if (highCodeGenerator->options().exceptions && types().destructable(type, nullptr) != nullptr)
        notAvailable("the exception tables");
}

// Exception tables and try regions: a function without a throw list needs no
// catching region.
KV_STAND_IN bool F::generateExceptionSpecCatches(SmallObject *object, ICI::Variable **) {
    TypeElem *type = tt().getType(object);
    while (type != nullptr && type->tag != IRI::TT_FUNC)
        type = tt().nextCode(type, true, true);
    if (type == nullptr || static_cast<IRI::FuncType *>(type)->exceptions == nullptr)
        return false;
    notAvailable("the throw lists of functions");
}
KV_STAND_IN void F::removeTryBlock(NodeIterator, ICI::Variable *) {
    notAvailable("the try regions");
}
KV_STAND_IN void F::generateExceptionInitTable(ICI::Variable *, int, int, NodeIterator) {
    notAvailable("the exception tables");
}
KV_STAND_IN void F::generateExceptionDestroyTable(ICI::Variable *, NodeIterator) {
    notAvailable("the exception tables");
}
KV_STAND_IN void F::generateExceptionDelObject(ICI::Variable *, int, NodeIterator) {
    notAvailable("the exception tables");
}

} // namespace QOR::HCG
