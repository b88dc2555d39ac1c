// Special members of a class (constructors, destructor, copy assignment, default constructor),
// conversion functions, the base entry that names a base class, and whether two function
// declarations declare the same function.
//
// Constructors live under the class's own name (its template's name for a class made from a
// template; "UNNAM" for an unnamed or renamed class), every conversion function under
// "operator", the assignment operator under "=". The searches answer the entry found in the
// class block, which may be an access declaration.
//
// Operator functions are named "operator " followed by their symbol, literal operators
// "operator \"\" " followed by their suffix; their declarations are checked here too.
#pragma once

#include "compiler/tree/Object.h"

#include <vector>

namespace QOR::IRI {
class TypeElem;
struct BlockTables;
} // namespace QOR::IRI

namespace QOR::FEC {

void initSpecialFuns();

bool ThisIsCtor(IRI::SmallObject *f);
bool ThisIsDtor(IRI::SmallObject *f);
bool ThisIsCtorDtor(IRI::SmallObject *f);
bool ThisIsAssOp(IRI::SmallObject *f);
bool ThisIsDefaultCtor(IRI::SmallObject *f);

using SpecialPredicate = bool (*)(IRI::SmallObject *);
IRI::SmallObject *intFindSpecialFunction(IRI::SmallObject *cls, SpecialPredicate predicate);
IRI::SmallObject *FindCtorInClass(IRI::SmallObject *cls);
IRI::SmallObject *FindAnyInClass(IRI::SmallObject *cls);
IRI::SmallObject *FindDefaultCtor(IRI::SmallObject *cls);
IRI::SmallObject *FindDtorInClass(IRI::SmallObject *cls);
IRI::SmallObject *FindAssOp(IRI::SmallObject *cls);

IRI::SmallObject *FindNextConversionFunction(IRI::BlockTables *block, IRI::SmallObject *previous);
IRI::SmallObject *FindConversionFunction(IRI::BlockTables *block, IRI::TypeElem *type,
                                         IRI::SmallObject *previous);
// A position in the class's list of conversion functions, inherited ones included.
IRI::SmallObject **FindConversionFunction(IRI::SmallObject *cls, IRI::TypeElem *type,
                                          IRI::SmallObject **position);
IRI::SmallObject *functionDomination(IRI::SmallObject *f1, IRI::SmallObject *f2);

bool EQFunctions(IRI::ObModeE kind, IRI::TypeElem *type1, IRI::TypeElem *type2,
                 IRI::SmallObject *template1, IRI::SmallObject *template2, bool flag);
bool EQFunctions(IRI::SmallObject *f1, IRI::SmallObject *f2);

// The first of the first limit base entries (all when limit is negative or too large) that
// names base.
IRI::SmallObject *FindBaseClass(IRI::SmallObject *cls, IRI::SmallObject *base, int limit);

// ---- Operator functions and literal operators ----

// A row of OperatorInfo.def.
struct OperatorInfo {
    const char *spelling;
    int kind;
    int placement;
};
// The row of a spelling as it follows "operator ", or null.
const OperatorInfo *findOperatorInfo(const char *spelling);

// The operator identifier read last after the keyword operator.
extern IRI::XSYM *SpecialName;
// Reads the operator symbol (or "" and a suffix) at the read point into SpecialName; false, with
// nothing consumed, when none is there.
bool SpecialFunctionName();
bool literalOperatorId();

// Checks an operator function's declaration; true for an allocation or deallocation function
// (which is then static) and for a valid literal operator. A member literal operator is
// rejected (kind 19).
bool CheckOperatorFunction(IRI::SmallObject *f);
// The checks that depend on types, for a function made from a template.
void CheckOperatorFunctionAfterInstantiation(IRI::SmallObject *f);
bool checkLiteralOperator(IRI::SmallObject *f);
// Needs a class or enumeration parameter (or one depending on a template parameter).
void CheckParamTypesForOperator(IRI::SmallObject *f);
// Parameter index of f's parameter block (counted from 1, the object parameter of a member
// included): what 2 requires size_t, what 1 int.
void CheckIntegralParameter(IRI::SmallObject *f, int index, int what);
// what 1 requires a result of void*, what 2 void.
void CheckResultType(IRI::SmallObject *f, int what);
// The parameter types a literal operator of one parameter may have: pointer to const char,
// unsigned long long, long double, char, wchar_t, char16_t, char32_t.
std::vector<IRI::TypeElem *> literalOperatorTypes();

} // namespace QOR::FEC
