// What the generator's tests share: a unit with one function whose start block the chip's
// generator appends to, and the generated instructions as text lines (mnemonic, constants,
// uses, use-definitions, definitions, part selector, then the assembler text).

#pragma once

#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/tests/ChipTest.h"
#include "compiler/ici/CompilationUnit.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace QOR::ICI::KV::Testing {

// The numbers run in two banks: arN is 1 + N and grN is 9 + N, with sp in the place of ar7.
constexpr Reg ar0 = 1, ar1 = 2, ar2 = 3, ar5 = 6, ar6 = 7, sp = 8, gr0 = 9, gr1 = 10, gr2 = 11,
              gr6 = 15, gr7 = 16;
// One number for a two-word value: arN holds the low word and grN the high word.
constexpr Reg ar0gr0 = 17, ar1gr1 = 18, ar2gr2 = 19;
constexpr Type tInt = 1, tUnsigned = 2, tLong = 3, tLongLong = 5, tULongLong = 6, tFloat = 7,
               tDouble = 8, tLongDouble = 9, tPointer = 10;
// Registers the graph hands out start above every physical register.
constexpr int firstTemporary = 101;

class Generated : public ChipTest {
public:
    // Temporaries are numbered from 101 because the base is set to 100. The generator appends at
    // the end of the start block, and skip records how much the block held before, so listings
    // leave that out.
    explicit Generated(OperationKind kind = 2) : chip(arena, kind), generator(kind, &chip) {
        graph.setRegisterBase(firstTemporary - 1);
        Block *block = graph.getStartBlock();
        generator.setParameters(graph.getArena(), *block, block->instructionList().end());
        skip = block->instructionList().size();
    }

    // The initialisers below run in the order of declaration, and several lean on earlier members:
    // function needs unit and generator, graph and exprs need function. Moving one above what it
    // uses would read a member that is not yet initialised.
    ProcessorSpecificKV2103 chip;
    InstGenerator_KV2103 generator;
    CompilationUnit &unit = *CompilationUnit::CreateCU(arena.getChunkPool());
    Function &function = *[this] {
        auto *made = new (unit.getArena()) Function(unit.getArena(), "f", fbGlobal, generator);
        unit.addNewFunction(made);
        return made;
    }();
    CFG &graph = *function.getCFG();
    ExprTab &exprs = *function.exprTable();
    std::size_t skip = 0;

    Expr num(int n) { return exprs.installNumber(n); }
    Expr lab(const char *name) { return exprs.installLabel(name, nullptr); }

    static std::string regs(const char *tag, int count, const std::function<Reg(int)> &reg) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += std::string(i == 0 ? tag : ",") + std::to_string(reg(i));
        return out;
    }
    // Yields, for example, "SHLL c:5 u:10 d:9,25 | gr0 = gr1 << 5". A group with no members is
    // left out together with its tag.
    std::string opText(const Operation &op) {
        std::string out = op.details()->getOpcode();
        for (int i = 0; i < op.numConsts(); ++i)
            out += std::string(i == 0 ? " c:" : ",") +
                   (op.constExpr(i) == 0 ? "-" : expr2str(op.constExpr(i), exprs));
        out += regs(" u:", op.numUses(), [&](int i) { return op.useReg(i); });
        out += regs(" ud:", op.numUseDefs(), [&](int i) { return op.useDefReg(i); });
        out += regs(" d:", op.numDefs(), [&](int i) { return op.defReg(i); });
        if (auto *set = dynamic_cast<const SetConst *>(&op))
            out += " p" + std::to_string(set->getPartLoad());
        std::ostringstream text;
        // The cast is unchecked: an operation printed here has to be an AsmOperation.
        static_cast<const AsmOperation &>(op).outString(text, &chip, exprs);
        return out + " | " + text.str();
    }
    // The instructions generated so far, one line each, " || " between the operations of one
    // instruction word.
    std::vector<std::string> listing() {
        std::vector<std::string> lines;
        auto &list = generator.getBlock()->instructionList();
        auto it = std::next(list.begin(), std::ptrdiff_t(skip));
        for (; it != list.end(); ++it) {
            std::string line;
            for (Operation *op : (*it)->operationList())
                line += (line.empty() ? "" : " || ") + opText(*op);
            lines.push_back(line);
        }
        return lines;
    }
    // Flattens the instruction words, so an index here can differ from the line in listing: two
    // operations joined by " || " make one line but two entries.
    std::vector<const Operation *> operations() {
        std::vector<const Operation *> ops;
        auto &list = generator.getBlock()->instructionList();
        for (auto it = std::next(list.begin(), std::ptrdiff_t(skip)); it != list.end(); ++it)
            for (Operation *op : (*it)->operationList())
                ops.push_back(op);
        return ops;
    }
    std::string externs() {
        std::ostringstream out;
        unit.dumpExternRefs(out);
        return out.str();
    }
    // The generator gets a plain pointer while regTable owns the table, so the table has to stay
    // in place as long as code is generated.
    void useRegTable() {
        regTable = std::make_unique<RegTable>(arena);
        generator.setRegTable(regTable.get());
    }
    std::unique_ptr<RegTable> regTable;
};

using Lines = std::vector<std::string>;

} // namespace QOR::ICI::KV::Testing
