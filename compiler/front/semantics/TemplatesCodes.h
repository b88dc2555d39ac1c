// The dependent codes of a type chain replaced by their instantiated forms, the completion of a
// class type made from a template, and the qualified names into templates they ask.

#pragma once

#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// The top code of type (a dependent code) instantiated for inst, whose bindings are current;
// actuals goes to the type instantiation. The type itself where the mode allows a dependent
// result, null on failure. templateNameAllowed: a class template named without arguments is no
// error in a qualified name.
IRI::TypeElem *ProcessTemplateCode(IRI::TypeElem *type, IRI::SmallObject *inst, IRI::Node *actuals,
                                   InstTypeMode mode, bool templateNameAllowed);
// Completes the class that type names (through arrays) when a template made it and it is still
// a forward declaration; false for a null type or when the class cannot be made.
bool Instantiate(IRI::TypeElem *type);
// Rewrites a template-argument list for inst, unrolling pack expansions; null on failure.
IRI::Node *InstantiateActuals(IRI::Node *list, IRI::SmallObject *inst, InstTypeMode mode);
// The width of a bit-field or the value of an enumerator of a class instance, computed from the
// expression the template stored for it.
void InstantiateExpr(IRI::SmallObject *member, IRI::SmallObject *inst);
// Replays the access checks a template recorded against one of its instances.
void checkAccessList(IRI::Node *list, IRI::SmallObject *inst);

// The entity a qualified name into a template denotes for inst, or null; with a non-null *type
// the name is still dependent and *type is the dependent qualified type.
IRI::SmallObject *ProcessTemplateQualification(bool typeExpected, IRI::Node *qualification,
                                               IRI::SmallObject *inst, IRI::Node **explicitArgs,
                                               IRI::TypeElem **type, InstTypeMode mode,
                                               bool ownScopeOnly, IRI::SmallObject **owner,
                                               bool templateNameAllowed, IRI::TypeElem *start,
                                               bool injectedNameAllowed);

} // namespace QOR::FEC
