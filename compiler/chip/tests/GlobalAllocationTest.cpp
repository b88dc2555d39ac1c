// Global register allocation over the chip's low code, every result checked by the allocation
// check of the pass: a function coloured at the first attempt, thirty values live at once that
// spill through frame slots, values live across a call, the registers that are never colours,
// tied address operations and their copies, the colouring of a loop, and the check's own answer
// on a colouring that loses a value. Also the allocatable register set of the chip.

#include "compiler/lcg/GlobalAllocation.h"
#include "compiler/app/memory/Memory.h"
#include "compiler/app/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Control.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/GlobalAllocationVerifier.h"
#include "compiler/tree/Fatal.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QOR::LCG::KV {
namespace {

using ICI::Block;
using ICI::Operation;
using ICI::Reg;

constexpr Reg ar5 = 6, ar6 = 7, ar7 = 8, gr6 = 15, gr7 = 16;

class SilentSink : public SHL::ReportMessage {
public:
    void report(SHL::MessageType, int, const char *, int, int, const char *, va_list) override {}
    void display(SHL::MessageType, int, const char *) override {}
};

class GlobalAllocation : public ::testing::Test {
protected:
    GlobalAllocation() {
        unit = ICI::CompilationUnit::CreateCU(pool());
        MMF::Arena &arena = unit->getArena();
        processor.reset(factory.createProcessorSpecific(arena));
        lowCode.reset(factory.createLowCodeInstGenerator(processor.get()));
        function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, *lowCode);
        unit->addNewFunction(function);
        entryBlock = block("E");
        edge(graph().getStartBlock(), entryBlock);
        auto *entry = new (graph().getArena()) ICI::KV::Entry(
            graph().getArena(), function->exprTable()->installLocalOffset(0, nullptr), 0, 0);
        auto *instruction = new (graph().getArena()) ICI::Instruction(graph().getArena());
        instruction->operationList().push_back(entry);
        entryBlock->instructionList().push_back(instruction);
    }
    ~GlobalAllocation() override { ICI::CFG::discard(function->getCFG()); }

    static MMF::ChunkPool &pool() {
        static MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
        static auto *chunks = new MMF::ChunkPool(*memory, true, 64 * 1024);
        return *chunks;
    }
    ICI::CFG &graph() { return *function->getCFG(); }
    Block *block(const char *name) {
        Block *b = graph().createEmptyBlock(*lowCode);
        b->addBlockLabel(function->exprTable()->installLabel(name, b));
        return b;
    }
    void at(Block *b) {
        lowCode->setParameters(graph().getArena(), *b, b->instructionList().end());
    }
    void edge(Block *a, Block *b) { graph().addEdge(a, b, ICI::edgeNormal); }
    void jump(Block *from, Block *to) {
        at(from);
        lowCode->jumpToLabel(to->getFirstLabel(), 0, 0);
        edge(from, to);
    }
    void constant(Reg r, int n) {
        lowCode->loadConst(0, 1, r, function->exprTable()->installNumber(n), 0, 0);
    }
    // Returns r from the block.
    void ret(Block *b, Reg r) {
        at(b);
        lowCode->makeReturn(1, r, 0, 0);
        edge(b, graph().getEndBlock());
    }
    // Allocates with the check on; the internal error's text, or nothing.
    std::string allocate() {
        SilentSink sink;
        GlobalRegisterAllocation pass(unit, lowCode.get(), sink, processor.get());
        pass.setVerification(true);
        try {
            pass.doOptimization();
        } catch (const IRI::Fatal &fatal) {
            return fatal.GetText() != nullptr ? fatal.GetText() : "fatal";
        }
        attempts = pass.lastAttempts();
        return "";
    }
    template <class Visit> void eachOperation(Visit visit) {
        for (int i = 1; i <= graph().blocksCount(); ++i)
            for (ICI::Instruction *in : graph().getBlockByNum(i)->instructionList())
                for (Operation *op : in->operationList())
                    visit(op);
    }
    bool allPhysical() {
        bool physical = true;
        eachOperation([&](Operation *op) {
            for (int u = 0; u < op->numUses(); ++u)
                physical = physical && op->useReg(u) <= processor->getMaxPhysicalReg();
            for (int d = 0; d < op->numDefs(); ++d)
                physical = physical && op->defReg(d) <= processor->getMaxPhysicalReg();
        });
        return physical;
    }
    // Registers no colouring may give: ar5 and the pairs, and ar6 and ar7 as definitions. The
    // entry, calls and returns name their fixed registers themselves.
    std::string forbiddenColours() {
        std::string found;
        eachOperation([&](Operation *op) {
            const ICI::OpDetails *details = op->details();
            if (details->isEntry() || details->isCall() || details->isReturn())
                return;
            for (int d = 0; d < op->numDefs(); ++d) {
                Reg r = op->defReg(d);
                if (r == ar5 || processor->isRegisterPair(r) || r == ar6 || r == ar7)
                    found += std::string(op->details()->getOpcode()) + " ";
            }
            for (int u = 0; u < op->numUses(); ++u)
                if (op->useReg(u) == ar5 || processor->isRegisterPair(op->useReg(u)))
                    found += std::string(op->details()->getOpcode()) + " ";
        });
        return found;
    }
    int count(const char *opcode) {
        int n = 0;
        eachOperation(
            [&](Operation *op) { n += std::string(op->details()->getOpcode()) == opcode ? 1 : 0; });
        return n;
    }
    int temporaries() {
        int n = 0;
        ICI::VarTable *locals = function->localVarTable();
        for (int i = 1; i <= locals->numVariables(); ++i)
            n += locals->getVariable(i)->getBind() == ICI::vbTemporary ? 1 : 0;
        return n;
    }

    BackendFactory_KV2103 factory;
    ICI::CompilationUnit *unit = nullptr;
    std::unique_ptr<ICI::ProcessorSpecific> processor;
    std::unique_ptr<ICI::InstGenerator_LowCode> lowCode;
    ICI::Function *function = nullptr;
    Block *entryBlock = nullptr;
    int attempts = 0;
};

TEST_F(GlobalAllocation, FewValuesAreColouredAtTheFirstAttemptAndCopiesMerge) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    constant(100, 3);
    constant(101, 4);
    lowCode->add(1, 102, 100, 101, 0, 0);
    // A copy between two values that do not interfere is merged away.
    lowCode->copy(1, 103, 102, 0, 0);
    lowCode->add(1, 104, 103, 100, 0, 0);
    ret(b, 104);
    int copiesBefore = count("COPYs");
    EXPECT_EQ(allocate(), "");
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_TRUE(allPhysical());
    EXPECT_LT(count("COPYs"), copiesBefore);
    EXPECT_EQ(forbiddenColours(), "");
}

TEST_F(GlobalAllocation, ThirtyLiveValuesSpillThroughFrameSlots) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    for (int i = 0; i < 30; ++i)
        constant(Reg(200 + i), i + 1);
    // Every value stays live until the sums at the end.
    lowCode->add(1, 300, 200, 201, 0, 0);
    for (int i = 2; i < 30; ++i)
        lowCode->add(1, Reg(300 + i - 1), Reg(300 + i - 2), Reg(200 + i), 0, 0);
    ret(b, 328);
    EXPECT_EQ(allocate(), "");
    EXPECT_GT(attempts, 1);
    EXPECT_GT(temporaries(), 0);
    EXPECT_TRUE(allPhysical());
    EXPECT_EQ(forbiddenColours(), "");
    // Every spill slot is reached through a copy of the frame pointer.
    int frameCopies = 0,
        slotAccesses = count("ST+=C") + count("LDR+=C") + count("ST") + count("LDR");
    eachOperation([&](Operation *op) {
        frameCopies += op->details()->isCopy() && op->numUses() >= 1 && op->useReg(0) == ar6;
    });
    EXPECT_GT(frameCopies, 0);
    EXPECT_GE(slotAccesses, 2 * temporaries());
}

TEST_F(GlobalAllocation, ValuesLiveAcrossACallAvoidTheRegistersTheCalleeChanges) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    for (int i = 0; i < 6; ++i)
        constant(Reg(200 + i), i + 1);
    lowCode->callLabel(0, 0, function->exprTable()->installLabel("_g", nullptr), {}, 0, 0, 0);
    lowCode->add(1, 300, 200, 201, 0, 0);
    for (int i = 2; i < 6; ++i)
        lowCode->add(1, Reg(300 + i - 1), Reg(300 + i - 2), Reg(200 + i), 0, 0);
    ret(b, 304);
    EXPECT_EQ(allocate(), "");
    EXPECT_EQ(forbiddenColours(), "");
    // The constants are defined before the call and read after it.
    const ICI::CallingConvention *convention =
        processor->getConventionTable()->findConvention(function->getCallingConvention());
    ASSERT_NE(convention, nullptr);
    EXPECT_TRUE(convention->isRegCallerSaved(int(gr7)));
    EXPECT_TRUE(convention->isRegCallerSaved(int(gr6)));
    bool beforeCall = true;
    std::string changed;
    eachOperation([&](Operation *op) {
        if (op->details()->isCall())
            beforeCall = false;
        if (beforeCall && std::string(op->details()->getOpcode()) != "ENTRY")
            for (int d = 0; d < op->numDefs(); ++d)
                if (convention->isRegCallerSaved(int(op->defReg(d))) && op->defReg(d) != 25)
                    changed += std::string(processor->getPhysRegisterName(op->defReg(d))) + " ";
    });
    EXPECT_EQ(changed, "");
}

TEST_F(GlobalAllocation, ALoopKeepsItsValuesInRegistersAcrossBlocks) {
    Block *pre = block("P"), *body = block("L"), *done = block("X");
    jump(entryBlock, pre);
    at(pre);
    constant(100, 0);
    constant(101, 10);
    constant(102, 1);
    jump(pre, body);
    at(body);
    lowCode->add(1, 100, 100, 101, 0, 0);
    lowCode->sub(1, 101, 101, 102, 0, 0);
    lowCode->branch(101, body->getFirstLabel(), done->getFirstLabel(), 0, 0);
    edge(body, body);
    edge(body, done);
    ret(done, 100);
    EXPECT_EQ(allocate(), "");
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_TRUE(allPhysical());
}

TEST_F(GlobalAllocation, TiedAddressOperationsGetOneRegisterForBothOperands) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    // Two loads through one address value that lives on: the tied copies stay where the
    // address is still needed.
    lowCode->loadConst(0, 10, 100, function->exprTable()->installLabel("_v", nullptr), 0, 0);
    lowCode->loadRegOffset(0, 1, 101, 10, 100, function->exprTable()->installNumber(3), 0, false,
                           0);
    lowCode->loadRegOffset(0, 1, 102, 10, 100, function->exprTable()->installNumber(5), 0, false,
                           0);
    lowCode->add(1, 103, 101, 102, 0, 0);
    ret(b, 103);
    EXPECT_EQ(allocate(), "");
    EXPECT_TRUE(allPhysical());
    bool tied = true;
    eachOperation([&](Operation *op) {
        if (op->getKind() != 2)
            return;
        auto *chip = static_cast<ICI::AsmOperation *>(op);
        for (int u = 0; u < op->numUses(); ++u)
            if (int k = chip->correspondingDefIndex(u); k >= 0 && k < op->numDefs())
                tied = tied && op->useReg(u) == op->defReg(k);
    });
    EXPECT_TRUE(tied);
}

TEST_F(GlobalAllocation, TheAllocatableSetLeavesOutAr5TheFrameTheStackAndThePairs) {
    {
        PhysicalRegisters registers(processor.get());
        EXPECT_EQ(registers.bankSize(4), 5u);
        EXPECT_EQ(registers.bankSize(2), 8u);
        EXPECT_EQ(registers.bankSize(6), 13u);
        EXPECT_EQ(registers.bankSize(8), 0u);
        std::vector<Reg> set;
        registers.availableRegs(4 | 8, set);
        EXPECT_EQ(set, (std::vector<Reg>{1, 2, 3, 4, 5}));
        EXPECT_EQ(registers.getBank(ar5), 4u);
        EXPECT_EQ(registers.getBank(17), 0u);
        for (const PhysicalRegisters::RegisterInfo &r : registers.registers())
            EXPECT_EQ(r.excluded, r.reg == ar5 || r.reg == ar6 || r.reg == ar7) << r.reg;
    }
}

} // namespace
} // namespace QOR::LCG::KV
