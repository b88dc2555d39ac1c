// Stand-ins for the declarations and classes, not built yet: declaration actions and special
// members. Everything fails as not available.

#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

// Declarations.

KV_STAND_IN void CurrentObject1(SmallObject *) { notAvailable("the declaration analysis"); }

// The captures of lambdas are the overloading library's (LambdaCaptures.cpp), whose definitions
// take the place of these in every program that links it; the lower layers' own tests type no
// lambda body.
KV_STAND_IN TypeElem *addCaptureUneval(SmallObject *, Node *, int, int) {
    notAvailable("lambda captures");
}
KV_STAND_IN SmallObject *addCapture(SmallObject *, Node *, int, bool, int, int) {
    notAvailable("lambda captures");
}

// Special members.

// The initialiser engine is in the overloading library (Data.cpp), whose definition takes the
// place of this one in every program that links it; programs of the lower layers alone have no
// engine.
KV_STAND_IN void Data_Manufacture(Node *, Node *, Node *) {
    notAvailable("the initialiser engine");
}

// The pure specifier and the deduction of auto types are in the same library as the engine, and
// take the place of these in the same way.
KV_STAND_IN void FunctionInitialization(SmallObject *, Node *init, uint64_t) {
    if (init != nullptr)
        notAvailable("pure specifiers");
}
KV_STAND_IN TypeElem *objectAutoDeduction(SmallObject *, Node *) {
    notAvailable("the deduction of auto types");
}

// The constructor initialiser lists are the overloading library's too (CtorsDtorsInitLists.cpp):
// programs of the lower layers alone build no list and have none to type.
KV_STAND_IN Node *MakeCtorInitList(Node *initializers) {
    if (initializers != nullptr)
        notAvailable("constructor initialiser lists");
    return nullptr;
}
KV_STAND_IN void ProcessCtorInitializers(Node *list, SmallObject *) {
    if (list != nullptr)
        notAvailable("constructor initialiser lists");
}

// The constant evaluation of aggregates is the initialiser engine's too (Data.cpp).
KV_STAND_IN int calculateAggregate(TypeElem *, Node *, general_type *, CalculateTree *) {
    notAvailable("the initialiser engine");
}

} // namespace QOR::FEC
