// A target-library manager's host for tests that only set up the registry: it answers every
// question yes and keeps nothing, with host services that do nothing.
#pragma once

#include "debugger/kvdbg/TargetManager.h"

namespace kvtest {

struct QuietHost : TargetManagerHost {
    void inform(const std::string &) override {}
    bool ask(const std::string &) override { return true; }
    void protocol(const std::string &) override {}
};

inline void quietOutput(int, const char *) {}
inline int quietHelp(int, int, const char *) { return 0; }
inline DBG_UI_ARCHDATA quietServices() { return DBG_UI_ARCHDATA{quietOutput, quietHelp}; }

} // namespace kvtest
