// Stand-ins for the function generator until it is built: function definitions and the global
// initialisation functions fail when reached.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/HighCodeGenerator.h"

namespace QOR::HCG {

KV_STAND_IN void HighCodeGenerator::runFunctionGenerator(IRI::SmallObject *, NodeIterator) {
    notAvailable("the function generator");
}

KV_STAND_IN void HighCodeGenerator::addInitGlobalVariable(ICI::Variable *, IRI::SmallObject *,
                                                          NodeIterator, IRI::TypeElem *,
                                                          IRI::SmallObject *, IRI::TypeElem *,
                                                          ICI::Variable *, bool) {
    notAvailable("the global initialisation functions");
}

KV_STAND_IN void HighCodeGenerator::addDestroyGlobalVariable(ICI::Variable *, IRI::SmallObject *,
                                                             NodeIterator, IRI::TypeElem *,
                                                             IRI::SmallObject *) {
    notAvailable("the global initialisation functions");
}

// Nothing is open while the initialisation functions are stand-ins.
KV_STAND_IN void HighCodeGenerator::finishInitGlobalVariables() {}

} // namespace QOR::HCG
