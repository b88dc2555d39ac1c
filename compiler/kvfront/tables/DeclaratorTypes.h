// Declarator type building: the routines beyond the grammar's steps (GrammarSteps.h) that the
// declaration layers use to finish a declarator's type.
//
// A declarator's type is built in a type buffer: the declarator operators are appended from the
// outermost inwards as the parser reduces them, then the base type that the specifiers name, and
// last the raw function elements (codes 44 to 55, four words: code, parameter block, parameter
// count, exception specification) are turned into function objects (code 38 and the object).
#pragma once

#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <vector>

namespace kvfront {

// The words of a type buffer's array; a declarator whose chain would need more is refused with
// fatal error 59.
constexpr int32_t TypeBufferWords = 258;

// Puts a word array back on its free list.
void ReleaseTypeArray(TpWord *array);
// Appends the base type that the specifier word (and the object or chain in extra) names and
// answers the word array.
TypeChain AddBaseType(intptr_t specifiers, intptr_t extra, TypeBuffer *buffer);
// Rewrites every function declarator element of the chain into a function type; the result type
// of each goes through MaterialiseResultType.
void MaterialiseFunctionTypes(TypeChain chain);
// The result type of a function: a class result must not be abstract (342, which only a result
// type gives: objects, type-ids and handlers of an abstract class have checks of their own).
void MaterialiseResultType(TypeChain result);
// A copy in table memory of the words the buffer holds, raw function elements included: a chain
// copy would stop at the first of them, which only MaterialiseFunctionTypes may read past.
TypeChain CopyBufferWords(const TypeBuffer *buffer);
// Writes the element 40, enumeration into the two words.
void MakeEnumElem(TpWord *element, Object enumeration);
// The parameter count without the placeholder of an empty list written (void).
int32_t DropVoidParam(int32_t count, Block block);
// The checks of main.
void CheckMain(Object function);
// The words an element takes in a chain under construction (function declarator elements four).
int32_t BufferElementWords(TpWord code);
// The type words of a member function's __this: const pointer to the class (a class key of its
// own, or class), qualified as the function is.
std::vector<TpWord> ThisPointerWords(Object cls, bool isConst, bool isVolatile);

// The hidden object of an anonymous union declared without declarators (the declaration layer);
// its tree node, or none.
Node *DeclareAnonymousUnion(Object unionClass);

} // namespace kvfront
