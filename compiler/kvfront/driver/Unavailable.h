// The failure of a kvfront pass that this build does not contain yet.
//
// Until a pass is built, its entry point is a stand-in in KvfrontAbsent.cpp that reports a fatal
// error saying the pass is not available and throws PassMissing. The driver ends the run with
// status 1 and removes the output file, so a run that needs the pass fails instead of writing an
// invented result.
#pragma once

#include "compiler/kvfront/driver/Messages.h"

namespace kvfront {

struct PassMissing : RunAbandoned {};

[[noreturn]] void Unavailable(const char *pass);

} // namespace kvfront
