// State the front end's modules share across the scopes and above: the typing pass numbers, the
// semantic context, the flags the token layer sets for the semantics, the token layer's answers
// the texts that name objects in messages and the class relations as the tree records them.

#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

int32_t PassNo = 0;
int32_t PassNo1 = 0;

SmallObject *Context = nullptr;

void SetContext(SmallObject *object) { Context = object; }

SmallObject *GetContext() { return Context; }

ContextEx GetContextEx() { return ContextEx(PassNo, Context); }

bool lambdaContext() {
    return Context != nullptr && getObMode(Context) == ObFunMemb && getFunMembLambda(Context);
}

void InitCompareTypes() { Context = nullptr; }

bool memInitProcessing = false;
int WeAreInTemplateHeader = 0;

// Without the token layer nothing is being parsed; what the classification of names asks of
// it is not there at all. The token layer's reset replaces these in every compilation, so only
// the programs of the lower layers alone meet them.
ParserQueries withoutTokenLayer() {
    ParserQueries queries{};
    queries.inDecl = [] { return false; };
    queries.inExpr = [] { return false; };
    queries.registerNewSemword = [](SmallObject *, BlockTables *) {
        notAvailable("trial parsing");
    };
    queries.step = []() -> Lexem * { notAvailable("the token layer"); };
    queries.forget = [] { notAvailable("the token layer"); };
    queries.recall = [] { notAvailable("the token layer"); };
    queries.lastId = []() -> XSYM * { notAvailable("the token layer"); };
    return queries;
}

ParserQueries parserQueries = withoutTokenLayer();

void CreateExternName(const char *text, SmallObject *object) { setModName(object, PutIdent(text)); }

std::string objectName(SmallObject *object) {
    return object != nullptr ? getObIdentString(object) : "";
}

std::string qualifiedName(SmallObject *object) {
    std::string text = objectName(object);
    int depth = 0;
    for (SmallObject *o = object != nullptr ? getMembOwner(object) : nullptr;
         o != nullptr && o->ident != nullptr && depth < 256; o = getMembOwner(o), ++depth)
        text = objectName(o) + "::" + text;
    return text;
}

// The base/derived relations are the tree's, recorded by the class code as it declares bases.
bool isBaseOf(SmallObject *base, SmallObject *derived) {
    return base != nullptr && derived != nullptr && !sameClass(base, derived) &&
           is_base_derived(base, derived);
}

int baseUnambiguity(SmallObject *derived, SmallObject *base) {
    if (derived == nullptr || base == nullptr)
        return 0;
    int paths = check_class_unambigous(derived, base, 0, 0);
    return paths < 2 ? paths : 2;
}

} // namespace QOR::FEC
