// The entry points of overload resolution: a call expression with its arguments and callee,
// the overload chain of a call, an explicit call of a conversion function, constructors for a
// braced list, and the copy assignment and default constructor of a class. Each builds one
// Bestmatcher, offers the candidates its kind of resolution has, and lets it choose.
//
// A resolution whose arguments depend on template parameters chooses nothing and says nothing;
// a call form that finds no function throws the error-type exception after its messages.

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ClassConversion.h"

#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// A true answer keeps argument-dependent lookup away from an ordinary call. Node kinds other than
// these two answer false whatever their Reserve holds.
bool reserved(Node *set) {
    return set != nullptr && (Type(set) == N_DATA_REF || Type(set) == N_FUNCTION_SET) &&
           Reserve(set) != nullptr;
}

// The error-type exception: a call that found no function is abandoned.
[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

} // namespace

// No constructor counts as an initializer-list constructor (see the header): a braced list is
// matched against every constructor, element by element.
bool hasListCtors(SmallObject *) { return false; }
bool isListCtor(SmallObject *) { return false; }

// Stops at the first dependent argument. An argument without a node, such as the target type set
// by ExplicitConvBestmatching, is judged by its type alone. The assignments in the returns are
// intended: dependent_ is later read by the callers to tell an undecided call from a failed one.
bool Bestmatcher::checkActualArguments() {
    for (const ParamInfo &a : args_) {
        bool dependent = a.node != nullptr ? TypeDependent(a.node) || ValueDependent(a.node)
                                           : CheckTypeForTemplate(a.type, true) != 0;
        if (dependent)
            return dependent_ = true;
    }
    return dependent_ = false;
}

// Runs a whole resolution: arguments, candidates, ranking, messages, checks, conversions,
// defaults. A null callArgs keeps the arguments already set on this object, which is how the chain
// form and ExplicitConvBestmatching hand theirs over.
SmallObject *Bestmatcher::ordinaryBestmatching(Node *funExpr, Node *callArgs, TypeElem *objType,
                                               TypeElem **builtin) {
    funExpr_ = funExpr;
    if (callArgs != nullptr) {
        callNode_ = callArgs;
        fillActualArguments(callArgs);
    }
    if (checkActualArguments()) {
        if (funExpr != nullptr)
            TypeDependent(funExpr) = true;
        releaseCandidates();
        return nullptr;
    }
    // A member node serves as its own set; for other callees isOverloadedSet finds the set and
    // also fills in the naming object and the explicit template arguments.
    if (funExpr != nullptr)
        setNode_ = Type(funExpr) == N_MEMBER
                       ? funExpr
                       : isOverloadedSet(funExpr, &namingObject_, &templateArgs_);
    conversionMode_ = setNode_ != nullptr && Type(setNode_) == N_MEMBER_CONV;
    SmallObject *context = GetContext();
    SmallObject *named = dataRefObject(funExpr);
    // A constructor named inside a member function with this flag is offered alone, without its
    // overloads. ctorCallInBody_ later travels to addDefaults and selects the wording of mismatch
    // messages.
    if (context != nullptr && context->kind == ObFunMemb && getFunMembNoCtorInits(context) &&
        named != nullptr && named->kind == ObFunMemb && getCtorDtor(named) == 1) {
        ctorCallInBody_ = true;
        addFunction(named, nullptr);
    } else {
        addToFunSet(funExpr, this);
    }
    // The name must be settled before the argument-dependent lookup, which searches for it, and
    // before the messages, which print it.
    if (name_ == nullptr) {
        if (!candidates_.empty() && candidates_[0].function != nullptr)
            name_ = getObXIdent(candidates_[0].function);
        else if (dataRefObject(setNode_) != nullptr)
            name_ = getObXIdent(dataRefObject(setNode_));
        else if (setNode_ != nullptr && Type(setNode_) == N_MEMBER)
            name_ = static_cast<XSYM *>(Semantic(funExpr));
    }
    // Argument-dependent lookup adds to free functions but not to members: if g(x) has already
    // found a member g, the first candidate is no ObFun and the lookup is left out. Operators skip
    // this test, while lookupStopper_ holds for both.
    bool plainFirst = candidates_.empty() || (candidates_[0].function != nullptr &&
                                              candidates_[0].function->kind == ObFun);
    if (!lookupStopper_ &&
        (kind_ == BM_OPERATOR || (plainFirst && setNode_ != nullptr && !reserved(setNode_))))
        DoKoenigLookup(lookupArguments_ != nullptr ? lookupArguments_ : callNode_, this, name_,
                       setNode_ != nullptr && Type(setNode_) == N_MEMBER && State(setNode_) == 11);
    objType_ = objType;
    if (builtin != nullptr)
        *builtin = nullptr;
    run();
    // This return comes before diagnostics, so a caller that has asked for it gets null without a
    // message.
    if (viableCount_ == 0 && dropOnNoViable_)
        return nullptr;
    if (templateErrorChecking)
        diagnostics();
    if (best_ < 0)
        return nullptr;
    // A built-in operator has no function, so the return value is null even on success; the caller
    // recognizes it by the function type stored in *builtin. Its operands are still converted
    // below.
    const FuncInfoEx &chosen = candidates_[size_t(best_)];
    if (builtin != nullptr && chosen.function == nullptr)
        *builtin = chosen.type;
    // The order matters: treeTyping converts the given arguments and may dissolve a one-cell list,
    // and addDefaults then extends the tree it leaves.
    SmallObject *r = checks();
    treeTyping();
    if (kind_ != BM_OPERATOR)
        addDefaults();
    // The replacement is made last, so the checks, conversions and defaults have used the function
    // that was ranked.
    if (r != nullptr && r->kind == ObFun && getFunMoved(r) != nullptr)
        r = getFunMoved(r);
    return r;
}

// The arguments are collected before the chain is offered, and the null callArgs below keeps them
// from being collected twice. A null result means that the call is dependent; a failure leaves by
// exception.
SmallObject *BestMatching(SmallObject *chain, Node *callArgs, TypeElem *objType, bool objConst,
                          bool objVolatile, bool objRvalue) {
    Bestmatcher bm(BM_ORDINARY, objConst, objVolatile, objRvalue);
    bm.fillActualArguments(callArgs);
    addChainToFunSet(chain, &bm, nullptr);
    SmallObject *r = bm.ordinaryBestmatching(nullptr, nullptr, objType, nullptr);
    if (r == nullptr && !bm.dependent())
        abandon();
    return r;
}

SmallObject *BestMatching(Node *funExpr, Node *callArgs, TypeElem *objType, bool objConst,
                          bool objVolatile, bool objRvalue) {
    Bestmatcher bm(BM_ORDINARY, objConst, objVolatile, objRvalue);
    SmallObject *r = bm.ordinaryBestmatching(funExpr, callArgs, objType, nullptr);
    if (r == nullptr && !bm.dependent())
        abandon();
    return r;
}

// Treats the target type as the one argument and the conversion functions of the class as
// candidates. A class inside a template postpones the choice: the call is marked dependent and
// null comes back without an exception.
SmallObject *ExplicitConvBestmatching(Node *call, SmallObject *cls, TypeElem *target,
                                      TypeElem *objType, bool objConst, bool objVolatile,
                                      bool objRvalue) {
    if (isInTemplate(cls)) {
        if (call != nullptr)
            TypeDependent(call) = true;
        return nullptr;
    }
    Bestmatcher bm(BM_ORDINARY, objConst, objVolatile, objRvalue);
    bm.setArgsNumber(1, 0);
    bm.setArg(0, target, nullptr);
    bm.setImplicitClass(cls);
    // The conversions form an array closed by a null entry; a null array offers none.
    for (SmallObject **p = get_class_conversions(cls); p != nullptr && *p != nullptr; ++p)
        bm.addFunction(*p, nullptr);
    SmallObject *r = bm.ordinaryBestmatching(call, nullptr, objType, nullptr);
    if (r == nullptr && !bm.dependent())
        abandon();
    return r;
}

SmallObject *initListConstrBestmatching(TypeElem *classType, Node *list, bool allowExplicit,
                                        BestMatchCodes *code, Conv *conv) {
    SmallObject *cls = OBJ(Btype(classType));
    // An explicit constructor is rejected after the choice, not kept out of it, in line with the
    // C++ rule for copy-list-initialization. The result is then null although conv and code still
    // describe the match.
    auto finish = [&](Bestmatcher &bm, SmallObject *r) {
        if (r != nullptr && getFunMembExplCtor(PassAccmods(r)) && !allowExplicit)
            r = nullptr;
        if (conv != nullptr)
            *conv = bm.getConv(0);
        if (code != nullptr)
            *code = BestMatchCodes(bm.getCode());
        return r;
    };
    if (hasListCtors(cls)) {
        Bestmatcher bm(BM_CONSTRUCTOR, false, false, false);
        bm.setBli(true);
        bm.setArgsNumber(1, -1);
        bm.setArg(0, nullptr, list);
        for (SmallObject *f = FindCtorInClass(cls); f != nullptr; f = getOverload(f))
            if (isListCtor(f))
                bm.addFunction(f, nullptr);
        if (SmallObject *r = bm.run(); r != nullptr)
            return finish(bm, r);
    }
    Bestmatcher bm(BM_CONSTRUCTOR, false, false, false);
    // bli_ has to be set before the arguments are collected, for it makes {1, 2} count as two
    // arguments instead of one. Collecting starts from the child of the node passed, hence
    // Up(list); a null list gives no arguments.
    bm.setBli(true);
    bm.fillActualArguments(list != nullptr ? Up(list) : nullptr);
    addChainToFunSet(FindCtorInClass(cls), &bm, nullptr);
    return finish(bm, bm.run());
}

// Goes straight to run, without the messages and tree conversions of ordinaryBestmatching. A
// failure shows as null and in *code, not as an exception; argNode may be null when just the type
// is known.
SmallObject *assOpBestmatching(TypeElem *argType, SmallObject *cls, Node *argNode,
                               BestMatchCodes *code) {
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, argType, argNode);
    addChainToFunSet(FindAssOp(cls), &bm, nullptr);
    SmallObject *r = bm.run();
    if (code != nullptr)
        *code = BestMatchCodes(bm.getCode());
    return r;
}

// With no arguments the choice can also fall on a constructor whose parameters all have defaults,
// such as C(int = 0).
SmallObject *defCtorBestmatching(SmallObject *cls, BestMatchCodes *code) {
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.setArgsNumber(0, -1);
    addChainToFunSet(FindCtorInClass(cls), &bm, nullptr);
    SmallObject *r = bm.run();
    if (code != nullptr)
        *code = BestMatchCodes(bm.getCode());
    return r;
}

} // namespace QOR::FEC
