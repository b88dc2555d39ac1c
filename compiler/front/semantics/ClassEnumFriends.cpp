// Friend functions and the moves of function objects between blocks. A friend function named in
// a class lives in the class's friend block (where access checks find it), in its own list of
// the classes that befriend it, and, for an unqualified friend, in the nearest enclosing
// namespace or function scope, hidden there from ordinary lookup until that scope declares it.
// These operations copy a function into another block, record the friendship and carry default
// arguments and friend records over to the object that replaces a declaration.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

void FormFriendEx(SmallObject *function, SmallObject *befriending, SmallObject *extra,
                  bool followMoved) {
    if (function == nullptr)
        return;
    if (followMoved && getObMode(function) == ObFun && getFunMoved(function) != nullptr)
        function = getFunMoved(function);
    FormFriend(function, befriending, extra, false);
}

SmallObject *moveFunctionToBlock(BlockTables *target, SmallObject *function) {
    SmallObject *copy = DuplicateObjectToBlock(target, function);
    if (copy == nullptr)
        return nullptr;
    // The copy is not in the target's hash yet: it keeps no link of the original's chain.
    copy->hashChain = nullptr;
    if (postponedMode())
        parserQueries.registerNewSemword(copy, target);
    if (BlockTables *parameters = getBlock(function); parameters != nullptr)
        StoreOwner(parameters, copy);
    // Later comparisons of a template find it through its parameter list.
    if (SmallObject *header = getTmplPar(function); header != nullptr &&
                                                    getObMode(header) == ObTemplPars &&
                                                    getTemplParsOwnTmpl(header) == function)
        setTemplParsOwnTmpl(header, copy);
    return copy;
}

SmallObject *placeIntoFriendBlockSpecial(BlockTables *friendBlock, BlockTables *home,
                                         SmallObject *function, Node *templateArguments,
                                         SmallObject *, bool qualified) {
    SmallObject *copy = moveFunctionToBlock(friendBlock, function);
    if (copy == nullptr)
        return nullptr;
    if (home != nullptr)
        setMembOwner(copy, GetOwner(home));
    if (templateArguments != nullptr)
        setObBackRef(copy, templateArguments);
    if (!qualified && getObMode(copy) == ObFun)
        setFunOrigin(copy, copy);
    return copy;
}

SmallObject *nearestEnclosingNonclass(SmallObject *scope) {
    for (SmallObject *o = scope; o != nullptr; o = getMembOwner(o))
        if (getObMode(o) != ObClass)
            return o;
    return DisplayScope(0);
}

void KillUnnecessaryFunction(BlockTables *block, SmallObject *keep) {
    SmallObject *owner = block != nullptr ? GetOwner(block) : nullptr;
    if (owner != nullptr && owner != keep && getObMode(owner) == ObFun &&
        getType(owner) == nullptr) {
        setObMode(owner, ObNone);
        setNoneOrigin(owner, nullptr);
    }
}

void adjustBlockByMoved(SmallObject *function, SmallObject *from) {
    if (function == nullptr || from == nullptr)
        return;
    const int n = getNumPars(from);
    const int fromFirst = getFirstParNum(from);
    const int toFirst = getFirstParNum(function);
    for (int i = 0; i < n; ++i) {
        SmallObject *was = FunctionParam(from, fromFirst + i);
        SmallObject *now = FunctionParam(function, toFirst + i);
        if (was != nullptr && now != nullptr && getObMode(now) == ObFormPar &&
            getFormParThunk(was) != nullptr)
            setFormParThunk(now, getFormParThunk(was));
    }
    for (int j = 1; j <= getFriends(from); ++j)
        FormFriend(function, getFriend(from, j), nullptr, false);
}

} // namespace QOR::FEC
