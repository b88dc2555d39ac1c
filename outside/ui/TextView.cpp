// The text view: painting the visible lines with their marks, the caret, keys, mouse, wheel and
// the scroll bar, the context menu and printing. A virtual source maps its 32-bit line space onto
// scroll positions 0 to 0x7FFF.
#include "outside/ui/TextView.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

namespace ui {

namespace {

// Clicks are measured from textLeft, 16 + 2 = 18, while drawLine works out its own left edge from
// the mark: 12 * 4 / 3 + 2, also 18. Change one without the other and the caret lands beside the
// clicked character.
constexpr int kGutter = 16;
constexpr int kGap = 2;
constexpr int kVirtualRange = 0x7FFF;

// Tab stops lie every 4 characters from the line's start. After "ab" a tab adds two blanks; at
// column 4 it adds four, because the loop adds before it tests. Caret columns count characters of
// this expanded text.
QString expandTabs(const std::string &text) {
    QString out;
    for (QChar c : QString::fromStdString(text)) {
        if (c == '\t')
            do
                out += ' ';
            while (out.size() % 4);
        else
            out += c;
    }
    return out;
}

} // namespace

TextView::TextView(Document *document, LineSource *lines)
    : View(document), lines_(lines), vertical_(new QScrollBar(Qt::Vertical, this)) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    connect(vertical_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_)
            return;
        // When scrolling is not allowed, the bar is put back to the place that belongs to top_.
        if (!scrolling()) {
            syncScrollBar();
            return;
        }
        if (lines_->isVirtual()) {
            const uint64_t line = uint64_t(value) * lines_->lastLine() / kVirtualRange;
            top_ = uint32_t(line);
            lines_->goToLine(top_);
        } else {
            top_ = uint32_t(value);
        }
        if (caretDragging)
            keepCaretInside();
        update();
    });
}

TextView::~TextView() = default;

int TextView::lineHeight() const { return fontMetrics().height(); }
int TextView::textLeft() const { return kGutter + kGap; }

// Whole lines only; paintEvent adds one for the line cut off at the bottom.
int TextView::visibleLines() const {
    const int h = lineHeight();
    return h > 0 ? height() / h : 1;
}

void TextView::syncScrollBar() {
    // Setting the range or value signals valueChanged. Without the flag the handler would read the
    // rounded position back into top_ and shift the text.
    syncing_ = true;
    const uint32_t last = lines_->lastLine();
    if (lines_->isVirtual()) {
        vertical_->setRange(0, kVirtualRange);
        vertical_->setPageStep(16);
        // A last line of 0 would divide by zero, so the bar then stays at 0.
        vertical_->setValue(last ? int(uint64_t(top_) * kVirtualRange / last) : 0);
    } else {
        // Two lines less than the window holds, so that a page step keeps some of the old text in
        // view.
        const int page = std::max(1, visibleLines() - 2);
        vertical_->setRange(0, int(std::min<uint32_t>(last, 0x7FFFFFFF)));
        vertical_->setPageStep(page);
        vertical_->setValue(int(top_));
    }
    syncing_ = false;
}

void TextView::scrollTo(uint32_t top) {
    const uint32_t last = lines_->lastLine();
    // The last line may stand at the very top, with blank space below it.
    top_ = top > last ? last : top;
    syncScrollBar();
    update();
}

void TextView::setTopLine(uint32_t top) { scrollTo(top); }

void TextView::dragCaret(uint32_t top) {
    scrollTo(top);
    keepCaretInside();
}

void TextView::keepCaretInside() {
    const uint32_t visible = uint32_t(std::max(1, visibleLines()));
    if (caretLine_ < top_)
        setCaret(top_, caretColumn_);
    else if (uint64_t(caretLine_) >= uint64_t(top_) + visible)
        setCaret(top_ + visible - 1, caretColumn_);
}

// The column is held only at 0 or above, not to the line's length, so it survives a move through
// shorter lines. The Left and Right keys bring it back within the text.
void TextView::setCaret(uint32_t line, int column) {
    const uint32_t last = lines_->lastLine();
    caretLine_ = line > last ? last : line;
    caretColumn_ = column < 0 ? 0 : column;
    update();
}

void TextView::makeCaretVisible() {
    const uint32_t visible = uint32_t(std::max(1, visibleLines()));
    if (caretLine_ >= top_ && caretLine_ < top_ + visible)
        return;
    if (!keyboardScrolling)
        return;
    scrollTo(caretLine_ > visible / 2 ? caretLine_ - visible / 2 : 0);
}

void TextView::OnUpdate(int hint) {
    // A hint with bit 2 set leaves the caret and the top line alone and only refreshes the bar and
    // the text.
    if (!(hint & 2)) {
        setCaret(lines_->lineToShow(), 0);
        makeCaretVisible();
    }
    syncScrollBar();
    update();
}

void TextView::resizeEvent(QResizeEvent *) {
    const int w = vertical_->sizeHint().width();
    vertical_->setGeometry(width() - w, 0, w, height());
    // The page step depends on the window's height.
    syncScrollBar();
}

void TextView::focusInEvent(QFocusEvent *event) {
    View::focusInEvent(event);
    if (activated)
        activated();
}

// A y above the window counts as the top line and one below the text as the last, so the result
// can be passed to lineText.
uint32_t TextView::lineAt(int y) const {
    const uint64_t line = uint64_t(top_) + uint64_t(std::max(0, y) / std::max(1, lineHeight()));
    const uint32_t last = lines_->lastLine();
    return line > last ? last : uint32_t(line);
}

void TextView::drawLine(QPainter &painter, uint32_t n, int y, int h) {
    uint32_t flags = 0;
    const QString text = expandTabs(lines_->lineText(n, flags));
    // On paper the marks grow with the line; on the screen they fill the 16-pixel gutter.
    const int side = painter.device() == this ? 12 : h * 3 / 4;
    const QRect mark(1, y + (h - side) / 2, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    if (flags & 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(mark);
    }
    // The arrow is drawn over the circle, so a line can show both. Bit 2 decides the colour: 2 or
    // 6 gives yellow, 4 alone green.
    if (flags & 6) {
        QPainterPath arrow;
        arrow.moveTo(mark.left() + 2, mark.top() + 2);
        arrow.lineTo(mark.right(), mark.center().y());
        arrow.lineTo(mark.left() + 2, mark.bottom() - 1);
        arrow.closeSubpath();
        painter.setPen(QColor(60, 60, 60));
        painter.setBrush((flags & 2) ? QColor(250, 220, 40) : QColor(60, 170, 80));
        painter.drawPath(arrow);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::Text));
    // Measured for the painter's device, as a printer's resolution differs from the screen's.
    const QFontMetrics metrics(painter.font(), painter.device());
    const int left = side * 4 / 3 + kGap;
    painter.drawText(left, y + metrics.ascent(), text);
    if (n == caretLine_ && hasFocus() && painter.device() == this) {
        // left() returns the whole text when the column lies past its end, so on a shorter line
        // the caret shows at the end.
        const int x = left + metrics.horizontalAdvance(text.left(caretColumn_));
        painter.drawLine(x, y, x, y + h - 1);
    }
}

void TextView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const int h = lineHeight();
    const uint32_t last = lines_->lastLine();
    const int rows = height() / std::max(1, h) + 1;
    for (int row = 0; row < rows; ++row) {
        const uint64_t n = uint64_t(top_) + uint64_t(row);
        if (n > last)
            break;
        drawLine(painter, uint32_t(n), row * h, h);
    }
}

// Returns the number of pages, or 0 when the printer cannot be started. A virtual source prints
// only the lines in the window, since its line space can be far too large for paper.
int TextView::print(QPrinter &printer) {
    const uint32_t last = lines_->lastLine();
    uint64_t from = 0, to = last;
    if (lines_->isVirtual()) {
        from = top_;
        to = std::min<uint64_t>(last, uint64_t(top_) + uint64_t(std::max(1, visibleLines())) - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont printed = font();
    printed.setPointSize(10);
    painter.setFont(printed);
    const QFontMetrics metrics(printed, &printer);
    const int h = std::max(1, metrics.height());
    const int perPage =
        std::max(1, printer.pageLayout().paintRectPixels(printer.resolution()).height() / h);
    int pages = 1;
    // A 64-bit counter, because a 32-bit one would wrap and never pass a last line of 0xFFFFFFFF.
    for (uint64_t n = from, row = 0; n <= to; ++n, ++row) {
        // The page is turned before a line that no longer fits, not after a full page, so no blank
        // sheet follows. At 60 lines a page, 60 lines take one page and 61 take two.
        if (row == uint64_t(perPage)) {
            printer.newPage();
            ++pages;
            row = 0;
        }
        drawLine(painter, uint32_t(n), int(row) * h, h);
    }
    painter.end();
    return pages;
}

// Returns false for an id outside the three, so the caller can try it elsewhere. 57607 asks with a
// dialog first, 57608 prints at once and 57609 shows a preview.
bool TextView::printCommand(int id) {
    if (id < 57607 || id > 57609)
        return false;
    QPrinter printer;
    if (id == 57607) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            print(printer);
    } else if (id == 57608) {
        print(printer);
    } else {
        QPrintPreviewDialog preview(&printer, this);
        // The preview signals this whenever it needs its pages drawn, possibly more than once, so
        // print must not change the view's state.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter *shown) { print(*shown); });
        preview.exec();
    }
    return true;
}

void TextView::contextMenuEvent(QContextMenuEvent *event) {
    auto *frame = dynamic_cast<Frame *>(window());
    if (contextMenu.empty() || !frame)
        return;
    frame->showPopup(contextMenu, event->globalPos());
}

void TextView::keyPressEvent(QKeyEvent *event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const uint32_t last = lines_->lastLine();
    const uint32_t page = uint32_t(std::max(1, visibleLines() - 2));
    uint32_t flags = 0;
    const int length = int(expandTabs(lines_->lineText(caretLine_, flags)).size());
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl) {
            // Ctrl with an arrow scrolls the window by one line; the caret moves only when it
            // would fall outside.
            dragCaret(top_ ? top_ - 1 : 0);
            return;
        }
        // Without keyboard scrolling the caret stays inside the window.
        if (caretLine_ > 0 && (keyboardScrolling || caretLine_ > top_))
            setCaret(caretLine_ - 1, caretColumn_);
        break;
    case Qt::Key_Down:
        if (ctrl) {
            dragCaret(top_ + 1);
            return;
        }
        if (caretLine_ < last &&
            (keyboardScrolling || uint64_t(caretLine_) + 1 < uint64_t(top_) + visibleLines()))
            setCaret(caretLine_ + 1, caretColumn_);
        break;
    case Qt::Key_PageUp:
        if (!keyboardScrolling)
            return;
        setCaret(caretLine_ > page ? caretLine_ - page : 0, caretColumn_);
        scrollTo(top_ > page ? top_ - page : 0);
        break;
    case Qt::Key_PageDown:
        if (!keyboardScrolling)
            return;
        // Compared as a distance to the end, because adding the page first could wrap in 32 bits.
        setCaret(last - caretLine_ > page ? caretLine_ + page : last, caretColumn_);
        scrollTo(last - top_ > page ? top_ + page : last);
        break;
    case Qt::Key_Home:
        if (ctrl && keyboardScrolling) {
            if (lines_->isVirtual())
                lines_->goToLine(0);
            setCaret(0, 0);
            scrollTo(0);
        } else if (!ctrl) {
            setCaret(caretLine_, 0);
        }
        break;
    case Qt::Key_End:
        if (ctrl && keyboardScrolling) {
            setCaret(last, 0);
            scrollTo(last);
        } else if (!ctrl) {
            setCaret(caretLine_, length);
        }
        break;
    case Qt::Key_Left:
        // The column may lie past the end of this line after a vertical move. Limiting it first
        // makes Left go from column 30 on a line of 10 characters to 9; at column 0 setCaret holds
        // it.
        setCaret(caretLine_, std::min(caretColumn_, length) - 1);
        break;
    case Qt::Key_Right:
        setCaret(caretLine_, std::min(caretColumn_ + 1, length));
        break;
    default:
        View::keyPressEvent(event);
        return;
    }
    const uint32_t visible = uint32_t(std::max(1, visibleLines()));
    if (keyboardScrolling) {
        if (caretLine_ < top_)
            scrollTo(caretLine_);
        else if (caretLine_ >= top_ + visible)
            scrollTo(caretLine_ - visible + 1);
    }
}

void TextView::mousePressEvent(QMouseEvent *event) {
    setFocus();
    const uint32_t line = lineAt(int(event->position().y()));
    uint32_t flags = 0;
    const QString text = expandTabs(lines_->lineText(line, flags));
    const int x = int(event->position().x()) - textLeft();
    // A click from the middle of a character on goes behind it. With characters 8 wide, x 11 gives
    // column 1 and x 12 gives column 2.
    int column = 0;
    // The character boundary nearest to x, never beyond the line's end.
    while (column < text.size() && fontMetrics().horizontalAdvance(text.left(column + 1)) -
                                           fontMetrics().horizontalAdvance(text.at(column)) / 2 <=
                                       x)
        ++column;
    setCaret(line, column);
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event) {
    // Sets caretLine_, which the callback below then reports. In the gutter a double click only
    // moves the caret.
    mousePressEvent(event);
    if (event->position().x() > textLeft() && lineDoubleClicked)
        lineDoubleClicked(caretLine_);
}

void TextView::wheelEvent(QWheelEvent *event) {
    if (!scrolling())
        return;
    const int64_t lines = -int64_t(event->angleDelta().y()) * 4 / 120;
    const int64_t top = int64_t(top_) + lines;
    scrollTo(top < 0 ? 0 : uint32_t(std::min<int64_t>(top, lines_->lastLine())));
    if (caretDragging)
        keepCaretInside();
}

} // namespace ui
