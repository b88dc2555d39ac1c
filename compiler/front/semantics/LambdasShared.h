// What the lambda units share of a lambda under analysis: the roles of its descriptor's words
// and a few questions about its call operator. For the lambda units only.

#pragma once

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC::lambdas {

using IRI::LambdaDescriptor;
using IRI::Node;
using IRI::SmallObject;

// The roles of the descriptor's words.
inline Node *memberInits(LambdaDescriptor *d) { return reinterpret_cast<Node *>(d->words[0]); }
inline void setMemberInits(LambdaDescriptor *d, Node *n) {
    d->words[0] = reinterpret_cast<uintptr_t>(n);
}
inline SmallObject *callFunction(LambdaDescriptor *d) {
    return reinterpret_cast<SmallObject *>(d->words[1]);
}
inline void setCallFunction(LambdaDescriptor *d, SmallObject *f) {
    d->words[1] = reinterpret_cast<uintptr_t>(f);
}
inline Node *captureArgs(LambdaDescriptor *d) { return reinterpret_cast<Node *>(d->words[2]); }
inline void setCaptureArgs(LambdaDescriptor *d, Node *n) {
    d->words[2] = reinterpret_cast<uintptr_t>(n);
}
inline SmallObject *closureCtor(LambdaDescriptor *d) {
    return reinterpret_cast<SmallObject *>(d->words[3]);
}
inline void setClosureCtor(LambdaDescriptor *d, SmallObject *f) {
    d->words[3] = reinterpret_cast<uintptr_t>(f);
}
inline int captureDefault(LambdaDescriptor *d) { return int(d->word); }
inline SmallObject *closureOf(LambdaDescriptor *d) { return d->owner; }

// The number of captures so far: the elements of the capture-argument list.
inline int captureCount(LambdaDescriptor *d) {
    int n = 0;
    for (Node *cell = captureArgs(d) != nullptr ? Right(captureArgs(d)) : nullptr; cell != nullptr;
         cell = Right(cell))
        ++n;
    return n;
}

// The implicit object parameter of a member function.
inline SmallObject *thisOf(SmallObject *f) {
    return f != nullptr ? IRI::FunctionParam(f, 1) : nullptr;
}

inline bool constOperator(SmallObject *op) {
    IRI::TypeElem *type = op != nullptr ? IRI::getType(op) : nullptr;
    return type != nullptr && IRI::getFunC(IRI::Btype(type));
}

} // namespace QOR::FEC::lambdas
