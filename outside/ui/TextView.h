// A scrolling view of numbered text lines in a fixed-pitch font, with a gutter of marks and a
// text caret (line and column), over a source of lines that may be virtual: a line space far
// larger than what it keeps, which the view scrolls by its own top line.
//
// A line's flags choose its marks: 1 a breakpoint, 2 the current stop, 4 a calling frame. A
// view may have a context menu, whose commands go to the main frame, and prints its lines.
#pragma once

#include "outside/ui/Document.h"
#include "outside/ui/Frame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class QScrollBar;

namespace ui {

class LineSource {
public:
    virtual ~LineSource() = default;
    virtual uint32_t lastLine() = 0;
    virtual bool isVirtual() = 0;
    virtual std::string lineText(uint32_t n, uint32_t &flags) = 0;
    // Where the caret goes after an update.
    virtual uint32_t lineToShow() = 0;
    // A jump in a virtual source.
    virtual void goToLine(uint32_t) {}
};

class TextView : public View {
public:
    TextView(Document *document, LineSource *lines);
    ~TextView() override;

    // Redraws; unless hint bit 2 is set, the caret goes to the source's line to show.
    void OnUpdate(int hint) override;
    uint32_t caretLine() const { return caretLine_; }
    int caretColumn() const { return caretColumn_; }
    void setCaret(uint32_t line, int column);
    // Scrolls so that the caret line shows, in the middle of the window when it was out of view.
    void makeCaretVisible();
    uint32_t topLine() const { return top_; }
    // Scrolls so that the line is the top one (a virtual source is not asked to jump).
    void setTopLine(uint32_t top);
    int visibleLines() const;

    // The print commands: 57607 asks for the printer first, 57608 prints on the default printer,
    // 57609 shows a preview. False for another command.
    bool printCommand(int id);
    // Prints on the printer the whole of a plain source, or the lines in the window of a virtual
    // one (its line space has no useful end), as many to a page as fit; returns the page count.
    int print(QPrinter &printer);

    // The caret may scroll the view.
    bool keyboardScrolling = true;
    // Scrolling by the scroll bar or the wheel drags the caret along (Ctrl+Up and Ctrl+Down
    // always do).
    bool caretDragging = false;
    // A double click on a line right of the gutter.
    std::function<void(uint32_t line)> lineDoubleClicked;
    // The view became the active one.
    std::function<void()> activated;
    // The context menu (none when empty): the right button shows it at the mouse with the main
    // frame as the command target.
    std::vector<MenuItem> contextMenu;
    // Whether the scroll bar and the wheel may scroll now (unset: always).
    std::function<bool()> scrollAllowed;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void scrollTo(uint32_t top);
    // Scrolls and moves the caret to the nearest line in the window.
    void dragCaret(uint32_t top);
    void keepCaretInside();
    bool scrolling() const { return !scrollAllowed || scrollAllowed(); }
    // One line at the row's top y: its mark in the gutter and its text.
    void drawLine(QPainter &painter, uint32_t n, int y, int height);
    void syncScrollBar();
    uint32_t lineAt(int y) const;
    int lineHeight() const;
    int textLeft() const;

    LineSource *lines_;
    QScrollBar *vertical_;
    uint32_t top_ = 0;
    uint32_t caretLine_ = 0;
    int caretColumn_ = 0;
    bool syncing_ = false;
};

} // namespace ui
