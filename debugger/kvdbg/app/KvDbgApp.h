// kvdbg's application object: it owns the debug engine, the session with its worker, the
// target-library manager, the protocol line store, the workspace layout and the main frame, runs
// the start-up and the exit, and answers the session logic's requests of the windows.
#pragma once

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/TargetManager.h"
#include "debugger/kvdbg/ui/AppSession.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/RecentPrograms.h"
#include "debugger/kvdbg/ui/WorkspaceLayout.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CProtocolDoc;
namespace kvdbg {
class CSourceDoc;
}
namespace ui {
class ChildFrame;
class View;
class Document;
} // namespace ui
template <class Base> class WindowDoc;
using CSourceDocument = WindowDoc<kvdbg::CSourceDoc>;

class CKvDbgApp : public kvdbg::DebuggerHost,
                  public kvdbg::ProtocolWindows,
                  public kvdbg::LayoutWindows,
                  public TargetManagerHost {
public:
    CKvDbgApp();
    ~CKvDbgApp() override;
    CKvDbgApp(const CKvDbgApp &) = delete;
    CKvDbgApp &operator=(const CKvDbgApp &) = delete;

    // The start-up; false ends the process. `args` are the program's arguments after Qt took
    // its own.
    bool InitInstance(const std::vector<std::string> &args);
    void ExitInstance();
    int OpenDocumentFile(const std::string &path) { return appSession.openDocumentFile(path); }

    // Opens a window of the kind, or brings its window forward (only the kinds this build
    // has; a source window opens by its file).
    void OpenWindow(int kind);
    // The source window of the file, brought forward when `activate`; null when the file is not
    // among the program's source files or its text was not read.
    CSourceDocument *OpenSourceWindow(const std::string &path, bool activate);
    CSourceDocument *sourceDocument(const std::string &path);
    ui::ChildFrame *frameOfKind(int kind);
    void bringForward(ui::ChildFrame *child);
    CMainFrame *frame() { return frame_; }
    CProtocolDoc *protocolDocument() { return protocolDoc_; }
    void setProtocolDocument(CProtocolDoc *document) { protocolDoc_ = document; }
    const std::string &title() const { return title_; }
    const std::string &productLine() const { return productLine_; }

    DBG_ENGINE engine;
    kvdbg::DebugSession session{engine, *this};
    kvdbg::AppSession appSession{session, *this};
    std::unique_ptr<DBG_TARGET_MANAGER> manager;
    std::unique_ptr<kvdbg::CLineArray> protocolStore;
    std::unique_ptr<kvdbg::WorkspaceLayout> layout;
    kvdbg::RecentPrograms recent;

    // DebuggerHost.
    void post(int message, uintptr_t wParam, std::unique_ptr<char[]> text) override;
    void showMessage(const std::string &text) override;
    int ask(const std::string &text, int buttons) override;
    void status(int stringId) override;
    void setWindowSetState(int oldState, int newState, bool refresh) override;
    void updateFrameChrome(int state) override;
    void requestStop(bool waitOnTarget) override;
    std::string chooseProgramFile(const std::string &filter) override;
    TARGET_INFO *chooseTarget() override;
    bool watchFile(const std::string &path) override;
    bool stopWatchingAll() override;
    bool startAnimationTimer() override;
    void killAnimationTimer() override;
    void closeTargetPages() override;

    // The preferences sheet, at page 0 (target libraries) or 1 (general).
    void showPreferences(int page);

    // ProtocolWindows.
    bool hasMainWindow() override { return frame_ != nullptr; }
    bool protocolOpen() override { return protocolDoc_ != nullptr; }
    void refreshProtocol() override;
    void openProtocol() override { OpenWindow(kvdbg::kKindProtocol); }
    void autoHideProtocol(uint32_t milliseconds) override;
    void postProtocolRefresh() override;

    // LayoutWindows.
    bool isOpen(int kind) override;
    void open(int kind) override { OpenWindow(kind); }
    void closeAll(int kind) override;
    bool hasDebugInfo() override { return engine.hasDebugInfo != 0; }

    // TargetManagerHost.
    void inform(const std::string &text) override { showMessage(text); }
    bool ask(const std::string &text) override { return ask(text, kvdbg::kButtonsYesNo) == 1; }
    void protocol(const std::string &text) override;

private:
    void offerEarlierSettings();
    ui::ChildFrame *showChild(ui::View *view, int kind, const std::string &title);
    void openProgramWindow(int kind);
    void openTargetSpecs();

    CMainFrame *frame_ = nullptr;
    CProtocolDoc *protocolDoc_ = nullptr;
    std::string title_ = "Zolvar";
    std::string productLine_;
    DBG_UI_ARCHDATA services_{};
};

// The one application object of the process.
CKvDbgApp &App();
void SetApp(CKvDbgApp *app);
