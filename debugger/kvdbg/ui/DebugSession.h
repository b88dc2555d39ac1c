// The debug session: the process-wide state every window reads, the entry for debug actions,
// the evaluation of a completed action, the animation tick, and the primitives that connect a
// target, load a program into it and take both down again.
//
// Everything here runs on the user-interface thread, and the primitives only while no action is
// with the worker; the application defers what arrives while the program runs.
#pragma once

#include "debugger/kvdbg/ui/DebugWorker.h"

#include <cstdint>
#include <memory>
#include <string>

class DBG_ENGINE;
class DBG_UI_TARGET;
class DBG_UNICHIP;
struct DBG_BREAKPOINT_LIST;

namespace kvdbg {

class DebuggerHost;

struct DebugSessionState {
    DBG_UI_TARGET *currentTarget = nullptr;
    int idle = 0;
    int runnable = 1;
    int finished = 0;
    int animating = 0;
    int stopAnomaly = 0; // 0 normal, 1 the target did not stop, 2 it lost the process
    int stepMode = 1;    // 0 by source lines, 1 by instructions
    int sourceFileCount = 0;
    uintptr_t actionData = 0; // address or file name of the last hand-off
    uint32_t actionLine = 0;
    uint32_t result = 0; // GR0 at the program-end breakpoint, while finished
};

// Thrown when the current target had to be destroyed because the engine could not be attached
// to it again; the cause is in the protocol already.
class DBG_UI_ERROR_STATE_LOST {};

class DebugSession {
public:
    DebugSession(DBG_ENGINE &engine, DebuggerHost &host);
    ~DebugSession();
    DebugSession(const DebugSession &) = delete;
    DebugSession &operator=(const DebugSession &) = delete;

    DebugSessionState state;
    DBG_ENGINE &engine;
    DebuggerHost &host;
    DebugWorker &worker() { return *worker_; }
    // Ends the worker thread; the engine and target stay usable for the teardown after it.
    void shutdownWorker() { worker_->shutdown(); }

    // Debug actions.
    int startDebugAction(int action, uintptr_t data, uint32_t line);
    void processActionResult();
    // "Выполнение программы завершено" with the program's result.
    std::string finishedText() const;
    void animationTick();
    void startAnimation();

    // Target connection and program loading.
    int attachEngine();
    int detachEngine(bool force);
    const char *targetExecutableName();
    int detachTarget();
    int resetTargetInterface();
    int unloadFromTarget();
    int connectTarget(DBG_UI_TARGET *target);
    int loadDebuggedProgram(const std::string &path);
    int restartProgram();
    std::unique_ptr<DBG_BREAKPOINT_LIST> takeUserBreakpoints();
    int restoreUserBreakpoints(std::unique_ptr<DBG_BREAKPOINT_LIST> list);

    bool hasProcess() const;
    bool running() const;

private:
    // Closes the current target's pages (their code lies in its library), then destroys its
    // chip interface; no target is current after it. The destruction's result, 0 without a
    // target.
    int dropTarget();
    void stopWatching();
    void askForProcessFile(DBG_UNICHIP &chip);
    void lose();

    std::unique_ptr<DebugWorker> worker_;
};

} // namespace kvdbg
