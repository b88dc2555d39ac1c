// The chip's pass pipeline over a unit with a function: which passes run at each level and in
// which order. The passes still to be built are replaced here by recorders (their stand-ins are
// weak), while instruction selection, the built passes and the frame offsets run for real.

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/AsmSubstitution.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/ChipPeepholes.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/BlockLocalPasses.h"
#include "compiler/lcg/InstructionScheduler.h"
#include "compiler/lcg/Optimizations.h"
#include "compiler/lcg/RegisterAllocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string trace;

bool record(const char *pass) {
    trace += pass;
    trace += ' ';
    return true;
}

} // namespace

namespace QOR::LCG {

bool TailRecursionElimination::doOptimization() { return record("tail"); }
bool ConstantPropagation::doOptimization() { return record("constants"); }
bool DeadCodeElimination::doOptimization() { return record("dead"); }
bool CoalesceRegisters::doOptimization() { return record("coalesce"); }
bool GlobalRegisterAllocation::doOptimization() { return record("global"); }
bool InstructionScheduler::doOptimization() { return record("schedule"); }

} // namespace QOR::LCG

namespace QOR::LCG::KV {
namespace {

class ChipPipeline : public ::testing::Test {
protected:
    // A unit of one function, entry and return, made in high code.
    std::string run(int level) {
        MMF::ChunkPool &chunks = pool();
        ICI::CompilationUnit *unit = ICI::CompilationUnit::CreateCU(chunks);
        MMF::Arena &arena = unit->getArena();
        BackendFactory_KV2103 factory;
        processor_.reset(factory.createProcessorSpecific(arena));
        highCode_.reset(factory.createHighCodeInstGenerator());
        auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, *highCode_);
        unit->addNewFunction(function);
        ICI::CFG &graph = *function->getCFG();
        ICI::Block *body = graph.createEmptyBlock(*highCode_);
        body->addBlockLabel(function->exprTable()->installLabel("L1", body));
        highCode_->setParameters(graph.getArena(), *body, body->instructionList().end());
        highCode_->entry(1, ICI::ParamList(), 0, 0);
        highCode_->makeReturn(0, 0, 0, 0);
        graph.addEdge(graph.getStartBlock(), body, ICI::edgeNormal);
        graph.addEdge(body, graph.getEndBlock(), ICI::edgeNormal);

        std::unique_ptr<ICI::InstGenerator_LowCode> lowCode(
            factory.createLowCodeInstGenerator(processor_.get()));
        std::ostringstream messages;
        SHL::DefaultReportMessage sink(messages, messages);
        std::unique_ptr<Backend> backend(factory.createBackend(
            chunks, processor_.get(), highCode_.get(), lowCode.get(), nullptr, sink, nullptr));
        std::unique_ptr<Backend::Options> options(factory.createBackendOptions(level, false));
        trace.clear();
        EXPECT_TRUE(backend->generate(unit, options.get()));
        // Selection made the chip's code.
        EXPECT_FALSE(function->getCFG()
                         ->getBlockByNum(3)
                         ->instructionList()
                         .front()
                         ->firstOperation()
                         ->isHighCode());
        return trace;
    }

    static MMF::ChunkPool &pool() {
        static MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
        static auto *chunks = new MMF::ChunkPool(*memory, true, 64 * 1024);
        return *chunks;
    }

    std::unique_ptr<ICI::ProcessorSpecific> processor_;
    std::unique_ptr<ICI::InstGenerator> highCode_;
};

TEST_F(ChipPipeline, LevelZeroRunsThePeepholesLocalAllocationAndNoOptimiser) {
    // Every pass of level 0 is built, so none of them is a recorder.
    EXPECT_EQ(run(0), "");
}

TEST_F(ChipPipeline, LevelOneOptimisesAllocatesGloballyAndSchedulesTwice) {
    const std::string high = "coalesce constants dead dead coalesce ";
    const std::string low = "constants dead schedule global schedule ";
    EXPECT_EQ(run(1), high + low);
    // Negative levels and levels above 4 behave like level 1, as do 3 and 4.
    for (int level : {-1, 3, 4, 5})
        EXPECT_EQ(run(level), high + low) << level;
    // Level 2 adds tail-recursion elimination after the first cleanup, and nothing else.
    EXPECT_EQ(run(2), "tail " + high + low);
}

} // namespace
} // namespace QOR::LCG::KV
