// Fakes, for the tests that link the layers below the overloading library alone, of the
// declaration actions and special members that library defines. Everything fails as not
// available.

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

// The captures of lambdas are the overloading library's (LambdaCaptures.cpp); the lower layers'
// own tests type no lambda body.
TypeElem *addCaptureUneval(SmallObject *, Node *, int, int) { notAvailable("lambda captures"); }
SmallObject *addCapture(SmallObject *, Node *, int, bool, int, int) {
    notAvailable("lambda captures");
}

// Special members.

// The initialiser engine is in the overloading library (Data.cpp); the tests of the lower layers
// alone have no engine.
void Data_Manufacture(Node *, Node *, Node *) { notAvailable("the initialiser engine"); }

// The pure specifier and the deduction of auto types are in the same library as the engine.
void FunctionInitialization(SmallObject *, Node *init, uint64_t) {
    if (init != nullptr)
        notAvailable("pure specifiers");
}
TypeElem *objectAutoDeduction(SmallObject *, Node *) {
    notAvailable("the deduction of auto types");
}

// The constructor initialiser lists are the overloading library's too (CtorsDtorsInitLists.cpp):
// programs of the lower layers alone build no list and have none to type.
Node *MakeCtorInitList(Node *initializers) {
    if (initializers != nullptr)
        notAvailable("constructor initialiser lists");
    return nullptr;
}
void ProcessCtorInitializers(Node *list, SmallObject *) {
    if (list != nullptr)
        notAvailable("constructor initialiser lists");
}

// The constant evaluation of aggregates is the initialiser engine's too (Data.cpp).
int calculateAggregate(TypeElem *, Node *, general_type *, CalculateTree *) {
    notAvailable("the initialiser engine");
}

} // namespace QOR::FEC
