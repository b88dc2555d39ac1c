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
class CMemoryDumpView;
class QMenu;

namespace ui {
class TextView;
}

// The menu text of one of kvdbg's commands, with its keys after a tab ("" for none).
const char *CommandText(int id);

class CMainFrame : public ui::Frame {
public:
    explicit CMainFrame(CKvDbgApp &app);
    ~CMainFrame() override;

    void SetWindowSetState(int oldState, int newState, bool refresh);
    void RequestStop(bool waitOnTarget);
    void RefreshWithHint(int hint);
    void ShowCurrentLocation(bool activate);
    // Debug action 7 to an address, or to a line of a source file.
    void StepTo(uint32_t address);
    void StepTo(const std::string &file, uint32_t line);
    // The sources menu from the engine's source files.
    void RebuildSourcesMenu();
    // Menu 128 (the frame's own) or 130 (the debugger windows'), as the active window asks.
    void UpdateFrameMenu();
    bool debugMenuShown() const { return menu130_; }
    // The source document that shows the current location, else null.
    void *currentSourceView() const { return currentSourceView_; }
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
    bool commandChecked(int id) override;
    void onMessage(int message, uintptr_t wParam, std::unique_ptr<char[]> text) override;
    void onTimer(int id) override;
    bool onClose() override;

private:
    void addRecentMenu(QMenu *target);
    void addHelpMenu(QMenu *help);
    void debugAction(int action);
    void onActionDone(uintptr_t stopRequested);
    void onActionFailed(const char *text);
    void onStopWaitTimer();
    void endAnimation();
    class CCommandView *activeCommandView();
    ui::TextView *activeTextView();
    CMemoryDumpView *activeMemoryView();
    QWidget *goToView();

    CKvDbgApp &app_;
    std::unique_ptr<kvdbg::FileChangeDetector> watcher_;
    bool waitingForStop_ = false;
    bool closing_ = false;
    bool closed_ = false;
    int remainingWait_ = -1;
    ui::TextDialog *waitDialog_ = nullptr;
    int windowSetState_ = 0;
    bool programNamed_ = false;
    bool noSources_ = true;
    bool menu130_ = false;
    QMenu *view128_ = nullptr;
    QMenu *view130_ = nullptr;
    QMenu *debug130_ = nullptr;
    QMenu *sources_ = nullptr;
    std::string stepToFile_;
    void *currentSourceView_ = nullptr;
};
