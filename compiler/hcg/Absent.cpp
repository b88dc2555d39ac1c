// Stand-in for the high-code generator until it is built: generating fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/HighCodeGenerator.h"

namespace QOR::HCG {

HighCodeGenerator::HighCodeGenerator(IRI::TTT *, MMF::ChunkPool &, Mangler &, ICI::InstGenerator &,
                                     ICI::ProcessorSpecific &, PragmaHandler &, const Options &) {}

HighCodeGenerator::~HighCodeGenerator() = default;

ICI::CompilationUnit *HighCodeGenerator::generate() {
    throw SubsystemUnavailable("the high-code generator");
}

} // namespace QOR::HCG
