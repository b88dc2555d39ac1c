// Declarations without a declarator, the decltype specifier and the auto placeholder.
//
// A declaration such as `struct S;` or `int;` has specifiers only: NewTypeDecl checks which of
// them may stand alone. `decltype(e)` is the declared type of a named entity, or the type of the
// expression (a reference for an lvalue in parentheses); `auto` is a typedef placeholder whose
// parameter type stands for the type still to be deduced.
#pragma once

#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Types.h"

namespace QOR::FEC {

void InitTreeTypeState();
void NewTypeDecl(Specs specs);
IRI::TypeElem *processDecltype(IRI::Node *expr, IRI::SmallObject *context);
IRI::TypeElem *checkNoAuto(IRI::TypeElem *type, IRI::Node *at);
IRI::TypeElem *createAutoType(bool makePlaceholder);
void correctionForAuto(Specs &specs, TSP *tsp, bool makePlaceholder);

// Cleared after each declaration without declarator; the grammar reads it.
extern bool WasFriend;

// The type with its auto placeholder replaced, or null when it has none (the templates module
// defines it).
IRI::TypeElem *checkAuto(IRI::TypeElem *type, IRI::TypeElem *replacement);

} // namespace QOR::FEC
