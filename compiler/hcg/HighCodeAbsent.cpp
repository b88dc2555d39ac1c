// Stand-in for the high-code generator until it is built: generating fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/HighCodeGenerator.h"

namespace QOR::HCG {

KV_STAND_IN HighCodeGenerator::HighCodeGenerator(IRI::TTT *, MMF::ChunkPool &, Mangler &,
                                                 ICI::InstGenerator &, ICI::ProcessorSpecific &,
                                                 PragmaHandler &, const Options &) {}

KV_STAND_IN HighCodeGenerator::~HighCodeGenerator() = default;

KV_STAND_IN ICI::CompilationUnit *HighCodeGenerator::generate() {
    notAvailable("the high-code generator");
}

} // namespace QOR::HCG
