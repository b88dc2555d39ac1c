// The application's session-level commands: loading and unloading a program, connecting
// another target, resetting, restarting, running and detaching, and the end of the session.
//
// A command that would disturb a running program is not refused: it is kept as the pending
// action, the program is stopped, and the action runs when the stop has completed (message
// 1025). The low-level steps are the session primitives of `DebugSession`.
#pragma once

#include <memory>
#include <string>

class DBG_TARGET_MANAGER;
class DBG_UI_TARGET;
struct TARGET_INFO;

namespace kvdbg {

class DebugSession;
class DebuggerHost;

enum PendingType : int {
    kPendingNone = 0,
    kPendingLoad = 1,
    kPendingUnload = 2,
    kPendingConnect = 3,
    kPendingExit = 4,
    kPendingReset = 5,
};

class AppSession {
public:
    AppSession(DebugSession &session, DebuggerHost &host);

    // The target-library manager, once start-up has made it (null before and without one).
    DBG_TARGET_MANAGER *manager = nullptr;

    int openDocumentFile(const std::string &path);
    int openProgram(const std::string &path);
    int unloadProgram(int askKeep);
    int connectListedTarget(TARGET_INFO *record);
    int chooseAndConnectTarget();
    void runAndDetach();
    int resetTarget(const std::string *path);
    int closeSession();

    // Commands of the menus.
    void loadCommand(const std::string &path);
    void unloadCommand();
    void connectCommand();
    void resetCommand();
    void restartCommand();
    void runAndDetachCommand();

    // Pending actions: a text argument (types 1 and 5) is copied; type 4 takes a result cell.
    void setPendingAction(int type, const std::string *text = nullptr, int *result = nullptr);
    void runPendingAction();
    void onStopWaitTimeout();
    int pendingType() const { return pendingType_; }
    const std::string &pendingText() const { return pendingText_; }

    // A program is loaded and the engine runs it.
    bool programRunning() const;
    bool programLoaded() const;

private:
    void targetLost(DBG_UI_TARGET *remembered);

    DebugSession &session_;
    DebuggerHost &host_;
    int pendingType_ = kPendingNone;
    std::string pendingText_;
    bool pendingHasText_ = false;
    int *pendingResult_ = nullptr;
};

} // namespace kvdbg
