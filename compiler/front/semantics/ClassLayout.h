// What the type foundations use of the class layout: the layout record of a class, laid out on
// first use, and the words of it that they read.

#pragma once

#include "compiler/tree/BlockTables.h"

#include <cstdint>

namespace QOR::FEC {

// Lays the class out now and answers its size in bits; -1 when it cannot be laid out.
int32_t do_class_offsets(IRI::SmallObject *cls);
// The class's layout record, laid out on first use; null when the class has none.
IRI::ClassRepresentation *GiveRepr(IRI::SmallObject *cls);
// The words of a layout record: the destructor (null when trivial or none), and the alignment
// and packed alignment in bits.
IRI::SmallObject *getReprDestructor(IRI::ClassRepresentation *repr);
// The default constructor the layout record names; null when the class has none.
IRI::SmallObject *getReprDefaultConstructor(IRI::ClassRepresentation *repr);
int32_t getReprAlignment(IRI::ClassRepresentation *repr);
int32_t getReprPackedAlignment(IRI::ClassRepresentation *repr);

} // namespace QOR::FEC
