// Block-local register allocation over the chip's low code, each result checked by the
// allocation verifier: values live into and out of a block, eviction under pressure, calls,
// tied address operations, homes of weak data, the banks that no register can serve, and the
// verifier's own answers on allocations that lose values. Also the count of used registers.

#include "compiler/lcg/LocalAllocation.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/ChipFunction.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/AllocationVerifier.h"
#include "compiler/lcg/BlockLocalPasses.h"
#include "compiler/tree/Fatal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace QOR::LCG::KV {
namespace {

using ICI::Block;
using ICI::Operation;
using ICI::Reg;

class LocalAllocation : public ::testing::Test, public Testing::ChipFunction {
protected:
    LocalAllocation() { makeFunction(*lowCode); }

    void ret(Block *b) {
        at(b);
        lowCode->makeReturn(0, 0, 0, 0);
        edge(b, graph().getEndBlock());
    }
    // Allocates and answers the verifier's faults.
    std::vector<std::string> allocate() {
        AllocationVerifier verifier(*processor, *function);
        MMF::Arena arena(pool());
        try {
            LocalRegAlloc(arena, processor.get(), lowCode.get()).doLocalRegAlloc(unit);
        } catch (const IRI::Fatal &fatal) {
            return {fatal.GetText() != nullptr ? fatal.GetText() : "fatal"};
        }
        return verifier.verify();
    }
    // The mnemonics of the block's operations after its no-operation.
    static std::string ops(Block *b) {
        std::string text;
        bool first = true;
        for (ICI::Instruction *i : b->instructionList()) {
            if (first) {
                first = false;
                continue;
            }
            for (Operation *op : i->operationList())
                text += std::string(text.empty() ? "" : " ") + op->details()->getOpcode();
        }
        return text;
    }
    int temporaries() {
        int count = 0;
        ICI::VarTable *locals = function->localVarTable();
        for (int i = 1; i <= locals->numVariables(); ++i)
            count += locals->getVariable(i)->getBind() == ICI::vbTemporary ? 1 : 0;
        return count;
    }
    bool allPhysical() {
        for (int i = 1; i <= graph().blocksCount(); ++i)
            for (ICI::Instruction *in : graph().getBlockByNum(i)->instructionList())
                for (Operation *op : in->operationList()) {
                    for (int u = 0; u < op->numUses(); ++u)
                        if (op->useReg(u) > processor->getMaxPhysicalReg())
                            return false;
                    for (int d = 0; d < op->numDefs(); ++d)
                        if (op->defReg(d) > processor->getMaxPhysicalReg())
                            return false;
                }
        return true;
    }
};

TEST_F(LocalAllocation, ValuesLiveAcrossBlocksGoThroughOneHomeEach) {
    Block *p = block("P"), *a = block("A"), *b = block("B"), *empty = block("E");
    edge(graph().getStartBlock(), p);
    at(p);
    lowCode->copy(1, 100, 9, 0, 0);
    lowCode->copy(1, 101, 10, 0, 0);
    lowCode->jumpToLabel(a->getFirstLabel(), 0, 0);
    edge(p, a);
    at(a);
    // 100 and 101 come from P; 103 lives on into B; 102 stays inside A.
    lowCode->add(1, 102, 100, 101, 0, 0);
    lowCode->copy(1, 103, 102, 0, 0);
    lowCode->jumpToLabel(b->getFirstLabel(), 0, 0);
    edge(a, b);
    at(b);
    lowCode->copy(1, 104, 103, 0, 0);
    lowCode->add(1, 105, 104, 103, 0, 0);
    lowCode->jumpToLabel(empty->getFirstLabel(), 0, 0);
    edge(b, empty);
    edge(empty, graph().getEndBlock());
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    EXPECT_TRUE(allPhysical());
    // Two loads at A's head, the store of 103 after its copy; one reload at B's head. A frame
    // slot is reached through a copy of the frame pointer.
    EXPECT_EQ(ops(a), "COPYs LDR+=C COPYs LDR+=C ADD COPYs COPYs ST+=C JMP");
    EXPECT_EQ(ops(b), "COPYs LDR+=C COPYs ADD JMP");
    EXPECT_EQ(temporaries(), 3);
    EXPECT_EQ(ops(empty), "");
    EXPECT_EQ(graph().getStartBlock()->instructionList().size(), 1u);
    EXPECT_EQ(graph().getEndBlock()->instructionList().size(), 1u);
}

// The shape of a new-expression's null test: the value made in P is used in A, which falls into
// J, and in J, which P also reaches directly. A's reload leaves the home holding the value, so
// both paths bring it to J.
TEST_F(LocalAllocation, AReloadedValueStaysInItsHomeForALaterJoin) {
    Block *p = block("P"), *a = block("A"), *j = block("J");
    edge(graph().getStartBlock(), p);
    at(p);
    lowCode->copy(1, 100, 9, 0, 0);
    lowCode->loadConst(0, 1, 101, function->exprTable()->installNumber(0), 0, 0);
    lowCode->compareNE(1, 102, 100, 101, 0, 0);
    lowCode->branch(102, a->getFirstLabel(), j->getFirstLabel(), 0, 0);
    edge(p, a);
    edge(p, j);
    at(a);
    lowCode->add(1, 103, 100, 100, 0, 0);
    lowCode->jumpToLabel(j->getFirstLabel(), 0, 0);
    edge(a, j);
    at(j);
    lowCode->add(1, 104, 100, 100, 0, 0);
    ret(j);
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    EXPECT_TRUE(allPhysical());
}

TEST_F(LocalAllocation, MoreLiveValuesThanRegistersEvictTheFurthestUse) {
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    // Twelve values in the general registers, then used from the last made to the first.
    lowCode->copy(1, 100, 9, 0, 0);
    lowCode->copy(1, 101, 10, 0, 0);
    for (Reg r = 0; r < 12; ++r)
        lowCode->add(1, 200 + r, 100, 101, 0, 0);
    for (Reg r = 12; r-- > 1;)
        lowCode->add(1, 300 + r, 200 + r, 200 + r - 1, 0, 0);
    ret(a);
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    EXPECT_TRUE(allPhysical());
    EXPECT_GT(temporaries(), 2);
}

// Nine values live at once in the eight general registers: the one evicted is the one whose
// next use lies furthest down, whichever register it sits in; it alone gets a home.
class LocalAllocationEviction : public LocalAllocation,
                                public ::testing::WithParamInterface<Reg> {};

TEST_P(LocalAllocationEviction, TheValueNeededFurthestDownIsEvicted) {
    const Reg last = GetParam();
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    ICI::ExprTab *numbers = function->exprTable();
    for (Reg v = 0; v < 9; ++v)
        lowCode->loadConst(0, 1, 100 + v, numbers->installNumber(int(v)), 0, 0);
    // 108 meets 107; then the others in order, and `last` at the very end.
    lowCode->add(1, 200, 108, 107, 0, 0);
    Reg acc = 200;
    for (Reg v = 0; v < 7; ++v)
        if (v != last) {
            lowCode->add(1, acc + 1, acc, 100 + v, 0, 0);
            ++acc;
        }
    lowCode->add(1, acc + 1, acc, 100 + last, 0, 0);
    ret(a);
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    ICI::VarTable *locals = function->localVarTable();
    std::vector<Reg> homes;
    for (int i = 1; i <= locals->numVariables(); ++i)
        if (locals->getVariable(i)->getBind() == ICI::vbTemporary)
            homes.push_back(locals->getVariable(i)->getVariableReg());
    EXPECT_EQ(homes, std::vector<Reg>{100 + last});
}

INSTANTIATE_TEST_SUITE_P(LastUse, LocalAllocationEviction, ::testing::Values(0u, 3u, 6u));

TEST_F(LocalAllocation, ValuesAcrossACallAreReloadedAfterIt) {
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    lowCode->copy(1, 100, 9, 0, 0);
    lowCode->copy(1, 101, 10, 0, 0);
    for (Reg r = 0; r < 8; ++r)
        lowCode->add(1, 200 + r, 100, 101, 0, 0);
    lowCode->callLabel(0, 0, function->exprTable()->installLabel("_g", nullptr), {}, 0, 0, 0);
    for (Reg r = 1; r < 8; ++r)
        lowCode->add(1, 300 + r, 200 + r, 200 + r - 1, 0, 0);
    ret(a);
    EXPECT_EQ(allocate(), std::vector<std::string>{});

    std::vector<int> usage;
    FindRegistersUsed(unit, lowCode.get(), processor.get(), usage).countFunction(function);
    for (Reg r : {Reg(6), Reg(15), Reg(16), Reg(25)})
        EXPECT_GT(usage[r], 0) << r;
}

TEST_F(LocalAllocation, TiedAddressStepWhoseOldAddressDiesSharesOneRegister) {
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    MMF::Arena &arena = graph().getArena();
    lowCode->copy(10, 100, 1, 0, 0);
    auto *step = new (arena) ICI::KV::LoadRegIncr(arena, 100, 102, 103, 1, 6, 0, 0);
    lowCode->generateInstruction(step);
    lowCode->add(1, 104, 103, 103, 0, 0);
    lowCode->copy(10, 105, 102, 0, 0);
    ret(a);
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    // The copy made for the tied operands joins one register to itself and is dropped.
    EXPECT_EQ(ops(a), "COPYs LDR++ ADD COPYs RTN");
    EXPECT_EQ(step->useReg(0), step->defReg(1));
    EXPECT_EQ((*std::next(a->instructionList().begin()))->firstOperation()->defReg(0),
              step->useReg(0));
}

TEST_F(LocalAllocation, WeakAndCommonHomesAreAddressedByLabel) {
    MMF::Arena &arena = unit->getArena();
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    Reg r = 150;
    for (ICI::VariableBind bind : {ICI::vbWeak, ICI::vbCommon, ICI::vbGlobal}) {
        auto *v = new (arena) ICI::Variable(arena, "_w" + std::to_string(r), bind, 1, 1);
        v->setVariableReg(r);
        unit->globalVarTable()->newVariable(v);
        lowCode->add(1, r + 1, r, r, 0, 0);
        r += 10;
    }
    ret(a);
    EXPECT_EQ(allocate(), std::vector<std::string>{});
    EXPECT_EQ(ops(a), "LDC LDC LDC ADD ADD ADD RTN");
}

TEST_F(LocalAllocation, NoRegisterOfTheBanksIsAnInternalError) {
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    MMF::Arena &arena = graph().getArena();
    // An address step makes 101 an address register, a right-half copy wants it general; a
    // register pair is wanted by nobody, for pairs are not allocated as such.
    lowCode->generateInstruction(new (arena) ICI::KV::AddrIncr(arena, 101, 100, 10, 0, 0));
    lowCode->generateInstruction(new (arena) ICI::KV::RightCopy(arena, 102, 101, 0, 0));
    ret(a);
    std::vector<std::string> faults = allocate();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("no register of the banks 0"), std::string::npos) << faults[0];
    // No state of the table is a register pair.
    MMF::Arena tables(pool());
    LocalRegAlloc allocator(tables, processor.get(), lowCode.get());
    for (const LocalRegAlloc::RegState &s : allocator.getRegStates()) {
        EXPECT_FALSE(processor->isRegisterPair(s.reg)) << s.reg;
        EXPECT_FALSE(s.reg == 6 || s.reg == 7 || s.reg == 8) << s.reg;
    }
}

TEST_F(LocalAllocation, TheVerifierFindsLostValues) {
    Block *a = block("A");
    edge(graph().getStartBlock(), a);
    at(a);
    lowCode->copy(1, 100, 9, 0, 0);
    lowCode->add(1, 101, 100, 100, 0, 0);
    lowCode->add(1, 102, 100, 100, 0, 0);
    lowCode->callLabel(0, 0, function->exprTable()->installLabel("_g", nullptr), {}, 0, 0, 0);
    lowCode->add(1, 103, 101, 102, 0, 0);
    ret(a);
    AllocationVerifier verifier(*processor, *function);
    // By hand: 100 in gr0 without a load, 101 and 102 both in gr6, which the call may change.
    std::vector<Operation *> adds;
    for (ICI::Instruction *i : a->instructionList())
        if (std::string(i->firstOperation()->details()->getOpcode()) == "ADD")
            adds.push_back(i->firstOperation());
    ASSERT_EQ(adds.size(), 3u);
    adds[0]->useReg(0) = adds[0]->useReg(1) = 9;
    adds[0]->defReg(0) = 15;
    adds[1]->useReg(0) = adds[1]->useReg(1) = 9;
    adds[1]->defReg(0) = 15;
    adds[2]->useReg(0) = adds[2]->useReg(1) = 15;
    adds[2]->defReg(0) = 10;
    std::string faults;
    for (const std::string &fault : verifier.verify())
        faults += fault + "\n";
    for (const char *lost : {"register 9 should hold 100 but holds nothing known",
                             "register 15 should hold 101 but holds nothing known",
                             "register 15 should hold 102 but holds nothing known"})
        EXPECT_NE(faults.find(lost), std::string::npos) << lost << "\n" << faults;
}

} // namespace
} // namespace QOR::LCG::KV
