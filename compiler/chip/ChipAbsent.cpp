// Stand-ins for the chip back end's parts still to be built: the back end itself and its options
// fail as not available.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/BackendFactory_KV2103.h"

namespace QOR::LCG::KV {

namespace {

constexpr const char *kAbsent = "the chip back end";

} // namespace

KV_STAND_IN Backend *
BackendFactory_KV2103::createBackend(MMF::ChunkPool &, ICI::ProcessorSpecific *,
                                     ICI::InstGenerator *, ICI::InstGenerator_LowCode *,
                                     const char *, SHL::ReportMessage &, HCG::Mangler *) {
    notAvailable(kAbsent);
}
KV_STAND_IN Backend::Options *BackendFactory_KV2103::createBackendOptions(int32_t, bool) {
    notAvailable(kAbsent);
}

} // namespace QOR::LCG::KV
