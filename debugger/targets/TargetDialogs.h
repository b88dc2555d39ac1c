// The targets' dialogs and pages over the windowing layer's forms: the emulator target's startup
// parameters (the size of the model's memory banks), the board target's startup parameters (the
// board number and whether to look for a running monitor) and the board's page of monitor
// traffic. Each class holds what its dialog shows, checks what the user typed and gives back the
// values; the widgets only mirror its form, so all of it runs without a display.
#pragma once

#include "debugger/targets/MonitorLink.h"
#include "debugger/targets/TargetInterface.h"
#include "outside/ui/Form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Dialog 150: memory banks' size in K, 32 to 4096.
class CTEmuSettingsDialog {
public:
    enum : int { kSize = 1001, kUnit = 1002, kExplanation = 1004 };
    // `memoryBanksSize` in bytes; `help` answers the command-help request.
    CTEmuSettingsDialog(int32_t memoryBanksSize, std::function<void()> help);

    ui::Form &form() { return form_; }
    // Why the form's values cannot be set, or empty.
    static std::string check(const ui::Form &form);
    // The size in bytes that the form holds (after `check` accepted it).
    int32_t memoryBanksSize() const;
    // 1 when the user set accepted values, 0 on Cancel.
    int DoModal(QWidget *parent);

private:
    ui::Form form_;
    std::function<void()> help_;
};

// Dialog 101: the board's number, 0 to 32, and the monitor detection.
class CTPB8810SettingsDialog {
public:
    enum : int { kBoard = 1000, kDetect = 1003 };
    CTPB8810SettingsDialog(int32_t boardNumber, int32_t detectMonitor);

    ui::Form &form() { return form_; }
    static std::string check(const ui::Form &form);
    int32_t boardNumber() const;
    int32_t detectMonitor() const { return form_.checked(kDetect) ? 1 : 0; }
    // 1 when the user set accepted values, 0 on Cancel. The dialog has no help.
    int DoModal(QWidget *parent);

private:
    ui::Form form_;
};

// Page 102 of the board target: the six traffic counters of the connection (words sent and
// received of user data, of the protocol and of the host-target synchronisation), each shown
// through one of two formats read from the page's first row when its window is made. While the
// window lives a timer refreshes the counters twice a second.
class CTPB8810SpecStatistics : public CTargetSpecPage {
public:
    enum : int { kFirst = 1010, kTickMilliseconds = 500 };
    explicit CTPB8810SpecStatistics(const DBG_UI_PB8810_CONNECTION *connection);
    ~CTPB8810SpecStatistics() override;

    QWidget *createWindow(QWidget *parent) override;
    const char *caption() const override { return "Debug monitor traffic"; }
    void refresh(int hint) override;

    // The text of control kFirst + i.
    const std::string &text(unsigned i) const { return page_.form().value(kFirst + int(i)); }
    bool ticking() const { return timer_ && timer_->running(); }

private:
    const DBG_UI_PB8810_CONNECTION *connection_;
    ui::FormPage page_;
    std::string sentFormat_, receivedFormat_;
    std::unique_ptr<ui::Timer> timer_;
};
