// The breakpoints dialog's window: its controls at their template places, the check list's
// clicks, the popup of source files and the moves of the controls when the dialog is resized.
#include "debugger/kvdbg/app/BreaksDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <memory>

namespace {

// Builds the dialog's widgets from a table of control ids and ties them to a model that holds the
// breakpoint rows and the field texts. What the user does goes to the model first; fillList and
// showFields then copy the model back into the widgets. While the list is refilled, filling_ is
// set so that the list's own signals are not taken for user actions. Handlers find widgets by id
// in controls_, so the ids in the table, the layout and the handlers must agree, and the controls
// must be made before they are connected or filled.
enum class Kind { Group, Label, Edit, Button, List };

struct Template {
    int id;
    Kind kind;
    const char *text;
};

// Groups first, so that the controls inside them lie above them.
const Template kControls[] = {
    {1125, Kind::Group, "О&станов по"},
    {1108, Kind::Group, "Условие"},
    {1110, Kind::List, ""},
    {1115, Kind::Label, "&адресу:"},
    {1111, Kind::Edit, ""},
    {1117, Kind::Label, "или &строке:"},
    {1112, Kind::Edit, ""},
    {1109, Kind::Button, "..."},
    {1124, Kind::Button, "&Изменить"},
    {4, Kind::Button, "В &текст"},
    {1116, Kind::Label, "Прежде чем остановиться &пропустить:"},
    {1113, Kind::Edit, ""},
    {1141, Kind::Label, "раз"},
    {1118, Kind::Label, "Остановиться, если истинно &выражение:"},
    {1114, Kind::Edit, ""},
    {3, Kind::Button, "&Удалить"},
    {8, Kind::Button, "&Закрыть"},
};

// Each label names the edit after it.
const std::pair<int, int> kBuddies[] = {{1115, 1111}, {1117, 1112}, {1116, 1113}, {1118, 1114}};

// The layout's right and bottom edges lie just outside the control, while QRect built from two
// points includes both. Hence the minus 1: left 10 and right 60 give a width of 50.
QRect rectOf(const kvdbg::ControlRect &r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

CCheckListCtrl::CCheckListCtrl(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Asks the style where it would draw this item's check box and tests the point against that
// rectangle. A row that is not checkable has no box to hit.
bool CCheckListCtrl::onCheckBox(QListWidgetItem *item, const QPoint &at) {
    if (!(item->flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    // The style gives the indicator a rectangle only when this feature is set.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this)
        .contains(at);
}

// The base class handler is not called, so selection comes from CheckListClicks alone and a mouse
// click never toggles a box by itself; the owner does that from the clicked callback.
void CCheckListCtrl::mousePressEvent(QMouseEvent *event) {
    setFocus();
    const QPoint at = event->position().toPoint();
    QListWidgetItem *item = itemAt(at);
    const int row = item ? this->row(item) : -1;
    const bool checkBox = item && onCheckBox(item, at);
    if (item && !checkBox) {
        std::vector<bool> selected(static_cast<size_t>(count()));
        for (int i = 0; i < count(); ++i)
            selected[size_t(i)] = this->item(i)->isSelected();
        kvdbg::CheckListClicks::click(selected, row, event->modifiers().testFlag(Qt::ShiftModifier),
                                      event->modifiers().testFlag(Qt::ControlModifier));
        // Each row that changes raises its own selectionChanged, which the dialog handles before
        // the next row is set. The wanted state was therefore worked out in full beforehand.
        for (int i = 0; i < count(); ++i)
            if (this->item(i)->isSelected() != selected[size_t(i)])
                this->item(i)->setSelected(selected[size_t(i)]);
    }
    // Called for clicks on empty space too, then with row -1 and checkBox false, so a receiver
    // must test checkBox before using the row.
    if (clicked)
        clicked(row, checkBox, event->button() == Qt::LeftButton);
}

CBreaksDialog::CBreaksDialog(QWidget *parent, kvdbg::DebugSession &session)
    : QDialog(parent), model_(session) {
    setWindowTitle("Точки останова");
    makeControls();
    connectControls();
    fillList();
    showFields();
    resize(layout_.width, layout_.height);
    int minWidth = 0, minHeight = 0;
    // Eight zeros stand for the widest address, as the address field takes at most eight digits.
    kvdbg::BreaksDialogLayout::minimumSize(list_->fontMetrics().horizontalAdvance("00000000"),
                                           layout_.width, list_->viewport()->width(),
                                           list_->viewport()->height(), minWidth, minHeight);
    // The template's own size is the largest minimum: the dialog opens at it.
    setMinimumSize(std::min(minWidth, layout_.width), std::min(minHeight, layout_.height));
    address_->setFocus();
}

void CBreaksDialog::makeControls() {
    for (const Template &t : kControls) {
        QWidget *made = nullptr;
        const QString text = QString::fromUtf8(t.text);
        switch (t.kind) {
        case Kind::Group:
            made = new QGroupBox(text, this);
            break;
        case Kind::Label:
            made = new QLabel(text, this);
            break;
        case Kind::Edit:
            made = new QLineEdit(this);
            break;
        case Kind::Button:
            made = new QPushButton(text, this);
            break;
        case Kind::List:
            made = list_ = new CCheckListCtrl(this);
            break;
        }
        // Throws std::out_of_range when the layout has no rectangle for an id of the table.
        made->setGeometry(rectOf(layout_.controls.at(t.id)));
        controls_[t.id] = made;
    }
    // Done after the loop because a label is made before its edit. The buddy link lets the label's
    // & shortcut move the focus to the edit.
    for (const auto &[label, edit] : kBuddies)
        static_cast<QLabel *>(controls_[label])->setBuddy(controls_[edit]);
    address_ = static_cast<QLineEdit *>(controls_[1111]);
    location_ = static_cast<QLineEdit *>(controls_[1112]);
    skip_ = static_cast<QLineEdit *>(controls_[1113]);
    condition_ = static_cast<QLineEdit *>(controls_[1114]);
    address_->setMaxLength(8);
    address_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9a-fA-F]{0,8}"), address_));
    // Nine digits at most: 999999999 still fits in a signed 32-bit integer.
    skip_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), skip_));
    static_cast<QPushButton *>(controls_[1124])->setDefault(true);
    controls_[4]->setEnabled(false);
    // Locks the fields and the buttons that alter breakpoints, while Close stays usable. Clicks on
    // check boxes are not covered here; the list's callback tests readOnly itself.
    if (model_.readOnly) {
        for (QLineEdit *edit : {address_, location_, skip_, condition_})
            edit->setReadOnly(true);
        for (int id : {3, 1124, 1109})
            controls_[id]->setEnabled(false);
    }
}

void CBreaksDialog::connectControls() {
    // textEdited comes from the user's typing only, not from setText, so showFields can load the
    // fields without marking them as modified.
    connect(address_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.address = text.toStdString();
        model_.addressModified = true;
        model_.fieldsEdited();
        skip_->setEnabled(model_.skipEnabled);
    });
    connect(location_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.location = text.toStdString();
        model_.locationModified = true;
        model_.fieldsEdited();
        skip_->setEnabled(model_.skipEnabled);
    });
    // Unlike the address and location, the skip count and the condition refresh the list at every
    // keystroke.
    connect(skip_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.setSkipCount(text.toStdString());
        fillList();
    });
    connect(condition_, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.setCondition(text.toStdString());
        fillList();
        skip_->setEnabled(model_.skipEnabled);
    });
    connect(static_cast<QPushButton *>(controls_[1124]), &QPushButton::clicked, this, [this] {
        model_.change();
        fillList();
    });
    connect(static_cast<QPushButton *>(controls_[3]), &QPushButton::clicked, this, [this] {
        // The row numbers are gathered before the deletion, as the refill after it may destroy the
        // items they are read from.
        std::vector<int> rows;
        for (QListWidgetItem *item : list_->selectedItems())
            rows.push_back(list_->row(item));
        model_.deleteRows(rows);
        fillList();
        showFields();
    });
    connect(static_cast<QPushButton *>(controls_[1109]), &QPushButton::clicked, this,
            [this] { showSourceFiles(); });
    connect(static_cast<QPushButton *>(controls_[8]), &QPushButton::clicked, this,
            [this] { reject(); });
    // The row can be -1, but onCheckBox is then false, so toggleEnabled gets only real rows from
    // here.
    list_->clicked = [this](int row, bool onCheckBox, bool left) {
        if (left && onCheckBox && !model_.readOnly) {
            model_.toggleEnabled(row);
            fillList();
        }
    };
    // The space key toggles a check box as the list's own handling does: the breakpoint follows,
    // or, while the program runs, the box goes back.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // fillList changes texts, flags and check states, which raise this same signal; without
        // the test each refill would toggle breakpoints.
        if (filling_)
            return;
        model_.toggleEnabled(list_->row(item));
        fillList();
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (filling_)
                    return;
                // The signal carries only the rows newly selected, so a pure deselection calls no
                // select and just refreshes the list and the fields.
                for (const QModelIndex &index : selected.indexes())
                    model_.select(index.row());
                fillList();
                showFields();
            });
}

void CBreaksDialog::fillList() {
    filling_ = true;
    const auto &rows = model_.rows;
    // The row count alone decides: deleting one of five rows rebuilds the list, while a changed
    // text keeps the items and with them the selection and scroll position.
    const bool rebuild = list_->count() != int(rows.size());
    if (rebuild)
        list_->clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        kvdbg::DBG_GD_BREAKPOINT *b = rows[i];
        // An item made with the list as parent is appended to it and owned by it.
        QListWidgetItem *item = rebuild ? new QListWidgetItem(list_) : list_->item(int(i));
        item->setText(
            QString::fromStdString(b ? kvdbg::BreakpointsDialog::textOf(*b) : std::string()));
        // The check box shows the breakpoint's state.
        if (b) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(b->enabled ? Qt::Checked : Qt::Unchecked);
        } else {
            // A row without a breakpoint is blank and has no box. Clearing the flag only stops
            // toggling; Qt draws a box as long as the check state role holds a value, so that is
            // emptied too.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(Qt::CheckStateRole, QVariant());
        }
    }
    if (rebuild) {
        // Still under filling_, so selecting the row here does not call back into the model.
        list_->setCurrentRow(model_.selected);
        list_->scrollToItem(list_->item(model_.selected));
    }
    filling_ = false;
}

void CBreaksDialog::showFields() {
    address_->setText(QString::fromStdString(model_.address));
    location_->setText(QString::fromStdString(model_.location));
    skip_->setText(QString::fromStdString(model_.skipCount));
    condition_->setText(QString::fromStdString(model_.condition));
    skip_->setEnabled(model_.skipEnabled);
}

void CBreaksDialog::showSourceFiles() {
    auto menu = std::make_unique<QMenu>(this);
    const std::vector<std::string> files = model_.sourceFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const int id = kvdbg::BreakpointsDialog::kSourceFileCommand + int(i);
        // The id is captured by value, one for each action, because the loop variable is gone when
        // the action fires.
        connect(menu->addAction(QString::fromStdString(files[i])), &QAction::triggered, this,
                [this, id] {
                    // When the model does not take the command, the location field is left as it
                    // was.
                    if (!model_.sourceFileCommand(id))
                        return;
                    location_->setText(QString::fromStdString(model_.location));
                    // Puts the cursor behind the text without selecting it, so further typing
                    // appends instead of replacing.
                    location_->end(false);
                    location_->setFocus();
                    skip_->setEnabled(model_.skipEnabled);
                });
    }
    if (files.empty())
        return;
    // Right-aligned at the button's right edge, opening from its top.
    QWidget *button = controls_[1109];
    // exec returns only after the menu has closed, so the unique_ptr keeps the menu and its
    // actions alive while a choice is handled.
    menu->exec(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), 0)));
}

void CBreaksDialog::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The layout works out new rectangles for the new size first; the loop then moves the widgets
    // to them. Every id in the layout needs a widget, or at() throws.
    layout_.resize(width(), height());
    for (const auto &[id, rect] : layout_.controls)
        controls_.at(id)->setGeometry(rectOf(rect));
}

// Qt sends the Escape key and the window's close box through reject as well, so they pass the same
// check as the Close button. When the model declines, the dialog stays open.
void CBreaksDialog::reject() {
    if (model_.close())
        QDialog::reject();
}
