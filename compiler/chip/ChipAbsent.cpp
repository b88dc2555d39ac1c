// Stand-ins for the chip back end's parts still to be built: the back end itself and its options,
// and the writer of the assembly text, fail as not available.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/AssemblyWriter.h"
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

KV_STAND_IN bool AssemblyWriter::write(ICI::CompilationUnit &) {
    notAvailable("the assembly text writer");
}
KV_STAND_IN void printString(std::ostream &, const std::string &) {
    notAvailable("the assembly text writer");
}
KV_STAND_IN void PrintData(std::ostream &, const ICI::InitElement &, const ICI::TypesTable &) {
    notAvailable("the assembly text writer");
}

} // namespace QOR::LCG::KV
