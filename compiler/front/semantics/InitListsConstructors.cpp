// A braced list that initialises an object of a class that is no aggregate: the elements are
// the arguments of one of the class's constructors, chosen by the overload resolution of braced
// lists (no initializer-list constructor exists in this kit), and the conversion node over the
// list becomes that constructor's call, the same call an explicit T(a, b) makes. Where a
// constructor written in the source is asked for (T{a, b}) an explicit one may be chosen; an
// implicit conversion (an argument, a returned value) takes none.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

Node *resolveInitListConv(TypeElem *target, Conv *c, Node *list, Node *at, SmallObject *) {
    TypeElem *type = target != nullptr ? delQuals(skipRefs(target)) : nullptr;
    if (at == nullptr || list == nullptr || Type(list) != N_AGGREGATE || Right(at) == nullptr ||
        Down(Right(at)) != list || type == nullptr || !grpCLASS(Btype(type)) || isAggregate(type))
        return nullptr;
    for (Node *cell = Right(list); cell != nullptr; cell = Right(cell))
        if (Down(cell) != nullptr && Tree_Type(Down(cell), false) == nullptr &&
            !isOverloadedSetReady(Down(cell)))
            return nullptr;
    const bool allowExplicit = c == nullptr || c->kind == 0;
    BestMatchCodes code{};
    Conv chosenConv;
    SmallObject *chosen = initListConstrBestmatching(type, list, allowExplicit, &code, &chosenConv);
    if (chosen == nullptr)
        return nullptr;
    // The list's elements become the call's argument list, under the holder that held the list.
    Node *holder = Right(at);
    Type(list) = N_LIST;
    NType(list) = nullptr;
    TreeProcessed(list) = false;
    Visited(list) = false;
    Semantic(list) = findLastInList(list);
    Node *callee = CreateDataRefNode(chosen);
    Pos(callee) = Pos(at);
    Node *calleeCell = CreateNode(N_EMPTY);
    Pos(calleeCell) = Pos(at);
    BindNodes(calleeCell, callee, 0);
    BindNodes(at, calleeCell, 1);
    BindNodes(calleeCell, holder, 1);
    Type(at) = N_FUN_CALL;
    State(at) = NS_PTR_TO_TREE;
    Semantic(at) = nullptr;
    Reserve(at) = at;
    NType(at) = nullptr;
    TreeProcessed(at) = false;
    ResolveCall(at);
    if (c != nullptr) {
        c->function = chosen;
        c->type = getClassType(getMembOwner(chosen));
    }
    return at;
}

} // namespace QOR::FEC
