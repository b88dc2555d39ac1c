// The main frame's commands, messages, timers and window-set state.
#include "debugger/kvdbg/app/MainFrame.h"

#include "debugger/kvdbg/app/BreaksDialog.h"
#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/app/MemblockDialog.h"
#include "debugger/kvdbg/app/ProgramWindows.h"
#include "debugger/kvdbg/ui/DebugDocs.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Strings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <cstdio>

using namespace kvdbg;

namespace {

// Command numbers shared by the menus, toolbar and accelerators. Besides the fixed ids, onCommand
// handles ranges by offset: manuals 57000 to 57606, printing 57607 to 57609, memory units 60000 to
// 60019, source files 60020 to 61019. A new fixed id must stay out of these ranges, since an exact
// case wins over the range tests in the default branch.
enum Command : int {
    kLoad = 32790,
    kUnload = 32791,
    kConnect = 32814,
    kReset = 32836,
    kRunAndDetach = 32783,
    kExit = 57665,
    kProtocol = 32835,
    kRun = 32782,
    kAnimate = 32784,
    kStop = 32789,
    kRestart = 32780,
    kStepInto = 32781,
    kStepOver = 32786,
    kStepOut = 32788,
    kCascade = 57649,
    kTile = 57650,
    kAbout = 57664,
    kToggleBreakpoint = 32785,
    kStepToCursor = 32787,
    kInstructions = 32771,
    kCallStack = 32775,
    kLocals = 32827,
    kBreakpoints = 32774,
    kMemory = 32820,
    kRegisters = 32772,
    kGlobals = 32828,
    kLoadBlock = 32837,
    kSaveBlock = 32838,
    kPreferences = 32829,
    kTargetSpecs = 32815,
    kGoTo = 32824,
    kStepToMain = 32833,
    kCopy = 57634,
    kPaste = 57637,
    kFind = 57636,
    kRepeat = 57640,
    kToolbar = 59392,
    kStatusBar = 59393,
    kHelpContents = 32830,
    kHelp = 57670,
    kManualFirst = 57000, // the target libraries' manuals
    kSourceFirst = 60020,
    kUnitFirst = 60000, // the memory window's units, up to the first source file
    kPrintFirst = 57607,
    kPrintLast = 57609,
};

constexpr int kAnimationTimer = 1;
constexpr int kStopTimer = 2;
constexpr int kStepModePane = 61277;

// A menu entry takes its text from the command table, so a caption is written in one place; id 0
// with no text stands for a separator.
ui::MenuItem item(int id) { return ui::MenuItem{id, CommandText(id)}; }
const ui::MenuItem kSeparator{0, nullptr};

} // namespace

// Each KV_COMMAND entry of the included table becomes one case, so a number listed twice does not
// compile. An id without an entry gives an empty string, not null.
const char *CommandText(int id) {
    switch (id) {
#define KV_COMMAND(number, text)                                                                   \
    case number:                                                                                   \
        return text;
#include "debugger/kvdbg/app/Commands.def"
#undef KV_COMMAND
    }
    return "";
}

// Needs app.layout to be in place already, since the saved placement is read through it without a
// test. Both "&Вид" menus are created here and stay for the frame's life; UpdateFrameMenu only
// switches which one is visible.
CMainFrame::CMainFrame(CKvDbgApp &app) : app_(app) {
    addRecentMenu(
        addMenu("&Цель", {item(kLoad), item(kUnload), kSeparator, item(kConnect), item(kReset),
                          item(kRunAndDetach), kSeparator, item(kLoadBlock), item(kSaveBlock),
                          kSeparator, item(kPreferences), kSeparator, item(kExit)}));
    addMenu("&Редакция", {item(kCopy), item(kPaste), item(kFind), item(kRepeat)});
    // Menu 128 shows its own "&Вид"; menu 130 its "&Вид" and "&Отладка" instead.
    view128_ = addMenu("&Вид", {item(kToolbar), item(kStatusBar), kSeparator, item(kProtocol)});
    view130_ =
        addMenu("&Вид", {item(kToolbar), item(kStatusBar), kSeparator, kSeparator, item(kCallStack),
                         item(kInstructions), item(kRegisters), item(kMemory), item(kLocals),
                         item(kGlobals), item(kTargetSpecs), kSeparator, item(kBreakpoints),
                         kSeparator, item(kProtocol), kSeparator, item(kGoTo)});
    // The sources popup takes position 3 of the debugger's "&Вид".
    sources_ = new QMenu("И&сходные тексты ", view130_);
    // Actions 2 and 3 are two adjacent separators, so inserting before index 3 puts the popup
    // between them. Adding entries ahead of them in the list above means changing this index.
    view130_->insertMenu(view130_->actions().at(3), sources_);
    debug130_ = addMenu("&Отладка",
                        {item(kRun), item(kAnimate), item(kStop), item(kRestart), item(kStepToMain),
                         kSeparator, item(kStepInto), item(kStepOver), item(kStepOut),
                         item(kStepToCursor), kSeparator, item(kToggleBreakpoint)});
    addMenu("&Окна", {item(kCascade), item(kTile)});
    addHelpMenu(addMenu("&Справка", {item(kHelpContents), kSeparator, item(kAbout)}));
    for (int bar : {kToolbar, kStatusBar})
        action(bar)->setCheckable(true);
    addAccelerator("Ctrl+Insert", kCopy);
    addAccelerator("F1", kHelp);
    // Each change of the active child window can change which menu set fits, so the choice is made
    // again on every activation.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] { UpdateFrameMenu(); });
    UpdateFrameMenu();
    setToolbar({kLoad, kUnload, 0, kToggleBreakpoint, kStepInto, kStepOver, kStepOut, kStepToCursor,
                0, kRun, kStop, 0, kAnimate, kRestart, 0, kAbout});
    addPane(kStepModePane, LoadString(61277));
    const LayoutEntry &entry = app.layout->entry(kKindMainFrame);
    if (entry.valid)
        setGeometry(entry.x, entry.y, entry.width, entry.height);
    else
        resize(900, 640);
    // The watcher is created only if the setting is on when the frame is built. onMessage tests
    // the setting again, so turning it off later still silences the alerts.
    if (Settings().alertAboutProgramFilesChange)
        watcher_ = std::make_unique<FileChangeDetector>(app, kMsgFileChanged);
    UpdateTitle();
    ShowStatus(57345);
}

// The MDI area may still report activations while its child windows are torn down. Without the
// disconnect, the lambda could call UpdateFrameMenu on a frame whose own members are already gone.
CMainFrame::~CMainFrame() { disconnect(mdiArea(), nullptr, this, nullptr); }

// "Прошлые сессии", before the exit item: the recent programs, enabled while a target is
// connected and no stop is awaited.
void CMainFrame::addRecentMenu(QMenu *target) {
    QMenu *recent = new QMenu("Прошлые сессии", target);
    // Both inserts go before the exit item, so the menu ends: preferences, separator, recent
    // programs, separator, exit.
    target->insertMenu(action(kExit), recent);
    target->insertSeparator(action(kExit));
    // The list is rebuilt at each opening, so it follows both the stored paths and the current
    // connection state.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        const bool enabled = app_.session.state.currentTarget && !waitingForStop_;
        const auto &paths = app_.recent.paths();
        for (size_t i = 0; i < paths.size(); ++i) {
            QAction *entry = recent->addAction(QString::fromStdString(app_.recent.menuText(i)));
            entry->setEnabled(enabled);
            // The handler keeps its own copy of the path, as the list of recent programs may
            // change before the entry is triggered.
            const std::string path = paths[i];
            connect(entry, &QAction::triggered, this, [this, path] {
                // The condition is tested again on the click, because the state may have changed
                // since the menu was filled.
                if (app_.session.state.currentTarget && !waitingForStop_)
                    app_.OpenDocumentFile(path);
            });
        }
        if (paths.empty())
            recent->addAction("(пусто)")->setEnabled(false);
    });
}

// "Руководства библиотек целей", position 2 of "&Справка": one manual per registered target
// library, rebuilt whenever it opens.
void CMainFrame::addHelpMenu(QMenu *help) {
    QMenu *manuals = new QMenu("Руководства библиотек целей", help);
    // The item goes before index 1, the separator, so the order is contents, manuals, separator,
    // about.
    help->insertMenu(help->actions().at(1), manuals);
    connect(manuals, &QMenu::aboutToShow, this, [this, manuals] {
        manuals->clear();
        const size_t count = app_.manager ? app_.manager->libraries().size() : 0;
        for (size_t i = 0; i < count; ++i) {
            // The id carries the library's index: the third library gets 57002. Such ids fall
            // through to the default of commandEnabled and are therefore enabled.
            const int id = kManualFirst + int(i);
            manuals->addAction(command(id, app_.manager->libraries()[i]->name));
        }
        if (!count)
            manuals->addAction(LoadString(61296))->setEnabled(false);
    });
}

// An animation counts as busy even at moments when state.idle is set, so both flags have to be
// tested.
bool CMainFrame::idle() const { return app_.session.state.idle && !app_.session.state.animating; }

// Gives the availability of a command from the session, the engine and the active window. An id
// with no case and outside the ranges is enabled, so a new command that has a precondition needs
// its own case.
bool CMainFrame::commandEnabled(int id) {
    const DebugSessionState &s = app_.session.state;
    const bool target = s.currentTarget != nullptr;
    const bool process = app_.engine.hasProcess();
    switch (id) {
    case kLoad:
    case kReset:
        // Loading and resetting are allowed while the program runs; only an awaited stop blocks
        // them.
        return target && !waitingForStop_;
    case kUnload:
        return process && !waitingForStop_;
    case kConnect:
        return !waitingForStop_;
    case kStepInto:
    case kStepOver:
    case kAnimate:
    case kRun:
    case kRunAndDetach:
        return process && idle();
    case kStepOut:
        return process && idle() && app_.engine.canStepOut();
    case kStop:
        // The counterpart of idle(): with a process, stopping is offered exactly when the run and
        // step commands are not.
        return process && (!s.idle || s.animating);
    case kRestart:
        return process && idle() && app_.session.targetExecutableName();
    case kToggleBreakpoint:
        return process && idle() && activeCommandView();
    case kStepToCursor: {
        CCommandView *view = activeCommandView();
        // The view supplies canStepToCaret as an optional hook; a view that has not set it leaves
        // the command disabled.
        return process && idle() && view && view->canStepToCaret && view->canStepToCaret();
    }
    case kInstructions:
    case kRegisters:
    case kMemory:
    case kBreakpoints:
        return process && idle();
    case kCallStack:
    case kLocals:
    case kGlobals:
        return process && idle() && app_.engine.hasDebugInfo;
    case kLoadBlock:
    case kSaveBlock:
        // Memory blocks can be transferred with just a target connected, but once there is a
        // process it has to be idle.
        return target && (!process || idle());
    case kPreferences:
        return true;
    case kCopy:
    case kPaste:
    case kFind:
    case kRepeat:
    case kStepToMain:
        return false;
    case kTargetSpecs:
        return target && idle();
    case kGoTo:
        // A program view that offers goTo may jump while the program runs; a memory view has to
        // wait until the session is idle.
        return goToView() && (idle() || dynamic_cast<CCommandView *>(goToView()));
    default:
        if (id >= kUnitFirst && id < kSourceFirst)
            return idle() && activeMemoryView();
        if (id >= kPrintFirst && id <= kPrintLast)
            return activeTextView() != nullptr;
        if (id >= kSourceFirst && id < kSourceFirst + 1000) {
            // Asking for the source list can throw. The exception stops here and the entry counts
            // as disabled, so a menu update cannot fail on it.
            try {
                return process && app_.engine.getSourceFiles()->isValid(id - kSourceFirst);
            } catch (const DEBUG_EXCEPTION &) {
                return false;
            }
        }
        return true;
    }
}

// Toolbar and status bar are checked by their visibility. A unit is checked when its offset equals
// the unit of the active memory window: id 60004 is checked for unit 4.
bool CMainFrame::commandChecked(int id) {
    if (id == kToolbar)
        return toolbar() && toolbar()->isVisible();
    if (id == kStatusBar)
        return statusBar()->isVisible();
    CMemoryDumpView *view = activeMemoryView();
    return view && id >= kUnitFirst && id < kSourceFirst &&
           uint32_t(id - kUnitFirst) == view->unit();
}

namespace {

// Gives the active child's widget if it is of the wanted class, and null if no child is active or
// it holds another kind. Callers use this null as their test of the window kind.
template <class View> View *activeView(QMdiArea *area) {
    QMdiSubWindow *active = area->activeSubWindow();
    return active ? dynamic_cast<View *>(active->widget()) : nullptr;
}

} // namespace

CCommandView *CMainFrame::activeCommandView() { return activeView<CCommandView>(mdiArea()); }
ui::TextView *CMainFrame::activeTextView() { return activeView<ui::TextView>(mdiArea()); }
CMemoryDumpView *CMainFrame::activeMemoryView() { return activeView<CMemoryDumpView>(mdiArea()); }

// The active view that answers Ctrl+G, else null.
QWidget *CMainFrame::goToView() {
    if (CCommandView *program = activeCommandView(); program && program->goTo)
        return program;
    return activeMemoryView();
}

// kActionStepTo takes an address here, but a file name and a line in the other overload, so
// stepMode is set to match before the action starts. The status pane also shows this mode.
void CMainFrame::StepTo(uint32_t address) {
    app_.session.state.stepMode = 1;
    app_.session.startDebugAction(kActionStepTo, address, 0);
    ShowStatus(57345);
}

void CMainFrame::StepTo(const std::string &file, uint32_t line) {
    // The worker reads the name while it runs.
    stepToFile_ = file;
    app_.session.state.stepMode = 0;
    // The name travels as a bare pointer in an integer argument, which is why it points into the
    // member and not into the parameter: that one may be gone once this call returns.
    app_.session.startDebugAction(kActionStepTo, reinterpret_cast<uintptr_t>(stepToFile_.c_str()),
                                  line);
    ShowStatus(57345);
}

// Fills the sources popup from the engine's list. An entry's id is 60020 plus its index, which
// commandEnabled and onCommand subtract again, so the menu must be rebuilt whenever the list
// changes.
void CMainFrame::RebuildSourcesMenu() {
    sources_->clear();
    // Set first, so that an exception or a null list leaves the popup empty and disabled.
    noSources_ = true;
    DBG_SRCFILE_LIST *files = nullptr;
    try {
        files = app_.engine.getSourceFiles();
    } catch (const DEBUG_EXCEPTION &) {
    }
    if (files) {
        for (int i = 0; i < files->count; ++i) {
            DBG_SRCFILE *file = files->get(i);
            const int id = kSourceFirst + i;
            QAction *entry = command(id, file->path.get());
            sources_->addAction(entry);
            // An invalid file is reported but keeps its place in the menu, where commandEnabled
            // disables it; leaving it out is not needed for the indexes to match.
            if (!files->isValid(i))
                app_.showMessage(FormatString(61246, file->path.get()));
        }
        noSources_ = files->count == 0;
    }
    sources_->menuAction()->setEnabled(!noSources_);
}

// Chooses between the plain and the debugger's menus. The debugger's set shows for any active
// window other than the protocol, and for the protocol too while there is a process.
void CMainFrame::UpdateFrameMenu() {
    QMdiSubWindow *active = mdiArea()->activeSubWindow();
    const bool process = app_.engine.hasProcess();
    if (active) {
        // The cast is unchecked, so every window put into the MDI area has to be a ui::ChildFrame.
        const int kind = static_cast<ui::ChildFrame *>(active)->kind();
        menu130_ = kind != kKindProtocol || process;
    } else if (!(process && windowSetState_ == 2)) {
        menu130_ = false; // with a program loaded the frame keeps the debugger's menu
    }
    view128_->menuAction()->setVisible(!menu130_);
    view130_->menuAction()->setVisible(menu130_);
    debug130_->menuAction()->setVisible(menu130_);
    sources_->menuAction()->setEnabled(!noSources_);
}

void CMainFrame::debugAction(int action) {
    app_.session.startDebugAction(action, 0, 0);
    ShowStatus(57345);
}

// Carries out a command without asking commandEnabled again, so each branch that depends on an
// active view tests for it itself.
void CMainFrame::onCommand(int id) {
    switch (id) {
    case kLoad:
        app_.appSession.loadCommand(ui::OpenFileDialog(this, LoadString(61275)));
        break;
    case kUnload:
        app_.appSession.unloadCommand();
        break;
    case kConnect:
        app_.appSession.connectCommand();
        break;
    case kReset:
        app_.appSession.resetCommand();
        break;
    case kRunAndDetach:
        app_.appSession.runAndDetachCommand();
        break;
    case kExit:
        close();
        break;
    case kProtocol:
        app_.OpenWindow(kKindProtocol);
        break;
    case kInstructions:
        app_.OpenWindow(kKindDisassembler);
        break;
    case kMemory:
        app_.OpenWindow(kKindMemory);
        break;
    case kRegisters: {
        // Without a chip, or if the query throws, the machine stays 0 and the general register
        // window opens; only 18 selects the other one.
        int machine = 0;
        try {
            machine = app_.engine.chip ? app_.engine.chip->getMachine() : 0;
        } catch (const DEBUG_EXCEPTION &) {
        }
        app_.OpenWindow(machine == 18 ? kKindMain2105 : kKindRegisters);
        break;
    }
    case kCallStack:
        app_.OpenWindow(kKindCallStack);
        break;
    case kLocals:
        app_.OpenWindow(kKindLocals);
        break;
    case kBreakpoints: {
        CBreaksDialog dialog(this, app_.session);
        ui::RunModal(dialog);
        break;
    }
    case kGlobals:
        app_.OpenWindow(kKindGlobals);
        break;
    case kLoadBlock:
    case kSaveBlock: {
        CLoadStoreMemblockDialog dialog(id == kLoadBlock, app_, this);
        ui::RunModal(dialog);
        break;
    }
    case kPreferences:
        app_.showPreferences(1);
        break;
    case kTargetSpecs:
        app_.OpenWindow(kKindTargetSpecs);
        break;
    case kGoTo:
        if (auto *program = dynamic_cast<CCommandView *>(goToView()))
            program->goTo();
        else if (auto *memory = dynamic_cast<CMemoryDumpView *>(goToView()))
            memory->goTo();
        break;
    case kToggleBreakpoint:
        if (CCommandView *view = activeCommandView(); view && view->toggleBreakpoint)
            view->toggleBreakpoint();
        break;
    case kStepToCursor:
        if (CCommandView *view = activeCommandView(); view && view->stepToCaret)
            view->stepToCaret();
        break;
    case kRun:
        // The views get kHintRunning before the action starts, while the program has not yet been
        // set going.
        broadcastRefresh(kHintRunning);
        debugAction(kActionRun);
        break;
    case kStepInto:
        debugAction(kActionStepInto);
        break;
    case kStepOver:
        debugAction(kActionStepOver);
        break;
    case kStepOut:
        debugAction(kActionStepOut);
        break;
    case kAnimate:
        app_.session.startAnimation();
        ShowStatus(57345);
        break;
    case kStop:
        RequestStop(false);
        break;
    case kRestart:
        app_.appSession.restartCommand();
        break;
    case kCascade:
        mdiArea()->cascadeSubWindows();
        break;
    case kTile:
        mdiArea()->tileSubWindows();
        break;
    case kAbout:
        ui::MessageBox(this, app_.title(), app_.productLine(), ui::kOk);
        break;
    case kToolbar:
        if (toolbar())
            toolbar()->setVisible(!toolbar()->isVisible());
        break;
    case kStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case kHelp:
    case kHelpContents:
        // This platform has no HTML Help control: say so, as a missing control is reported.
        ProtocolPrint(0, FormatString(61312, "hhctrl.ocx").c_str(), true);
        break;
    default:
        if (id >= kUnitFirst && id < kSourceFirst) {
            if (CMemoryDumpView *view = activeMemoryView())
                view->switchUnit(uint32_t(id - kUnitFirst));
        } else if (id >= kPrintFirst && id <= kPrintLast) {
            if (ui::TextView *view = activeTextView())
                view->printCommand(id);
        } else if (id >= kManualFirst && id < kPrintFirst) {
            ProtocolPrint(0, FormatString(61312, "hhctrl.ocx").c_str(), true);
        } else if (id >= kSourceFirst && id < kSourceFirst + 1000) {
            try {
                DBG_SRCFILE *file = app_.engine.getSourceFiles()->get(id - kSourceFirst);
                app_.OpenSourceWindow(file->path.get(), true);
            } catch (const DEBUG_EXCEPTION &) {
            }
        }
        break;
    }
}

// Clears the animation if either its timer or its flag was still there, and redraws the status
// only then, so it can be called at any time.
void CMainFrame::endAnimation() {
    if (killTimer(kAnimationTimer) || app_.session.state.animating) {
        app_.session.state.animating = 0;
        ShowStatus(57345);
    }
}

// Requests a stop if the engine is in state 2, the running state; otherwise it only ends an
// animation. While closing it blocks in a countdown dialog. Else it returns at once, and the limit
// is either handed to the action (waitOnTarget) or kept by the frame's own timer.
void CMainFrame::RequestStop(bool waitOnTarget) {
    endAnimation();
    if (!app_.engine.hasProcess() || app_.engine.state != 2)
        return;
    // Set before the action starts, because onActionDone and onActionFailed clear it and may do so
    // before this method goes on.
    waitingForStop_ = true;
    ShowStatus(57345);
    const int timeout = int(Settings().stopTimeout);
    if (closing_) {
        remainingWait_ = timeout;
        ui::TextDialog dialog(this, "Ожидание останова",
                              "Отлаживаемая программа работает; отладчик ждёт её останова.");
        char text[16];
        // The timeout is in milliseconds: 90000 shows as 1:30.
        std::snprintf(text, sizeof text, "%2d:%02d", remainingWait_ / 60000,
                      (remainingWait_ / 1000) % 60);
        dialog.setText(text);
        // The dialog lives on the stack. The pointer lets the timer and completion handlers reach
        // it, and has to be null again before this method returns.
        waitDialog_ = &dialog;
        setTimer(kStopTimer, 1000);
        app_.session.startDebugAction(kActionStop, uintptr_t(waitOnTarget ? timeout : 0), 0);
        // If the stop was already dealt with during startDebugAction, the flag is clear again and
        // the dialog must not open, as nothing would be left to end it.
        if (waitingForStop_)
            dialog.runModal();
        waitDialog_ = nullptr;
        return;
    }
    if (waitOnTarget) {
        app_.session.startDebugAction(kActionStop, uintptr_t(timeout), 0);
    } else {
        setTimer(kStopTimer, timeout, true);
        app_.session.startDebugAction(kActionStop, 0, 0);
    }
}

void CMainFrame::onTimer(int id) {
    if (id == kAnimationTimer)
        app_.session.animationTick();
    else if (id == kStopTimer)
        onStopWaitTimer();
}

// While closing, this runs once a second and counts down; with 5000 it shows four new values and
// treats the fifth tick as the timeout. Otherwise the timer was set to the whole limit, so the
// first tick already is the timeout.
void CMainFrame::onStopWaitTimer() {
    if (closing_ && waitDialog_) {
        remainingWait_ -= 1000;
        if (remainingWait_ > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%2d:%02d", remainingWait_ / 60000,
                          (remainingWait_ / 1000) % 60);
            waitDialog_->setText(text);
            return;
        }
    }
    killTimer(kStopTimer);
    waitingForStop_ = false;
    ShowStatus(57345);
    // The dialog is hidden first but ended only after the timeout was handled. RequestStop thus
    // stays in its modal loop until that work is done, and the closing code does not go on too
    // early.
    if (closing_ && waitDialog_)
        waitDialog_->hide();
    app_.appSession.onStopWaitTimeout();
    if (closing_ && waitDialog_)
        waitDialog_->end();
}

// Handles the messages posted through the application object. The text belongs to this call and is
// freed when it returns, so nothing may keep a pointer to it.
void CMainFrame::onMessage(int message, uintptr_t wParam, std::unique_ptr<char[]> text) {
    switch (message) {
    case kMsgActionDone:
        onActionDone(wParam);
        break;
    case kMsgActionFailed:
        onActionFailed(text ? text.get() : "");
        break;
    case kMsgFileChanged:
        if (Settings().alertAboutProgramFilesChange && text)
            app_.showMessage(FormatString(61307, text.get()));
        break;
    case kMsgProgramLoaded:
        // Stepping to the first source line needs debug information; stepMode 0 selects source
        // steps instead of instruction steps.
        if (Settings().onloadStepToSource && app_.engine.hasDebugInfo) {
            app_.session.state.stepMode = 0;
            app_.session.startDebugAction(kActionStepInto, 0, 0);
            ShowStatus(57345);
        }
        break;
    default:
        break;
    }
}

// Finishes an action; an argument of 1 means that a stop had been requested. The result is
// processed before a pending action runs, and the windows are refreshed after both, so they show
// the state these leave behind.
void CMainFrame::onActionDone(uintptr_t stopRequested) {
    // The stop came in time, so its timer has to go, or it would later report a timeout.
    if (stopRequested == 1)
        killTimer(kStopTimer);
    if (waitingForStop_) {
        waitingForStop_ = false;
        ShowStatus(57345);
    }
    app_.session.processActionResult();
    // As in onStopWaitTimer, hiding comes before the pending work and ending after it, which keeps
    // RequestStop blocked meanwhile.
    if (closing_ && stopRequested == 1 && waitDialog_)
        waitDialog_->hide();
    app_.appSession.runPendingAction();
    if (closing_ && stopRequested == 1 && waitDialog_)
        waitDialog_->end();
    if (app_.engine.hasProcess()) {
        RefreshWithHint(kHintAll);
        // A finished program has nothing left to step, so the animation ends here.
        if (app_.session.state.finished)
            endAnimation();
    }
    app_.session.state.idle = 1;
    ShowStatus(57345);
    UpdateTitle();
}

// The flags are reset before the message is shown, so the frame no longer counts as busy while it
// is up. The detailed text goes to the protocol, the message itself is a general one.
void CMainFrame::onActionFailed(const char *text) {
    waitingForStop_ = false;
    app_.session.state.idle = 1;
    ShowStatus(57345);
    ProtocolPrint(0, text, true);
    app_.showMessage(LoadString(61292));
    DBG_UI_TARGET *target = app_.session.state.currentTarget;
    bool process = false;
    try {
        process = target && target->chip && target->chip->hasProcess();
    } catch (const DEBUG_EXCEPTION &) {
    }
    // If the failure cost the process, or the query itself throws, the frame drops to window set
    // 1, which closes the debug windows if they were open.
    if (!process) {
        SetWindowSetState(-1, 1, true);
    }
}

// Other hints only refresh the views. kHintAll and kHintFrame also show the current location, and
// kHintFrame alone brings an open source window forward.
void CMainFrame::RefreshWithHint(int hint) {
    ui::WaitCursor wait;
    broadcastRefresh(hint);
    if (hint == kHintAll || hint == kHintFrame)
        ShowCurrentLocation(hint == kHintFrame);
}

// Shows where the program stands: in its source window if the file is valid and opens, otherwise
// in the disassembler. It does nothing more than update the status while the program runs, as
// there is no fixed location then.
void CMainFrame::ShowCurrentLocation(bool activate) {
    ShowStatus(57345);
    if (!app_.engine.hasProcess() || app_.engine.state == 2)
        return;
    DBG_SRCFILE *file = nullptr;
    try {
        file = app_.engine.currentSourceFile();
    } catch (const DEBUG_EXCEPTION &) {
    }
    if (file && file->valid) {
        CSourceDocument *doc = app_.sourceDocument(file->path.get());
        // A window opened here comes forward in any case; one that is already open is updated and
        // comes forward only on request.
        if (!doc) {
            doc = app_.OpenSourceWindow(file->path.get(), true);
        } else if (!doc->views().empty()) {
            auto *view = static_cast<ui::TextView *>(doc->views().front());
            view->OnUpdate(0);
            if (activate)
                app_.bringForward(static_cast<ui::ChildFrame *>(view->parentWidget()));
        }
        if (doc && !doc->views().empty()) {
            currentSourceView_ = doc->views().front();
            // The layout is told which source view is the current one, so its entry has to change
            // together with currentSourceView_.
            app_.layout->entry(kKindSources).openView = currentSourceView_;
            return;
        }
    }
    currentSourceView_ = nullptr;
    app_.OpenWindow(kKindDisassembler);
}

// Moves between the window sets, where 2 is the debugging set; a negative oldState stands for the
// current one. Going from 2 to 1 stores and closes the debug windows, while 1 to 1 touches only
// the chrome.
void CMainFrame::SetWindowSetState(int oldState, int newState, bool refresh) {
    if (oldState < 0)
        oldState = windowSetState_;
    // Stored before windows open or close, because those activations run UpdateFrameMenu, which
    // reads it.
    windowSetState_ = newState;
    if (newState < 2) {
        if (oldState == 2) {
            // The open windows have to be recorded before they are closed, or there would be
            // nothing left to reopen next time.
            app_.layout->RememberOpenWindows(app_);
            app_.layout->CloseDebugWindows(app_);
        }
    } else {
        RebuildSourcesMenu();
        app_.layout->ReopenWindows(app_);
        RefreshWithHint(kHintAll);
        const char *name = app_.session.targetExecutableName();
        programNamed_ = name != nullptr;
        // A program without an executable name cannot be opened again by path, so it is not added
        // to the recent list.
        if (name)
            app_.recent.Add(name);
    }
    if (refresh)
        UpdateFrameChrome(newState);
}

void CMainFrame::UpdateFrameChrome(int state) {
    UpdateTitle();
    // For state 2 the menus are left to the window activations, which choose them as the windows
    // reopen.
    if (state < 2)
        UpdateFrameMenu();
    updateCommands();
    ShowStatus(57345);
}

void CMainFrame::UpdateTitle() {
    std::string title = app_.title() + " - ";
    DBG_UI_TARGET *target = app_.session.state.currentTarget;
    if (!target) {
        title += LoadString(61280);
    } else if (!app_.engine.hasProcess()) {
        title += target->name + " : " + LoadString(61261);
    } else if (app_.engine.state == 2) {
        // Leaves before setWindowTitle, so the previous title stays while the program runs.
        return;
    } else {
        const char *name = app_.session.targetExecutableName();
        std::string shown = name ? name : LoadString(61291);
        const size_t cut = shown.find_last_of("\\/");
        // Only a real name is cut to its last part, at either kind of slash: "C:\work\demo.exe"
        // becomes "demo.exe". The placeholder for an unnamed program stays whole.
        if (name && cut != std::string::npos)
            shown.erase(0, cut + 1);
        title += target->name + " : " + shown;
    }
    setWindowTitle(QString::fromStdString(title));
}

// Id 57345 asks for the text that fits the present state, tested in order: no target, no process,
// finished, busy, ready. Another id is shown as it is. Callers therefore pass 57345 after changing
// any of these flags.
void CMainFrame::ShowStatus(int id) {
    const DebugSessionState &s = app_.session.state;
    const bool process = app_.engine.hasProcess();
    if (id == 57345) {
        if (!s.currentTarget) {
            setMessageText(LoadString(61280));
        } else if (!process) {
            setMessageText(LoadString(61261));
        } else if (s.finished) {
            // The idle text of a program that ended says so, with its result.
            setMessageText(app_.session.finishedText());
        } else if ((!s.idle || s.animating) && !s.finished) {
            // While a stop is awaited, the text names the limit in whole seconds, so 15000 appears
            // as 15.
            setMessageText(waitingForStop_ ? FormatString(61297, int(Settings().stopTimeout / 1000))
                                           : std::string(LoadString(57346)));
        } else {
            setMessageText(LoadString(57345));
        }
    } else {
        setMessageText(LoadString(id));
    }
    setPaneText(kStepModePane, process ? LoadString(s.stepMode ? 61277 : 61276) : "");
}

// Returns whether the frame may close. Once the session has been closed, a further call agrees at
// once and does not store the placement or close the session again.
bool CMainFrame::onClose() {
    if (closed_)
        return true;
    // A minimized or maximized frame stores its normal rectangle, so that the next start does not
    // take the icon or full-screen size as the window's own.
    const QRect r = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    const int show = isMinimized() ? 2 : isMaximized() ? 3 : 1;
    app_.layout->StorePlacement(
        WindowPlacement{r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), show},
        kKindMainFrame);
    // Set before closeSession so that a stop requested during it takes the blocking dialog path in
    // RequestStop. If the close is refused, the flag is taken back and later stops no longer
    // block.
    closing_ = true;
    if (!app_.appSession.closeSession()) {
        closing_ = false;
        return false;
    }
    closed_ = true;
    return true;
}
