// The entry for debug actions, the evaluation of a completed action and the animation.
#include "debugger/kvdbg/ui/DebugSession.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/ProgramDocs.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/targets/TargetInterface.h"

#include <chrono>
#include <thread>

namespace kvdbg {
namespace {
// GR0, which holds what main returned.
constexpr int kResultRegister = 16;
} // namespace

DebugSession::DebugSession(DBG_ENGINE &engine, DebuggerHost &host)
    : engine(engine), host(host), worker_(std::make_unique<DebugWorker>(engine, state, host)) {}

DebugSession::~DebugSession() { worker_->shutdown(); }

bool DebugSession::hasProcess() const { return engine.hasProcess(); }
bool DebugSession::running() const { return engine.state == 2; }

int DebugSession::startDebugAction(int action, uintptr_t data, uint32_t line) {
    if (action == kActionStop) {
        engine.requireProcess();
        if (engine.state != 2)
            return 0;
        worker_->stopRequested = 1;
        // A chip that has not started to execute yet refuses the stop and would then run on:
        // ask again until it takes the request or the action has ended.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int result = engine.stop(int(data));
        while (!result && engine.state == 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result = engine.stop(int(data));
        }
        return result;
    }
    if (!state.idle && action != kActionRunAndDetach)
        return 0;
    if (!state.runnable) {
        host.showMessage(LoadString(state.finished ? 61219 : 61218));
        return 0;
    }
    if (action == kActionRunAndDetach) {
        engine.release();
        state.sourceFileCount = 0;
        return dropTarget();
    }
    state.idle = 0;
    worker_->handOff(action, data, line);
    return 0;
}

std::string DebugSession::finishedText() const {
    return FormatString(61326, int32_t(state.result), unsigned(state.result));
}

void DebugSession::processActionResult() {
    if (!engine.chip) {
        DBG_UNICHIP *chip = state.currentTarget ? state.currentTarget->chip : nullptr;
        try {
            if (!chip)
                throw DEBUG_ERROR_NOPROCESS();
            chip->getEvent();
            state.stopAnomaly = 1;
            ProtocolPrint(0, LoadString(61294), true);
        } catch (const DEBUG_EXCEPTION &) {
            state.stopAnomaly = 2;
            ProtocolPrint(0, LoadString(61295), true);
            host.showMessage(LoadString(61295));
        }
        return;
    }
    state.stopAnomaly = 0;
    if (!engine.hasProcess())
        return;
    const DEBUG_PROG_EVENT *event = engine.lastEvent.get();
    if (!event)
        return;
    if (event->kind == 1) {
        const auto *stop = static_cast<const DEBUG_PROG_BREAK *>(event);
        if (!stop->breakpoint) {
            const std::string text = FormatString(61223, unsigned(event->address));
            ProtocolPrint(0, text.c_str(), true);
            host.showMessage(text);
            state.animating = 0;
        } else if (stop->breakpoint->kind == 3) {
            state.runnable = 0;
            state.finished = 1;
            // The result the program returned, so that nobody has to look in the registers.
            try {
                state.result = engine.chip->getRegister(kResultRegister);
            } catch (const DEBUG_EXCEPTION &) {
                state.result = 0;
            }
            ProtocolPrint(0, finishedText().c_str(), true);
        } else {
            state.animating = 0;
            if (auto *user = dynamic_cast<DBG_GD_BREAKPOINT *>(stop->breakpoint)) {
                if (!user->conditionError.empty()) {
                    const std::string text =
                        FormatString(61327, user->condition.c_str(), user->conditionError.c_str());
                    ProtocolPrint(0, text.c_str(), true);
                    host.showMessage(text);
                }
            }
        }
    } else if (event->kind == 2) {
        state.runnable = 0;
        const std::string text = FormatString(61263, unsigned(event->address), event->what());
        ProtocolPrint(0, text.c_str(), true);
        host.showMessage(text);
    }
}

void DebugSession::startAnimation() {
    host.killAnimationTimer();
    if (host.startAnimationTimer())
        state.animating = 1;
    else
        host.showMessage(LoadString(61244));
}

// A tick after the program ended, failed or hit a breakpoint only ends the animation: one more
// step there would run past the stop the user is to see.
void DebugSession::animationTick() {
    if (!state.runnable || !state.animating) {
        host.killAnimationTimer();
        state.animating = 0;
        return;
    }
    if (!state.idle)
        return;
    state.idle = 0;
    worker_->handOff(kActionStepInto, 0, 0);
}

} // namespace kvdbg
