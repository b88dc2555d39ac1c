// kvdbg's start-up and exit, and the application's answers to the session logic.
#include "debugger/kvdbg/app/KvDbgApp.h"

#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/app/MainFrame.h"
#include "debugger/kvdbg/app/PrefsSheet.h"
#include "debugger/kvdbg/app/ProtocolWindow.h"
#include "debugger/kvdbg/app/TargetsDialog.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>

#include <cstdio>

using namespace kvdbg;

namespace {

// Takes the debugger from start to exit and passes the session logic's requests on to the main
// frame and its windows. InitInstance loads the settings, then sets up the protocol store, the
// frame and the target manager, and at last connects a target and opens the program named in the
// arguments. ExitInstance saves and frees in an order that keeps each object alive while others
// still need it. The frame may be missing, as after a failed start, so many of the answers test
// frame_ first and otherwise do nothing or return a plain default.
constexpr const char *kProductName = "Zolvar";
constexpr const char *kProductVersion = "1.2";

CKvDbgApp *gApp = nullptr;

void outputService(int kind, const char *text) { ProtocolPrint(kind, text, true); }
int helpService(int, int, const char *) { return 0; }

} // namespace

// Dereferences the pointer without a test, so SetApp must have been called before.
CKvDbgApp &App() { return *gApp; }
void SetApp(CKvDbgApp *app) { gApp = app; }

CKvDbgApp::CKvDbgApp() { services_ = DBG_UI_ARCHDATA{outputService, helpService}; }

// An application left without its exit (a caller that returned early) closes the session and
// exits here, so that the program leaves the target and the target and its library are freed.
CKvDbgApp::~CKvDbgApp() {
    if (frame_ && manager)
        frame_->close();
    // Tested again because ExitInstance resets manager; a null manager means that there is no exit
    // left to run.
    if (manager)
        ExitInstance();
    // Repeated here for a start that failed without a manager: ExitInstance is then skipped, and
    // the store must be detached before its owner destroys it.
    SetProtocolStore(nullptr, nullptr);
    session.shutdownWorker();
    delete frame_;
}

bool CKvDbgApp::InitInstance(const std::vector<std::string> &args) {
    productLine_ = std::string(kProductName) + " " + kProductVersion + ".";
    // The windows speak Russian; Qt's own buttons and file dialogs are to match.
    ui::LoadQtTranslation("ru");
    const std::string userKey = LoadString(61274);
    SetSettingsKeys(userKey, userKey + "\\" + kProductVersion);
    recent.Load();
    LoadSettings(Settings());
    // Needs the loaded settings for its size limit and file, and must be in place before the
    // product line is printed to it.
    protocolStore = std::make_unique<CLineArray>(
        Settings().protocolSizeLimit, Settings().protocolFile, Settings().protocolCCFile != 0);
    SetProtocolUiThread();
    SetProtocolStore(protocolStore.get(), this);
    ProtocolPrint(0, productLine_.c_str(), true);
    layout = std::make_unique<WorkspaceLayout>();
    frame_ = new CMainFrame(*this);
    std::string file;
    // Takes the first non-empty argument that does not begin with '-'. With "-v a.out b.out" the
    // program is a.out and b.out is ignored.
    for (const std::string &arg : args)
        if (!arg.empty() && arg[0] != '-' && file.empty())
            file = arg;
    const LayoutEntry &entry = layout->entry(kKindMainFrame);
    if (entry.valid && entry.state == 3)
        frame_->showMaximized();
    else if (entry.valid && entry.state == 2)
        frame_->showMinimized();
    else
        frame_->show();
    if (!keyExists(2, MachineSettingsKey().c_str()))
        offerEarlierSettings();
    frame_->ShowStatus(61298);
    try {
        manager = std::make_unique<DBG_TARGET_MANAGER>(services_, *this);
    } catch (const DBG_UI_EXCEPTION &error) {
        protocol(error.what());
        // The frame is freed and the pointer cleared, so the destructor's own delete finds null.
        delete frame_;
        frame_ = nullptr;
        return false;
    }
    appSession.manager = manager.get();
    if (manager->libraries().empty()) {
        if (ask(LoadString(61266), kButtonsYesNo) == kAnswerYes)
            showPreferences(0);
        // Asked again because the preferences may have added a library. If there is still none,
        // the start counts as successful, but no target is connected and a file from the arguments
        // is not opened.
        if (manager->libraries().empty()) {
            frame_->ShowStatus(57345);
            return true;
        }
    }
    int result = 0;
    try {
        result = appSession.connectListedTarget(manager->getDefaultTarget());
    } catch (const DBG_UI_NO_ENTRY &) {
        // result stays 0 on this path, so the target choice below can still be offered.
        frame_->UpdateFrameChrome(0);
    }
    if (!file.empty())
        result = OpenDocumentFile(file);
    // The target choice is offered for a missing connection, not after a program that failed
    // to load on a connected target.
    if (!result && Settings().connectDlgOnStartup && !session.state.currentTarget)
        appSession.chooseAndConnectTarget();
    frame_->ShowStatus(57345);
    return true;
}

void CKvDbgApp::showPreferences(int page) {
    if (!manager)
        return;
    CPrefsSheet sheet(*manager, session.state.currentTarget, layout.get(), page, frame_);
    sheet.run();
}

// A version "a.b.c.d" as one number: each further position is worth 10000 of the one after.
static uint64_t versionValue(const std::string &name) {
    unsigned parts[4] = {0, 0, 0, 0};
    const int count =
        std::sscanf(name.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    if (count < 1)
        return 0;
    uint64_t value = parts[0];
    for (int i = 1; i < 4; ++i)
        value = value * 10000 + (i < count ? parts[i] : 0);
    return value;
}

// The first start of this version: offer the machine-wide settings of the newest earlier
// version of at least 1.2.
void CKvDbgApp::offerEarlierSettings() {
    const std::string &machine = MachineSettingsKey();
    // Cuts off the last part of the key, the version, leaving the parent whose subkeys are
    // compared.
    const std::string base = machine.substr(0, machine.rfind('\\'));
    w32::HKEY key = nullptr;
    if (w32::RegOpenKey(w32::HKEY_LOCAL_MACHINE, base.c_str(), w32::KEY_ALL_ACCESS, &key) !=
        w32::ERROR_SUCCESS)
        return;
    std::string best;
    uint64_t bestValue = 0;
    for (w32::DWORD i = 0;; ++i) {
        char name[51];
        w32::DWORD size = sizeof name;
        if (w32::RegEnumKey(key, i, name, &size) != w32::ERROR_SUCCESS)
            break;
        const uint64_t value = versionValue(name);
        // Names that are no version have the value 0 and can never win; of two equal versions the
        // first one stays.
        if (value > bestValue) {
            bestValue = value;
            best = name;
        }
    }
    // The tests run from left to right, so the user is asked only when a fitting version was
    // found.
    if (!bestValue || bestValue < versionValue("1.2") ||
        ask(FormatString(61278, kProductVersion, best.c_str()), kButtonsYesNo) != kAnswerYes) {
        w32::RegCloseKey(key);
        return;
    }
    w32::HKEY source = nullptr;
    const bool opened =
        w32::RegOpenKey(key, best.c_str(), w32::KEY_READ, &source) == w32::ERROR_SUCCESS;
    // The opened subkey has a handle of its own and stays usable after its parent is closed.
    w32::RegCloseKey(key);
    if (!opened)
        return;
    const w32::LONG error = copyKeyTree(source, w32::HKEY_LOCAL_MACHINE, machine.c_str());
    if (error)
        showMessage(w32::FormatMessage(error));
    w32::RegCloseKey(source);
}

void CKvDbgApp::ExitInstance() {
    // Comes first, while the manager and the protocol store still exist; both are freed below.
    session.shutdownWorker();
    // Must be printed before the store is detached, or this last line would not reach it.
    ProtocolPrint(0, (title_ + " завершил работу.").c_str(), true);
    SaveSettingsAtExit(Settings());
    recent.Save();
    SetProtocolStore(nullptr, nullptr);
    // The target's pages come from its library, which the manager frees.
    closeTargetPages();
    layout.reset();
    manager.reset();
    appSession.manager = nullptr;
    protocolStore.reset();
}

void CKvDbgApp::OpenWindow(int kind) {
    if (!frame_)
        return;
    // The sources kind is never looked up, so asking for it always goes on to open a window; for
    // other kinds one that is already open is brought forward instead.
    if (ui::ChildFrame *open = kind == kKindSources ? nullptr : frameOfKind(kind)) {
        bringForward(open);
        return;
    }
    if (kind == kKindTargetSpecs) {
        openTargetSpecs();
        return;
    }
    if (kind != kKindProtocol) {
        openProgramWindow(kind); // the kinds this build has
        return;
    }
    auto *document = new CProtocolDoc(*protocolStore);
    auto *view = new CProtocolView(document);
    protocolDoc_ = document;
    showChild(view, kind, LoadString(61279));
}

// The layout is null before the start and after the exit, and nothing counts as open then.
bool CKvDbgApp::isOpen(int kind) { return layout && layout->entry(kind).openView != nullptr; }

void CKvDbgApp::closeAll(int kind) {
    if (!frame_)
        return;
    // subWindowList returns a list of its own, so closing windows inside the loop does not disturb
    // it. The cast relies on every subwindow being a ChildFrame.
    for (QMdiSubWindow *sub : frame_->mdiArea()->subWindowList())
        if (static_cast<ui::ChildFrame *>(sub)->kind() == kind)
            sub->close();
}

void CKvDbgApp::refreshProtocol() {
    if (protocolDoc_)
        protocolDoc_->Refresh();
}

void CKvDbgApp::autoHideProtocol(uint32_t milliseconds) {
    if (!protocolDoc_ || protocolDoc_->views().empty())
        return;
    static_cast<CProtocolView *>(protocolDoc_->views().front())->autoHide(int(milliseconds));
}

void CKvDbgApp::postProtocolRefresh() {
    if (!frame_)
        return;
    // The refresh is queued to the frame's thread and not run here. The frame and the document are
    // tested when it runs, since either may have gone after it was posted.
    QPointer<CMainFrame> frame(frame_);
    QMetaObject::invokeMethod(
        frame_,
        [this, frame] {
            if (frame && protocolDoc_)
                protocolDoc_->Refresh();
        },
        Qt::QueuedConnection);
}

void CKvDbgApp::protocol(const std::string &text) { ProtocolPrint(0, text.c_str(), true); }

// Takes ownership of the text: it is handed on to the frame, or freed on return when there is no
// frame.
void CKvDbgApp::post(int message, uintptr_t wParam, std::unique_ptr<char[]> text) {
    if (frame_)
        frame_->post(message, wParam, std::move(text));
}

void CKvDbgApp::showMessage(const std::string &text) {
    ui::MessageBox(frame_, title_, text, ui::kOk);
}

int CKvDbgApp::ask(const std::string &text, int buttons) {
    return ui::MessageBox(frame_, title_, text, buttons);
}

void CKvDbgApp::status(int stringId) {
    if (frame_)
        frame_->ShowStatus(stringId);
}

void CKvDbgApp::setWindowSetState(int oldState, int newState, bool refresh) {
    if (frame_)
        frame_->SetWindowSetState(oldState, newState, refresh);
}

void CKvDbgApp::updateFrameChrome(int state) {
    if (frame_)
        frame_->UpdateFrameChrome(state);
}

void CKvDbgApp::requestStop(bool waitOnTarget) {
    if (frame_)
        frame_->RequestStop(waitOnTarget);
}

std::string CKvDbgApp::chooseProgramFile(const std::string &filter) {
    return ui::OpenFileDialog(frame_, filter);
}

TARGET_INFO *CKvDbgApp::chooseTarget() {
    if (!manager)
        return nullptr;
    CTargetsDialog dialog(*manager, session.state.currentTarget, frame_);
    return dialog.choose();
}

bool CKvDbgApp::watchFile(const std::string &path) {
    return frame_ && frame_->watcher() && frame_->watcher()->WatchFile(path);
}

bool CKvDbgApp::stopWatchingAll() {
    // Without a frame or watcher nothing is being watched, so this counts as success, whereas
    // watchFile reports failure in the same case.
    return !frame_ || !frame_->watcher() || frame_->watcher()->StopWatchingAll();
}

// The timer number must match the one that killAnimationTimer stops. Without a frame no timer
// starts and the answer is false.
bool CKvDbgApp::startAnimationTimer() { return frame_ && frame_->setTimer(1, 100); }

void CKvDbgApp::killAnimationTimer() {
    if (frame_)
        frame_->killTimer(1);
}
