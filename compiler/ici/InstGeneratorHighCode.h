// The high-code instruction generator: each of the forty generator operations builds exactly one
// high-code operation in the generator's arena, wraps it into an instruction of its own and
// inserts that at the insertion point. It translates nothing; it chooses the opcode and places
// the arguments into the kind's operand layout.

#pragma once

#include "compiler/ici/InstGenerator.h"

namespace QOR::ICI::HC {

class InstGenerator_HighCode : public InstGenerator {
public:
    InstGenerator_HighCode() : InstGenerator(1) {}

#define INST_GEN_OP(name, parameters) InstIterator name parameters const override;
#include "compiler/ici/InstGeneratorOps.def"
#undef INST_GEN_OP
};

} // namespace QOR::ICI::HC
