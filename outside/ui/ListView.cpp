// The owner-drawn tree list: rows painted by the control itself (highlight, tree button, image,
// label and the other cells, the grid and the focus frame), the header with its stretched last
// column, the mouse's zones and the in-place edit.
#include "outside/ui/ListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

// Drawing and hit testing both build on this width, so the zone hitTest reports stays under the
// picture the user clicks. The row's image and the label each begin 2 pixels after the slot before
// them.
constexpr int kTreeImage = 12; // the width of the tree and row images
// A column narrower than this many pixels, such as one stretched down to 0, opens no edit.
constexpr int kMinimumEdit = 5;

int blankWidth(const QFontMetrics &metrics) { return metrics.horizontalAdvance(' '); }

// The row images: 3 a variable, 4 a function, 5 a scope.
void drawRowImage(QPainter &painter, int image, const QRect &at) {
    // Indexed by image - 3, so the range test below has to match the array's length; a further
    // colour means changing both.
    static const QColor colours[] = {QColor(40, 90, 200), QColor(150, 60, 170),
                                     QColor(210, 160, 30)};
    if (image < 3 || image > 5)
        return;
    // The pen is still off on return; drawRow sets its own before it draws the label.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours[image - 3]);
    const QRect box = at.adjusted(2, 2, -2, -2);
    if (image == 4)
        painter.drawEllipse(box);
    else
        painter.drawRect(box);
    painter.setBrush(Qt::NoBrush);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The in-place edit

InPlaceEdit::InPlaceEdit(QWidget *parent, QWidget *list, int row, int column, const QString &text)
    : QLineEdit(text, parent), row(row), column(column), initial(text), list_(list) {
    setObjectName(QString::number(kId));
}

// Qt offers a key as ShortcutOverride before it looks for a matching shortcut, and accepting it
// turns the key into ordinary input. Without this, an Escape, Delete or Ctrl+C bound in the window
// would run there and never reach the edit.
bool InPlaceEdit::event(QEvent *event) {
    // These keys belong to the edit before any of the frame's keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete ||
            (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

// The ending keys report nothing themselves. They note whether the edit was cancelled and give the
// focus away, so that keys and a lost focus share one ending in focusOutEvent.
void InPlaceEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Set before the focus moves, because setFocus can run focusOutEvent at once and that
        // reads the flag.
        cancelled = event->key() == Qt::Key_Escape;
        list_->setFocus();
        if (!done_) // the focus did not move (the list may not take it): end here
            focusOutEvent(nullptr);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Text that no longer fits asks for its own width plus 5, limited by the list's right edge. At
    // x 100 in a list 300 wide, a text of 250 wants 255 and gets 200.
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    const int room = list_->width() - x();
    if (wanted > width())
        resize(std::min(wanted, room), height());
}

// A null event comes from keyPressEvent when no real focus change happened; the base class is
// skipped then, as there is nothing to pass on.
void InPlaceEdit::focusOutEvent(QFocusEvent *event) {
    if (event)
        QLineEdit::focusOutEvent(event);
    if (done_)
        return;
    // Raised before the callback, which may itself shift the focus and lead back here; the end is
    // thus reported at most once.
    done_ = true;
    // The callback gets the address of this local copy, valid only while it runs, so a receiver
    // that keeps the text must copy it. Unchanged text is reported too; only a cancel passes null.
    const QString typed = text();
    if (ended)
        ended(row, column, cancelled ? nullptr : &typed);
    // Deferred, because this handler and perhaps keyPressEvent below it on the stack are still
    // running on the object.
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Columns and geometry

ListView::ListView(QWidget *parent)
    : QAbstractScrollArea(parent), header_(new QHeaderView(Qt::Horizontal, this)),
      headerModel_(new QStandardItemModel(0, 0, this)) {
    header_->setModel(headerModel_);
    header_->setSectionsClickable(false);
    header_->setStretchLastSection(false);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // A new width moves the columns after it, so the rows repaint. The last column's own change
    // starts no refit, since the refit is what usually causes it.
    connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (stretch_ && column != columnCount() - 1)
            stretchLastColumn();
        viewport()->update();
    });
    // Using a scroll bar brings the focus to the list, which also ends an edit that held it.
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { setFocus(); });
}

// The edit is a child of the viewport and goes only with the base class, after this class's
// members have been destroyed. Its callback captures this, so it has to be cut here.
ListView::~ListView() {
    // An edit that ends as the list goes reports to nobody.
    if (editor_)
        editor_->ended = nullptr;
}

// Only the pointer is kept and the list never deletes the source, so the source must outlive its
// use here. Null gives an empty list. An old selection is clamped to the new row count, not
// cleared.
void ListView::setSource(TreeSource *source) {
    source_ = source;
    rowsChanged();
}

int ListView::columnCount() const { return int(columns_.size()); }
int ListView::columnWidth(int column) const { return header_->sectionSize(column); }
void ListView::setColumnWidth(int column, int width) { header_->resizeSection(column, width); }

int ListView::insertColumn(const std::string &title, bool editable, int width,
                           Qt::Alignment alignment) {
    const int at = columnCount();
    // The first column has no neighbour to copy and gets 100 pixels.
    if (width == -1)
        width = at ? columnWidth(at - 1) : 100;
    // The header section must exist before it can take a title, a width or a resize mode. The
    // model and columns_ grow together, as both are indexed by the same column number.
    headerModel_->setColumnCount(at + 1);
    headerModel_->setHeaderData(at, Qt::Horizontal, QString::fromStdString(title));
    columns_.push_back({editable, alignment});
    header_->resizeSection(at, width);
    // Applied again for the new column: the former last one becomes draggable and the new one
    // takes the fixed place. While stretching is on, the width set just above gives way to
    // whatever the other columns leave.
    setStretch(stretch_);
    placeHeader();
    return at;
}

// Turning stretching off makes the last divider draggable again but leaves the widths as they are.
void ListView::setStretch(bool on) {
    stretch_ = on;
    // Stretched, only the columns before the last one can be dragged.
    for (int i = 0; i < columnCount(); ++i)
        header_->setSectionResizeMode(i, on && i == columnCount() - 1 ? QHeaderView::Fixed
                                                                      : QHeaderView::Interactive);
    if (on)
        stretchLastColumn();
}

void ListView::setColumnEditable(int column, bool editable) {
    if (column < 0 || column >= columnCount())
        throw std::invalid_argument("no such column in the list");
    columns_[size_t(column)].editable = editable;
}

void ListView::setHeaderFont(const QFont &font) {
    header_->setFont(font);
    // Another font can change the header's height, and the viewport's top margin has to follow.
    placeHeader();
    header_->viewport()->update();
}

// In a viewport 400 wide with columns of 120 and 80 before it, the last column gets 200. When the
// others already fill the viewport it is given 0, not a negative width. With no columns nothing
// happens.
void ListView::stretchLastColumn() {
    const int last = columnCount() - 1;
    if (last < 0 || stretching_)
        return;
    // resizeSection signals sectionResized; the flag keeps a resize during this call from starting
    // a nested one.
    stretching_ = true;
    int others = 0;
    for (int i = 0; i < last; ++i)
        others += columnWidth(i);
    header_->resizeSection(last, std::max(0, viewport()->width() - others));
    stretching_ = false;
}

int ListView::indentStep() const { return 2 * blankWidth(fontMetrics()); }
// Painting, hit testing and paging multiply or divide by this one height, so rows cannot differ in
// height. The added 4 also keeps the divisor above zero.
int ListView::rowHeight() const { return fontMetrics().height() + 4; }
// The vertical bar counts rows, not pixels, so its value is the index of the top row.
int ListView::firstRow() const { return verticalScrollBar()->value(); }

// The horizontal bar counts pixels. A section at 150 with the bar at 200 gives -50: the column
// starts left of the view.
int ListView::columnLeft(int column) const {
    return header_->sectionPosition(column) - horizontalScrollBar()->value();
}

// In viewport coordinates, and possibly outside the viewport. With row 10 on top and rows 20 high,
// row 12 starts at y 40 and row 9 at -20.
QRect ListView::cellRect(int row, int column) const {
    return QRect(columnLeft(column), (row - firstRow()) * rowHeight(), columnWidth(column),
                 rowHeight());
}

// The label of the first column starts after the indent, the tree image and the row's image.
int ListView::labelLeft(int row) const {
    // Only a negative index closes the gap for the image. With an indent of 16 the label starts 44
    // pixels into the column with an image (16 + 14 + 14) and 30 without.
    const int image = source_->image(row) >= 0 ? kTreeImage + 2 : 0;
    return columnLeft(0) + source_->indent(row) + kTreeImage + 2 + image;
}

void ListView::placeHeader() {
    const int height = header_->sizeHint().height();
    // The margin frees a strip above the rows for the header. It is set first because it moves the
    // viewport, whose x and width the header takes over.
    setViewportMargins(0, height, 0, 0);
    header_->setGeometry(viewport()->x(), 0, viewport()->width(), height);
}

void ListView::syncScrollBars() {
    const int rows = source_ ? source_->rowCount() : 0;
    // At least 1, so that a viewport lower than one row still pages. The range ends where the last
    // row rests at the bottom: 50 rows with 20 to a page scroll up to 30, and a list that fits
    // stays at 0.
    const int page = std::max(1, viewport()->height() / rowHeight());
    verticalScrollBar()->setRange(0, std::max(0, rows - page));
    verticalScrollBar()->setPageStep(page);
    int total = 0;
    for (int i = 0; i < columnCount(); ++i)
        total += columnWidth(i);
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// An emptied list leaves both indexes at -1, meaning no row. Indexes are clamped but not remapped:
// when rows appear or vanish above the selection, the same number can stand for another row.
void ListView::rowsChanged() {
    const int rows = source_ ? source_->rowCount() : 0;
    if (selected_ >= rows)
        selected_ = rows - 1;
    if (focused_ >= rows)
        focused_ = rows - 1;
    syncScrollBars();
    viewport()->update();
}

void ListView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    placeHeader();
    if (stretch_)
        stretchLastColumn();
    // Comes after the stretch, because the horizontal range is worked out from the column widths.
    syncScrollBars();
}

// The deltas are not needed: rows are painted from the bars' values. The header takes the same
// pixel offset so that its sections stay above their cells.
void ListView::scrollContentsBy(int, int) {
    header_->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

// The highlight's colour group and the focus frame depend on hasFocus, so both focus events
// repaint.
void ListView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Drawing

QRect ListView::highlightRect(int row, const QRect &label, int textWidth) const {
    const QRect first = cellRect(row, 0);
    switch (highlightMode) {
    case 0: {
        // Two blanks wider than the text, but never wider than the label. With blanks of 4 and a
        // label of 100, a text of 60 gives 68, and from a text of 92 on the result stays 100.
        const int wide = std::min(label.width(), textWidth + 2 * blankWidth(fontMetrics()));
        return QRect(label.left(), label.top(), wide, label.height());
    }
    case 1:
        // QRect's corners are inclusive, hence the -1 for the column's last pixel.
        return QRect(QPoint(label.left(), label.top()),
                     QPoint(columnLeft(columnCount() - 1) + columnWidth(columnCount() - 1) - 1,
                            label.bottom()));
    case 2:
        // Runs to the viewport's edge even where the columns end earlier; mode 1 stops with the
        // last column.
        return QRect(QPoint(first.left(), first.top() + 1),
                     QPoint(viewport()->width() - 1, first.bottom()));
    default:
        return label;
    }
}

void ListView::drawTreeImage(QPainter &painter, int row, const QRect &cell) {
    const int indent = source_->indent(row);
    const int children = source_->children(row);
    // In a row 20 high the box is 9 pixels square and starts 5 below the row's top.
    const QRect box(cell.left() + indent, cell.top() + (cell.height() - kTreeImage) / 2 + 1,
                    kTreeImage - 3, kTreeImage - 3);
    const QPoint centre = box.center();
    // A count of 0 still gets a button, since only -1 means the row cannot have children. The
    // upright stroke turns the minus into a plus while the row is collapsed.
    if (children >= 0) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawLine(box.left() + 2, centre.y(), box.right() - 2, centre.y());
        if (!source_->expanded(row))
            painter.drawLine(centre.x(), box.top() + 2, centre.x(), box.bottom() - 2);
    } else if (indent > 0) {
        // A leaf under its parent: the branch line.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(centre.x(), box.top(), centre.x(), centre.y());
        painter.drawLine(centre.x(), centre.y(), box.right(), centre.y());
    }
}

QString ListView::shownName(int row) const {
    const QFontMetrics metrics = fontMetrics();
    const QRect first = cellRect(row, 0);
    // This matches the place where drawRow starts the text, half a blank after labelLeft. A deep
    // indent in a narrow column can make it negative, which counts as 0 below.
    const int room = first.right() - labelLeft(row) - blankWidth(metrics) / 2;
    return metrics.elidedText(QString::fromStdString(source_->text(row, 0)), Qt::ElideRight,
                              std::max(0, room));
}

void ListView::drawRow(QPainter &painter, int row) {
    const QFontMetrics metrics = fontMetrics();
    const int margin = 2 * blankWidth(metrics);
    const QRect first = cellRect(row, 0);
    const QRect label(QPoint(labelLeft(row), first.top()), QPoint(first.right(), first.bottom()));
    const QString name = QString::fromStdString(source_->text(row, 0));
    const bool highlighted = row == selected_;
    // The whole name's width goes in, not the shortened one; highlightRect limits it to the label
    // where the mode uses it.
    const QRect area = highlightRect(row, label, metrics.horizontalAdvance(name));
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(area, highlighted ? palette().color(group, QPalette::Highlight)
                                       : palette().color(QPalette::Base));
    const QColor text = palette().color(QPalette::Text);
    const QColor highlightText = palette().color(group, QPalette::HighlightedText);
    // The clip keeps a deep indent or a long label out of the second column. It is lifted before
    // the other cells and the focus frame, which reach beyond the first cell.
    painter.save();
    painter.setClipRect(first);
    drawTreeImage(painter, row, first);
    const int image = source_->image(row);
    if (image >= 0)
        drawRowImage(painter, image,
                     QRect(first.left() + source_->indent(row) + kTreeImage + 2, first.top(),
                           kTreeImage, first.height()));
    painter.setPen(highlighted ? highlightText : text);
    painter.drawText(label.adjusted(margin / 4, 0, 0, 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip,
                     shownName(row));
    painter.restore();
    // In mode 0 only the label is highlighted; the other cells stay on the window's colour.
    const bool otherCellsHighlighted = highlighted && highlightMode != 0;
    for (int column = 1; column < columnCount(); ++column) {
        const QRect cell = cellRect(row, column);
        if (highlightMode == 0)
            painter.fillRect(cell, palette().color(QPalette::Base));
        const QString value = QString::fromStdString(source_->text(row, column));
        if (value.isEmpty())
            continue;
        painter.setPen(otherCellsHighlighted ? highlightText : text);
        // margin / 2 is one blank, kept free on either side of the text.
        painter.drawText(
            cell.adjusted(margin / 2, 0, -margin / 2, 0),
            int(columns_[size_t(column)].alignment) | Qt::AlignVCenter | Qt::TextWordWrap, value);
    }
    if (row == focused_ && hasFocus()) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel larger than its size, so the area is shrunk
        // by one to keep the frame inside it.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void ListView::drawGrid(QPainter &painter) {
    // Counted from the top row on. With 3 rows left, 20 high, in a viewport of 100, the grid ends
    // at 60 and the 40 pixels below are filled with the base colour.
    const int rows = source_->rowCount() - firstRow();
    const int bottom = std::min(viewport()->height(), std::max(0, rows) * rowHeight());
    if (bottom < viewport()->height())
        painter.fillRect(QRect(0, bottom, viewport()->width(), viewport()->height() - bottom),
                         palette().color(QPalette::Base));
    if (rows <= 0)
        return;
    painter.setPen(palette().color(QPalette::Highlight));
    for (int column = 0; column < columnCount(); ++column) {
        const int x = columnLeft(column) + columnWidth(column) - 1;
        if (x < 0)
            continue;
        // Columns run from left to right, so the ones after this lie outside as well.
        if (x >= viewport()->width())
            break;
        painter.drawLine(x, 0, x, bottom - 1);
    }
    for (int y = rowHeight() - 1; y < bottom; y += rowHeight())
        painter.drawLine(0, y, viewport()->width() - 1, y);
}

void ListView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    if (!source_)
        return;
    const int rows = source_->rowCount();
    // One more than fits, for the row cut off at the bottom edge.
    const int visible = viewport()->height() / rowHeight() + 1;
    for (int row = firstRow(); row < rows && row < firstRow() + visible; ++row)
        drawRow(painter, row);
    // Comes after the rows, whose fills would paint over its lines.
    drawGrid(painter);
}

// ---------------------------------------------------------------------------------------------
// The mouse and the in-place edit

ListView::Hit ListView::hitTest(const QPoint &at) const {
    // Stays at row -1 and kNowhere without a source and for points outside the rows or columns.
    // Row and column are set together, so a caller that has tested the row may index with the
    // column.
    Hit hit;
    if (!source_ || at.y() < 0)
        return hit;
    const int row = firstRow() + at.y() / rowHeight();
    if (row >= source_->rowCount())
        return hit;
    for (int column = 0; column < columnCount(); ++column) {
        const int left = columnLeft(column);
        if (at.x() < left || at.x() >= left + columnWidth(column))
            continue;
        hit.row = row;
        hit.column = column;
        if (column > 0) {
            hit.zone = kCell;
        } else {
            // The indent counts as part of the button, so a click left of the box works too. With
            // an indent of 16 and an image, x 0 to 27 is the button, 28 to 43 the image, and the
            // label follows from 44.
            const int button = left + source_->indent(row) + kTreeImage;
            hit.zone = at.x() < button ? kButton : at.x() < labelLeft(row) ? kIcon : kLabel;
        }
        break;
    }
    return hit;
}

void ListView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    // On a row that cannot have children the button zone falls through and acts like the rest of
    // the row.
    if (hit.row >= 0 && hit.zone == kButton && source_->children(hit.row) >= 0) {
        // Taking the focus first ends an open edit while its row number still means the same row;
        // the toggle may shift the rows.
        setFocus();
        source_->toggleExpand(hit.row);
        rowsChanged();
        return;
    }
    if (hit.row >= 0 && hit.row == focused_) {
        if (columns_[size_t(hit.column)].editable)
            editCell(hit.row, hit.column);
        return;
    }
    if (hit.row >= 0) {
        selected_ = focused_ = hit.row;
        viewport()->update();
    }
    // Also reached by a click outside the rows, which takes the focus but keeps the selection.
    setFocus();
}

// A double click edits the cell under the mouse at once: the row it lands on becomes the
// focused one first (the pair's first click may have selected it, or none came before).
void ListView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    if (hit.row >= 0 && hit.zone != kButton && hit.row != focused_) {
        selected_ = focused_ = hit.row;
        viewport()->update();
    }
    // The row is now the focused one, so the press takes its editing branch. The button zone was
    // left out above: a double click on a button toggles the row again, as a single press would.
    mousePressEvent(event);
}

void ListView::selectRow(int row) {
    const int rows = source_ ? source_->rowCount() : 0;
    if (rows == 0)
        return;
    // Clamped here, so the key handler can pass focused_ - 1 or focused_ + page without checks.
    selected_ = focused_ = std::clamp(row, 0, rows - 1);
    const int page = std::max(1, viewport()->height() / rowHeight());
    // Scrolls no further than needed. With 10 rows to a page, going down to row 25 sets the bar to
    // 16, and rows 16 to 25 show.
    if (selected_ < firstRow())
        verticalScrollBar()->setValue(selected_);
    else if (selected_ >= firstRow() + page)
        verticalScrollBar()->setValue(selected_ - page + 1);
    viewport()->update();
}

// The keys of a report list: the arrows, the page keys, Home and End move the selection.
void ListView::keyPressEvent(QKeyEvent *event) {
    const int page = std::max(1, viewport()->height() / rowHeight());
    switch (event->key()) {
    // With no focused row the index is -1; Up then asks for -2 and Down for 0, and both land on
    // row 0.
    case Qt::Key_Up:
        selectRow(focused_ - 1);
        break;
    case Qt::Key_Down:
        selectRow(focused_ + 1);
        break;
    case Qt::Key_PageUp:
        selectRow(focused_ - page);
        break;
    case Qt::Key_PageDown:
        selectRow(focused_ + page);
        break;
    case Qt::Key_Home:
        selectRow(0);
        break;
    case Qt::Key_End:
        selectRow(source_ ? source_->rowCount() - 1 : 0);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ListView::editCell(int row, int column) {
    // The source is asked before anything scrolls, so a refusal leaves the view where it was.
    if (!source_ || row < 0 || row >= source_->rowCount() || !source_->beginEdit(row, column))
        return;
    if (column < 0 || column >= columnCount() || columnWidth(column) < kMinimumEdit)
        return;
    // The row into view, then the cell's left edge.
    if (row < firstRow())
        verticalScrollBar()->setValue(row);
    else if (row >= firstRow() + viewport()->height() / rowHeight())
        verticalScrollBar()->setValue(row - viewport()->height() / rowHeight() + 1);
    if (columnLeft(column) < 0 || columnLeft(column) >= viewport()->width())
        horizontalScrollBar()->setValue(header_->sectionPosition(column));
    // Taken after the scrolling, because it depends on both bars.
    const QRect cell = cellRect(row, column);
    std::string text;
    if (!source_->editText(row, column, text))
        text = source_->text(row, column);
    // One edit at a time: an open one stays and this request is dropped.
    if (editor_)
        return;
    editor_ = new InPlaceEdit(viewport(), this, row, column, QString::fromStdString(text));
    const int right = std::min(cell.right() - 3, viewport()->width() - 1);
    editor_->setGeometry(QRect(QPoint(cell.left() + 4, cell.top()), QPoint(right, cell.bottom())));
    editor_->setAlignment(columns_[size_t(column)].alignment);
    editor_->setFont(font());
    editor_->ended = [this](int r, int c, const QString *typed) { endEdit(r, c, typed); };
    editor_->show();
    editor_->selectAll();
    // Comes last: from here on a lost focus ends the edit, so the callback must already be in
    // place.
    editor_->setFocus();
}

void ListView::endEdit(int row, int column, const QString *text) {
    // Cleared before the source hears of the text, so that a new edit can be opened from then on.
    // The edit deletes itself.
    editor_ = nullptr;
    // The rows may have become fewer while the edit was open, so the row is checked again. A
    // cancelled edit arrives as null and leaves the source untouched.
    if (text && source_ && row < source_->rowCount())
        source_->setText(row, column, text->toStdString());
    viewport()->update();
}

} // namespace ui
