// What the block-local and the global allocation checks share: the register operands recorded
// before allocation, the address operand of a load or store, the home a load or store addresses
// and the text that names an operation in a fault.

#pragma once

#include "compiler/ici/CFG.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QOR::ICI {
class Function;
} // namespace QOR::ICI

namespace QOR::LCG::AllocationCheck {

struct Operands {
    std::vector<ICI::Reg> uses, defs;
};

// The register operands of the operation as they are now.
Operands operandsOf(const ICI::Operation *op);

// Calls visit for every operation of the graph, block by block.
void forEachOperation(ICI::CFG *graph, const std::function<void(ICI::Operation *)> &visit);

// The address operand of a load or store: the use tied to a definition when there is one, else
// the first use of a load with one and of a store with two; -1 when it has none.
int addressUse(const ICI::Operation *op);

// Whether the load or store addresses a home (a frame slot or a label); key names it and data is
// the register loaded or stored. frameBase says whether an address register holds the frame
// pointer.
bool homeKey(const ICI::Operation *op, const std::function<bool(ICI::Reg)> &frameBase,
             uint64_t &key, ICI::Reg &data);

// The operation as dumped, without trailing blanks.
std::string describe(const ICI::Function &function, const ICI::Operation *op);

} // namespace QOR::LCG::AllocationCheck
