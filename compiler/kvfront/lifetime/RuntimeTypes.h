// Run-time type information: typeid of a class object and dynamic_cast, over the run-time type
// descriptors and the two words in front of a virtual table's address point.
#pragma once

#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

// The dynamic_cast node over its typed operand, to a pointer or reference to a class or to void
// pointer: a cast verdict (1 refused, 2 an ordinary conversion, 3 rewritten into its tree).
int32_t DynamicClassCast(Node *node, TypeChain operand, TypeChain target);
// typeid of an object of the class type: its descriptor when the class is not polymorphic, else
// the descriptor that the object's virtual table names. The result is reference to const
// type_info.
TypeChain PolymorphicTypeid(Node *node, TypeChain type);
// The object that stands for the run-time type descriptor of the type (its address is the
// type_info object of a typeid).
Object TypeInfoObject(TypeChain type);

} // namespace kvfront
