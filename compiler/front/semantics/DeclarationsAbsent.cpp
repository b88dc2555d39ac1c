// Stand-ins for the declarations and classes, not built yet: declaration actions, initialisers,
// classes and enumerations, special members, access control and class layout.
//
// No access list is made in this build, so there is none to install or free; the braced-list
// queries answer as std::initializer_list is never recognised. Everything else, class layout
// included, fails as not available.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

KV_STAND_IN void InitAccessRights() {}
KV_STAND_IN void InitCtorsDtors() {}
KV_STAND_IN void InitData() {}

// Declarations.

KV_STAND_IN void CurrentObject1(SmallObject *) { notAvailable("the declaration analysis"); }
// Replaced by the member-function bodies. No function-name variable is made in this build (its
// declaration comes with them), so a definition has none to place.
KV_STAND_IN void considerFuncNameNode(Node *) {}
KV_STAND_IN TypeElem *addCaptureUneval(SmallObject *, Node *, int, int) {
    notAvailable("lambda captures");
}

// Braced lists. Replaced by the braced-list services of the declarations, which answer the same
// for these three: std::initializer_list is never recognised in this kit.

KV_STAND_IN int HowManyInits(Node *init) {
    if (init == nullptr || Type(init) != N_AGGREGATE)
        return 1;
    int n = 0;
    for (Node *cell = Right(init); cell != nullptr; cell = Right(cell))
        ++n;
    return n;
}

KV_STAND_IN TypeElem *getScalarBracedType(TypeElem *target, Node *list, Node **innermost) {
    if (innermost != nullptr)
        *innermost = nullptr;
    if (list == nullptr || Type(list) != N_AGGREGATE)
        return nullptr;
    Node *e = list;
    for (int depth = 0; e != nullptr && Type(e) == N_AGGREGATE && depth < 256; ++depth)
        e = Right(e) != nullptr ? Down(Right(e)) : nullptr;
    if (e == nullptr || Type(e) == N_AGGREGATE)
        return target != nullptr ? skipRefs(target) : nullptr;
    if (innermost != nullptr)
        *innermost = e;
    return NType(e);
}

KV_STAND_IN bool isInitListSpec(TypeElem *) { return false; }

// Special members.

// Replaced by the initialiser engine. An object without initialiser whose type is no class (nor
// an array of one) has nothing to place; everything else needs the engine.
KV_STAND_IN void Data_Manufacture(Node *datum, Node *, Node *) {
    auto *object = static_cast<SmallObject *>(Semantic(datum));
    const ObModeE kind = object != nullptr ? getObMode(object) : ObNone;
    const bool variable = kind == ObVar || kind == ObVarMemb;
    TypeElem *type = variable ? getType(object) : nullptr;
    if (!variable || Right(datum) != nullptr || getType(object) == nullptr ||
        (kind == ObVar && getVarInitValue(object) != nullptr) ||
        classCLASS(isArray(type) ? ArrayTermType(type) : type))
        notAvailable("the initialiser engine");
}

KV_STAND_IN void checkDtor(SmallObject *, Node *) { notAvailable("destructor checks"); }
KV_STAND_IN SmallObject *check_copy_ctor_invocation(SmallObject *, TypeElem *, Node *, Node *,
                                                    bool) {
    notAvailable("copy constructor checks");
}
KV_STAND_IN void CheckDefaultCtor(SmallObject *, Node *, int, bool, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void CheckDefaultCtor(Node *, SmallObject *, bool) {
    notAvailable("the semantic analysis");
}

// Access control.

// Access lists are made only by the declaration code; until it exists there is none to install
// or free.
KV_STAND_IN void setAccessListByLevel() {}
KV_STAND_IN void free_nested_access_list(SmallObject *) {}
KV_STAND_IN void addToTemplateAccessList(SmallObject *, SmallObject *, SmallObject *, Node *,
                                         Node *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void add_nested_access_list(SmallObject *, SmallObject *, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void CheckAccessRights(SmallObject *, Node *, SmallObject *, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void addToTemplateCheckList(Node *, Node *) { notAvailable("the semantic analysis"); }
KV_STAND_IN void CheckAccessRightsForObject(SmallObject *, Node *, SmallObject *, SmallObject *) {
    notAvailable("access control");
}

// Declarations the classification of names asks for. An empty attribute list has nothing to
// apply.
KV_STAND_IN void lookAttributes(Node *attributes, SmallObject *, uint64_t, bool) {
    if (attributes != nullptr)
        notAvailable("attributes");
}
KV_STAND_IN SmallObject *NewUndefName(int, XSYM *) { notAvailable("the declarations"); }
// Replaced by the declarations' check of returns. A return without value is right in every
// function; a value needs the function's kind.
KV_STAND_IN Node *ProcessReturn(Node *statement) {
    if (statement != nullptr && Right(statement) != nullptr && Down(Right(statement)) != nullptr)
        notAvailable("the check of returned values");
    return statement;
}

} // namespace QOR::FEC
