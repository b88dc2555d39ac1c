// What the back end's pass tests build graphs from: an operation with any number of uses,
// read-write operands and definitions, of an ordinary kind (0) or a kind marked critical (1),
// or a register copy (2), and a graph fixture that appends instructions of such operations to a
// block.

#pragma once

#include "compiler/ici/tests/GraphFixture.h"

#include <vector>

namespace QOR::ICI::Testing {

inline constexpr AsmOpDetails kPassTestDetails[] = {
    {"op", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"keep", 1, 0, 0, 0, 0, isCriticalFlag, 0, 0, 0, 0, 0, 0},
    {"copy", 2, 0, 0, 0, 0, isCopyFlag, 0, 0, 0, 0, 0, 0},
};

class RegOperation : public AsmOperation {
public:
    using AsmOperation::AsmOperation;

    Operation *copy(MMF::Arena &arena) const override {
        return new (arena) RegOperation(*this, arena);
    }
    const OpDetails *details() const override { return &kPassTestDetails[getOpcode()]; }
    void outString(std::ostream &out, ProcessorSpecific *, const ExprTab &) const override {
        out << details()->getOpcode();
    }
};

class PassFixture : public GraphFixture {
public:
    struct Regs {
        std::vector<unsigned> uses, useDefs, defs;
        unsigned short kind = 0;
    };
    RegOperation *operation(const Regs &r) {
        MMF::Arena &a = graph().getArena();
        auto *op =
            new (a) RegOperation(a, r.kind, 1, 0, 0, unsigned(r.uses.size()),
                                 unsigned(r.defs.size()), unsigned(r.useDefs.size()), 0, 0, 0);
        for (std::size_t i = 0; i < r.uses.size(); ++i)
            op->useReg(int(i)) = r.uses[i];
        for (std::size_t i = 0; i < r.useDefs.size(); ++i)
            op->useDefReg(int(i)) = r.useDefs[i];
        for (std::size_t i = 0; i < r.defs.size(); ++i)
            op->defReg(int(i)) = r.defs[i];
        return op;
    }
    // Appends one instruction holding one operation per entry.
    Instruction *instruction(Block *b, const std::vector<Regs> &ops) {
        MMF::Arena &a = graph().getArena();
        auto *inst = new (a) Instruction(a);
        for (const Regs &r : ops)
            inst->operationList().push_back(operation(r));
        b->instructionList().push_back(inst);
        return inst;
    }
};

} // namespace QOR::ICI::Testing
