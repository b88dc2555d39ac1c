// The chip's fundamental types as kvcpp describes them (one address unit of 32 bits, int one
// unit, long and double two), for the generator's tests and benchmark.

#pragma once

#include "compiler/tree/TypesDescription.h"

namespace QOR::HCG::Testing {

// A new description; the tree it is installed in owns it.
IRI::TypesDescriptionImpl *makeChipTypes();

} // namespace QOR::HCG::Testing
