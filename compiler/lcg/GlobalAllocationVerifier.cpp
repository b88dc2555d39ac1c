// The global-allocation check: the recorded operands, the walk of the coloured code and the
// joining of what registers, slots and registers before allocation hold where paths meet.

#include "compiler/lcg/GlobalAllocationVerifier.h"

#include "compiler/lcg/AllocationCheck.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <sstream>

namespace QOR::LCG {

namespace {

// The value of the frame pointer, which every frame slot is addressed from.
constexpr uint64_t frameValue = 1;
// Joined values carry this bit, with the block and the register they were joined for.
constexpr uint64_t joinedBit = uint64_t(1) << 63;

// Each fault text opens with the function's name, so texts from several functions can be told
// apart.
std::string describe(const ICI::Function &function, const ICI::Operation *op) {
    return function.getName() + ": " + AllocationCheck::describe(function, op);
}

} // namespace

// Registers numbered up to maxPhysical are physical, those above it are the registers before
// allocation, and 0 stands for none. This split decides whether a value is looked up in
// State::regs or in State::current.
GlobalAllocationVerifier::GlobalAllocationVerifier(ICI::ProcessorSpecific &description)
    : processor(description), maxPhysical(description.getMaxPhysicalReg()) {}

// Operations are remembered by address, so they must stay the same objects until verify runs.
// Serial numbers start at 1 and follow the order of the walk.
void GlobalAllocationVerifier::record(ICI::Function &function) {
    Record &record = records[&function];
    AllocationCheck::forEachOperation(function.getCFG(), [&record](ICI::Operation *op) {
        record.before[op] = AllocationCheck::operandsOf(op);
        record.serial.try_emplace(op, unsigned(record.serial.size()) + 1);
    });
}

GlobalAllocationVerifier::Value GlobalAllocationVerifier::made(const ICI::Operation *op, int def) {
    // The value depends on the operation and not on how often it is followed, which lets repeated
    // sweeps over a loop settle. Serial numbers from 1 keep it clear of 0 (unknown) and of
    // frameValue, and 40 bits stay far below joinedBit. Serial 3 with definition 1 gives 3 << 8 |
    // 1 = 769, plus 2 = 771.
    auto [it, added] = current->serial.try_emplace(op, unsigned(current->serial.size()) + 1);
    return (Value(it->second) << 8 | Value(def & 0xFF)) + 2;
}

// An address counts as a frame slot while its base register holds frameValue. The test is on the
// value, not on the register number, so a slot reached through a copy of the frame pointer is
// recognised too.
bool GlobalAllocationVerifier::homeKey(const ICI::Operation *op, const State &state, uint64_t &key,
                                       ICI::Reg &data) const {
    return AllocationCheck::homeKey(
        op,
        [&](ICI::Reg base) { return base < state.regs.size() && state.regs[base] == frameValue; },
        key, data);
}

// A value names an operation, not one execution of it. On the next trip round a loop a register or
// slot may still hold the same number from the trip before, which is stale by then, so the old
// holders are cleared before the new one is set.
void GlobalAllocationVerifier::define(State &state, Value value, ICI::Reg where) const {
    for (std::size_t r = 0; r < state.regs.size(); ++r)
        if (state.regs[r] == value)
            state.regs[r] = 0;
    for (auto it = state.homes.begin(); it != state.homes.end();)
        it = it->second == value ? state.homes.erase(it) : std::next(it);
    state.regs[where] = value;
}

void GlobalAllocationVerifier::meet(State &into, const State &from, int block) const {
    // A top state belongs to code that no path has reached yet, so it adds nothing; the first
    // state that does arrive is taken whole.
    if (from.top)
        return;
    if (into.top) {
        into = from;
        return;
    }
    // Registers before allocation whose values differ get one joined value for each pair of
    // incoming values, named by the lowest such register.
    std::map<std::pair<Value, Value>, Value> joined;
    std::map<ICI::Reg, Value> current;
    auto join = [&](ICI::Reg r, Value a, Value b) {
        if (a == b) {
            if (a != 0)
                current[r] = a;
            return;
        }
        // Unknown on one side means unknown after the join. The register then gets no entry, and
        // runBlock does not check its uses.
        if (a == 0 || b == 0)
            return;
        // The walk below goes upwards through the registers, so the first one to show a pair names
        // it. If registers 70 and 71 both enter block 4 as 771 on one path and 1026 on the other,
        // both get joinedBit | 4 << 32 | 70.
        auto [it, added] =
            joined.try_emplace({a, b}, joinedBit | (uint64_t(unsigned(block)) << 32) | r);
        current[r] = it->second;
    };
    auto a = into.current.cbegin();
    auto b = from.current.cbegin();
    while (a != into.current.cend() || b != from.current.end()) {
        if (b == from.current.end() || (a != into.current.cend() && a->first < b->first)) {
            join(a->first, a->second, 0);
            ++a;
        } else if (a == into.current.cend() || b->first < a->first) {
            join(b->first, 0, b->second);
            ++b;
        } else {
            join(a->first, a->second, b->second);
            ++a;
            ++b;
        }
    }
    into.current = std::move(current);
    // Physical registers and slots make no joined values of their own. Differing contents survive
    // if a register before allocation has exactly this pair, because the place then holds that
    // register's value on both paths; otherwise they become unknown. The registers before
    // allocation therefore have to be joined first.
    auto merged = [&joined](Value x, Value y) -> Value {
        if (x == y)
            return x;
        auto found = joined.find({x, y});
        return found != joined.end() ? found->second : 0;
    };
    for (std::size_t r = 0; r < into.regs.size(); ++r)
        into.regs[r] = merged(into.regs[r], from.regs[r]);
    // A slot missing on either side is dropped, since absence from the map means unknown content.
    for (auto it = into.homes.begin(); it != into.homes.end();) {
        auto other = from.homes.find(it->first);
        Value value = other != from.homes.end() ? merged(it->second, other->second) : 0;
        if (value == 0) {
            it = into.homes.erase(it);
        } else {
            it->second = value;
            ++it;
        }
    }
}

void GlobalAllocationVerifier::runBlock(ICI::Function &function, ICI::Block *block, State &state,
                                        std::vector<std::string> *faults) {
    state.top = false;
    const ICI::CallingConvention *convention =
        processor.getConventionTable()->findConvention(function.getCallingConvention());
    ICI::Reg frame = processor.getFramePointerRegNum();
    auto held = [&state](ICI::Reg r) -> Value { return r < state.regs.size() ? state.regs[r] : 0; };
    auto currentOf = [&state](ICI::Reg v) -> Value {
        auto found = state.current.find(v);
        return found != state.current.end() ? found->second : 0;
    };
    // The sweeps that look for the fixed point pass null here, so they change the state without
    // reporting.
    auto fault = [&](const ICI::Operation *op, const std::string &text) {
        if (faults != nullptr)
            faults->push_back(describe(function, op) + ": " + text);
    };
    for (ICI::Instruction *instruction : block->instructionList()) {
        // Every operation of an instruction reads before any of them writes.
        std::vector<std::pair<ICI::Reg, Value>> writes, fresh, renamed;
        bool call = false;
        for (ICI::Operation *op : instruction->operationList()) {
            auto recorded = current->before.find(op);
            // An operation without a record was added by the allocator. It has no registers before
            // allocation to compare with, so it just moves values between physical registers and
            // slots.
            if (recorded == current->before.end()) {
                if (!op->isCritical())
                    continue;
                uint64_t key = 0;
                ICI::Reg data = 0;
                bool home = homeKey(op, state, key, data);
                if (op->details()->isCopy() && op->numUses() >= 1 && op->numDefs() >= 1) {
                    writes.emplace_back(op->defReg(0), held(op->useReg(0)));
                } else if (home && op->details()->isLoad()) {
                    auto found = state.homes.find(key);
                    writes.emplace_back(data, found != state.homes.end() ? found->second : 0);
                    for (int d = 1; d < op->numDefs(); ++d)
                        writes.emplace_back(op->defReg(d), 0);
                } else {
                    // What remains is a store to a slot or an operation whose results can't be
                    // followed. A store of an unknown value has to erase the slot, or a later
                    // reload would appear to bring back the old content.
                    if (home) {
                        if (Value value = held(data); value != 0)
                            state.homes[key] = value;
                        else
                            state.homes.erase(key);
                    }
                    for (int d = 0; d < op->numDefs(); ++d)
                        writes.emplace_back(op->defReg(d), 0);
                }
                continue;
            }
            const Operands &o = recorded->second;
            // Whether this is a copy is judged with the recorded operands. A copy that is no
            // longer critical is still followed, because later uses of its destination expect the
            // source's value.
            bool copy = op->details()->isCopy() && !o.uses.empty() && !o.defs.empty();
            if (!op->isCritical() && !copy)
                continue;
            if (op->isCritical())
                for (int u = 0; u < op->numUses() && u < int(o.uses.size()); ++u) {
                    ICI::Reg v = o.uses[std::size_t(u)], p = op->useReg(u);
                    if (v <= maxPhysical) {
                        if (p != v)
                            fault(op, "the physical register " + std::to_string(v) + " became " +
                                          std::to_string(p));
                        continue;
                    }
                    if (p == 0 || p > maxPhysical) {
                        fault(op, "the use of " + std::to_string(v) + " has no physical register");
                        continue;
                    }
                    // An expected value of 0 means that nothing is known about the register on
                    // this path, so there is nothing to compare.
                    if (Value expected = currentOf(v); expected != 0 && held(p) != expected)
                        fault(op, "register " + std::to_string(p) + " does not hold " +
                                      std::to_string(v));
                }
            if (copy) {
                // A copy, kept or removed by coalescing, gives its destination the source's
                // value.
                ICI::Reg source = o.uses[0], target = o.defs[0];
                Value value = source > maxPhysical ? currentOf(source) : held(source);
                if (value == 0) {
                    value = made(op, 0);
                    // A physical source of unknown content (the stack pointer, say) holds the
                    // value named here: a copy removed by coalescing leaves it there to be read.
                    if (source != 0 && source <= maxPhysical && source < state.regs.size())
                        state.regs[source] = value;
                }
                if (target > maxPhysical)
                    renamed.emplace_back(target, value);
                // The moved value goes to writes and not to fresh: define would clear the source,
                // which still holds the same value after the copy.
                if (op->isCritical())
                    writes.emplace_back(op->defReg(0), value);
                continue;
            }
            if (op->details()->isCall())
                call = true;
            for (int d = 0; d < op->numDefs() && d < int(o.defs.size()); ++d) {
                ICI::Reg v = o.defs[std::size_t(d)], p = op->defReg(d);
                if (v > maxPhysical && (p == 0 || p > maxPhysical)) {
                    fault(op,
                          "the definition of " + std::to_string(v) + " has no physical register");
                    continue;
                }
                // Defining the frame pointer yields the fixed frameValue, which is what makes
                // slots addressed from it recognisable from here on.
                Value value = v == frame ? frameValue : made(op, d);
                fresh.emplace_back(p, value);
                if (v > maxPhysical)
                    renamed.emplace_back(v, value);
            }
            uint64_t key = 0;
            ICI::Reg data = 0;
            // A store that was there before allocation can write a frame slot too, so the slot's
            // content has to follow it.
            if (op->details()->isStore() && homeKey(op, state, key, data)) {
                if (Value value = held(data); value != 0)
                    state.homes[key] = value;
                else
                    state.homes.erase(key);
            }
        }
        // The order of these steps matters. Callee-changed registers are cleared first, so that a
        // call's own result survives in one of them. Moves come before fresh definitions: a copy
        // may have moved the previous instance of a value that is now made again, and define then
        // clears that stale copy.
        if (call && convention != nullptr)
            for (ICI::Reg r : convention->getCallerSaved())
                if (r < state.regs.size())
                    state.regs[r] = 0;
        for (auto [where, value] : writes)
            if (where != 0 && where <= maxPhysical)
                state.regs[where] = value;
        for (auto [where, value] : fresh)
            if (where != 0 && where <= maxPhysical)
                define(state, value, where);
        for (auto [reg, value] : renamed)
            state.current[reg] = value;
    }
}

std::vector<std::string> GlobalAllocationVerifier::verify(ICI::Function &function) {
    std::vector<std::string> faults;
    // Without an earlier record the entry is empty; every operation then passes for an added one
    // and no fault is reported.
    current = &records[&function];
    ICI::CFG *graph = function.getCFG();
    graph->makeOrder();
    int count = graph->blocksCount();
    std::unordered_map<ICI::Block *, State> out;
    // The start block begins with all physical registers unknown, and other states grow out of
    // that one, so the register vectors that meet joins have the same length. Predecessors not yet
    // followed are left out, which lets a loop begin with what its entry path knows.
    auto entry = [this, graph, &out](ICI::Block *b, State &in) {
        if (b == graph->getStartBlock()) {
            in.top = false;
            in.regs.assign(std::size_t(maxPhysical) + 1, 0);
        }
        for (ICI::Edge *e : b->predEdges())
            if (auto found = out.find(e->source); found != out.end())
                meet(in, found->second, int(b->preIndex()));
    };
    bool changed = true;
    // Sweeps repeat until no block's outgoing state changes, within a bound that grows with the
    // block count: 10 blocks allow 24 sweeps.
    for (int sweep = 0; changed && sweep < 2 * count + 4; ++sweep) {
        changed = false;
        for (int i = 1; i <= count; ++i) {
            ICI::Block *b = graph->blockOrder(i);
            State in;
            entry(b, in);
            // No followed predecessor leads here yet, so there is no state to carry through the
            // block.
            if (in.top)
                continue;
            runBlock(function, b, in, nullptr);
            State &old = out[b];
            if (!(old == in)) {
                old = std::move(in);
                changed = true;
            }
        }
    }
    // Faults are collected in one more walk over the final states. Reporting during the sweeps
    // would repeat a fault for each sweep and include some that rest on states not yet settled.
    for (int i = 1; i <= count; ++i) {
        ICI::Block *b = graph->blockOrder(i);
        State in;
        entry(b, in);
        if (!in.top)
            runBlock(function, b, in, &faults);
    }
    current = nullptr;
    records.erase(&function);
    return faults;
}

} // namespace QOR::LCG
