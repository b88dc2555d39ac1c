// The debug worker's thread, its hand-off and the error text of a failed action.
#include "debugger/kvdbg/ui/DebugWorker.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/targets/TargetInterface.h"
#include "tools/objfile/ElfError.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace kvdbg {
namespace {

std::unique_ptr<char[]> textCopy(const std::string &text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

constexpr int kShutdownGrace = 5000;

} // namespace

std::string workerErrorText(const char *what, int action, int mode, uintptr_t data, uint32_t line,
                            const std::string &target) {
    std::string name;
    switch (action) {
    case kActionRun:
        name = "Run";
        break;
    case kActionStepInto:
        name = "StepInto";
        break;
    case kActionStepOver:
        name = "StepOver";
        break;
    case kActionStepOut:
        name = "StepOut";
        break;
    case kActionStepTo: {
        char number[16];
        if (mode == 1) {
            std::snprintf(number, sizeof number, "%x", unsigned(data));
            name = std::string("StepTo(address ") + number + ")";
        } else {
            std::snprintf(number, sizeof number, "%u", unsigned(line));
            const char *file = reinterpret_cast<const char *>(data);
            name = std::string("StepTo(file ") + (file ? file : "") + ", line " + number + ")";
        }
        break;
    }
    default:
        break;
    }
    return std::string("Debugger error - ") + (what ? what : "") + " -\n\twhile doing " + name +
           " action\n\ton target " + target + ".";
}

DebugWorker::DebugWorker(DBG_ENGINE &engine, DebugSessionState &state, DebuggerHost &host)
    : engine_(engine), state_(state), host_(host), thread_([this] { body(); }) {}

DebugWorker::~DebugWorker() { shutdown(); }

void DebugWorker::handOff(int action, uintptr_t data, uint32_t line) {
    action_ = action;
    mode_ = state_.stepMode;
    state_.actionData = data;
    state_.actionLine = line;
    busy_ = true;
    idle_.reset();
    event_.set();
}

void DebugWorker::stopAndWait(int graceMilliseconds) {
    if (!busy_ || idle_.wait(graceMilliseconds))
        return;
    while (busy_) {
        if (engine_.state == 2) {
            try {
                engine_.stop(0);
            } catch (...) {
            }
        }
        if (idle_.wait(100))
            return;
    }
}

// The quit is handed over only once the worker waits again, so that it cannot replace the code
// of an action still running, and the thread is joined: nothing the worker uses is freed while
// it may still use it.
void DebugWorker::shutdown() {
    if (!thread_.joinable())
        return;
    stopAndWait(kShutdownGrace);
    action_ = kActionQuit;
    busy_ = true;
    event_.set();
    thread_.join();
    busy_ = false;
}

void DebugWorker::runAction(int action, int mode, uintptr_t data, uint32_t line) {
    switch (action) {
    case kActionStepInto:
        mode == 0 ? engine_.stepIntoLine() : engine_.stepIntoInstruction();
        break;
    case kActionRun:
        engine_.run();
        break;
    case kActionStepOver:
        mode == 0 ? engine_.stepOverLine() : engine_.stepOverInstruction();
        break;
    case kActionStepOut:
        engine_.stepOut();
        break;
    case kActionStepTo:
        if (mode == 0)
            engine_.runToLine(reinterpret_cast<const char *>(data), line);
        else
            engine_.runToAddress(uint32_t(data));
        break;
    default:
        break;
    }
}

void DebugWorker::body() {
    for (;;) {
        event_.wait(w32::kInfinite);
        const int action = action_;
        if (action == kActionQuit)
            return;
        stopRequested = 0;
        const int mode = mode_;
        const uintptr_t data = state_.actionData;
        const uint32_t line = state_.actionLine;
        std::string failure;
        bool failed = true;
        try {
            runAction(action, mode, data, line);
            failed = false;
        } catch (const DEBUG_EXCEPTION &error) {
            failure = error.what();
        } catch (const ELF_ERROR &error) {
            failure = error.Message();
        } catch (const std::bad_alloc &) {
            failure = "out of memory";
        } catch (const std::exception &error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown exception";
        }
        // The target's name is read before the action counts as done: once the message is
        // posted the user-interface thread may change the target.
        std::unique_ptr<char[]> text;
        if (failed) {
            const std::string target = state_.currentTarget ? state_.currentTarget->name : "";
            try {
                text = textCopy(workerErrorText(failure.c_str(), action, mode, data, line, target));
            } catch (...) {
            }
        }
        const int stopped = stopRequested;
        busy_ = false;
        idle_.set();
        if (failed)
            host_.post(kMsgActionFailed, 0, std::move(text));
        else
            host_.post(kMsgActionDone, uintptr_t(stopped), nullptr);
    }
}

} // namespace kvdbg
