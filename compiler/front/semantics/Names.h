// The classification of names for the parser: unqualified identifiers (StandaloneId), names
// with a nested-name-specifier or after "." and "->" (QualifiedItem over Qualification), the
// destructor, operator and pointer-to-member readings after a qualification, the template-id
// test, and the helpers the parser calls after a classification.
//
// Each classification answers the grammar token of the name, fills the parser's semantic value
// through its named views and the current qualified-identifier record (Context.h), and builds
// the expression tree of names that denote objects. Where a name needs the templates (a
// dependent qualifier, a template-id), the classification fails as not available.
#pragma once

#include "compiler/front/semantics/Context.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>

namespace QOR::FEC {

struct Specs;

// The result code of the last lookup StandaloneId made: 1 not found, 2 ambiguous.
extern int32_t Code;

IRI::SmallObject *Qualification(int kind, bool isMember, IRI::SmallObject *scope,
                                IRI::TypeElem *objectType, int elaborated, bool &dependent);
int CheckTemplateNameForced(IRI::SmallObject *object, IRI::TTTVector<IRI::SmallObject *> *overloads,
                            int typeSpec, bool force);
bool CheckChainForTemplate(IRI::SmallObject *object);

// The access check of a member named in a declaration or a nested context.
void CheckNestedAccess(IRI::SmallObject *member, IRI::SmallObject *naming, IRI::SmallObject *other,
                       bool force);
// Completes a data reference to a name used in an expression; other nodes come back unchanged.
IRI::Node *checkName(IRI::Node *node);
// The expression for a name whose lookup failed.
IRI::Node *undefinedName(QualIdent *record);
// Resolves the specifier record of a base-class name.
void TypedefClass(Specs &specs);
// Records the objects an inline-assembly statement names (AsmNames.h).
void FindAsmNames(IRI::Node *node);
// The cv-qualifiers after a parameter list: 1 const, 2 volatile, 4 restrict.
unsigned CVQualifiers(IRI::Node *memorySpec);
uint64_t CVQualToFunQual(uint64_t specifiers);

} // namespace QOR::FEC
