// What the high-code generator's benchmarks share: the chip's processor description, manglers
// and pragma handler, and a generator over a tree, as kvcpp makes them; and the builders of
// operator nodes and statement chains the benchmarks' trees are made of.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/SectionPragmas.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/Node.h"

#include <memory>
#include <vector>

namespace QOR::Bench {

struct HcgSetup {
    static HCG::HighCodeGenerator::Options noDebug() {
        HCG::HighCodeGenerator::Options options;
        options.debugInfo = false;
        return options;
    }

    explicit HcgSetup(IRI::TTT &tree, const HCG::HighCodeGenerator::Options &options = noDebug())
        : memory(MMF::MemoryPool::createDefault()), chunks(*memory, true, 1 << 16), arena(chunks),
          processor(factory.createProcessorSpecific(arena)), mangler(factory.createMangler(&tree)),
          generator(&tree, chunks, *mangler, instructions, *processor, pragmas, options) {}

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

// An operator node over operand cells.
inline IRI::Node *op(IRI::NodeTag tag, IRI::TypeElem *type,
                     const std::vector<IRI::Node *> &operands) {
    IRI::Node *n = IRI::CreateNode(tag);
    n->ntype = type;
    IRI::Node *previous = n;
    for (IRI::Node *operand : operands) {
        IRI::Node *cell = IRI::CreateNode(IRI::N_LIST);
        cell->down = operand;
        if (operand != nullptr)
            operand->up = cell;
        previous->right = cell;
        cell->left = previous;
        previous = cell;
    }
    return n;
}

// Hangs next below last in a statement chain and makes it the new last.
inline void link(IRI::Node *&last, IRI::Node *next) {
    last->down = next;
    next->up = last;
    last = next;
}

} // namespace QOR::Bench
