// Lambda expressions: the closure class, the captures, the call operator and the closure object
// the grammar's lambda rules build, in the order the parser meets them. The capture of a single
// entity is declared with the other declaration services (DeclarationServices.h).

#pragma once

#include "compiler/tree/TreeForward.h"

#include <functional>

namespace QOR::IRI {
struct LambdaDescriptor;
}

namespace QOR::FEC {

// Opens a lambda at its introducer: a new closure class with its constructor, its scope opened,
// the descriptor pushed as the innermost lambda level.
IRI::LambdaDescriptor *createLambdaContext();
// Makes op (the call operator built from the lambda declarator, or null when there is none) the
// closure's call operator and opens the scope its body is parsed in: the operator's own, or for
// a lambda that captures nothing that of a static function which holds the body.
IRI::SmallObject *createLambdaOperator(IRI::SmallObject *op);
// Closes the innermost lambda over its parsed body, or finishes a stored one (a LAMBDA node)
// once its template has been instantiated: the closure-object expression.
IRI::Node *finishLambda(IRI::Node *body);
// The tree instantiator met a lambda kept in a template (a LAMBDA node) in an instance's copy of
// the tree: the descriptor is made for the instance's closure class, whose match gives, the
// captures the lambda's list names are made in it and the call function's body is made and
// typed, capturing what it uses. match answers the instance's counterpart of an object of the
// template, or null. A closure without a match (a lambda of a default argument, copied into a
// call or a forwarding constructor) is copied into the block of home, a function instance, when
// one is given. False when the lambda cannot be made.
bool instantiateLambda(IRI::Node *lambda,
                       const std::function<IRI::SmallObject *(IRI::SmallObject *)> &match,
                       IRI::SmallObject *home = nullptr);
// Clears the count that names the closure classes, at the start of a compilation.
void InitLambdas();

} // namespace QOR::FEC
