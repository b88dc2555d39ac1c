// The arguments of a template-id bound to the template's parameters: the check and binding of
// each argument, the evaluation of a non-type argument, and the defaults of a short list.
//
// The dependence word is shared with the template-id road: 0 the arguments are concrete, 1 one
// depends on template parameters or was rejected, 2 one is a pack expansion.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// The value a template parameter (a non-type parameter's object) is bound to, or null.
IRI::Node *boundValue(IRI::SmallObject *param);
// The constant a non-type argument of the integral or enumeration type binds: an integer
// constant node, which holds an integer type, wrapped in a soft conversion to an enumeration so
// that the parameter's value keeps its type.
IRI::Node *nontypeConstant(int64_t value, IRI::TypeElem *type, IRI::Node *at);
// Binds every parameter of tmpl that has an argument in args (a LIST node); true when every
// argument was accepted. report switches the diagnostics; the last flag is not used.
bool CheckTemplateArguments(IRI::SmallObject *tmpl, IRI::Node *args, int &dependence, bool report,
                            bool unused);
// The value to bind for a non-type argument of parameter number (from 1; 0 for a default
// checked at the parameter's declaration, where tmpl is null) of the given type: a new constant,
// the converted tree, the tree itself when it is dependent, or null when it is rejected.
IRI::Node *CalculateNonTypeActual(IRI::SmallObject *tmpl, int number, IRI::SmallObject *param,
                                  IRI::TypeElem *type, IRI::Node *actual, int &dependence,
                                  bool report);
// Appends and binds the defaults of parameters from+1 to to; true on error (239 for a class
// template whose parameter has no default).
bool AddDefaultParameters(IRI::SmallObject *tmpl, int from, int to, IRI::Node *args,
                          int *dependence);

} // namespace QOR::FEC
