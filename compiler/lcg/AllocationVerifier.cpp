// The register-allocation check: the recorded operands, the walk of the allocated code and the
// meeting of what homes hold at joins.

#include "compiler/lcg/AllocationVerifier.h"

#include "compiler/lcg/AllocationCheck.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"

#include <sstream>

namespace QOR::LCG {

// Checks an allocation by simulating it: the constructor records the register operands of the
// operations, and verify() later walks the rewritten code, tracking which recorded value each
// physical register and home holds. The object must therefore be built before allocation and
// verify() called after it, with the operations staying at their addresses, since these are the
// map's keys. An operation absent from the map is taken as the allocator's own insertion.
// runBlock() carries a State through one block, meet() joins homes where paths come together, and
// verify() repeats both until the homes settle, then collects the faults.
AllocationVerifier::AllocationVerifier(ICI::ProcessorSpecific &description, ICI::Function &checked)
    : processor(description), function(checked), maxPhysical(description.getMaxPhysicalReg()) {
    AllocationCheck::forEachOperation(function.getCFG(), [this](ICI::Operation *op) {
        before[op] = AllocationCheck::operandsOf(op);
    });
}

namespace {

// What a register holds while it is a copy of the frame pointer.
constexpr ICI::Reg framePointerCopy = 0xFFFFFFFFu;

} // namespace

bool AllocationVerifier::homeKey(const ICI::Operation *op, const State &state, uint64_t &key,
                                 ICI::Reg &data) const {
    return AllocationCheck::homeKey(
        op,
        [&](ICI::Reg base) {
            // A base register also counts when the state marks it as a copy of the frame pointer,
            // so the answer depends on the point in the block the walk has reached.
            return base == processor.getFramePointerRegNum() ||
                   (base < state.regs.size() && state.regs[base] == framePointerCopy);
        },
        key, data);
}

// A new definition makes older copies of the same value stale, so they are dropped from the other
// registers and from the homes before the new place is entered. If value 70 sat in register 3 and
// a home and is now defined in register 5, only register 5 holds it afterwards.
void AllocationVerifier::define(State &state, ICI::Reg value, ICI::Reg where) const {
    if (value == 0)
        return;
    for (std::size_t r = 0; r < state.regs.size(); ++r)
        if (state.regs[r] == value && r != where)
            state.regs[r] = 0;
    for (auto it = state.homes.begin(); it != state.homes.end();)
        it = it->second == value ? state.homes.erase(it) : std::next(it);
    if (where < state.regs.size())
        state.regs[where] = value;
}

// Keeps only the homes on which both states agree; top means that no path has contributed yet, so
// it changes nothing and is replaced by the first real state. If one path leaves a home holding 70
// and another 71, the home is dropped and a reload from it yields nothing known. Registers are not
// merged, because runBlock() clears them on entry.
void AllocationVerifier::meet(State &into, const State &from) const {
    if (from.top)
        return;
    if (into.top) {
        into = from;
        return;
    }
    for (auto it = into.homes.begin(); it != into.homes.end();) {
        auto other = from.homes.find(it->first);
        it = other == from.homes.end() || other->second != it->second ? into.homes.erase(it)
                                                                      : std::next(it);
    }
}

std::string AllocationVerifier::describe(const ICI::Operation *op) const {
    return AllocationCheck::describe(function, op);
}

// Turns the state at the block's entry into the state at its exit, in place. With a null faults
// pointer the same transfer runs silently, which is what the sweeps in verify() need.
void AllocationVerifier::runBlock(ICI::Block *block, State &state,
                                  std::vector<std::string> *faults) {
    state.top = false;
    // Registers never carry a value into a block.
    state.regs.assign(std::size_t(maxPhysical) + 1, 0);
    const ICI::CallingConvention *convention =
        processor.getConventionTable()->findConvention(function.getCallingConvention());
    ICI::Reg frame = processor.getFramePointerRegNum();
    // The frame pointer register reads as the marker, so copying it marks the target too, and
    // later accesses through that target are recognised as homes.
    auto held = [&state, frame](ICI::Reg r) {
        if (r == frame)
            return framePointerCopy;
        return r < state.regs.size() ? state.regs[r] : 0;
    };
    for (ICI::Instruction *instruction : block->instructionList()) {
        // Every operation of an instruction reads before any of them writes. A write is a
        // definition of the program's, or a move of the allocator's (a copy, a reload from a
        // home), which leaves the other places of the value as they are.
        struct Write {
            ICI::Reg where, value;
            bool moved;
        };
        std::vector<Write> writes;
        bool call = false;
        for (ICI::Operation *op : instruction->operationList()) {
            // Operations without a record have no expected operands to compare; they only move
            // values between places or overwrite registers.
            auto recorded = before.find(op);
            if (recorded == before.end()) {
                uint64_t key = 0;
                ICI::Reg data = 0;
                bool home = homeKey(op, state, key, data);
                if (op->details()->isCopy() && op->numUses() >= 1 && op->numDefs() >= 1) {
                    writes.push_back({op->defReg(0), held(op->useReg(0)), true});
                } else if (home && op->details()->isLoad()) {
                    auto found = state.homes.find(key);
                    // A reload from a home with no known content writes 0, so a later recorded use
                    // of that register is reported. Further definitions of the load are cleared as
                    // well.
                    writes.push_back({data, found != state.homes.end() ? found->second : 0, true});
                    for (int d = 1; d < op->numDefs(); ++d)
                        writes.push_back({op->defReg(d), 0, false});
                } else {
                    if (home) {
                        ICI::Reg value = held(data);
                        // Storing something unknown, or the frame pointer, must erase the entry;
                        // otherwise the home would still be credited with its previous value.
                        if (value != 0 && value != framePointerCopy)
                            state.homes[key] = value;
                        else
                            state.homes.erase(key);
                    }
                    for (int d = 0; d < op->numDefs(); ++d)
                        writes.push_back({op->defReg(d), 0, false});
                }
                continue;
            }
            const Operands &o = recorded->second;
            for (int u = 0; u < op->numUses() && u < int(o.uses.size()); ++u) {
                ICI::Reg v = o.uses[std::size_t(u)], p = op->useReg(u);
                // Operands that were physical before allocation have to stay the same register;
                // what that register holds is not examined.
                if (v <= maxPhysical) {
                    if (p != v && faults != nullptr)
                        faults->push_back(function.getName() + ": " + describe(op) +
                                          ": the physical register " + std::to_string(v) +
                                          " became " + std::to_string(p));
                    continue;
                }
                if (p == 0 || p > maxPhysical) {
                    if (faults != nullptr)
                        faults->push_back(function.getName() + ": " + describe(op) +
                                          ": the use of " + std::to_string(v) +
                                          " has no physical register");
                    continue;
                }
                // This is the central test. With 70 recorded and register 3 now in its place, a
                // state where register 3 holds 71 gives "register 3 should hold 70 but holds 71".
                if (held(p) != v && faults != nullptr)
                    faults->push_back(function.getName() + ": " + describe(op) + ": register " +
                                      std::to_string(p) + " should hold " + std::to_string(v) +
                                      (held(p) == 0 ? " but holds nothing known"
                                                    : " but holds " + std::to_string(held(p))));
            }
            if (op->details()->isCall())
                call = true;
            for (int d = 0; d < op->numDefs() && d < int(o.defs.size()); ++d) {
                ICI::Reg v = o.defs[std::size_t(d)], p = op->defReg(d);
                if (v > maxPhysical && (p == 0 || p > maxPhysical) && faults != nullptr)
                    faults->push_back(function.getName() + ": " + describe(op) +
                                      ": the definition of " + std::to_string(v) +
                                      " has no physical register");
                // A definition that was physical from the start carries no tracked value, so it
                // enters as 0 and just clears what the register held.
                writes.push_back({p, v > maxPhysical ? v : 0, false});
            }
        }
        // Caller-saved registers are forgotten after the uses were checked and before the writes
        // are applied, so arguments may sit in them and the call's results survive.
        if (call && convention != nullptr)
            for (ICI::Reg r : convention->getCallerSaved())
                if (r < state.regs.size())
                    state.regs[r] = 0;
        for (auto [where, value, moved] : writes) {
            if (where == 0 || where > maxPhysical)
                continue;
            // Moves add one more place for a value and leave the others valid, whereas a program
            // definition goes through define(), which invalidates them. A value of 0 only empties
            // the target register.
            if (value == framePointerCopy || (moved && value != 0))
                state.regs[where] = value;
            else if (value != 0)
                define(state, value, where);
            else
                state.regs[where] = 0;
        }
    }
}

// On entry the data of the unit's variables and the function's parameters hold the values of the
// registers that stand for them.
AllocationVerifier::State AllocationVerifier::entryState() const {
    // The keys built here must have the form homeKey() produces, or the first reload of a variable
    // would find nothing.
    State entry;
    entry.top = false;
    const ICI::ExprTab *table = function.exprTable();
    if (ICI::CompilationUnit *cu = function.getCU()) {
        ICI::VarTable *globals = cu->globalVarTable();
        for (int i = 1; i <= globals->numVariables(); ++i) {
            ICI::Variable *v = globals->getVariable(i);
            if (v == nullptr || v->getVariableReg() <= maxPhysical)
                continue;
            // A label that the function's expression table lacks gives 0 and is skipped.
            if (ICI::Expr label = table->findExpr(v->getName().c_str()); label != 0)
                entry.homes[label] = v->getVariableReg();
        }
    }
    ICI::VarTable *params = function.paramVarTable();
    for (int i = 1; i <= params->numVariables(); ++i) {
        ICI::Variable *v = params->getVariable(i);
        // Parameters are frame slots, so bit 32 is set in their key; a parameter whose offset is 0
        // gets no entry.
        if (v != nullptr && v->getVariableReg() > maxPhysical && v->getOffset() != 0)
            entry.homes[(uint64_t(1) << 32) | v->getOffset()] = v->getVariableReg();
    }
    return entry;
}

std::vector<std::string> AllocationVerifier::verify() {
    std::vector<std::string> faults;
    ICI::CFG *graph = function.getCFG();
    graph->makeOrder();
    int count = graph->blocksCount();
    std::unordered_map<ICI::Block *, State> out;
    // What the homes hold settles after a few sweeps in reverse postorder; the last sweep
    // reports.
    bool changed = true;
    // Besides stopping when nothing changes, the loop is capped at count + 2 sweeps; with 3 blocks
    // that is at most 5.
    for (int sweep = 0; changed && sweep < count + 2; ++sweep) {
        changed = false;
        for (int i = 1; i <= count; ++i) {
            ICI::Block *b = graph->blockOrder(i);
            State in;
            // The start block begins from the entry state and still meets its predecessors, so a
            // loop back to it can remove homes.
            if (b == graph->getStartBlock())
                in = entryState();
            for (ICI::Edge *e : b->predEdges()) {
                auto found = out.find(e->source);
                // A predecessor without a result yet, such as the source of a back edge in the
                // first sweep, is left out; a later sweep brings it in.
                if (found != out.end())
                    meet(in, found->second);
            }
            if (in.top)
                continue;
            runBlock(b, in, nullptr);
            State &old = out[b];
            // Comparing homes is enough, since registers do not cross block borders. The test of
            // top makes a block's first result count as a change even when it has no homes.
            if (old.top || old.homes != in.homes) {
                old = std::move(in);
                changed = true;
            }
        }
    }
    // Entry states are rebuilt from the settled results and each reached block is walked once
    // more, so a fault is not repeated for every sweep.
    for (int i = 1; i <= count; ++i) {
        ICI::Block *b = graph->blockOrder(i);
        State in;
        if (b == graph->getStartBlock())
            in = entryState();
        for (ICI::Edge *e : b->predEdges()) {
            auto found = out.find(e->source);
            if (found != out.end())
                meet(in, found->second);
        }
        if (!in.top)
            runBlock(b, in, &faults);
    }
    return faults;
}

} // namespace QOR::LCG
