// Dependent names inside templates: names that cannot be resolved until the template's
// parameters are bound stay incomplete types (a template object or a name with its argument
// types) or qualification trees (a QUAL node whose EMPTY elements hold the head and one node per
// `::name`). The parser reads the rest of such a name through ParseQualification; the name being
// read waits in the pending incomplete node until the name actions take it.
//
// What the type foundations and the template stack ask of these (the comparisons, the head type
// of a qualification, the self type of a template) is declared in Templates.h and
// TemplateStack.h.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <vector>

namespace QOR::IRI {
struct Node;
struct XSYM;
} // namespace QOR::IRI

namespace QOR::FEC {

// The incomplete node or qualification tree of the name being read.
extern IRI::Node *IncompleteInst;

IRI::Node *getIncomplete();
void setIncomplete(IRI::Node *node);
// Deletes the pending node and clears it.
void nulIncomplete();
// Makes node (a function template or overload set) pending with its argument list.
IRI::Node *CreateIncompleteFunNode(IRI::Node *node, IRI::Node *args);

// The argument types of a template-id's list, packs expanded; n is lowered to the number of
// arguments there are.
std::vector<IRI::TypeElem *> MakeInstTypePars(int &n, IRI::Node *args);
// The dependent type of name<args> (a name not yet known as a template) or tmpl<args>, with the
// first n arguments or, without n, all of them.
IRI::TypeElem *CreateIncompleteType(IRI::XSYM *name, int n, IRI::Node *args);
IRI::TypeElem *CreateIncompleteType(IRI::XSYM *name, IRI::Node *args);
IRI::TypeElem *CreateIncompleteType(IRI::SmallObject *tmpl, int n, IRI::Node *args);
// The instance type that obj stands for: its own self type for a template, the type of its
// template and arguments for an instance (cached in the instance record).
IRI::TypeElem *CreateInstType(IRI::SmallObject *obj, IRI::SmallObject *params);
// The instance type of tmpl with the arguments of an instance-id type.
IRI::TypeElem *MakeInstOutOfInstId(IRI::SmallObject *tmpl, IRI::TypeElem *instId);
// Makes the pending node of obj<args>: an incomplete type for a class or typedef template, an
// incomplete function node for anything else.
void CreateIncompleteNode(IRI::SmallObject *obj, int n, IRI::Node *args, bool destructorName);

// Qualification trees.
IRI::Node *AddQualNodes(IRI::Node *qual, IRI::Node *node);
IRI::Node *CreateNodeForQual(IRI::TypeElem *type);
IRI::TypeElem *AddQualTypes(IRI::TypeElem *a, IRI::TypeElem *b);
IRI::TypeElem *AddQualTypes(IRI::TypeElem *a, IRI::Node *node);
int getQualLen(IRI::Node *node);
IRI::TypeElem *getQualHeadType(IRI::Node *qual);
// The type a head or element node stands for; the ByNode form takes a data reference's
// declared type instead of the type that names it.
IRI::TypeElem *nodeToType(IRI::Node *node);
IRI::TypeElem *CreateIncompleteTypeByNode(IRI::Node *node);

// Reads the rest of a qualified name after a dependent head and its `::` from the token layer
// into qual; members are looked up in scope when one is given. pseudoDestructor, when given, is
// set for `T::~T` in an expression.
IRI::Node *ParseQualification(IRI::SmallObject *scope, IRI::Node *qual, bool *pseudoDestructor);
// The grammar's entry points into the reading: a qualification without head, the continuation
// of the pending one after `::`, one headed by a type, one headed by an object.
void CreateQualTree3(bool *pseudoDestructor);
void CreateQualTree1(bool *pseudoDestructor);
void createQualTree(IRI::TypeElem *type, bool *pseudoDestructor);
void CreateQualTree(IRI::SmallObject *obj, bool *pseudoDestructor);

// The type a qualification names under the current parameter bindings, or null.
IRI::TypeElem *ResolveTemplateQualification(IRI::Node *qual);
// replacement with type's cv-qualifiers and memory-space layers on top.
IRI::TypeElem *replaceUnderlyingType(IRI::TypeElem *type, IRI::TypeElem *replacement);

} // namespace QOR::FEC
