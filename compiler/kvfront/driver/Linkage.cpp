// The extern "C" nesting depth of a kvfront run.

#include "compiler/kvfront/driver/Linkage.h"

namespace kvfront {

namespace {
int cLinkageDepth = 0;
}

void ChangeCLinkageDepth(int enter) { cLinkageDepth += enter != 0 ? 1 : -1; }

bool InCLinkage() { return cLinkageDepth > 0; }

void ResetCLinkage() { cLinkageDepth = 0; }

} // namespace kvfront
