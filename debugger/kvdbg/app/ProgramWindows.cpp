// Opening the program windows: the source window of a file, the disassembly window and the
// call stack, each in a child frame placed by the workspace layout.
#include "debugger/kvdbg/app/ProgramWindows.h"

#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/app/MainFrame.h"
#include "debugger/kvdbg/app/RegisterWindows.h"
#include "debugger/kvdbg/app/VariableWindows.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/targets/TargetInterface.h"
#include "outside/dbguikit/DbgUiKit.h"

#include <QKeyEvent>
#include <QMdiArea>

#include <cctype>

using namespace kvdbg;

namespace {
// The go-to dialog keeps this many entered texts per view.
constexpr int kGotoHistory = 20;
} // namespace

ui::ChildFrame *CKvDbgApp::showChild(ui::View *view, int kind, const std::string &title) {
    layout->entry(kind).openView = view;
    auto *child = new ui::ChildFrame(
        frame_->mdiArea(), view, kind, title, [this, view](const ui::Placement &p, int closed) {
            layout->StorePlacement(WindowPlacement{p.left, p.top, p.right, p.bottom, p.showCommand},
                                   closed);
            if (layout->entry(closed).openView == view)
                layout->entry(closed).openView = nullptr;
            if (closed == kKindProtocol)
                protocolDoc_ = nullptr;
        });
    const LayoutEntry &entry = layout->entry(kind);
    if (entry.valid)
        child->place(
            {entry.x, entry.y, entry.x + entry.width, entry.y + entry.height, entry.state});
    else
        child->resize(kind == kKindProtocol ? 640 : 560, kind == kKindProtocol ? 300 : 380);
    child->showInside();
    return child;
}

ui::ChildFrame *CKvDbgApp::frameOfKind(int kind) {
    if (!frame_)
        return nullptr;
    for (QMdiSubWindow *sub : frame_->mdiArea()->subWindowList())
        if (static_cast<ui::ChildFrame *>(sub)->kind() == kind)
            return static_cast<ui::ChildFrame *>(sub);
    return nullptr;
}

void CKvDbgApp::bringForward(ui::ChildFrame *child) {
    if (child->isMinimized())
        child->showNormal();
    frame_->mdiArea()->setActiveSubWindow(child);
}

CSourceDocument *CKvDbgApp::sourceDocument(const std::string &path) {
    if (!frame_)
        return nullptr;
    for (QMdiSubWindow *sub : frame_->mdiArea()->subWindowList())
        if (static_cast<ui::ChildFrame *>(sub)->kind() == kKindSources)
            if (auto *view = dynamic_cast<ui::View *>(sub->widget()))
                if (auto *doc = dynamic_cast<CSourceDocument *>(view->document()))
                    if (doc->path == path)
                        return doc;
    return nullptr;
}

CSourceDocument *CKvDbgApp::OpenSourceWindow(const std::string &path, bool activate) {
    if (!frame_ || !engine.hasProcess())
        return nullptr;
    if (CSourceDocument *doc = sourceDocument(path)) {
        if (activate && !doc->views().empty())
            bringForward(static_cast<ui::ChildFrame *>(doc->views().front()->parentWidget()));
        return doc;
    }
    auto doc = std::make_unique<CSourceDocument>(session, path);
    if (!doc->open())
        return nullptr;
    CSourceDocument *document = doc.release();
    auto *view = new CCommandView(document, *document);
    view->activated = [this] { session.state.stepMode = 0; };
    view->toggleBreakpoint = [document, view] { document->ToggleBreakpoint(view->caretLine()); };
    view->canStepToCaret = [this, document, view] {
        return session.state.idle && !session.state.animating &&
               document->lineHasCode(view->caretLine());
    };
    view->stepToCaret = [this, document, view] {
        frame_->StepTo(document->path, view->caretLine() + 1);
    };
    view->goTo = [document, view] {
        CGotoDialog dialog(1, {1, document->lastLine + 1}, view->gotoHistory, kGotoHistory);
        if (dialog.DoModal() != ui::kIdOk)
            return;
        view->setCaret(dialog.value() - 1, 0);
        view->makeCaretVisible();
        view->update();
    };
    showChild(view, kKindSources, path);
    view->OnUpdate(0);
    return document;
}

void CKvDbgApp::openProgramWindow(int kind) {
    if (!engine.hasProcess())
        return;
    if (kind == kKindDisassembler) {
        auto *doc = new CInstrDocument(session);
        auto *view = new CInstrView(doc, *doc, session.state);
        view->activated = [this] { session.state.stepMode = 1; };
        view->toggleBreakpoint = [doc, view] { doc->ToggleBreakpoint(view->caretLine()); };
        view->canStepToCaret = [this] { return session.state.idle && !session.state.animating; };
        view->stepToCaret = [this, doc, view] {
            frame_->StepTo(doc->GetLine(view->caretLine()).extra);
        };
        view->goTo = [doc, view] {
            CGotoDialog dialog(0, {0, doc->lastLine}, view->gotoHistory, kGotoHistory);
            if (dialog.DoModal() != ui::kIdOk)
                return;
            doc->GoToLine(dialog.value());
            view->OnUpdate(0);
        };
        showChild(view, kind, LoadString(61221));
        view->OnUpdate(0);
    } else if (kind == kKindRegisters || kind == kKindMain2105) {
        auto *doc = new CRegistersDoc;
        auto *view = new CRegistersView(doc, session);
        showChild(view, kind, LoadString(61222));
    } else if (kind == kKindMemory) {
        DBG_UI_TARGET *target = session.state.currentTarget;
        if (!target || !target->machineSpecifics)
            return;
        auto *doc = new CMemoryDumpDocument(session);
        const uint32_t unit =
            Settings().memoryDisplayedDataType < target->machineSpecifics->unitCount
                ? Settings().memoryDisplayedDataType
                : 0;
        kvdbg::MemoryLayout layout{target->machineSpecifics, target->unitIndexTables, unit, 4};
        auto *view = new CMemoryDumpView(doc, layout, session);
        showChild(view, kind, LoadString(61253));
        view->OnUpdate(0);
    } else if (kind == kKindLocals || kind == kKindGlobals) {
        auto *doc = new CNameValueDoc(session, kind == kKindGlobals);
        auto *view = new CNameValueView(doc);
        showChild(view, kind, LoadString(kind == kKindGlobals ? 61255 : 61254));
    } else if (kind == kKindCallStack) {
        auto *doc = new CCallStackDocument(session);
        doc->update(kHintFirstFill);
        auto *view = new CProgramView(doc, *doc);
        view->lineDoubleClicked = [this, doc](uint32_t line) {
            try {
                if (doc->chooseFrame(line))
                    frame_->RefreshWithHint(kHintFrame);
            } catch (const DEBUG_EXCEPTION &error) {
                showMessage(error.what());
            }
        };
        showChild(view, kind, LoadString(61231));
        view->OnUpdate(0);
    }
}

CCommandView::CCommandView(ui::Document *document, kvdbg::CMvDoc &doc)
    : CProgramView(document, doc) {
    contextMenu = {
        {32785, CommandText(32785)}, {32787, CommandText(32787)}, {32824, "Перейти к...\tCtrl+G"}};
}

void CInstrView::OnUpdate(int hint) {
    if (hint == kHintAll)
        keyboardScrolling = true;
    CCommandView::OnUpdate(hint);
}

void CInstrView::keyPressEvent(QKeyEvent *event) {
    keyboardScrolling = state_.idle && !state_.animating;
    CCommandView::keyPressEvent(event);
}

CMemoryDumpView::CMemoryDumpView(CMemoryDumpDocument *document, const kvdbg::MemoryLayout &layout,
                                 kvdbg::DebugSession &session)
    : ui::TextView(document, &lines_), lines_(*document, layout), session_(session) {
    for (const kvdbg::MemoryMenuItem &item : layout.contextMenu())
        menuTexts_.push_back(item.text);
    size_t text = 0;
    for (const kvdbg::MemoryMenuItem &item : layout.contextMenu())
        contextMenu.push_back({item.id, item.id ? menuTexts_[text++].c_str() : nullptr});
    scrollAllowed = [this] { return idle(); };
    caretDragging = true;
}

CMemoryDumpView::~CMemoryDumpView() { Settings().memoryDisplayedDataType = lines_.layout.unit; }

bool CMemoryDumpView::idle() const { return session_.state.idle && !session_.state.animating; }

int CMemoryDumpView::characters() const {
    return (width() - 40) / std::max(1, fontMetrics().horizontalAdvance('0'));
}

kvdbg::MemoryRows CMemoryDumpView::rows() const {
    return {topLine(), caretLine(), uint32_t(std::max(1, visibleLines()))};
}

void CMemoryDumpView::moveTo(const kvdbg::MemoryRows &rows) {
    setTopLine(rows.top);
    setCaret(rows.caret, caretColumn());
    update();
}

void CMemoryDumpView::OnUpdate(int hint) {
    kvdbg::MemoryLayout &layout = lines_.layout;
    if (firstUpdate_) {
        firstUpdate_ = false;
        layout.unitsPerLine = layout.unitsFor(characters());
        if (session_.engine.state != 2) {
            lines_.doc.reload(0, std::max(1u, layout.windowWords(rows())) - 1);
            lines_.doc.setTop(0);
        }
    }
    layout.fitPending(lines_.doc, rows());
    if (hint == kHintAll)
        keyboardScrolling = true;
    ui::TextView::OnUpdate(
        hint == kHintAll || hint == kHintBreakpoints || hint == kHintRunning ? 2 : 0);
}

void CMemoryDumpView::goTo() {
    CGotoDialog dialog(0, {0, lines_.lastLine()}, gotoHistory, kGotoHistory);
    if (dialog.DoModal() != ui::kIdOk)
        return;
    lines_.goToLine(dialog.value());
    OnUpdate(0);
}

void CMemoryDumpView::resizeEvent(QResizeEvent *event) {
    ui::TextView::resizeEvent(event);
    if (firstUpdate_)
        return;
    kvdbg::MemoryRows now = rows();
    lines_.layout.resized(lines_.doc, characters(), now, session_.engine.state == 2);
    moveTo(now);
    if (caretLine() - topLine() >= now.visible)
        makeCaretVisible();
}

void CMemoryDumpView::switchUnit(uint32_t index) {
    kvdbg::MemoryRows now = rows();
    lines_.layout.switchUnit(lines_.doc, index, characters(), now);
    moveTo(now);
}

void CMemoryDumpView::keyPressEvent(QKeyEvent *event) {
    const std::string typed = event->text().toStdString();
    if (typed.size() == 1 && std::isxdigit(static_cast<unsigned char>(typed[0])) && idle()) {
        if (lines_.layout.typeDigit(lines_.doc, caretLine(), caretColumn(), typed[0])) {
            const int length = int(lines_.layout.line(lines_.doc, caretLine()).size());
            if (caretColumn() + 1 >= length)
                setCaret(caretLine() + 1, int(lines_.layout.addressDigits()) + 2);
            else
                setCaret(caretLine(), caretColumn() + 1);
            update();
        }
        return;
    }
    ui::TextView::keyPressEvent(event);
}
