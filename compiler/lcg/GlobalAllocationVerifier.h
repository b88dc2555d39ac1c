// The check of a global register allocation. Before allocation it records the register operands
// of every operation; after the colouring it follows the code through every block, carrying what
// each physical register and each frame slot holds across block boundaries, and reports every use
// whose physical register does not hold the value its register held before allocation.
//
// Every definition makes a value of its own; a copy, also one that coalescing removed, gives its
// destination the source's value. Where paths join, a register that holds the value of the same
// registers on every incoming path holds their joined value. Operations the allocator added
// (copies for tied operands, loads and stores of spill slots and their address copies) move
// values; a call loses the values of the registers its callee may change.

#pragma once

#include "compiler/ici/CFG.h"
#include "compiler/lcg/AllocationCheck.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {
class Function;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

class GlobalAllocationVerifier {
public:
    explicit GlobalAllocationVerifier(ICI::ProcessorSpecific &processor);

    // Records the operands of every operation of the function as they are now.
    void record(ICI::Function &function);
    // Follows the function as it is now; one text per fault found. The function's record goes,
    // since its graph is replaced once the pass completes it.
    std::vector<std::string> verify(ICI::Function &function);

private:
    using Value = uint64_t;
    using Operands = AllocationCheck::Operands;
    struct Record {
        std::unordered_map<const ICI::Operation *, Operands> before;
        std::unordered_map<const ICI::Operation *, unsigned> serial;
    };
    struct State {
        bool top = true;
        // The current value of every register before allocation.
        std::map<ICI::Reg, Value> current;
        std::vector<Value> regs;
        std::map<uint64_t, Value> homes;
        bool operator==(const State &other) const {
            return top == other.top && current == other.current && regs == other.regs &&
                   homes == other.homes;
        }
    };

    void meet(State &into, const State &from, int block) const;
    void runBlock(ICI::Function &function, ICI::Block *block, State &state,
                  std::vector<std::string> *faults);
    // A new value in a register: no other register or slot holds it any more.
    void define(State &state, Value value, ICI::Reg where) const;
    bool homeKey(const ICI::Operation *op, const State &state, uint64_t &key, ICI::Reg &data) const;
    Value made(const ICI::Operation *op, int def);

    ICI::ProcessorSpecific &processor;
    ICI::Reg maxPhysical;
    std::unordered_map<const ICI::Function *, Record> records;
    // The record of the function being followed.
    Record *current = nullptr;
};

} // namespace QOR::LCG
