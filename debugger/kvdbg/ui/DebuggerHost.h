// What the debugger's session logic asks of its windows. The main frame implements it over the
// windowing layer; the tests implement it with a recorder. Everything but `post` is called on
// the user-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct TARGET_INFO;

namespace kvdbg {

// The main frame's private messages.
enum FrameMessage : int {
    kMsgActionDone = 1025,   // wParam: a stop was requested during the action
    kMsgActionFailed = 1026, // text: the error text
    kMsgFileChanged = 1027,  // text: the changed file's full path
    kMsgProgramLoaded = 1028,
};

enum Answer : int { kAnswerYes = 1, kAnswerNo = 2, kAnswerCancel = 3 };
enum Buttons : int { kButtonsOk = 0, kButtonsYesNo = 1, kButtonsYesNoCancel = 2 };

class DebuggerHost {
public:
    virtual ~DebuggerHost() = default;

    // Queues a message for the main frame; callable from any thread. The text goes with it.
    virtual void post(int message, uintptr_t wParam, std::unique_ptr<char[]> text) = 0;

    // Message boxes.
    virtual void showMessage(const std::string &text) = 0;
    virtual int ask(const std::string &text, int buttons) = 0;
    // The status line's message pane: a string number (57345 picks the state's own text).
    virtual void status(int stringId) = 0;

    // The main frame's window-set state (0 no target, 1 target, 2 program): from `oldState`,
    // or from the remembered state when it is -1.
    virtual void setWindowSetState(int oldState, int newState, bool refresh) = 0;
    virtual void updateFrameChrome(int state) = 0;
    virtual void requestStop(bool waitOnTarget) = 0;

    // Dialogs: an existing file to open (empty on Cancel), with a filter of "name|pattern|"
    // pairs; the target to connect (null on Cancel).
    virtual std::string chooseProgramFile(const std::string &filter) = 0;
    virtual TARGET_INFO *chooseTarget() = 0;

    // The file-change watcher, when the setting has created one: false on failure.
    virtual bool watchFile(const std::string &path) = 0;
    virtual bool stopWatchingAll() = 0;

    // The animation timer (id 1, period 100 ms): false when no timer is free.
    virtual bool startAnimationTimer() = 0;
    virtual void killAnimationTimer() = 0;

    // Before the current target's chip interface is destroyed or reset: the windows that hold
    // pages of the target (which may point into its connection) close.
    virtual void closeTargetPages() {}
};

} // namespace kvdbg
