// The register-allocation check: the recorded operands, the walk of the allocated code and the
// meeting of what homes hold at joins.

#include "compiler/lcg/AllocationVerifier.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <sstream>

namespace QOR::LCG {

AllocationVerifier::AllocationVerifier(ICI::ProcessorSpecific &description, ICI::Function &checked)
    : processor(description), function(checked), maxPhysical(description.getMaxPhysicalReg()) {
    ICI::CFG *graph = function.getCFG();
    for (int i = 1; i <= graph->blocksCount(); ++i)
        for (ICI::Instruction *instruction : graph->getBlockByNum(i)->instructionList())
            for (ICI::Operation *op : instruction->operationList()) {
                Operands &o = before[op];
                for (int u = 0; u < op->numUses(); ++u)
                    o.uses.push_back(op->useReg(u));
                for (int d = 0; d < op->numDefs(); ++d)
                    o.defs.push_back(op->defReg(d));
            }
}

bool AllocationVerifier::homeKey(const ICI::Operation *op, uint64_t &key) const {
    if (op->numConsts() != 1)
        return false;
    ICI::Reg base = 0;
    if (op->details()->isLoad()) {
        if (op->numDefs() < 1 || op->numUses() > 1)
            return false;
        if (op->numUses() == 1)
            base = op->useReg(0);
    } else if (op->details()->isStore()) {
        if (op->numUses() < 1 || op->numUses() > 2)
            return false;
        if (op->numUses() == 2)
            base = op->useReg(0);
    } else {
        return false;
    }
    if (base != 0 && base != processor.getFramePointerRegNum())
        return false;
    key = (uint64_t(base) << 32) | op->constExpr(0);
    return true;
}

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
    std::ostringstream text;
    op->dump(text, function.exprTable(), nullptr);
    std::string line = text.str();
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

void AllocationVerifier::runBlock(ICI::Block *block, State &state,
                                  std::vector<std::string> *faults) {
    state.top = false;
    // Registers never carry a value into a block.
    state.regs.assign(std::size_t(maxPhysical) + 1, 0);
    const ICI::CallingConvention *convention =
        processor.getConventionTable()->findConvention(function.getCallingConvention());
    auto held = [&state](ICI::Reg r) { return r < state.regs.size() ? state.regs[r] : 0; };
    for (ICI::Instruction *instruction : block->instructionList()) {
        // Every operation of an instruction reads before any of them writes.
        std::vector<std::pair<ICI::Reg, ICI::Reg>> writes;
        bool call = false;
        for (ICI::Operation *op : instruction->operationList()) {
            auto recorded = before.find(op);
            if (recorded == before.end()) {
                uint64_t key = 0;
                if (op->details()->isCopy() && op->numUses() >= 1 && op->numDefs() >= 1) {
                    writes.emplace_back(op->defReg(0), held(op->useReg(0)));
                } else if (op->details()->isLoad() && homeKey(op, key)) {
                    auto home = state.homes.find(key);
                    writes.emplace_back(op->defReg(0),
                                        home != state.homes.end() ? home->second : 0);
                } else if (op->details()->isStore() && homeKey(op, key)) {
                    ICI::Reg value = held(op->useReg(op->numUses() - 1));
                    if (value != 0)
                        state.homes[key] = value;
                    else
                        state.homes.erase(key);
                } else {
                    for (int d = 0; d < op->numDefs(); ++d)
                        writes.emplace_back(op->defReg(d), 0);
                }
                continue;
            }
            const Operands &o = recorded->second;
            for (int u = 0; u < op->numUses() && u < int(o.uses.size()); ++u) {
                ICI::Reg v = o.uses[std::size_t(u)], p = op->useReg(u);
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
                writes.emplace_back(p, v > maxPhysical ? v : 0);
            }
        }
        if (call && convention != nullptr)
            for (ICI::Reg r : convention->getCallerSaved())
                if (r < state.regs.size())
                    state.regs[r] = 0;
        for (auto [where, value] : writes) {
            if (where == 0 || where > maxPhysical)
                continue;
            if (value != 0)
                define(state, value, where);
            else
                state.regs[where] = 0;
        }
    }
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
    for (int sweep = 0; changed && sweep < count + 2; ++sweep) {
        changed = false;
        for (int i = 1; i <= count; ++i) {
            ICI::Block *b = graph->blockOrder(i);
            State in;
            if (b == graph->getStartBlock())
                in.top = false;
            for (ICI::Edge *e : b->predEdges()) {
                auto found = out.find(e->source);
                if (found != out.end())
                    meet(in, found->second);
            }
            if (in.top)
                continue;
            runBlock(b, in, nullptr);
            State &old = out[b];
            if (old.top || old.homes != in.homes) {
                old = std::move(in);
                changed = true;
            }
        }
    }
    for (int i = 1; i <= count; ++i) {
        ICI::Block *b = graph->blockOrder(i);
        State in;
        if (b == graph->getStartBlock())
            in.top = false;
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
