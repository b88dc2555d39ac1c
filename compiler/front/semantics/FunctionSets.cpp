// Candidate walks over the tree as it stands. An overload chain and a name that refers to a
// function are walked here; a member access, a function-set node and argument-dependent lookup
// over class or enumeration arguments need the member selection and the associated-namespace
// lookup, which this build does not contain: those fail as not available instead of offering
// an incomplete set.

#include "compiler/front/semantics/FunctionSets.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool isFunctionKind(SmallObject *o) {
    return o != nullptr &&
           (o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv || o->kind == ObAcc);
}

// True when a type has an associated class or enumeration, whose namespaces the lookup visits.
bool hasAssociatedScope(TypeElem *t) {
    for (int depth = 0; t != nullptr && depth < 64; ++depth) {
        Btype b(t);
        if (grpCLASS(b) || grpENUM(b) || grpPTRMEMB(b) || grpFUNC(b))
            return true;
        if (!grpPOINTER(b) && !grpREFERENCE(b) && !grpARRAY(b))
            return false;
        t = NextCode(b, true, true);
    }
    return false;
}

} // namespace

void addChainToFunSet(SmallObject *first, FunctionAdder *adder, SmallObject *via) {
    for (SmallObject *o = first; o != nullptr; o = getOverload(o)) {
        if (o->kind == ObAcc)
            adder->addFunction(PassAccmods(o), o);
        else
            adder->addFunction(o, via);
        if (o->kind == ObFunMemb && getCtorDtor(o) == 2)
            break;
    }
}

void addToFunSet(Node *expr, FunctionAdder *adder) {
    if (expr == nullptr)
        return;
    SmallObject *qualifier = nullptr;
    Node *templateArgs = nullptr;
    Node *set = isOverloadedSet(expr, &qualifier, &templateArgs);
    if (set != nullptr && Type(set) == N_DATA_REF) {
        auto *named = static_cast<SmallObject *>(Semantic(set));
        if (isFunctionKind(named)) {
            addChainToFunSet(named, adder, nullptr);
            return;
        }
    }
    notAvailable("the member selection of the typing pass");
}

void DoKoenigLookup(Node *call, FunctionAdder *, XSYM *, bool) {
    // Arguments of fundamental types have no associated namespaces: nothing to add.
    Node *part = call != nullptr ? Down(call) : nullptr;
    if (part == nullptr)
        return;
    bool list = Type(part) == N_LIST;
    for (Node *h = list ? Right(part) : call; h != nullptr; h = list ? Right(h) : nullptr) {
        Node *argument = Down(h);
        if (argument != nullptr && hasAssociatedScope(NType(argument)))
            notAvailable("argument-dependent lookup");
    }
}

} // namespace QOR::FEC
