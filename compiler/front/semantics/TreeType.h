// Declarations without a declarator, the decltype specifier, the auto placeholder and the
// evaluation of alignment specifiers.
//
// A declaration such as `struct S;` or `int;` has specifiers only: NewTypeDecl checks which of
// them may stand alone. `decltype(e)` is the declared type of a named entity, or the type of the
// expression (a reference for an lvalue in parentheses); `auto` is a typedef placeholder whose
// parameter type stands for the type still to be deduced. An alignas takes the largest of its
// arguments' alignments.
#pragma once

#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Types.h"

namespace QOR::FEC {

// InitTreeType (Semantics.h) resets the module state.
void NewTypeDecl(Specs specs);
IRI::TypeElem *processDecltype(IRI::Node *expr, IRI::SmallObject *context);
// The grammar action for decltype(...) as a type specifier or nested-name specifier.
void treatDecltype(Specs *specs, uint64_t pending, IRI::Node *incomplete);
IRI::TypeElem *checkNoAuto(IRI::TypeElem *type, IRI::Node *at);
IRI::TypeElem *createAutoType(bool makePlaceholder);
void correctionForAuto(Specs &specs, TSP *tsp, bool makePlaceholder);

// The type of the decltype specifier the token layer has just been handed, and the flag that
// makes the qualified-name parser take it as a class owner.
extern IRI::TypeElem *InsertedDecltype;
extern bool globClassOwner;

// Alignment specifiers: the alignment of a type for alignof or alignas (false when it cannot be
// had yet), and the evaluation of an ALIGNAS node, whose value becomes the largest alignment
// among its arguments.
bool processAlignofType(IRI::TypeElem *type, IRI::Node *at, int32_t &align);
IRI::Node *processAlignas(IRI::Node *e);
// The alignment the alignas nodes of an attribute list ask of the entity v, each evaluated; 0
// when there is none or one is not known yet. A node that asks a different value than an
// earlier one is error 886 naming v and leaves the list.
int handleAlignas(IRI::Node *attributes, IRI::SmallObject *v);

} // namespace QOR::FEC
