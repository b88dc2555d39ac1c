// Type elements and comparison: parameters, array dimensions, type groups, type identity and the
// ranking of implicit conversions.
//
// A conversion ranks 1 (exact), 2 (a conversion exists) or 3 (none); signature comparisons
// answer 1 (the same) or 6 (different). A ranking that needed a user-defined conversion leaves
// the function it chose in the conversion state (UserConversionFound).
#pragma once

#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

Object FunctionParam(Object function, int32_t n);
TypeChain FunctionParamType(Object function, int32_t n);
Object FriendOfFunction(Object function, int32_t n);
Object CurrentThisParam();

TypeChain tpArrayElem(TypeChain chain);
TypeChain tpArrayBase(TypeChain chain);
int32_t ArrayDimensions(TypeChain chain);
int32_t ArrayDimension(TypeChain chain, int32_t n);
int32_t HowManyElements(TypeChain chain);
int32_t SetArrayDimension(TypeChain chain, int32_t n, int32_t count);

bool IsArrayTypeArg(TypeChain chain);
bool IsClassTypeArg(TypeChain chain);
bool IsBoolTypeArg(TypeChain chain);
bool IsCodeArg22(TypeChain chain);
bool TypeGroup(int group, TypeChain chain);

int SameType(TypeChain a, TypeChain b);
int SameParameterTypes(Object f, Object g);
int SameParametersSkipThis(Object f, Object g);
int SameFunctionSignature(Object f, Object g, bool skipThis, bool withReturn);
int SameFunctionType(Object f, Object g);
Object LastComparedFunction();
int32_t QualificationError(TypeChain source, TypeChain target);
int CompareClassTypes(TypeChain target, TypeChain source);
int CompareTypeChains(TypeChain target, TypeChain source, int flag, Node *expression);
int ReferenceBindingRank(TypeChain referee, TypeChain source, Node *expression, int *temporary,
                         int mode);
// The function type that an expression of the source type designates, an lvalue: a function
// (*p), or a function named by its companion, whose type is pointer to the function; else none.
TypeChain DesignatedFunction(TypeChain source, const Node *expression);
int ExplicitCastRank(TypeChain target, TypeChain source, int flag, Node *expression);
int UserConversion(TypeChain target, TypeChain source, int flag, Node *expression);
int FindConversionByGroup(Object cls, int group, Node *node);
int MakeNullConstant(Node *expression);
// For a class type or an array of one: whether the class has virtual bases or a constructor
// with a body, and whether the destructor recorded in its layout has a body. A class whose
// layout is not computed answers by its constructors alone, and has no destructor body.
bool ClassHasConstructorBody(TypeChain chain);
bool ClassSpecialHasBody(TypeChain chain);
// The class of a class type or of an array of one, else none.
Object ClassOfType(TypeChain chain);

Object UserConversionFound();
void ClearUserConversion();
Object CurrentFunction();
void SetCurrentFunction(Object function);
// Set while candidates are only being tried, so that ambiguities are not reported.
extern int32_t RankingInProgress;

} // namespace kvfront
