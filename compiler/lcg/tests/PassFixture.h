// What the back end's pass tests build graphs from: an operation with any number of uses,
// read-write operands and definitions, of an ordinary kind (0) or a kind marked critical (1),
// or a register copy (2), a graph fixture that appends instructions of such operations to a
// block, a message sink that drops everything and the texts of a block's operations.

#pragma once

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/tests/GraphFixture.h"

#include <cstdarg>
#include <string>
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

// Messages of the passes are dropped.
class NullSink : public SHL::ReportMessage {
public:
    void report(SHL::MessageType, int, const char *, int, int, const char *, va_list) override {}
    void display(SHL::MessageType, int, const char *) override {}
};

// The operations of the block after its opening no-operation.
inline std::vector<Operation *> afterNop(Block *b) {
    std::vector<Operation *> found;
    bool first = true;
    for (Instruction *i : b->instructionList()) {
        if (first) {
            first = false;
            continue;
        }
        for (Operation *op : i->operationList())
            found.push_back(op);
    }
    return found;
}

// The operations of the block after its no-operation: mnemonic, definitions, "=", uses.
inline std::string operandText(Block *b) {
    std::string text;
    for (Operation *op : afterNop(b)) {
        text += std::string(text.empty() ? "" : "; ") + op->details()->getOpcode();
        for (int d = 0; d < op->numDefs(); ++d)
            text += " " + std::to_string(op->defReg(d));
        text += " =";
        for (int u = 0; u < op->numUses(); ++u)
            text += " " + std::to_string(op->useReg(u));
    }
    return text;
}

} // namespace QOR::ICI::Testing
