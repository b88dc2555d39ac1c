// Arrays of class objects: their elements are built and destroyed by the run time's iterators,
// which run the default constructor on each element in order and the destructor on each in
// reverse order.
//
// Both iterators are given an address in front of the elements (the array's address converted
// to a character pointer, lowered by some words), the element size in 32-bit words and the
// addresses of the special members; a member that does nothing is passed as 0.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The class of an array type's innermost elements when they need construction or destruction;
// none for other types.
Object ArrayElementClass(TypeChain type);
// The array converted to a character pointer, lowered by the words.
Node *AddressBefore(Node *array, int32_t words);

// An array of class objects is known to the run time's iterators by its count word, this many
// words before its first element (a spare word lies between).
constexpr int32_t ArrayCountWords = 2;
// _ArrayCtorIterator(address, count, element size, default constructor or 0, destructor or 0,
// 0); none after message 201, when the class has constructors but none without arguments. The
// special members are marked used.
Node *ArrayConstruction(Node *address, int32_t count, Object cls, const Node *place);
// _ArrayDtorIterator(address, element size, destructor); the destructor is marked used.
Node *ArrayDestruction(Node *address, Object cls);
// The function itself as a value (not its overload set).
Node *FunctionAddress(Object function);

} // namespace kvfront
