// Stand-in for the intermediate code until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/ici/CodeGenForm.h"

namespace QOR::ICI {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the intermediate code"); }

} // namespace

void GlobalDebugInfo::setFileTable(const FTB::FileTable *) { absent(); }
GlobalDebugInfo *CompilationUnit::getDebugInfo() { absent(); }
void CompilationUnit::dumpAll(std::ostream &) const { absent(); }

} // namespace QOR::ICI
