// Global register allocation over the chip's low code, every result checked by the allocation
// check of the pass: a function coloured at the first attempt, thirty values live at once that
// spill through frame slots, values live across a call, the registers that are never colours,
// tied address operations and their copies, the colouring of a loop, and the check's own answer
// on a colouring that loses a value. Also the allocatable register set of the chip.

#include "compiler/lcg/GlobalAllocation.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/GenerateTypes.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/ChipFunction.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/GlobalAllocationVerifier.h"
#include "compiler/lcg/SSAOptimizationBase.h"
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

// An operation whose register operand no bank can hold.
inline constexpr ICI::AsmOpDetails kNoBankDetails[] = {
    {"NOBANK", 0, 0, 0, 0, 1, ICI::isCriticalFlag, 1, 0, 0, 0, 0, 0}};

class NoBank : public ICI::AsmOperation {
public:
    NoBank(MMF::Arena &arena, Reg use) : AsmOperation(arena, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0) {
        useReg(0) = use;
    }
    NoBank(const NoBank &other, MMF::Arena &arena) : AsmOperation(other, arena) {}
    Operation *copy(MMF::Arena &arena) const override { return new (arena) NoBank(*this, arena); }
    const ICI::OpDetails *details() const override { return &kNoBankDetails[0]; }
    void outString(std::ostream &out, ICI::ProcessorSpecific *,
                   const ICI::ExprTab &) const override {
        out << "nobank";
    }
};

using Testing::SilentSink;

class GlobalAllocation : public ::testing::Test, public Testing::ChipFunction {
protected:
    GlobalAllocation() {
        makeFunction(*lowCode);
        entryBlock = block("E");
        edge(graph().getStartBlock(), entryBlock);
        auto *entry = new (graph().getArena()) ICI::KV::Entry(
            graph().getArena(), function->exprTable()->installLocalOffset(0, nullptr), 0, 0);
        auto *instruction = new (graph().getArena()) ICI::Instruction(graph().getArena());
        instruction->operationList().push_back(entry);
        entryBlock->instructionList().push_back(instruction);
    }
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

TEST_F(GlobalAllocation, AValueNoRegisterCanHoldEndsInAnInternalErrorAfterTheBoundedAttempts) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    constant(100, 1);
    auto *instruction = new (graph().getArena()) ICI::Instruction(graph().getArena());
    instruction->operationList().push_back(new (graph().getArena())
                                               NoBank(graph().getArena(), 100));
    b->instructionList().push_back(instruction);
    ret(b, 0);
    std::string error = allocate();
    EXPECT_NE(error.find("no colouring of _f in " +
                         std::to_string(GlobalRegisterAllocation::maxAttempts) + " attempts"),
              std::string::npos)
        << error;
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

// The check on a colouring made by hand: a value, a second value, a call when asked, and their
// sum, with the registers given physical ones.
class HandColouring : public GlobalAllocation {
public:
    void TestBody() override {}
    bool lost(Reg first, Reg second, bool call) {
        Block *b = block("B");
        jump(entryBlock, b);
        at(b);
        constant(100, 1);
        constant(101, 2);
        if (call)
            lowCode->callLabel(0, 0, function->exprTable()->installLabel("_g", nullptr), {}, 0, 0,
                               0);
        lowCode->add(1, 102, 100, 101, 0, 0);
        ret(b, 102);
        GlobalAllocationVerifier check(*processor);
        check.record(*function);
        const Reg colours[] = {first, second, 9};
        eachOperation([&](Operation *op) {
            for (int u = 0; u < op->numUses(); ++u)
                if (Reg &r = op->useReg(u); r >= 100 && r <= 102)
                    r = colours[r - 100];
            for (int d = 0; d < op->numDefs(); ++d)
                if (Reg &r = op->defReg(d); r >= 100 && r <= 102)
                    r = colours[r - 100];
        });
        return !check.verify(*function).empty();
    }
};

TEST(GlobalAllocationCheck, LostValuesAreReported) {
    struct Case {
        const char *what;
        Reg first, second;
        bool call;
        bool lost;
    };
    const Case cases[] = {
        {"each value in a register of its own", 9, 10, false, false},
        {"two values live at once in one register", 9, 9, false, true},
        {"a value kept across a call in a register the callee may change", gr7, 10, true, true},
        {"values kept across a call in registers the callee keeps", 9, 10, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HandColouring().lost(c.first, c.second, c.call), c.lost);
    }
}

TEST_F(GlobalAllocation, TheCheckFollowsAStackPointerOfUnknownContentThroughARemovedCopy) {
    Block *b = block("B"), *done = block("X");
    jump(entryBlock, b);
    at(b);
    // At the head of a loop that moves the stack pointer its content is unknown. An argument is
    // stored through a copy of it; the colouring merges the copy into the stack pointer and
    // reads the pointer through the tied copy in front of the store, which allocation adds.
    constant(101, 5);
    lowCode->copy(ICI::KV::typePointer, 100, ar7, 0, 0);
    MMF::Arena &a = graph().getArena();
    auto *store = new (a) ICI::KV::StoreRegIncr(a, 100, 100, 101, ICI::KV::typeUnsignedInt,
                                                ICI::KV::Generate::bankAddressGeneral, 0, 0);
    auto append = [&](Operation *op) {
        auto *made = new (a) ICI::Instruction(a);
        made->operationList().push_back(op);
        b->instructionList().push_back(made);
        return made;
    };
    ICI::Instruction *instruction = append(store);
    append(new (a) ICI::KV::AddConst(a, ar7, ar7, function->exprTable()->installNumber(1), 0, 0));
    lowCode->branch(101, b->getFirstLabel(), done->getFirstLabel(), 0, 0);
    edge(b, b);
    edge(b, done);
    ret(done, 0);
    GlobalAllocationVerifier check(*processor);
    check.record(*function);
    constexpr Reg ar0 = 1, gr0 = 9;
    eachOperation([&](Operation *op) {
        if (op->details()->isCopy() && op->numDefs() >= 1 && op->defReg(0) == 100)
            op->setCritical(false);
        for (int u = 0; u < op->numUses(); ++u)
            if (Reg &r = op->useReg(u); r == 100 || r == 101)
                r = r == 100 ? ar0 : gr0;
        for (int d = 0; d < op->numDefs(); ++d)
            if (Reg &r = op->defReg(d); r == 100 || r == 101)
                r = r == 100 ? ar0 : gr0;
    });
    ICI::InstructionList &list = b->instructionList();
    lowCode->setParameters(a, *b, std::find(list.begin(), list.end(), instruction));
    lowCode->copy(ICI::KV::typePointer, ar0, ar7, 0, 0);
    std::vector<std::string> faults = check.verify(*function);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// One attempt's data over the SSA names of the function as built, for the steps of colouring
// and spilling taken one at a time; the tests add the edges themselves.
class ColouringSteps : public GlobalAllocation {
protected:
    void enter() {
        work = std::make_unique<MMF::Arena>(pool());
        ssa = enterSSA(*work, &graph(), *lowCode, nullptr, ssaPruned | ssaBuildUseDef,
                       createCoalesceAnn);
        ASSERT_NE(ssa, nullptr);
        conflicts = std::make_unique<ConflictGraph>(*work, ssa->ssaDefCount(), ssa,
                                                    Reg(processor->getMaxPhysicalReg()) + 1);
        data = std::make_unique<GRAData>(*work, *conflicts, processor.get());
        data->buildLiveRanges(&graph(), ssa);
    }
    ~ColouringSteps() override {
        data.reset();
        conflicts.reset();
        if (ssa != nullptr)
            leaveSSA(ssa, ssaPruned);
    }
    // The SSA names of a register, in the order of their definitions.
    std::vector<unsigned> names(Reg old) {
        std::vector<unsigned> found;
        for (unsigned i = 1; i < ssa->ssaDefCount(); ++i)
            if (ssa->ssaOldName(i) == old)
                found.push_back(i);
        return found;
    }
    // Every other live range leaves the graph first.
    void simplifyAll() {
        while (data->hasSimplifyWork())
            data->simplify();
    }

    std::unique_ptr<MMF::Arena> work;
    SSA *ssa = nullptr;
    std::unique_ptr<ConflictGraph> conflicts;
    std::unique_ptr<GRAData> data;
};

TEST_F(ColouringSteps, TheSpillCandidateIsTheCheapestPerDegreeAndMergesAreConservative) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    for (int i = 0; i < 9; ++i)
        constant(Reg(200 + i), i);
    ret(b, 200);
    enter();
    std::vector<unsigned> n;
    for (int i = 0; i < 9; ++i)
        n.push_back(names(Reg(200 + i)).front());
    for (unsigned x : n)
        conflicts->setBankInitial(x, 4);
    // A clique of seven address values (five colours): each has degree six.
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            conflicts->addEdge(n[std::size_t(i)], n[std::size_t(j)]);
    // u = n7 and v = n8 see four of the clique between them; with a fifth the merge would not
    // be safe.
    for (int i : {0, 1, 2})
        conflicts->addEdge(n[7], n[std::size_t(i)]);
    conflicts->addEdge(n[8], n[2]);
    conflicts->addEdge(n[8], n[3]);
    EXPECT_TRUE(data->conservative(*work, n[7], n[8]));
    conflicts->addEdge(n[8], n[4]);
    EXPECT_FALSE(data->conservative(*work, n[7], n[8]));
    EXPECT_FALSE(conflicts->hasEdge(n[7], n[8]));
    EXPECT_TRUE(conflicts->hasEdge(n[8], n[4]));

    for (int i = 0; i < 7; ++i)
        conflicts->setSpillCost(n[std::size_t(i)], 60);
    conflicts->setSpillCost(n[3], 6);
    data->makeWorklist(ssa);
    simplifyAll();
    ASSERT_TRUE(data->hasSpillWork());
    data->selectSpill();
    EXPECT_EQ(conflicts->getState(n[3]), lrSimplify);
    EXPECT_EQ(conflicts->getState(n[2]), lrSpill);
}

TEST_F(ColouringSteps, AValueTakesTheColourOfItsRegistersOtherPieceWhenItIsFree) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    constant(299, 1);
    constant(300, 2);
    constant(300, 3);
    ret(b, 299);
    enter();
    unsigned near = names(299)[0], first = names(300)[0], second = names(300)[1];
    for (unsigned x : {near, first, second})
        conflicts->setBankInitial(x, 4);
    // Colouring goes by ascending names here: near takes ar0, first beside it ar1; second,
    // free to take ar0, takes ar1 like the other piece of register 300.
    conflicts->addEdge(first, near);
    data->makeWorklist(ssa);
    simplifyAll();
    EXPECT_TRUE(data->assignColors(*work, ssa));
    EXPECT_EQ(conflicts->getColor(near), 1u);
    EXPECT_EQ(conflicts->getColor(first), 2u);
    EXPECT_EQ(conflicts->getColor(second), 2u);
}

TEST_F(ColouringSteps, SpillCodeLoadsBeforeAndStoresAfterAndReusesARegisterVariablesSlot) {
    auto *x = new (unit->getArena()) ICI::Variable(unit->getArena(), "x", ICI::vbLocal, 1, 1);
    x->setOffset(function->exprTable()->installLocalOffset(1, function));
    x->setRegister(true);
    x->setVariableReg(400);
    function->localVarTable()->newVariable(x);
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    constant(400, 5);
    constant(401, 1);
    lowCode->add(1, 400, 400, 401, 0, 0);
    ret(b, 400);
    enter();
    std::vector<unsigned> pieces = names(400);
    ASSERT_GE(pieces.size(), 2u);
    // Both pieces of the variable spill: the add reads one and writes the other.
    for (unsigned piece : pieces)
        conflicts->setState(piece, lrSpilled);
    int locals = function->localVarTable()->numVariables();
    unsigned next = data->generateSpillCode(*work, &graph(), ssa, *lowCode, processor.get());
    EXPECT_GT(next, conflicts->getSSACount());
    // The variable's own slot is the home: no temporary.
    EXPECT_EQ(function->localVarTable()->numVariables(), locals);
    Operation *add = nullptr;
    std::vector<Operation *> sequence;
    for (ICI::Instruction *in : graph().findBlockByLabel(b->getFirstLabel())->instructionList())
        for (Operation *op : in->operationList())
            sequence.push_back(op);
    for (std::size_t i = 0; i < sequence.size(); ++i)
        if (std::string(sequence[i]->details()->getOpcode()) == "ADD")
            add = sequence[i];
    ASSERT_NE(add, nullptr);
    Reg read = add->useReg(0), written = add->defReg(0);
    EXPECT_NE(read, written);
    EXPECT_GE(read, conflicts->getSSACount());
    EXPECT_GE(written, conflicts->getSSACount());
    bool loaded = false, stored = false, afterAdd = false;
    for (Operation *op : sequence) {
        if (op == add) {
            afterAdd = true;
            continue;
        }
        if (op->details()->isLoad() && op->numDefs() >= 1 && op->defReg(0) == read &&
            op->constExpr(0) == x->getOffset())
            loaded = !afterAdd;
        if (op->details()->isStore())
            for (int u = 0; u < op->numUses(); ++u)
                stored = stored || (afterAdd && op->useReg(u) == written);
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(stored);
}

TEST_F(ColouringSteps, AValueWrittenBesideACopyInterferesWithTheCopysSourceWhenItLivesOn) {
    Block *b = block("B");
    jump(entryBlock, b);
    at(b);
    constant(100, 1);
    lowCode->copy(1, 101, 100, 0, 0);
    constant(102, 2);
    lowCode->add(1, 103, 101, 102, 0, 0);
    lowCode->add(1, 104, 103, 100, 0, 0);
    ret(b, 104);
    // The copy and the constant after it form one instruction, as the scheduler packs them.
    ICI::InstructionList &list = b->instructionList();
    auto copy = std::next(list.begin(), 2), beside = std::next(copy);
    ASSERT_TRUE((*copy)->operationList().front()->details()->isCopy());
    (*copy)->operationList().push_back((*beside)->operationList().front());
    list.erase(beside);
    enter();
    data->markPrecolored(&graph(), ssa);
    livenessAnalisis(*work, &graph(), ssa, 0);
    data->buildConflictGraph(&graph(), ssa, 0);
    unsigned source = names(100).front();
    // 100 is read after the instruction, so the constant written beside the copy cannot share
    // its register; the copy's own destination may.
    EXPECT_TRUE(conflicts->hasEdge(names(102).front(), source));
    EXPECT_FALSE(conflicts->hasEdge(names(101).front(), source));
}

} // namespace
} // namespace QOR::LCG::KV
