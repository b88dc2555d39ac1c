// What the tests of the chip's passes over whole functions share: a compilation unit with the
// chip's processor description and low-code generator, one function named _f built in it block by
// block, and a message sink that drops everything.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <cstdarg>
#include <memory>
#include <string>

namespace QOR::LCG::KV::Testing {

// Messages of the passes are dropped.
class SilentSink : public SHL::ReportMessage {
public:
    void report(SHL::MessageType, int, const char *, int, int, const char *, va_list) override {}
    void display(SHL::MessageType, int, const char *) override {}
};

class ChipFunction {
public:
    ChipFunction() {
        unit = ICI::CompilationUnit::CreateCU(pool());
        processor.reset(factory.createProcessorSpecific(unit->getArena()));
        lowCode.reset(factory.createLowCodeInstGenerator(processor.get()));
    }
    ~ChipFunction() {
        if (function != nullptr)
            ICI::CFG::discard(function->getCFG());
    }
    ChipFunction(const ChipFunction &) = delete;
    ChipFunction &operator=(const ChipFunction &) = delete;

    static MMF::ChunkPool &pool() {
        static MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
        static auto *chunks = new MMF::ChunkPool(*memory, true, 64 * 1024);
        return *chunks;
    }
    // Makes the function _f, its blocks made by the generator.
    void makeFunction(ICI::InstGenerator &generator) {
        MMF::Arena &arena = unit->getArena();
        function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
        unit->addNewFunction(function);
    }
    ICI::CFG &graph() { return *function->getCFG(); }
    // A new empty block with the label name.
    ICI::Block *block(const std::string &name) {
        ICI::Block *b = graph().createEmptyBlock(*lowCode);
        b->addBlockLabel(function->exprTable()->installLabel(name.c_str(), b));
        return b;
    }
    // Low code made from now on goes to the end of the block.
    void at(ICI::Block *b) {
        lowCode->setParameters(graph().getArena(), *b, b->instructionList().end());
    }
    void edge(ICI::Block *a, ICI::Block *b) { graph().addEdge(a, b, ICI::edgeNormal); }

    BackendFactory_KV2103 factory;
    ICI::CompilationUnit *unit = nullptr;
    std::unique_ptr<ICI::ProcessorSpecific> processor;
    std::unique_ptr<ICI::InstGenerator_LowCode> lowCode;
    ICI::Function *function = nullptr;
};

} // namespace QOR::LCG::KV::Testing
