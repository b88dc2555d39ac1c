// The expression form T(arguments) of a type that the ambiguity buffer chose: a constructor
// call for a class, a conversion for a basic type or an enumeration, and the value of T() for a
// basic type.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// A declaration written without specifiers: no specifier word, no type object.
struct SpecifierPair {
    intptr_t specifiers;
    Object type;
};
extern const SpecifierPair EmptyValue;

// The services of later layers that the conversion calls: the type that a specifier word builds
// (with the type name or the enumeration that the word's bits refer to), and the call of cls's
// constructor that takes the argument list (none for no arguments), or none when the class has no
// such constructor.
struct FunctionalConversionServices {
    TypeChain (*typeOfSpecifiers)(intptr_t specifiers, Object typeName);
    Node *(*constructorCall)(Object cls, Node *arguments);
};
extern FunctionalConversionServices ConversionServices;

Node *FunctionalTypeConversion(intptr_t specifiers, Object typeName, Node *arguments);
// T() of a basic type: a constant node of the type's literal kind, with no object.
Node *UndefinedValue(intptr_t specifiers);
// The one expression of a list node; a list of several is error 212.
Node *SingleExpression(Node *tree);

} // namespace kvfront
