// Implicit conversions: the classification of one conversion from a source type (and its
// expression) to a target type, reference binding, and the search for the conversion function
// or converting constructor of a user-defined conversion.
//
// Classification builds no nodes; it answers a Conv record whose status says identity,
// convertible or not convertible. Ranking turns that record into a rank.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

using IRI::Conv;
using IRI::ConvStatus;

// ---- Classification ----

Conv CompareTypes(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *targetNode, IRI::Node *E,
                  ErrorCode *errorCode, bool U, bool X, bool Q);
Conv CompareTypes0(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *targetNode, IRI::Node *E,
                   ErrorCode *errorCode, bool U, bool X, bool Q);
Conv CPtrAdjust(Conv conv, ErrorCode *errorCode);
Conv incConvStatus(ConvStatus status, Conv conv);
bool CheckLiteralNull(IRI::Node *E);
ConvStatus CheckLiteralNode(IRI::Node *E);
bool check_cv_propagation(IRI::TypeElem **source, IRI::TypeElem **target, int *level, bool allConst,
                          bool ignore);
bool check_cv_propagation(IRI::TypeElem *source, IRI::TypeElem *target);
bool UniteCVQualifiers(IRI::TypeElem **a, IRI::TypeElem **b);
// 0 the same class, 1 the target class is a base of the source class, 2 otherwise.
int CompareClassTypes(IRI::TypeElem *target, IRI::TypeElem *source);
bool isLvalue(IRI::TypeElem *T);
bool isXvalue(IRI::TypeElem *T);
// Arrays and functions decay to pointers through the tree's toPointer (Tree2.h).

// ---- Reference binding ----

Conv need_temp_for_ref_init(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *E,
                            IRI::TypeElem **temporary, int C, bool U);

// ---- User-defined conversion search ----

// The conversion function of a class source or the converting constructor of a class target;
// R receives what the constructor search records. targetNode and mode are not read.
IRI::SmallObject *FindConversion(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *targetNode,
                                 IRI::Node *E, bool *ambiguous, int mode, Conv *R, bool X);
Conv convertOverloadedSet(IRI::TypeElem *T, IRI::Node *targetNode, IRI::Node *E, bool U);
IRI::TypeElem *getFunctionNodeType(IRI::SmallObject *f, IRI::Node *E);
using TypePredicate = bool (*)(IRI::Btype);
Conv FindConversionForGroup(IRI::SmallObject *cls, TypePredicate predicate, IRI::Node *E);
Conv castToClass(IRI::TypeElem *T, IRI::Node *castNode, IRI::Node *operand);
Conv CheckExplicitConversion(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *E);

} // namespace QOR::FEC
