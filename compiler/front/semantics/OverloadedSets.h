// Overloaded function sets met as expressions: the choice of the one function of a set that a
// target function type (or, without one, the set's only candidate) selects, the rewrite of the set
// expression into a reference to it with its function, pointer, member-pointer or closure type,
// the diagnostics of a set that stays unresolved, and the check that main is not used as a value.
//
// A set expression is the name itself (a DATA-REF of a function, a MEMBER_CONV or FUNCTION SET
// node), an address-of it, or a QUAL_NAME, DIR-PTR or INDR-PTR whose third operand is the name;
// a name with explicit template arguments is an INCOMPLFUN node.

#pragma once

#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/tree/TTTContainers.h"

namespace QOR::FEC {

// The function-address context: the function type an overloaded set met while typing is
// resolved against. Null: none, so an unresolved set is an error; &AnyFType: a context will come
// later and the set stays unresolved.
extern IRI::TypeElem *FAddrContext;
extern IRI::TypeElem AnyFType;

// The candidates of the set expression e in the order they were found, each with the object it
// was reached through; functions reached twice (directly and through a using-declaration) once.
IRI::TTTVector<IRI::FuncInfo> createFunSet(IRI::Node *e);
// The function template a candidate of a set stands for (the one it was deduced from, or the
// candidate itself); null for a function that no template makes.
IRI::SmallObject *candidateTemplate(const IRI::FuncInfo &c);

// Resolves the set expression e without a target type; set is the set node isOverloadedSet found
// (null: found again). Answers e's type; throws a typing failure for a set that no context will
// resolve.
IRI::TypeElem *ProcessOverloadedSet(IRI::Node *e, IRI::Node *set);
// Rewrites the set expression e into a reference to the chosen function and answers its type.
IRI::TypeElem *ResolveOverloadedSet(IRI::Node *e, IRI::FuncInfo chosen);
// The class type of the qualifier of &C::f; null for any other expression.
IRI::TypeElem *getOverloadedSetQualifier(IRI::Node *e);
// Errors 276 to 278: the set at e has no function of the target type (null: no context).
void OverloadedSetError(IRI::Node *e, IRI::TypeElem *target);
// Error 175 when fn is main of C++ used as a value; followed by a typing failure.
void CheckMain(IRI::Node *at, IRI::SmallObject *fn);

} // namespace QOR::FEC
