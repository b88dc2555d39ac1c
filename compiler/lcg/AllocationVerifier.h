// The check of a register allocation. Before allocation it records the register operands of
// every operation of a function; after allocation it follows the allocated code through every
// block, knowing which value each physical register and each home in memory holds, and reports
// every use whose physical register does not hold the value its virtual register held. Two values
// live at once in one register, a home reloaded before it was stored and a value kept across a
// call in a register the callee may change all show up as such uses.
//
// Operations the allocator added (copies, loads and stores of homes) move values; every other
// operation must be one recorded before allocation. Registers hold nothing known at a block's
// start: block-local allocation keeps nothing in a register across a block boundary. What a home
// holds is carried across blocks (known at a join only when all predecessors agree).

#pragma once

#include "compiler/ici/CFG.h"
#include "compiler/lcg/AllocationCheck.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class Function;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

class AllocationVerifier {
public:
    // Records the operands of every operation of the function as they are now.
    AllocationVerifier(ICI::ProcessorSpecific &processor, ICI::Function &function);

    // Follows the function as it is now; one text per fault found, none when the allocation
    // keeps every value.
    std::vector<std::string> verify();

private:
    using Operands = AllocationCheck::Operands;
    // Per physical register the virtual register whose current value it holds (0: nothing
    // known); per home the same.
    struct State {
        bool top = true;
        std::vector<ICI::Reg> regs;
        std::unordered_map<uint64_t, ICI::Reg> homes;
    };

    State entryState() const;
    void meet(State &into, const State &from) const;
    void runBlock(ICI::Block *block, State &state, std::vector<std::string> *faults);
    // A value is defined anew: every older copy of it is stale.
    void define(State &state, ICI::Reg value, ICI::Reg where) const;
    // Whether the load or store addresses a home (a frame slot or a label); key names it and data
    // is the register loaded or stored.
    bool homeKey(const ICI::Operation *op, const State &state, uint64_t &key, ICI::Reg &data) const;
    std::string describe(const ICI::Operation *op) const;

    ICI::ProcessorSpecific &processor;
    ICI::Function &function;
    ICI::Reg maxPhysical;
    std::unordered_map<const ICI::Operation *, Operands> before;
};

} // namespace QOR::LCG
