// The chip factory's products: the mangler of the unit's dialect, the section pragma handler, the
// high-code instruction generator, the processor description and low-code instruction generator
// of the selected mode, and the chip's back end with its pass switches.

#include "compiler/chip/BackendFactory_KV2103.h"

#include "compiler/chip/BackendKV2103.h"
#include "compiler/chip/ChipMangler.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/chip/SectionPragmas.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/tree/TTT.h"

#include <typeinfo>

namespace QOR::LCG::KV {

HCG::Mangler *BackendFactory_KV2103::createMangler(IRI::TTT *tree) {
    switch (tree->getDialect()) {
    case 3:
        return new KorvaneCPPMangler(tree);
    case 1:
    case 2:
        return new KorvaneCMangler(tree);
    default:
        return nullptr;
    }
}

HCG::PragmaHandler *BackendFactory_KV2103::createPragmaHandler(HCG::Mangler *, IRI::TTT *) {
    return new KVPragmaHandler();
}

ICI::InstGenerator *BackendFactory_KV2103::createHighCodeInstGenerator() {
    return new ICI::HC::InstGenerator_HighCode();
}

// The description itself is on the heap (the run deletes it); the arena holds its tables.
ICI::ProcessorSpecific *BackendFactory_KV2103::createProcessorSpecific(MMF::Arena &arena) {
    return new ICI::KV::ProcessorSpecificKV2103(arena, mode);
}

// The generator works on the chip's own description only; any other is a std::bad_cast.
ICI::InstGenerator_LowCode *
BackendFactory_KV2103::createLowCodeInstGenerator(ICI::ProcessorSpecific *processor) {
    auto *chip = dynamic_cast<ICI::KV::ProcessorSpecificKV2103 *>(processor);
    if (chip == nullptr)
        throw std::bad_cast();
    return new ICI::KV::InstGenerator_KV2103(mode, chip);
}

Backend *BackendFactory_KV2103::createBackend(MMF::ChunkPool &pool,
                                              ICI::ProcessorSpecific *processor,
                                              ICI::InstGenerator *highCode,
                                              ICI::InstGenerator_LowCode *lowCode,
                                              const char *outputFile, SHL::ReportMessage &sink,
                                              HCG::Mangler *mangler) {
    return new BackendKV2103(pool, processor, highCode, lowCode, outputFile, sink, mangler);
}

Backend::Options *BackendFactory_KV2103::createBackendOptions(int32_t level, bool debug) {
    return new BackendKV2103::Options(level, debug);
}

} // namespace QOR::LCG::KV
