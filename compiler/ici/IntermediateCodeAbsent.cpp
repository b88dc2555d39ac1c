// Stand-in for the parts of the intermediate code not built yet (the compilation unit, its
// functions and graphs, and the source-line comments): every operation that needs them fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/ici/CodeGenForm.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Operation.h"

namespace QOR::ICI {

namespace {

constexpr const char *kAbsent = "the intermediate code";

} // namespace

KV_STAND_IN void GlobalDebugInfo::setFileTable(const FTB::FileTable *) { notAvailable(kAbsent); }
KV_STAND_IN GlobalDebugInfo *CompilationUnit::getDebugInfo() { notAvailable(kAbsent); }
KV_STAND_IN void CompilationUnit::dumpAll(std::ostream &) const { notAvailable(kAbsent); }
KV_STAND_IN void dumpBlockName(std::ostream &, const Block &) { notAvailable(kAbsent); }
KV_STAND_IN const char *functionLabelText(const Function &) { notAvailable(kAbsent); }
KV_STAND_IN void srcOutput(std::ostream &, const Operation *, CommentsOutputState *) {
    notAvailable(kAbsent);
}

} // namespace QOR::ICI
