// Special members of a class (constructors, destructor, copy assignment, default constructor),
// conversion functions, the base entry that names a base class, and whether two function
// declarations declare the same function.
//
// Constructors live under the class's own name (its template's name for a class made from a
// template; "UNNAM" for an unnamed or renamed class), every conversion function under
// "operator", the assignment operator under "=". The searches answer the entry found in the
// class block, which may be an access declaration.
#pragma once

#include "compiler/tree/Object.h"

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

} // namespace QOR::FEC
