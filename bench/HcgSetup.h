// What the high-code generator's benchmarks share: the chip's processor description, manglers
// and pragma handler, and a generator over a tree, as kvcpp makes them.

#pragma once

#include "compiler/app/memory/Memory.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/SectionPragmas.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <memory>

namespace QOR::Bench {

struct HcgSetup {
    static HCG::HighCodeGenerator::Options noDebug() {
        HCG::HighCodeGenerator::Options options;
        options.debugInfo = false;
        return options;
    }

    explicit HcgSetup(IRI::TTT &tree)
        : memory(MMF::MemoryPool::createDefault()), chunks(*memory, true, 1 << 16), arena(chunks),
          processor(factory.createProcessorSpecific(arena)), mangler(factory.createMangler(&tree)),
          generator(&tree, chunks, *mangler, instructions, *processor, pragmas, noDebug()) {}

    std::unique_ptr<MMF::MemoryPool> memory;
    MMF::ChunkPool chunks;
    MMF::Arena arena;
    LCG::KV::BackendFactory_KV2103 factory;
    std::unique_ptr<ICI::ProcessorSpecific> processor;
    std::unique_ptr<HCG::Mangler> mangler;
    LCG::KV::KVPragmaHandler pragmas;
    ICI::HC::InstGenerator_HighCode instructions;
    HCG::HighCodeGenerator generator;
};

} // namespace QOR::Bench
