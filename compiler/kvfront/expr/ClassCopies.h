// The copy of a class object by value: bit by bit while the class's copy constructor is trivial
// (implicit, inline and without a body, or absent), and with nothing to destroy while its
// destructor is. The scale word of a bitwise copy packs the class's layout: the size in bits
// above the low byte, the alignment in bits in it.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct ClassLayout;
struct Node;

// The layout record of the class that the type names (after const and volatile), computed when
// the class has none yet; none for a type that is not a class.
ClassLayout *LayoutOfClassType(TypeChain type);
// The same for a class record; none for none or a class that is only declared.
ClassLayout *LayoutOfClass(Object cls);
bool TrivialCopyConstructor(TypeChain classType);
bool TrivialAssignment(TypeChain classType);
bool TrivialDestructor(TypeChain classType);
// The scale word of a bitwise copy of the type; 0 for a type without a layout.
intptr_t CopyScaleWord(TypeChain type);
// Message 388 at the position when the copy constructor cannot copy a source of the type: a
// const or volatile object its parameter does not allow, or an rvalue (the source node's lvalue
// flag is 0) for a parameter that is no reference to const.
void CheckCopySource(Object copyConstructor, TypeChain source, Node *position, Node *sourceNode);
// Whether the class is only declared, or has pure virtual functions.
bool IsIncompleteClass(TypeChain classType);
bool IsAbstractClass(TypeChain classType);

} // namespace kvfront
