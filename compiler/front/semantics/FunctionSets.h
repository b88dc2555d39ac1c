// The walks that offer candidate functions to an overload resolution: an overload chain, the
// functions a callee expression names, and argument-dependent lookup. Each offers what it finds
// to a FunctionAdder one function at a time, with the access declaration it came through.

#pragma once

#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"

namespace QOR::FEC {

class FunctionAdder {
public:
    virtual ~FunctionAdder() = default;
    virtual void addFunction(IRI::SmallObject *function, IRI::SmallObject *via) = 0;
};

// Offers every function of the overload chain that starts at first; an access declaration as
// the function it names through the declaration. A destructor ends the walk after itself.
void addChainToFunSet(IRI::SmallObject *first, FunctionAdder *adder, IRI::SmallObject *via);
// Offers the functions that a callee expression names.
void addToFunSet(IRI::Node *expr, FunctionAdder *adder);
// Argument-dependent lookup of name over the argument types of the call.
void DoKoenigLookup(IRI::Node *call, FunctionAdder *adder, IRI::XSYM *name, bool flag);

// The function of the overloaded set that a node names whose type is the target type, with the
// second word of its set entry; a null function when none is.
struct FunSetEntry {
    IRI::SmallObject *function = nullptr;
    void *info = nullptr;
};
FunSetEntry FindFunctionOfType(IRI::TypeElem *target, IRI::Node *set, bool flag);

} // namespace QOR::FEC
