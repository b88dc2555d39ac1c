// The parts both allocation checks use.

#include "compiler/lcg/AllocationCheck.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"

#include <sstream>

namespace QOR::LCG::AllocationCheck {

// Answers questions about single operations for the allocation checks and keeps no state between
// calls. Loads and stores are classified by first finding the address use, which leaves the other
// register as the data. A place in memory is then named by one number, so callers can use it as a
// map key.
Operands operandsOf(const ICI::Operation *op) {
    Operands o;
    for (int u = 0; u < op->numUses(); ++u)
        o.uses.push_back(op->useReg(u));
    for (int d = 0; d < op->numDefs(); ++d)
        o.defs.push_back(op->defReg(d));
    return o;
}

void forEachOperation(ICI::CFG *graph, const std::function<void(ICI::Operation *)> &visit) {
    for (int i = 1; i <= graph->blocksCount(); ++i)
        for (ICI::Instruction *instruction : graph->getBlockByNum(i)->instructionList())
            for (ICI::Operation *op : instruction->operationList())
                visit(op);
}

int addressUse(const ICI::Operation *op) {
    if (op->getKind() == 2) {
        auto *chip = static_cast<const ICI::AsmOperation *>(op);
        for (int u = 0; u < op->numUses(); ++u)
            if (chip->correspondingDefIndex(u) != -1)
                return u;
    }
    if (op->details()->isLoad())
        return op->numUses() >= 1 ? 0 : -1;
    // A store with a single use has only its data register there, so no address is reported.
    return op->numUses() >= 2 ? 0 : -1;
}

bool homeKey(const ICI::Operation *op, const std::function<bool(ICI::Reg)> &frameBase,
             uint64_t &key, ICI::Reg &data) {
    const ICI::OpDetails *details = op->details();
    if (op->numConsts() != 1 || !(details->isLoad() || details->isStore()))
        return false;
    int address = addressUse(op);
    if (details->isLoad()) {
        if (op->numDefs() < 1 || op->numUses() > 1)
            return false;
        data = op->defReg(0);
    } else {
        if (op->numUses() < 1 || op->numUses() > 2)
            return false;
        // The data is whichever use is not the address: with two uses and the address at 0 it is
        // use 1, otherwise use 0.
        data = op->useReg(address == 0 && op->numUses() == 2 ? 1 : 0);
    }
    bool frame = false;
    if (address >= 0) {
        frame = frameBase(op->useReg(address));
        if (!frame)
            return false;
    }
    // Bit 32 keeps frame slots apart from labels: constant expression 7 gives 0x100000007 with a
    // frame base and 7 without an address register.
    key = (uint64_t(frame ? 1 : 0) << 32) | op->constExpr(0);
    return true;
}

std::string describe(const ICI::Function &function, const ICI::Operation *op) {
    std::ostringstream text;
    op->dump(text, function.exprTable(), nullptr);
    std::string line = text.str();
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

} // namespace QOR::LCG::AllocationCheck
