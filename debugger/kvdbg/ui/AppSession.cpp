// The application's session operations and its pending action.
#include "debugger/kvdbg/ui/AppSession.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/TargetManager.h"
#include "debugger/kvdbg/ui/DebugDocs.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/Strings.h"

namespace kvdbg {

// Carries out the session commands on a DebugSession and reports progress and results through a
// DebuggerHost; both are held by reference and must outlive this object. A command that meets a
// running program is stored in a single pending slot and a stop is requested; runPendingAction
// later empties the slot and performs it. Functions that can lose or replace the target note the
// current one first, because the session may have dropped it by the time it has to be destroyed.
// The manager can be null, so it is tested before it is used.
AppSession::AppSession(DebugSession &session, DebuggerHost &host)
    : session_(session), host_(host) {}

bool AppSession::programLoaded() const { return session_.engine.hasProcess(); }
bool AppSession::programRunning() const { return session_.engine.state == 2; }

// The target could not be re-attached: its object goes through the manager and the frame shows
// that no target is connected.
void AppSession::targetLost(DBG_UI_TARGET *remembered) {
    // The caller passes the target it noted before the failing call, since the session's own
    // pointer may have changed by now.
    if (manager && remembered)
        manager->destroyTarget(remembered);
    host_.setWindowSetState(-1, 0, true);
}

int AppSession::openDocumentFile(const std::string &path) {
    // Without a connected target the user chooses one first; a cancelled choice or failed
    // connection ends the request with 0.
    if (!session_.state.currentTarget && !chooseAndConnectTarget())
        return 0;
    if (programRunning()) {
        // The path is copied into the pending slot. The 1 returned here means that the load was
        // accepted, not that the program is loaded.
        setPendingAction(kPendingLoad, &path);
        return 1;
    }
    return openProgram(path);
}

int AppSession::openProgram(const std::string &path) {
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    try {
        if (programLoaded())
            host_.setWindowSetState(2, 1, true);
        host_.status(61301);
        session_.loadDebuggedProgram(path);
        // Success is judged by whether the engine now has a process, so a load that ends without
        // one returns 0 even when nothing was thrown.
        const bool loaded = programLoaded();
        if (loaded) {
            host_.setWindowSetState(1, 2, true);
            host_.post(kMsgProgramLoaded, 0, nullptr);
        }
        // The loading text goes, whatever the outcome.
        host_.status(57345);
        return loaded ? 1 : 0;
    } catch (const DBG_UI_ERROR_STATE_LOST &) {
        targetLost(remembered);
        return 0;
    }
}

// Returns 1 when nothing is loaded, and also when the user chooses to keep the program on the
// target. Only a lost target gives 0, so callers cannot read 1 as "the program is gone".
int AppSession::unloadProgram(int askKeep) {
    if (!programLoaded())
        return 1;
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    try {
        host_.setWindowSetState(-1, 1, false);
        // With askKeep 0 the question is never shown and the program is always unloaded.
        const bool keep = askKeep && host_.ask(LoadString(61250), kButtonsYesNo) == kAnswerYes;
        if (!keep) {
            host_.status(61302);
            session_.unloadFromTarget();
        }
        host_.updateFrameChrome(1);
        return 1;
    } catch (const DBG_UI_ERROR_STATE_LOST &) {
        targetLost(remembered);
        return 0;
    }
}

namespace {

// Whether the target object comes from the library: a library's targets may share what they
// drive, so another of them connects only after the current one is gone.
bool fromLibrary(const LIB_INFO *library, const DBG_UI_TARGET *target) {
    for (const TARGET_INFO *record : library->targets)
        if (record->target == target)
            return true;
    return false;
}

} // namespace

// There are two orders of work. For a target of the same library the program is unloaded before
// the new target is created; for one of another library the new target must first prove that it
// has an interface and a chip.
int AppSession::connectListedTarget(TARGET_INFO *record) {
    if (!manager || !record)
        return 0;
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    // A target of another library connects beside the working one, which goes (with its
    // program) only once the new one is up: a failed connect loses no session.
    const bool beside = remembered && !fromLibrary(record->library, remembered);
    if (remembered && !beside && programLoaded())
        unloadProgram(1);
    DBG_UI_TARGET *target = nullptr;
    try {
        target = manager->createTarget(record);
    } catch (const DBG_UI_EXCEPTION &) {
        host_.showMessage(LoadString(61281));
        return 0;
    }
    host_.status(61299);
    if (beside) {
        // On this failure only the new target is destroyed. The old one is still current and its
        // program has not been touched.
        if (!target->createInterface() || !target->chip) {
            manager->destroyTarget(target);
            host_.status(57345);
            host_.showMessage(LoadString(61281));
            return 0;
        }
        if (programLoaded())
            unloadProgram(1);
    }
    const int connected = session_.connectTarget(target);
    // The manager may hand back the object that is already in use, which must not be destroyed
    // right after connecting it. Otherwise the old target goes whether or not the connection
    // succeeded.
    if (remembered && remembered != target)
        manager->destroyTarget(remembered);
    if (connected) {
        host_.setWindowSetState(1, programLoaded() ? 2 : 1, true);
        return 1;
    }
    // At this point the old target is gone as well, so the window state is set to the one without
    // a target.
    manager->destroyTarget(target);
    host_.setWindowSetState(1, 0, true);
    host_.showMessage(LoadString(61281));
    return 0;
}

int AppSession::chooseAndConnectTarget() {
    // A null record means that there is no manager or that the user chose nothing; both return 0
    // without a message.
    TARGET_INFO *record = manager ? host_.chooseTarget() : nullptr;
    return record ? connectListedTarget(record) : 0;
}

void AppSession::runAndDetach() {
    host_.setWindowSetState(2, 1, false);
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    session_.startDebugAction(kActionRunAndDetach, 0, 0);
    // An action that was refused (the program had ended) leaves the chip interface in place:
    // take it down before the target object goes.
    if (session_.state.currentTarget == remembered)
        session_.detachTarget();
    if (manager && remembered)
        manager->destroyTarget(remembered);
    host_.updateFrameChrome(1);
}

// A null path resets only the interface; otherwise the program is loaded again afterwards. The
// return is 1 even if that reload fails, and 0 only when the target was lost.
int AppSession::resetTarget(const std::string *path) {
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    host_.status(61300);
    try {
        if (!path) {
            session_.resetTargetInterface();
            host_.updateFrameChrome(1);
            return 1;
        }
        // The user's breakpoints are taken out before the reset and put back only after a
        // successful load. If the load fails, the list is freed with this pointer.
        std::unique_ptr<DBG_BREAKPOINT_LIST> list = session_.takeUserBreakpoints();
        session_.resetTargetInterface();
        if (openProgram(*path))
            session_.restoreUserBreakpoints(std::move(list));
        return 1;
    } catch (const DBG_UI_ERROR_STATE_LOST &) {
        targetLost(remembered);
        // Offers another target at once, after the lost one has been destroyed. The result stays 0
        // even if that connection succeeds.
        connectCommand();
        return 0;
    }
}

void AppSession::loadCommand(const std::string &path) {
    if (path.empty())
        return;
    if (programLoaded() && programRunning())
        setPendingAction(kPendingLoad, &path);
    else
        openProgram(path);
}

void AppSession::unloadCommand() {
    if (programLoaded() && programRunning()) {
        // Unloading needs no text, so only the type is set. It replaces any action still waiting,
        // as there is one slot.
        pendingType_ = kPendingUnload;
        host_.requestStop(false);
    } else {
        unloadProgram(0);
    }
}

void AppSession::connectCommand() {
    if (programLoaded() && programRunning()) {
        pendingType_ = kPendingConnect;
        host_.setWindowSetState(2, 1, true);
        host_.requestStop(true);
    } else {
        chooseAndConnectTarget();
    }
}

void AppSession::resetCommand() {
    std::string reload;
    bool withReload = false;
    const char *name = programLoaded() ? session_.targetExecutableName() : nullptr;
    // Without a loaded program or a name for it there is nothing to reload, so the question is
    // skipped and a plain reset follows.
    if (name) {
        const int answer = host_.ask(LoadString(61282), kButtonsYesNoCancel);
        if (answer == kAnswerCancel)
            return;
        if (answer == kAnswerYes) {
            // Copies the name, which must remain usable after the reset or until the pending
            // action runs.
            reload = name;
            withReload = true;
        }
    }
    if (programRunning()) {
        pendingType_ = kPendingReset;
        pendingText_ = reload;
        pendingHasText_ = withReload;
        host_.setWindowSetState(2, 1, true);
        host_.requestStop(true);
        return;
    }
    if (programLoaded())
        host_.setWindowSetState(2, 1, true);
    resetTarget(withReload ? &reload : nullptr);
}

void AppSession::restartCommand() {
    DBG_UI_TARGET *remembered = session_.state.currentTarget;
    try {
        if (session_.restartProgram()) {
            broadcastRefresh(kHintRestarted);
            host_.post(kMsgProgramLoaded, 0, nullptr);
        } else if (!programLoaded()) {
            // A failed restart changes the window state only if the program is gone; if it is
            // still loaded, the windows stay as they are.
            host_.setWindowSetState(-1, 1, true);
        }
    } catch (const DBG_UI_ERROR_STATE_LOST &) {
        targetLost(remembered);
    }
}

void AppSession::runAndDetachCommand() {
    runAndDetach();
    connectCommand();
}

void AppSession::setPendingAction(int type, const std::string *text, int *result) {
    pendingType_ = type;
    // Recorded separately so that a missing text differs from an empty one: a pending reset
    // reloads only when a text was given.
    pendingHasText_ = text != nullptr;
    pendingText_ = text ? *text : std::string();
    // The cell is not owned. It must stay valid until the action has run, the wait has timed out
    // or the pointer has been cleared.
    pendingResult_ = result;
    if (type == kPendingConnect || type == kPendingExit || type == kPendingReset) {
        host_.setWindowSetState(2, 1, true);
        host_.requestStop(true);
    } else {
        host_.requestStop(false);
    }
}

void AppSession::runPendingAction() {
    const int anomaly = session_.state.stopAnomaly;
    const int type = pendingType_;
    // The slot is emptied before the action runs, because the action can fill it again:
    // resetTarget calls connectCommand after losing the target. Clearing it afterwards would
    // discard that new request.
    pendingType_ = kPendingNone;
    if (anomaly == 1 && type != kPendingExit)
        host_.showMessage(LoadString(61284));
    // An anomalous stop changes the window state, but apart from the exit case the action below is
    // still carried out.
    if (anomaly == 1 || anomaly == 2)
        host_.setWindowSetState(-1, 0, true);
    const std::string text = pendingText_;
    const bool hasText = pendingHasText_;
    pendingText_.clear();
    pendingHasText_ = false;
    switch (type) {
    case kPendingLoad:
        host_.status(61301);
        openProgram(text);
        break;
    case kPendingUnload:
        host_.status(61302);
        unloadProgram(0);
        break;
    case kPendingConnect:
        host_.status(61299);
        chooseAndConnectTarget();
        break;
    case kPendingExit:
        // After an anomalous stop the user is not asked and nothing is unloaded, yet the result
        // cell is still set to 0.
        if (anomaly == 0) {
            if (host_.ask(LoadString(61250), kButtonsYesNo) == kAnswerYes)
                runAndDetach();
            else
                unloadProgram(0);
        }
        if (pendingResult_)
            *pendingResult_ = 0;
        pendingResult_ = nullptr;
        break;
    case kPendingReset:
        host_.status(61300);
        resetTarget(hasText ? &text : nullptr);
        break;
    default:
        break;
    }
}

void AppSession::onStopWaitTimeout() {
    host_.showMessage(LoadString(61284));
    pendingType_ = kPendingNone;
    pendingText_.clear();
    pendingHasText_ = false;
    // The result cell is dropped without being written, so it keeps the value its owner gave it.
    pendingResult_ = nullptr;
}

// The frame is closing. A program that did not stop in time leaves the worker inside the
// engine: it is stopped and waited for before the target is taken down under it.
int AppSession::closeSession() {
    if (!session_.state.currentTarget)
        return 1;
    if (programLoaded() && programRunning()) {
        int result = 1;
        setPendingAction(kPendingExit, nullptr, &result);
        // result is a local variable, so the pointer to it is cleared before this block ends; a
        // pending action that runs later finds no cell to write.
        pendingResult_ = nullptr;
    } else if (programLoaded()) {
        unloadProgram(1);
    }
    session_.worker().stopAndWait();
    if (session_.state.currentTarget) {
        // The pointer is kept because the target object is destroyed only after the session has
        // detached from it.
        DBG_UI_TARGET *target = session_.state.currentTarget;
        host_.setWindowSetState(1, 0, true);
        session_.detachTarget();
        if (manager)
            manager->destroyTarget(target);
    }
    return 1;
}

} // namespace kvdbg
