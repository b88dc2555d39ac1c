// The back-end factory of the Korvane chips.

#pragma once

#include "compiler/lcg/Backend.h"

#include <cstdint>

namespace QOR::LCG::KV {

class BackendFactory_KV2103 : public BackendFactory {
public:
    // The chip modes: the processor description and the low-code generator are built for the
    // mode in force when they are created.
    static constexpr int32_t modeKV2103 = 2;
    static constexpr int32_t modeKV2104 = 3;
    static constexpr int32_t modeKV2105 = 4;

    BackendFactory_KV2103() = default;

    // A C++ mangler for dialect 3, a C mangler for dialects 1 and 2, null otherwise.
    HCG::Mangler *createMangler(IRI::TTT *tree) override;
    HCG::PragmaHandler *createPragmaHandler(HCG::Mangler *mangler, IRI::TTT *tree) override;
    ICI::ProcessorSpecific *createProcessorSpecific(MMF::Arena &arena) override;
    ICI::InstGenerator *createHighCodeInstGenerator() override;
    // The description must be the chip's own kind (else std::bad_cast).
    ICI::InstGenerator_LowCode *
    createLowCodeInstGenerator(ICI::ProcessorSpecific *processor) override;
    Backend *createBackend(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                           ICI::InstGenerator *highCode, ICI::InstGenerator_LowCode *lowCode,
                           const char *outputFile, SHL::ReportMessage &sink,
                           HCG::Mangler *mangler) override;
    Backend::Options *createBackendOptions(int32_t level, bool debug) override;

    int32_t mode = modeKV2103;
};

} // namespace QOR::LCG::KV
