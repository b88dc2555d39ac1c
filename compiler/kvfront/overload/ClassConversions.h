// Class operands of built-in operators: the conversion functions a class offers, which of them
// make a built-in operator applicable to one or two class operands, and the conversion of the
// operands through the chosen ones (ApplyClassConversions and ConvertByUserConversion are the
// typing steps of TypingSteps.h).
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The class's conversion functions, those of its bases first, one per target type: a
// zero-terminated array kept in the class layout once made; none for a class without layout.
Object *ConversionFunctions(Object cls);
// Adds the function to the growing list unless one of the same type is listed: 1 added, else 0.
int32_t AddConversionFunction(Object **list, int32_t *count, int32_t *capacity, Object function);

// The type an operand has for a built-in operator (a new chain): references and top-level
// const and volatile skipped, char and short kinds read as int, an enum as its underlying type,
// an array as a pointer to its element.
TypeChain ConvertedOperandType(TypeChain type);
// Whether the type is neither a class that is only declared nor a function type.
bool IsCompleteObjectType(TypeChain type);
// Whether the built-in operator of the node kind accepts operands of the two candidate types
// (the right one none for an operator with one operand) with the given null-pointer flags.
bool BuiltinAcceptsTypes(int32_t kind, TypeChain left, TypeChain right, bool leftNull,
                         bool rightNull);

// The answers of ChooseClassConversions.
enum ClassConversionChoice : int32_t { UniqueChoice = 0, NothingApplies = 1, AmbiguousChoice = 2 };
// The conversion functions (none for an operand taken as it is) with which a built-in operator
// of the node's kind accepts the operands; an ambiguity is reported and keeps the last pair.
int32_t ChooseClassConversions(TypeChain left, TypeChain right, Node *node, Object *leftChoice,
                               Object *rightChoice, bool leftNull, bool rightNull);

} // namespace kvfront
