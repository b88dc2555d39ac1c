// A scrolling view of numbered text lines in a fixed-pitch font, with a gutter of marks and a
// text caret (line and column), over a source of lines that may be virtual: a line space far
// larger than what it keeps, which the view scrolls by its own top line.
//
// A line's flags choose its marks: 1 a breakpoint, 2 the current stop, 4 a calling frame.
#pragma once

#include "outside/ui/Document.h"

#include <cstdint>
#include <functional>
#include <string>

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
    int visibleLines() const;

    // The caret may scroll the view.
    bool keyboardScrolling = true;
    // A double click on a line right of the gutter.
    std::function<void(uint32_t line)> lineDoubleClicked;
    // The view became the active one.
    std::function<void()> activated;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void scrollTo(uint32_t top);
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
