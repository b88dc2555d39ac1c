// kvdbg's main frame: the menus, toolbar and status bar, the enabled rule of every command,
// the debug commands that go to the worker, the stop sequence with its wait, the handlers of
// the worker's and the watcher's messages, and the window-set state that follows the target
// and the program.
#pragma once

#include "debugger/kvdbg/ui/FileChangeDetector.h"
#include "outside/ui/Dialogs.h"
#include "outside/ui/Frame.h"

#include <memory>

class CKvDbgApp;
class QMenu;

class CMainFrame : public ui::Frame {
public:
    explicit CMainFrame(CKvDbgApp &app);
    ~CMainFrame() override;

    void SetWindowSetState(int oldState, int newState, bool refresh);
    void RequestStop(bool waitOnTarget);
    void RefreshWithHint(int hint);
    void ShowCurrentLocation(bool activate);
    void UpdateFrameChrome(int state);
    void UpdateTitle();
    // The status line's message pane: 57345 picks the text of the debug state.
    void ShowStatus(int stringId);

    int windowSetState() const { return windowSetState_; }
    bool waitingForStop() const { return waitingForStop_; }
    kvdbg::FileChangeDetector *watcher() { return watcher_.get(); }
    // The worker has no action and no animation runs.
    bool idle() const;

protected:
    void onCommand(int id) override;
    bool commandEnabled(int id) override;
    void onMessage(int message, uintptr_t wParam, std::unique_ptr<char[]> text) override;
    void onTimer(int id) override;
    bool onClose() override;

private:
    void addRecentMenu(QMenu *target);
    void debugAction(int action);
    void onActionDone(uintptr_t stopRequested);
    void onActionFailed(const char *text);
    void onStopWaitTimer();
    void endAnimation();

    CKvDbgApp &app_;
    std::unique_ptr<kvdbg::FileChangeDetector> watcher_;
    bool waitingForStop_ = false;
    bool closing_ = false;
    bool closed_ = false;
    int remainingWait_ = -1;
    ui::TextDialog *waitDialog_ = nullptr;
    int windowSetState_ = 0;
    bool programNamed_ = false;
};
