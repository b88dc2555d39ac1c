// Stand-in for the intermediate code until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/ici/CodeGenForm.h"

namespace QOR::ICI {

namespace {

constexpr const char *kAbsent = "the intermediate code";

} // namespace

KV_STAND_IN void GlobalDebugInfo::setFileTable(const FTB::FileTable *) { notAvailable(kAbsent); }
KV_STAND_IN GlobalDebugInfo *CompilationUnit::getDebugInfo() { notAvailable(kAbsent); }
KV_STAND_IN void CompilationUnit::dumpAll(std::ostream &) const { notAvailable(kAbsent); }

} // namespace QOR::ICI
