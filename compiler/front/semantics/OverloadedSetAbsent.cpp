// Stand-in for the typing pass's choice of a function of an overloaded set by its type, not
// built yet: taking the address of an overloaded function fails as not available.

#include "compiler/front/semantics/FunctionSets.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

FunSetEntry FindFunctionOfType(IRI::TypeElem *, IRI::Node *, bool) {
    throw SubsystemUnavailable("the overloaded-set lookup of the typing pass");
}

} // namespace QOR::FEC
