// The program windows: the source, disassembly and call stack windows, each a program document
// of the window logic joined to the windowing layer's document, shown by a text view.
#pragma once

#include "debugger/kvdbg/ui/ProgramDocs.h"
#include "outside/ui/TextView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <string>
#include <vector>

namespace kvdbg {
class DebugSession;
struct DebugSessionState;
} // namespace kvdbg

// A program document that is also the windowing layer's document: its hints go to the views.
template <class Base> class WindowDoc : public Base, public ui::Document {
public:
    template <class... Args> explicit WindowDoc(Args &&...args) : Base(args...) {}
    void viewsUpdate(int hint) override { ui::Document::UpdateAllViews(hint); }
    void activateFirstView() override {
        if (views().empty())
            return;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(views().front()->parentWidget()))
            if (frame->mdiArea())
                frame->mdiArea()->setActiveSubWindow(frame);
    }
    void closeWindows() override { closeViews(); }
};

using CSourceDocument = WindowDoc<kvdbg::CSourceDoc>;
using CInstrDocument = WindowDoc<kvdbg::CInstrDoc>;
using CCallStackDocument = WindowDoc<kvdbg::CCallStackDoc>;

// The text view's lines from a text document.
class DocLines : public ui::LineSource {
public:
    explicit DocLines(kvdbg::CMvDoc &doc) : doc_(doc) {}
    uint32_t lastLine() override { return doc_.lastLine; }
    bool isVirtual() override { return doc_.IsVirtual(); }
    std::string lineText(uint32_t n, uint32_t &flags) override {
        kvdbg::LINEINFO &line = doc_.GetLine(n);
        flags = line.flags & 7;
        return line.text ? line.text : "";
    }
    uint32_t lineToShow() override { return doc_.lineToShow; }
    void goToLine(uint32_t n) override { doc_.GoToLine(n); }

private:
    kvdbg::CMvDoc &doc_;
};

// A text view over a program document; the breakpoint hint keeps the caret where it is.
class CProgramView : public ui::TextView {
public:
    CProgramView(ui::Document *document, kvdbg::CMvDoc &doc)
        : ui::TextView(document, &lines_), lines_(doc) {}
    void OnUpdate(int hint) override {
        ui::TextView::OnUpdate(hint == kvdbg::kHintBreakpoints ? 2 : 0);
    }

private:
    DocLines lines_;
};

// The commands a program view answers for the main frame: F9, Ctrl+F10 and its enabled rule,
// and Ctrl+G with the view's go-to history. Its context menu holds them.
class CCommandView : public CProgramView {
public:
    CCommandView(ui::Document *document, kvdbg::CMvDoc &doc);
    std::function<void()> toggleBreakpoint;
    std::function<void()> stepToCaret;
    std::function<bool()> canStepToCaret;
    std::function<void()> goTo;
    std::vector<std::string> gotoHistory;
};

// The disassembly view: the keyboard cannot scroll it while the program runs.
class CInstrView : public CCommandView {
public:
    CInstrView(ui::Document *document, kvdbg::CMvDoc &doc, const kvdbg::DebugSessionState &state)
        : CCommandView(document, doc), state_(state) {}
    void OnUpdate(int hint) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const kvdbg::DebugSessionState &state_;
};

#include "debugger/kvdbg/ui/MemoryDump.h"

using CMemoryDumpDocument = WindowDoc<kvdbg::CMemoryDumpDoc>;

// The memory window's lines: the dump in the chosen unit, from the document's top address.
class MemoryLines : public ui::LineSource {
public:
    MemoryLines(kvdbg::CMemoryDumpDoc &doc, const kvdbg::MemoryLayout &layout)
        : doc(doc), layout(layout) {}
    uint32_t lastLine() override { return 0xFFFFFFFFu; }
    bool isVirtual() override { return true; }
    std::string lineText(uint32_t n, uint32_t &flags) override {
        flags = 0;
        return layout.line(doc, n);
    }
    uint32_t lineToShow() override { return doc.top; }
    void goToLine(uint32_t n) override { doc.setTop(n); }

    kvdbg::CMemoryDumpDoc &doc;
    kvdbg::MemoryLayout layout;
};

// The memory view: a typed hexadecimal digit overwrites the digit under the caret; its context
// menu switches the unit; scrolling waits while the program runs. The unit shown is kept in the
// settings when the view goes.
class CMemoryDumpView : public ui::TextView {
public:
    CMemoryDumpView(CMemoryDumpDocument *document, const kvdbg::MemoryLayout &layout,
                    kvdbg::DebugSession &session);
    ~CMemoryDumpView() override;
    void OnUpdate(int hint) override;
    MemoryLines &lines() { return lines_; }
    // Command 60000 + index.
    void switchUnit(uint32_t index);
    uint32_t unit() const { return lines_.layout.unit; }
    // Ctrl+G: an address to show at the top.
    void goTo();
    std::vector<std::string> gotoHistory;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool idle() const;
    // The characters of a line that fit the window.
    int characters() const;
    kvdbg::MemoryRows rows() const;
    void moveTo(const kvdbg::MemoryRows &rows);

    MemoryLines lines_;
    kvdbg::DebugSession &session_;
    std::vector<std::string> menuTexts_;
    bool firstUpdate_ = true;
};
