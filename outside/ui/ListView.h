// The list kit's control: an owner-drawn report list that shows a tree in its first column. Rows
// are indented under their parent with a button to expand or collapse them, the selected row is
// highlighted, a grid separates the cells, and a cell of an editable column is edited in place.
//
// The rows live with the owner (`TreeSource`); the control draws them, resolves the mouse and
// tells the owner what the user did: expand or collapse a row, begin an edit (which the owner may
// refuse), and the text an edit ended with. A click on the row that already has the focus edits
// the cell under the mouse; on another row it selects and focuses that row. A double click
// selects and edits at once.
#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

class QHeaderView;
class QStandardItemModel;

namespace ui {

class TreeSource {
public:
    virtual ~TreeSource() = default;
    virtual int rowCount() = 0;
    // The row's indent in pixels; its children (-1 when it cannot have any); whether it is
    // expanded.
    virtual int indent(int row) = 0;
    virtual int children(int row) = 0;
    virtual bool expanded(int row) = 0;
    virtual std::string text(int row, int column) = 0;
    // The row's small image: 3 a variable, 4 a function, 5 a scope; -1 none.
    virtual int image(int) { return -1; }
    virtual void toggleExpand(int row) = 0;
    // Before an in-place edit: false refuses it.
    virtual bool beginEdit(int, int) { return true; }
    // The edit's first text; false lets the edit show the cell's text.
    virtual bool editText(int, int, std::string &) { return false; }
    // The text an edit ended with (not called when it was cancelled).
    virtual void setText(int row, int column, const std::string &text) = 0;
};

// The in-place edit: Escape cancels, Enter ends, losing the focus ends it; it widens with what is
// typed and deletes itself at the end.
class InPlaceEdit : public QLineEdit {
public:
    static constexpr int kId = 3000;
    // The edit lies on `parent`, inside `list`, which takes the focus back.
    InPlaceEdit(QWidget *parent, QWidget *list, int row, int column, const QString &text);
    int row, column;
    QString initial;
    bool cancelled = false;
    // The edit's end: the text, or null when cancelled.
    std::function<void(int row, int column, const QString *text)> ended;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *list_;
    bool done_ = false;
};

class ListView : public QAbstractScrollArea {
public:
    // Where a point of the rows lies: in the first column the tree button, the image or the
    // label; in another column its cell.
    enum Zone { kNowhere, kButton, kIcon, kLabel, kCell };
    struct Hit {
        int row = -1;
        int column = -1;
        Zone zone = kNowhere;
    };

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;
    void setSource(TreeSource *source);

    // Appends a column; a width of -1 copies the last column's. Returns its index.
    int insertColumn(const std::string &title, bool editable, int width,
                     Qt::Alignment alignment = Qt::AlignLeft);
    // Throws std::invalid_argument for a column the list lacks.
    void setColumnEditable(int column, bool editable);
    int columnCount() const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void setHeaderFont(const QFont &font);
    // The last column takes what the others leave of the client width.
    void stretchLastColumn();
    // Keeps the last column stretched from now on (its divider can no longer be dragged).
    void setStretch(bool on);
    // Twice the width of a blank in the list's font: the indent of a child under its parent.
    int indentStep() const;

    // The owner's rows changed: the selection stays in range and the list repaints.
    void rowsChanged();
    int selectedRow() const { return selected_; }
    int focusedRow() const { return focused_; }
    Hit hitTest(const QPoint &at) const;
    int rowHeight() const;
    // Opens the in-place edit of a cell, unless the owner refuses or the cell is too narrow.
    void editCell(int row, int column);
    InPlaceEdit *editor() const { return editor_; }
    // The row's name as its cell shows it: cut with an ellipsis when it does not fit, so that
    // a cut name shows that it goes on.
    QString shownName(int row) const;

    // 0 the label's text, 1 from the label to the row's end, 2 the whole row, else the label.
    int highlightMode = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Column {
        bool editable;
        Qt::Alignment alignment;
    };
    int firstRow() const;
    int columnLeft(int column) const;
    QRect cellRect(int row, int column) const;
    int labelLeft(int row) const;
    QRect highlightRect(int row, const QRect &label, int textWidth) const;
    void drawRow(QPainter &painter, int row);
    void drawTreeImage(QPainter &painter, int row, const QRect &cell);
    void drawGrid(QPainter &painter);
    void syncScrollBars();
    void placeHeader();
    void endEdit(int row, int column, const QString *text);
    // Selects and focuses the row and scrolls it into view.
    void selectRow(int row);

    TreeSource *source_ = nullptr;
    QHeaderView *header_;
    QStandardItemModel *headerModel_;
    std::vector<Column> columns_;
    int selected_ = -1, focused_ = -1;
    bool stretch_ = false;
    bool stretching_ = false;
    InPlaceEdit *editor_ = nullptr;
};

} // namespace ui
