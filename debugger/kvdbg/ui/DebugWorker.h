// The debug worker: the one thread that runs the program's run and step actions, so that the
// user-interface thread stays responsive while the target executes.
//
// The user-interface thread hands one action at a time over (`handOff`) while the worker waits
// on its event; the worker calls the engine and posts 1025 when the action returned, or 1026
// with an error text when it failed. Whatever an action throws is caught and reported: the
// engine's own errors and every other exception (a library, an emulator failure, memory
// exhaustion) alike, so that no failure ends the thread. Only the stop request crosses threads
// while an action runs.
#pragma once

#include "outside/win32/Sync.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class DBG_ENGINE;

namespace kvdbg {

class DebuggerHost;
struct DebugSessionState;

enum DebugAction : int {
    kActionStop = 0,
    kActionRun = 2,
    kActionRunAndDetach = 3,
    kActionStepInto = 4,
    kActionStepOver = 5,
    kActionStepOut = 6,
    kActionStepTo = 7,
    kActionQuit = 8,
};

// "Debugger error - WHAT -\n\twhile doing NAME action\n\ton target TARGET."
std::string workerErrorText(const char *what, int action, int mode, uintptr_t data, uint32_t line,
                            const std::string &target);

class DebugWorker {
public:
    DebugWorker(DBG_ENGINE &engine, DebugSessionState &state, DebuggerHost &host);
    // Shuts the thread down.
    ~DebugWorker();
    DebugWorker(const DebugWorker &) = delete;
    DebugWorker &operator=(const DebugWorker &) = delete;

    void handOff(int action, uintptr_t data, uint32_t line);
    // Ends the thread. A worker still inside an action after the grace time is stopped through
    // the engine and then waited for: the engine and the target stay alive until it is out.
    void shutdown();
    // Returns once the worker waits for its next action; an action still running after the
    // grace time is stopped through the engine until it returns.
    void stopAndWait(int graceMilliseconds = 0);
    // The worker is inside an action.
    bool busy() const { return busy_; }

    std::atomic<int> stopRequested{0};

private:
    void body();
    void runAction(int action, int mode, uintptr_t data, uint32_t line);

    DBG_ENGINE &engine_;
    DebugSessionState &state_;
    DebuggerHost &host_;
    w32::Event event_{false, false};
    w32::Event idle_{true, true};
    std::atomic<int> action_{0};
    std::atomic<int> mode_{1};
    std::atomic<bool> busy_{false};
    std::thread thread_;
};

} // namespace kvdbg
