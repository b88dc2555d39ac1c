// Stand-in for the chip back end until it is built: every creating operation fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/BackendFactory_KV2103.h"

namespace QOR::LCG::KV {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the chip back end"); }

} // namespace

HCG::Mangler *BackendFactory_KV2103::createMangler(IRI::TTT *) { absent(); }
HCG::PragmaHandler *BackendFactory_KV2103::createPragmaHandler(HCG::Mangler *, IRI::TTT *) {
    absent();
}
ICI::ProcessorSpecific *BackendFactory_KV2103::createProcessorSpecific(MMF::Arena &) { absent(); }
ICI::InstGenerator *BackendFactory_KV2103::createHighCodeInstGenerator() { absent(); }
ICI::InstGenerator_LowCode *
BackendFactory_KV2103::createLowCodeInstGenerator(ICI::ProcessorSpecific *) {
    absent();
}
Backend *BackendFactory_KV2103::createBackend(MMF::ChunkPool &, ICI::ProcessorSpecific *,
                                              ICI::InstGenerator *, ICI::InstGenerator_LowCode *,
                                              const char *, SHL::ReportMessage &, HCG::Mangler *) {
    absent();
}
Backend::Options *BackendFactory_KV2103::createBackendOptions(int32_t, bool) { absent(); }

} // namespace QOR::LCG::KV
