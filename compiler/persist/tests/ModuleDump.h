// The test-side reader of module files: loads every module of a file and dumps its tree.
#pragma once

#include <string>

namespace QOR::TUF::testing {

// The module's name, then the PrintTree dump of the tree rebuilt from it, for each module.
// Failures of the file come as OFILE::OFileErr.
std::string dumpModuleFile(const char *path);

} // namespace QOR::TUF::testing
