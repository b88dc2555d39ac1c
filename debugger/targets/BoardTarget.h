// The board target's page for the host's target-specifics window: the monitor traffic counters
// of the connection as six texts, built from two formats.
#pragma once

#include "debugger/targets/MonitorLink.h"
#include "debugger/targets/TargetInterface.h"

#include <string>

class CTPB8810SpecStatistics : public CTargetSpecPage {
public:
    explicit CTPB8810SpecStatistics(const DBG_UI_PB8810_CONNECTION *connection)
        : connection_(connection) {
        refresh(0);
    }
    // Texts 2i and 2i + 1: words sent and received of user data (i = 0), protocol (1) and
    // host-target synchronisation (2).
    void refresh(int hint) override;
    const std::string &text(unsigned i) const { return texts_[i]; }

private:
    const DBG_UI_PB8810_CONNECTION *connection_;
    std::string sentFormat_ = "%d units sent";
    std::string receivedFormat_ = "%d units received";
    std::string texts_[6];
};
